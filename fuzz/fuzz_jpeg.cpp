// Level pictures as the game meets them: its own header, size and end checks first, then the
// decoder, whole and DCT-scaled, for what the checks let through.
#include "platform/images.h"
#include "platform/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::PictureSize claimed;
  if (!qm::jpegProblem(data, size, &claimed).empty()) return 0;
  if (qm::pictureSizeProblem(claimed.width, claimed.height) != "") __builtin_trap();  // the check let a giant by
  std::string error;
  (void)qm::jpegScaleFor(data, size, 200);
  (void)qm::decodeJpeg(data, size, 1, &error);
  (void)qm::decodeJpeg(data, size, 8, &error);
  return 0;
}
