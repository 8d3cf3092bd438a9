// Raw ASTC 10x10 pack pictures: the size comes from the record, the bytes from the server. The
// length check runs first, as for a download; the decoder sees what it lets through.
#include "platform/images.h"
#include "platform/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The first four bytes choose a size, as a record of any values might.
  int w = (data[0] | (data[1] << 8)) % 300, h = (data[2] | (data[3] << 8)) % 300;
  const qm::Bytes body(data + 4, data + size);
  if (!qm::downloadedPictureProblem("a01_pack_picture.astc", body, w, h).empty()) return 0;
  std::string error;
  (void)qm::decodeAstc10x10(body.data(), body.size(), w, h, &error);
  return 0;
}
