// The checks every downloaded picture passes before it is kept, and the pixel limit before decoding.
#include <gtest/gtest.h>

#include "content_test_support.h"
#include "platform/images.h"
#include "platform/picture_check.h"

using namespace qm;

namespace {

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The same JPEG with its frame header claiming another size.
Bytes withClaimedSize(Bytes jpeg, int width, int height) {
  // The search starts at 2, past the two-byte start marker, and the i + 8 bound keeps the last
  // write below inside the buffer. Without a baseline frame header the picture comes back
  // unchanged.
  for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      // After the two marker bytes come a two-byte length and one precision byte, so height sits
      // at offset 5 and width at 7, high byte first. A height of 4096 is written as 0x10, 0x00.
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

TEST(PictureCheck, AJpegIsKeptOnlyWhenItIsWholeAndWithinTheLimit) {
  const Bytes good = bytesOf(test::tinyJpeg(6000, 3));
  Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  Bytes garbage = good;
  // Multiplying by an odd number modulo 256 maps different bytes to different bytes, and 0xFF
  // becomes 0xE8 (255 * 31 + 7 = 7912), so the start marker is lost while the length stays.
  for (auto& b : garbage) b = static_cast<uint8_t>(b * 31 + 7);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* problemContains;  // "" when it is kept
  } cases[] = {
      {"a whole picture", good, ""},
      {"an empty body", {}, "empty"},
      {"an HTML page", bytesOf("<!DOCTYPE html><html><body>503</body></html>"), "not a JPEG"},
      {"garbage", garbage, "not a JPEG"},
      {"the first half", cut, "cut short"},
      {"just the start marker", Bytes{0xFF, 0xD8, 0xFF}, "not a JPEG"},
      {"a header claiming 16384x16384", withClaimedSize(good, 16384, 16384), "beyond the limit"},
      {"a header claiming 8192x4096", withClaimedSize(good, 8192, 4096), "beyond the limit"},
      {"a header claiming 0 wide", withClaimedSize(good, 0, 16), "without a size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why = downloadedPictureProblem("051_adventureLevel.jpg", c.bytes);
    // The empty case needs its own branch: find("") succeeds in every string, so the search below
    // would accept a refusal of the good picture.
    if (*c.problemContains == 0)
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.problemContains), std::string::npos) << why;
  }
}

TEST(PictureCheck, TheDecoderRefusesAGiganticHeaderBeforeTakingMemory) {
  const Bytes huge = withClaimedSize(bytesOf(test::tinyJpeg(6000, 4)), 16384, 16384);
  std::string error;
  EXPECT_EQ(decodeJpeg(huge.data(), huge.size(), 1, &error), nullptr);
  EXPECT_NE(error.find("beyond the limit"), std::string::npos) << error;
  // There is no data at all here, yet the message must be about the limit, so the size has to be
  // judged before the data.
  EXPECT_EQ(decodeAstc10x10(nullptr, 0, 16384, 16384, &error), nullptr);
  EXPECT_NE(error.find("beyond the limit"), std::string::npos) << error;
}

TEST(PictureCheck, RawAstcMustHoldExactlyTheBlocksOfItsListedSize) {
  // 1024x768: 103 x 77 blocks of 16 bytes.
  const size_t exact = 103 * 77 * 16;
  // A partly covered 10x10 block counts as a whole one: 1024 / 10 rounds up to 103 and 768 / 10 to
  // 77, which makes 7931 blocks or 126896 bytes. One byte more is as wrong as one block less.
  EXPECT_EQ(astcProblem(exact, 1024, 768), "");
  EXPECT_NE(astcProblem(exact - 16, 1024, 768), "");
  EXPECT_NE(astcProblem(exact + 1, 1024, 768), "");
  EXPECT_NE(astcProblem(0, 1024, 768), "");
  EXPECT_NE(astcProblem(exact, 1024 * 20, 768), "") << "beyond the pixel limit";
  // Zero-filled bytes are enough to pass, because a raw picture is judged by its length against
  // the listed size.
  EXPECT_EQ(downloadedPictureProblem("a01_pack_picture.astc", Bytes(exact), 1024, 768), "");
  EXPECT_NE(downloadedPictureProblem("a01_pack_picture.astc", Bytes(exact - 1), 1024, 768), "");
}

}  // namespace
