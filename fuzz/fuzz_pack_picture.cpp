// A pack picture as it arrives: its list entry (the first line) and the body the server sent for it
// (the rest). The entry decides the file's name and, for raw ASTC, its size; the check before
// keeping must let through only what the decoder then shows at that size.
#include <string>

#include "content/pack_list.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::setLogToStderr(false);
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t eol = input.find('\n');
  if (eol == std::string::npos) return 0;
  auto picture = qm::splitPackPicture(input.substr(0, eol));
  if (!picture) return 0;
  if (picture->name != input.substr(qm::kPackPictureNameStart, eol - qm::kPackPictureNameStart) ||
      !qm::isSafeFileName(picture->name, false))
    __builtin_trap();  // the file name is the entry from its fixed place, and stays in its folder
  const qm::Bytes body(data + eol + 1, data + size);
  if (!qm::downloadedPictureProblem(picture->name, body).empty()) return 0;
  std::string error;
  auto texture = qm::decodeImageFile(picture->name, body, picture->width, picture->height, &error);
  // Raw ASTC that passed the check holds every block of its listed size, so it always decodes.
  if (picture->isAstc() && (!texture || texture->width != picture->width || texture->height != picture->height))
    __builtin_trap();
  qm::clearLogLines();
  return 0;
}
