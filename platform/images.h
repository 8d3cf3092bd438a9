// Picture decoding (JPEG, PNG, raw ASTC 10x10) and the reference-counted texture cache.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/texture.h"

namespace qm {

// scaleDenom 1, 2, 4 or 8: TurboJPEG's DCT scaling, for thumbnails shown small.
TexturePtr decodeJpeg(const uint8_t* data, size_t size, int scaleDenom = 1, std::string* error = nullptr);
TexturePtr decodePng(const uint8_t* data, size_t size, std::string* error = nullptr);
// Raw ASTC data with 10x10 blocks, no header: the size comes from the caller.
TexturePtr decodeAstc10x10(const uint8_t* data, size_t size, int width, int height, std::string* error = nullptr);
// Picks the decoder by the file name's ending; ASTC needs width and height.
TexturePtr decodeImageFile(const std::string& name, const Bytes& bytes, int width = 0, int height = 0,
                           std::string* error = nullptr);
// Smallest TurboJPEG scale denominator whose result is still at least minWidth wide.
int jpegScaleFor(const uint8_t* data, size_t size, int minWidth);

// Textures keyed by where they came from. The cache holds one reference; "release images no
// longer in use" drops every texture that only the cache holds.
class ImageCache {
 public:
  ImageCache(const AssetFolder& assets, const AppDataFolder& appData) : assets_(assets), appData_(appData) {}
  // A package asset by relative path; the extension may be left out (".png" then ".jpg" are tried).
  TexturePtr asset(const std::string& path);
  TexturePtr appData(const std::string& name, int width = 0, int height = 0);
  TexturePtr appDataScaled(const std::string& name, int minWidth);
  TexturePtr assetScaled(const std::string& path, int minWidth);
  void put(const std::string& key, TexturePtr t) { cache_[key] = std::move(t); }
  // Returns how many textures were dropped.
  int releaseUnused();
  size_t count() const { return cache_.size(); }
  size_t bytes() const;

 private:
  TexturePtr load(const std::string& key, const std::optional<Bytes>& bytes, const std::string& name, int w, int h,
                  int minWidth);
  const AssetFolder& assets_;
  const AppDataFolder& appData_;
  std::map<std::string, TexturePtr> cache_;
};

}  // namespace qm
