// Library calls for the three image formats; each call uses its own handle, so threads never share one.
#include "tools/artgen/encoders.h"

#include <astcenc.h>
#include <spng.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <memory>

namespace qm::artgen {

// Turns pixel images into compressed bytes in memory; nothing here touches the disk. The functions
// follow one pattern: set up a library context, compress, leave the result in the caller's vector,
// release what the library allocated, and report failure by returning false with a text that
// starts with the library's name. They share no state and don't call one another, so any order of
// calls works.
bool encodeJpeg(const RgbImage& image, int quality, std::vector<uint8_t>& out, std::string& error) {
  tjhandle handle = tjInitCompress();
  if (!handle) {
    error = "TurboJPEG: cannot create a compressor";
    return false;
  }
  // A null buffer makes tjCompress2 allocate one itself, so it has to go back through tjFree.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  int rc = tjCompress2(handle, image.pixels.data(), image.width, image.width * 3, image.height, TJPF_RGB, &jpeg, &size,
                       TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
  if (rc != 0) {
    // The message belongs to the handle, so it is copied before tjDestroy.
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
    // SPNG_FMT_PNG takes the pixels in the layout the header names, here four bytes per pixel, so
    // the header must be set first.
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
  // The buffer passed to the caller with spng_get_png_buffer and came from malloc, hence free
  // after the copy.
  std::free(png);
  return true;
}

bool encodeAstc10x10(const RgbImage& image, std::vector<uint8_t>& out, std::string& error) {
  astcenc_config config{};
  if (astcenc_config_init(ASTCENC_PRF_LDR, 10, 10, 1, ASTCENC_PRE_FAST, 0, &config) != ASTCENC_SUCCESS) {
    error = "astcenc: cannot set up a 10x10 encoder";
    return false;
  }
  astcenc_context* ctx = nullptr;
  if (astcenc_context_alloc(&config, 1, &ctx) != ASTCENC_SUCCESS) {
    error = "astcenc: cannot allocate an encoder";
    return false;
  }
  const int w = image.width, h = image.height;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Rows are flipped: with h = 4, output row 0 reads source row 3.
    const uint8_t* src = image.row(h - 1 - y);
    uint8_t* dst = rgba.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      dst[x * 4 + 0] = src[x * 3 + 0];
      dst[x * 4 + 1] = src[x * 3 + 1];
      dst[x * 4 + 2] = src[x * 3 + 2];
      dst[x * 4 + 3] = 255;
    }
  }
  void* slices[1] = {rgba.data()};
  astcenc_image in{};
  in.dim_x = static_cast<unsigned>(w);
  in.dim_y = static_cast<unsigned>(h);
  in.dim_z = 1;
  in.data_type = ASTCENC_TYPE_U8;
  in.data = slices;
  const astcenc_swizzle swz{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
  // Partial blocks at the edges count as whole ones: 25x10 pixels give 3 * 1 blocks, 48 bytes.
  out.assign(static_cast<size_t>((w + 9) / 10) * ((h + 9) / 10) * 16, 0);
  astcenc_error status = astcenc_compress_image(ctx, &in, &swz, out.data(), out.size(), 0);
  astcenc_context_free(ctx);
  if (status != ASTCENC_SUCCESS) {
    error = std::string("astcenc: ") + astcenc_get_error_string(status);
    // The vector was sized before compressing, so it is emptied lest a caller take it for a
    // picture.
    out.clear();
    return false;
  }
  return true;
}

}  // namespace qm::artgen
