// Raw ASTC 10x10 pack pictures: the size comes from the record, the bytes from the server.
#include "platform/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The first four bytes choose a size, as a record of any values might.
  int w = (data[0] | (data[1] << 8)) % 300, h = (data[2] | (data[3] << 8)) % 300;
  std::string error;
  (void)qm::decodeAstc10x10(data + 4, size - 4, w, h, &error);
  return 0;
}
