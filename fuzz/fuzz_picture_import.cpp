// A player's own file made into a level: sniffed, decoded within the pixel limit, turned, cut and
// encoded. What comes out is kept as a level, so it must be a whole JPEG of the level's size.
#include "platform/picture_check.h"
#include "platform/picture_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A small level keeps each input quick; the steps are the same at any size.
  const qm::LevelShape shape{96, 144, 32};
  const qm::ImportedPicture picture = qm::importPictureBytes(qm::Bytes(data, data + size), shape);
  if (!picture.ok()) return 0;
  qm::PictureSize level, thumb;
  if (!qm::jpegProblem(picture.level.data(), picture.level.size(), &level).empty() ||
      !qm::jpegProblem(picture.thumb.data(), picture.thumb.size(), &thumb).empty())
    __builtin_trap();
  if (level.width != shape.width || level.height != shape.height || thumb.width != shape.thumbWidth ||
      thumb.height != shape.thumbHeight())
    __builtin_trap();
  return 0;
}
