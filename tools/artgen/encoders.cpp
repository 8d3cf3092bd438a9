// Library calls for the two image formats; each call uses its own handle, so threads never share one.
#include "tools/artgen/encoders.h"

#include <spng.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <memory>

namespace qm::artgen {

bool encodeJpeg(const RgbImage& image, int quality, std::vector<uint8_t>& out, std::string& error) {
  tjhandle handle = tjInitCompress();
  if (!handle) {
    error = "TurboJPEG: cannot create a compressor";
    return false;
  }
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  int rc = tjCompress2(handle, image.pixels.data(), image.width, image.width * 3, image.height, TJPF_RGB, &jpeg, &size,
                       TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
  if (rc != 0) {
    error = std::string("TurboJPEG: ") + tjGetErrorStr2(handle);
  } else {
    out.assign(jpeg, jpeg + size);
  }
  tjFree(jpeg);
  tjDestroy(handle);
  return rc == 0;
}

bool encodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& error) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!ctx) {
    error = "libspng: cannot create an encoder";
    return false;
  }
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(image.width);
  ihdr.height = static_cast<uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int rc = spng_set_ihdr(ctx.get(), &ihdr);
  if (rc == 0) {
    rc = spng_encode_image(ctx.get(), image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  }
  if (rc != 0) {
    error = std::string("libspng: ") + spng_strerror(rc);
    return false;
  }
  size_t size = 0;
  void* png = spng_get_png_buffer(ctx.get(), &size, &rc);
  if (!png) {
    error = std::string("libspng: ") + spng_strerror(rc);
    return false;
  }
  out.assign(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + size);
  std::free(png);
  return true;
}

}  // namespace qm::artgen
