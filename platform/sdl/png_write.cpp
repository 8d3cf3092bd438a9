// PNG encoding into memory, then an atomic file write.
#include "platform/sdl/png_write.h"

#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qm {

// Turns RGBA pixels into a PNG held in memory, then puts it on disk under a temporary name before
// the final one. Encoding comes first, so a picture that cannot be encoded touches no file. The
// error string, when given, is set only on failure.
std::optional<Bytes> encodePng(int width, int height, const uint8_t* rgba, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Bytes> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (width <= 0 || height <= 0 || !rgba) return fail("empty picture");
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  if (!ctx) return fail("out of memory");
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 3);  // screenshots: speed over size
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(width);
  ihdr.height = static_cast<uint32_t>(height);
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  ihdr.bit_depth = 8;
  int rc = spng_set_ihdr(ctx, &ihdr);
  // Widening the first factor keeps the product out of int: 30000 × 30000 × 4 is 3,600,000,000,
  // past a 32-bit int.
  size_t len = static_cast<size_t>(width) * height * 4;
  if (rc == 0) rc = spng_encode_image(ctx, rgba, len, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  if (rc != 0) {
    spng_ctx_free(ctx);
    return fail(spng_strerror(rc));
  }
  size_t size = 0;
  // Ownership of the buffer passes to this function, so it outlives the context and must be
  // released with free.
  void* buf = spng_get_png_buffer(ctx, &size, &rc);
  spng_ctx_free(ctx);
  if (!buf) return fail(spng_strerror(rc));
  Bytes out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + size);
  std::free(buf);
  return out;
}

bool writePngFile(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error) {
  auto png = encodePng(width, height, rgba, error);
  if (!png) return false;
  std::string tmp = path + ".part";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot create the file";
    return false;
  }
  bool ok = std::fwrite(png->data(), 1, png->size(), f) == png->size();
  // fclose stands first so it runs even after a short write; flushing the last buffered bytes can
  // still fail here.
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    if (error) *error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace qm
