// JPEG decoding, whole and DCT-scaled, of hostile downloads.
#include "platform/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  (void)qm::decodeJpeg(data, size, 1, &error);
  (void)qm::decodeJpeg(data, size, 8, &error);
  return 0;
}
