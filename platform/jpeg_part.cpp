#include "platform/jpeg_part.h"

// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>

#include "platform/picture_check.h"

namespace qm {

namespace {

// Upsampled chroma near a cut edge is made from the edge alone; a margin of one block row of
// chroma (16 pixels at 4:2:0) keeps the band's own pixels those of a whole decode.
constexpr int kMargin = 16;

struct JumpingErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr c) { std::longjmp(reinterpret_cast<JumpingErrors*>(c->err)->jump, 1); }
// A warning (data cut short, say) still leaves a picture, as TurboJPEG treats it; nothing is printed.
void quiet(j_common_ptr, int) {}

class JpegPartRows final : public PictureRows {
 public:
  JpegPartRows(std::shared_ptr<const Bytes> jpeg, int kept) : jpeg_(std::move(jpeg)), kept_(std::max(1, kept)) {
    c_.err = jpeg_std_error(&errors_.mgr);
    errors_.mgr.error_exit = jumpOut;
    errors_.mgr.emit_message = quiet;
    jpeg_create_decompress(&c_);
  }
  ~JpegPartRows() override { jpeg_destroy_decompress(&c_); }

  bool open(int x0, int x1, int y0, int y1) {
    if (setjmp(errors_.jump)) return false;
    jpeg_mem_src(&c_, jpeg_->data(), static_cast<unsigned long>(jpeg_->size()));
    if (jpeg_read_header(&c_, TRUE) != JPEG_HEADER_OK) return false;
    const int w = static_cast<int>(c_.image_width), h = static_cast<int>(c_.image_height);
    if (!pictureSizeProblem(w, h).empty() || x0 < 0 || y0 < 0 || x1 > w || y1 > h || x0 >= x1 || y0 >= y1) return false;
    // What a whole decode (TurboJPEG, fast DCT) does, so the pixels are the same.
    c_.out_color_space = JCS_EXT_RGBA;
    c_.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&c_);
    JDIMENSION left = static_cast<JDIMENSION>(std::max(0, x0 - kMargin));
    JDIMENSION width = static_cast<JDIMENSION>(std::min(w, x1 + kMargin)) - left;
    if (width < c_.output_width) jpeg_crop_scanline(&c_, &left, &width);  // moves left to a block edge
    rowBytes_ = static_cast<size_t>(width) * 4;
    offset_ = static_cast<size_t>(x0 - static_cast<int>(left)) * 4;
    y0_ = y0;
    y1_ = y1;
    if (y0 > 0 && jpeg_skip_scanlines(&c_, static_cast<JDIMENSION>(y0)) != static_cast<JDIMENSION>(y0)) return false;
    ring_.resize(rowBytes_ * static_cast<size_t>(kept_));
    return true;
  }

  const uint8_t* row(int y) override {
    if (failed_ || y < y0_ || y >= y1_) return nullptr;
    if (setjmp(errors_.jump)) {
      failed_ = true;
      return nullptr;
    }
    while (static_cast<int>(c_.output_scanline) <= y) {
      JSAMPROW slot = &ring_[slotOf(static_cast<int>(c_.output_scanline))];
      if (jpeg_read_scanlines(&c_, &slot, 1) != 1) {
        failed_ = true;
        return nullptr;
      }
    }
    if (y + kept_ < static_cast<int>(c_.output_scanline)) return nullptr;  // no longer held
    return &ring_[slotOf(y) + offset_];
  }

 private:
  size_t slotOf(int y) const { return static_cast<size_t>(y % kept_) * rowBytes_; }
  std::shared_ptr<const Bytes> jpeg_;
  int kept_;
  jpeg_decompress_struct c_{};
  JumpingErrors errors_{};
  PixelBuffer ring_;
  size_t rowBytes_ = 0, offset_ = 0;
  int y0_ = 0, y1_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<PictureRows> readJpegPart(std::shared_ptr<const Bytes> jpeg, int x0, int x1, int y0, int y1, int kept) {
  if (!jpeg || jpeg->empty()) return nullptr;
  auto rows = std::make_unique<JpegPartRows>(std::move(jpeg), kept);
  if (!rows->open(x0, x1, y0, y1)) return nullptr;
  return rows;
}

}  // namespace qm
