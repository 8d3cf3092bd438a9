// PNG decoding of package sprites and shapes.
#include "platform/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  (void)qm::decodePng(data, size, &error);
  return 0;
}
