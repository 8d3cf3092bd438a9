#include "platform/images.h"

#include <astcenc.h>
#include <sched.h>
#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/jpeg_part.h"
#include "platform/log.h"
#include "platform/picture_check.h"

namespace qm {

SpritePtr Sprite::whole(const TexturePtr& t, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = t;
  if (t) s->rect = {0, 0, static_cast<float>(t->width), static_cast<float>(t->height)};
  s->name = name.empty() && t ? t->name : std::move(name);
  return s;
}

SpritePtr Sprite::cut(const TexturePtr& t, Rect rect, float pixelsPerUnit) {
  auto s = std::make_shared<Sprite>();
  s->texture = t;
  s->rect = rect;
  s->pixelsPerUnit = pixelsPerUnit;
  if (t) s->name = t->name;
  return s;
}

namespace {
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
struct TjHandle {
  tjhandle h = tjInitDecompress();
  ~TjHandle() {
    if (h) tjDestroy(h);
  }
};
TjHandle& decoder() {
  thread_local TjHandle d;  // one per thread (the worker decodes too), reused so a decode pays no set-up
  return d;
}
std::atomic<ImageCache::Scaler> scaler{nullptr};
}  // namespace

int jpegScaleFor(const uint8_t* data, size_t size, int minWidth) {
  int w = 0, h = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(decoder().h, data, static_cast<unsigned long>(size), &w, &h, &sub, &cs) != 0) return 1;
  int denom = 1;
  while (denom < 8 && (w / (denom * 2)) >= minWidth) denom *= 2;
  return denom;
}

namespace {
// Decodes at TurboJPEG's scaling factor num/denom (one it offers).
bool decompressInto(tjhandle h, const uint8_t* data, size_t size, uint8_t* rgba, int w, int hgt, std::string* error) {
  if (tjDecompress2(h, data, static_cast<unsigned long>(size), rgba, w, 0, hgt, TJPF_RGBA, TJFLAG_FASTDCT) != 0) {
    // A warning (e.g. premature end) still leaves a usable picture; only a hard error fails.
    if (tjGetErrorCode(h) == TJERR_FATAL) {
      setError(error, std::string("JPEG decode failed: ") + tjGetErrorStr2(h));
      return false;
    }
  }
  return true;
}

TexturePtr decodeJpegScaled(const uint8_t* data, size_t size, tjscalingfactor factor, std::string* error) {
  if (!data || size == 0) {
    setError(error, "empty JPEG data");
    return nullptr;
  }
  tjhandle h = decoder().h;
  int w = 0, hgt = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(h, data, static_cast<unsigned long>(size), &w, &hgt, &sub, &cs) != 0) {
    setError(error, std::string("not a JPEG: ") + tjGetErrorStr2(h));
    return nullptr;
  }
  if (std::string why = pictureSizeProblem(w, hgt); !why.empty()) {
    setError(error, "JPEG refused: " + why);
    return nullptr;
  }
  int sw = TJSCALED(w, factor), sh = TJSCALED(hgt, factor);
  auto t = std::make_shared<Texture>();
  t->width = sw;
  t->height = sh;
  t->rgba.resize(static_cast<size_t>(sw) * sh * 4);
  if (!decompressInto(h, data, size, t->rgba.data(), sw, sh, error)) return nullptr;
  t->opaque = true;
  return t;
}

// The full-size pixels of a picture decoded for its shown size, decoded when something needs them.
struct FullSizeOnDemand : PendingPixels {
  explicit FullSizeOnDemand(Bytes b) : bytes(std::move(b)) {}
  Bytes bytes;
  bool done() const override { return false; }  // nothing decodes them behind the frames
  void finish(Texture& t) override {
    std::string error;
    TexturePtr full = decodeJpegScaled(bytes.data(), bytes.size(), {1, 1}, &error);
    if (full && full->width == t.width && full->height == t.height)
      t.rgba = std::move(full->rgba);  // the same picture: the version (and what was cut from it) holds
    else
      logLine("could not decode " + t.name + " at full size" + (error.empty() ? "" : ": " + error) +
              "; it shows only at its shown size");
    bytes = {};
  }
};
}  // namespace

TexturePtr decodeJpeg(const uint8_t* data, size_t size, int scaleDenom, std::string* error) {
  if (scaleDenom != 1 && scaleDenom != 2 && scaleDenom != 4 && scaleDenom != 8) scaleDenom = 1;
  return decodeJpegScaled(data, size, {1, scaleDenom}, error);
}

int jpegEighthsCovering(int width, int height, float scale) {
  if (width <= 0 || height <= 0 || !(scale > 0) || scale >= 1) return 8;
  const long needW = std::max(1L, std::lround(width * static_cast<double>(scale)));
  const long needH = std::max(1L, std::lround(height * static_cast<double>(scale)));
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  int best = 8;
  for (int i = 0; factors && i < count; ++i) {
    const tjscalingfactor f = factors[i];
    if (f.denom <= 0 || (f.num * 8) % f.denom != 0) continue;
    const int eighths = f.num * 8 / f.denom;
    if (eighths != 1 && eighths != 2 && eighths != 4) continue;  // the fast ones
    if (eighths < best && TJSCALED(width, f) >= needW && TJSCALED(height, f) >= needH) best = eighths;
  }
  return best;
}

std::string shownSizedCopyName(const std::string& name, int copyW, int copyH) {
  const size_t dot = name.rfind('.');
  return name.substr(0, dot) + "@" + std::to_string(copyW) + "x" + std::to_string(copyH) + ".jpg";
}

std::shared_ptr<ShownCopy> readShownSizedCopy(const FolderReader& folder, const std::string& name, int w, int h,
                                              float shownScale) {
  // Sizes come from file headers: bounded before anything is made for them.
  if (!pictureSizeProblem(w, h).empty() || !(shownScale > 0.05f && shownScale < 0.999f)) return nullptr;
  const long cw = std::max(1L, std::lround(w * static_cast<double>(shownScale)));
  const long ch = std::max(1L, std::lround(h * static_cast<double>(shownScale)));
  const std::string copyName = shownSizedCopyName(name, static_cast<int>(cw), static_cast<int>(ch));
  if (!folder.exists(copyName)) return nullptr;
  std::optional<Bytes> bytes = folder.read(copyName);
  tjhandle dec = decoder().h;
  int fw = 0, fh = 0, sub = 0, cs = 0;
  std::string why;
  if (!bytes || tjDecompressHeader3(dec, bytes->data(), static_cast<unsigned long>(bytes->size()), &fw, &fh, &sub, &cs) != 0)
    why = "not a JPEG";
  else if (fw != cw || fh != ch)
    why = "it is " + std::to_string(fw) + "x" + std::to_string(fh);
  auto copy = std::make_shared<ShownCopy>();
  if (why.empty()) {
    copy->rgba.resize(static_cast<size_t>(cw) * ch * 4);
    if (!decompressInto(dec, bytes->data(), bytes->size(), copy->rgba.data(), fw, fh, &why) && why.empty())
      why = "it does not decode";
  }
  if (!why.empty()) {
    logLine("picture copy " + copyName + " is not used (" + why + "); " + name + " is decoded instead");
    return nullptr;
  }
  copy->scale = shownScale;
  copy->width = fw;
  copy->height = fh;
  return copy;
}

TexturePtr decodeJpegShown(Bytes bytes, float shownScale, std::string* error) {
  const ImageCache::Scaler scale = scaler.load();
  if (!scale || !(shownScale > 0.05f && shownScale < 0.999f)) return decodeJpeg(bytes.data(), bytes.size(), 1, error);
  int w = 0, h = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(decoder().h, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &sub, &cs) != 0)
    return decodeJpeg(bytes.data(), bytes.size(), 1, error);  // says why
  const int eighths = jpegEighthsCovering(w, h, shownScale);
  // Nothing smaller covers it: the full picture. A copy of all of it would cost more than drawing
  // what shows of it.
  if (eighths == 8) return decodeJpeg(bytes.data(), bytes.size(), 1, error);
  TexturePtr small = decodeJpegScaled(bytes.data(), bytes.size(), {eighths, 8}, error);
  if (!small) return nullptr;
  // Scaled so that the copy has the size one made from the full picture would have.
  const long shownW = std::max(1L, std::lround(w * static_cast<double>(shownScale)));
  scale(*small, static_cast<float>(static_cast<double>(shownW) / small->width));
  if (!small->shown) return decodeJpeg(bytes.data(), bytes.size(), 1, error);
  // Only this function holds the copy it just made.
  auto copy = std::const_pointer_cast<ShownCopy>(small->shown);
  copy->scale = shownScale;
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->opaque = true;
  t->shown = std::move(copy);
  t->pending = std::make_shared<FullSizeOnDemand>(std::move(bytes));
  return t;
}

TexturePtr decodePng(const uint8_t* data, size_t size, std::string* error) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) {
    setError(error, "PNG decoder unavailable");
    return nullptr;
  }
  spng_set_image_limits(ctx.get(), 16384, 16384);
  if (spng_set_png_buffer(ctx.get(), data, size) != 0) {
    setError(error, "not a PNG");
    return nullptr;
  }
  spng_ihdr ihdr{};
  if (int r = spng_get_ihdr(ctx.get(), &ihdr); r != 0) {
    setError(error, std::string("not a PNG: ") + spng_strerror(r));
    return nullptr;
  }
  if (std::string why = pictureSizeProblem(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
      !why.empty()) {
    setError(error, "PNG refused: " + why);
    return nullptr;
  }
  size_t outSize = 0;
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &outSize) != 0) {
    setError(error, "PNG size unknown");
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->width = static_cast<int>(ihdr.width);
  t->height = static_cast<int>(ihdr.height);
  t->rgba.resize(outSize);
  if (int r = spng_decode_image(ctx.get(), t->rgba.data(), outSize, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS); r != 0) {
    setError(error, std::string("PNG decode failed: ") + spng_strerror(r));
    return nullptr;
  }
  uint8_t all = 255;
  for (size_t i = 3; i < t->rgba.size(); i += 4) all &= t->rgba[i];
  t->opaque = all == 255;
  return t;
}

namespace {

struct AstcContextFree {
  void operator()(astcenc_context* c) const { astcenc_context_free(c); }
};
using AstcContext = std::unique_ptr<astcenc_context, AstcContextFree>;

AstcContext makeAstcContext(unsigned threads) {
  astcenc_config config{};
  astcenc_context* fresh = nullptr;
  if (astcenc_config_init(ASTCENC_PRF_LDR, 10, 10, 1, ASTCENC_PRE_FAST, ASTCENC_FLG_DECOMPRESS_ONLY, &config) !=
          ASTCENC_SUCCESS ||
      astcenc_context_alloc(&config, threads, &fresh) != ASTCENC_SUCCESS)
    return nullptr;
  return AstcContext(fresh);
}

std::atomic<int> astcThreadsWanted{0};

// ASTC rows start at the bottom; textures keep the top row first. Rows [from, to) of the top half
// swap with their mirror rows.
void flipRows(uint8_t* rgba, int width, int height, int from, int to) {
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = from; y < to; ++y) {
    uint8_t* a = rgba + y * row;
    uint8_t* b = rgba + (height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

// One decode over `threads` threads through one context: the blocks are shared out by astcenc, the
// flip waits for every block and is shared out by rows.
astcenc_error decodeAstcShared(astcenc_context* ctx, unsigned threads, const uint8_t* data, size_t len, astcenc_image& image,
                      uint8_t* rgba, int width, int height) {
  static const astcenc_swizzle swz{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
  std::vector<astcenc_error> status(threads, ASTCENC_SUCCESS);
  std::latch decoded(static_cast<std::ptrdiff_t>(threads));
  auto work = [&](unsigned i) {
    status[i] = astcenc_decompress_image(ctx, data, len, &image, &swz, i);
    decoded.arrive_and_wait();
    const int half = height / 2;
    flipRows(rgba, width, height, static_cast<int>(half * i / threads), static_cast<int>(half * (i + 1) / threads));
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  try {
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work, i);
  } catch (const std::system_error&) {
    // Threads that did not start leave their share of blocks to the others; their rows are flipped here.
    for (unsigned i = static_cast<unsigned>(helpers.size()) + 1; i < threads; ++i) decoded.count_down();
  }
  const unsigned started = static_cast<unsigned>(helpers.size()) + 1;
  work(0);
  for (auto& h : helpers) h.join();
  if (started < threads)
    flipRows(rgba, width, height, static_cast<int>(height / 2 * started / threads), height / 2);
  astcenc_decompress_reset(ctx);
  for (astcenc_error e : status)
    if (e != ASTCENC_SUCCESS) return e;
  return ASTCENC_SUCCESS;
}

}  // namespace

void setAstcDecodeThreads(int threads) { astcThreadsWanted = std::clamp(threads, 0, kMaxAstcDecodeThreads); }

int astcDecodeThreads() {
  const int wanted = astcThreadsWanted;
  if (wanted > 0) return wanted;
  // The cores this process may run on: more threads than those only queue behind each other.
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
  return std::clamp(cores, 1, kMaxAstcDecodeThreads);
}

TexturePtr decodeAstc10x10(const uint8_t* data, size_t size, int width, int height, std::string* error) {
  if (std::string why = pictureSizeProblem(width, height); !why.empty()) {
    setError(error, "ASTC refused: " + why);
    return nullptr;
  }
  size_t blocks = static_cast<size_t>((width + 9) / 10) * ((height + 9) / 10);
  if (size < blocks * 16) {
    setError(error, "ASTC data shorter than its size needs");
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->width = width;
  t->height = height;
  t->rgba.resize(static_cast<size_t>(width) * height * 4);
  void* slices[1] = {t->rgba.data()};
  astcenc_image image{};
  image.dim_x = static_cast<unsigned>(width);
  image.dim_y = static_cast<unsigned>(height);
  image.dim_z = 1;
  image.data_type = ASTCENC_TYPE_U8;
  image.data = slices;

  // Setting a 10x10 context up costs about a fifth of decoding a 1280x1920 picture, so contexts are
  // kept: one shared by the threads of a spread decode, and one per thread for a decode that finds
  // the shared one busy (the main thread while a worker prepares a picture ahead, say).
  static std::mutex sharedLock;
  static AstcContext shared;
  static unsigned sharedThreads = 0;
  thread_local AstcContext own;
  const unsigned threads = static_cast<unsigned>(astcDecodeThreads());
  astcenc_error status = ASTCENC_SUCCESS;
  bool decoded = false;
  if (threads > 1) {
    std::unique_lock lock(sharedLock, std::try_to_lock);
    if (lock.owns_lock()) {
      if (!shared || sharedThreads != threads) {
        shared = makeAstcContext(threads);
        sharedThreads = shared ? threads : 0;
      }
      if (shared) {
        status = decodeAstcShared(shared.get(), threads, data, blocks * 16, image, t->rgba.data(), width, height);
        decoded = true;
      }
    }
  }
  if (!decoded) {
    if (!own) own = makeAstcContext(1);
    if (!own) {
      setError(error, "ASTC decoder set-up failed");
      return nullptr;
    }
    status = decodeAstcShared(own.get(), 1, data, blocks * 16, image, t->rgba.data(), width, height);
  }
  if (status != ASTCENC_SUCCESS) {
    const char* why = astcenc_get_error_string(status);
    setError(error, std::string("ASTC decode failed: ") + (why ? why : "unknown error"));
    return nullptr;
  }
  return t;
}

static bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

TexturePtr decodeImageFile(const std::string& name, const Bytes& bytes, int width, int height, std::string* error) {
  TexturePtr t;
  if (endsWith(name, ".jpg") || endsWith(name, ".JPG") || endsWith(name, ".jpeg"))
    t = decodeJpeg(bytes.data(), bytes.size(), 1, error);
  else if (endsWith(name, ".png") || endsWith(name, ".PNG"))
    t = decodePng(bytes.data(), bytes.size(), error);
  else {
    if (width <= 0 || height <= 0) {
      const PictureSize named = astcSizeFromName(name);
      width = named.width;
      height = named.height;
    }
    t = decodeAstc10x10(bytes.data(), bytes.size(), width, height, error);
  }
  if (t) {
    auto slash = name.find_last_of('/');
    t->name = slash == std::string::npos ? name : name.substr(slash + 1);
  }
  return t;
}

TexturePtr ImageCache::load(const std::string& key, const std::optional<Bytes>& bytes, const std::string& name, int w,
                            int h, int minWidth) {
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (!bytes) {
    logLine("missing picture " + name);
    return nullptr;
  }
  std::string error;
  TexturePtr t;
  if (minWidth > 0 && (endsWith(name, ".jpg") || endsWith(name, ".JPG"))) {
    t = decodeJpeg(bytes->data(), bytes->size(), jpegScaleFor(bytes->data(), bytes->size(), minWidth), &error);
    if (t) t->name = name.substr(name.find_last_of('/') + 1);
  } else {
    t = decodeImageFile(name, *bytes, w, h, &error);
  }
  if (!t) {
    logLine("could not decode " + name + ": " + error);
    return nullptr;
  }
  cache_[key] = t;
  return t;
}

std::string ImageCache::assetFile(const std::string& path) const {
  if (path.find('.') == std::string::npos)
    for (const char* ext : {".png", ".jpg"})
      if (assets_.exists(path + ext)) return path + ext;
  return path;
}

TexturePtr ImageCache::asset(const std::string& path) {
  if (auto it = cache_.find("asset:" + path); it != cache_.end()) return it->second;
  if (TexturePtr t = preparer_->take("asset:" + path)) return cache_["asset:" + path] = t;
  if (TexturePtr t = takeAhead("asset:" + path)) return cache_["asset:" + path] = t;
  // Looked for only when it is read: finding the ending costs a file look-up or two.
  const std::string real = assetFile(path);
  // The interface's small pictures a launch's first screen builds under its loading screen: decoded
  // after the first frame, or by the first draw that needs them.
  if (holding_ && endsWith(real, ".png"))
    if (TexturePtr t = later("asset:" + path, [folder = assets_, real] { return folder.read(real); }, real)) return t;
  auto t = load("asset:" + path, assets_.read(real), real, 0, 0, 0);
  return t;
}

void ImageCache::setScaler(Scaler s) { scaler = s; }

TexturePtr ImageCache::shownFile(const std::string& key, std::optional<Bytes> bytes, const std::string& name,
                                 const ShownScale& shownScale, const FolderReader& folder) {
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (TexturePtr t = preparer_->take(key)) return cache_[key] = t;
  int w = 0, h = 0, sub = 0, cs = 0;
  if (!bytes || !shownScale || !(endsWith(name, ".jpg") || endsWith(name, ".JPG") || endsWith(name, ".jpeg")) ||
      tjDecompressHeader3(decoder().h, bytes->data(), static_cast<unsigned long>(bytes->size()), &w, &h, &sub, &cs) != 0)
    return load(key, bytes, name, 0, 0, 0);  // decodes as usual, or says why it cannot
  std::string error;
  const float scale = shownScale(w, h);
  TexturePtr t;
  // Without a scaler nothing is painted: the copy would not be drawn from.
  if (std::shared_ptr<ShownCopy> copy = scaler.load() ? readShownSizedCopy(folder, name, w, h, scale) : nullptr) {
    t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->opaque = true;
    t->shown = std::move(copy);
    t->pending = std::make_shared<FullSizeOnDemand>(std::move(*bytes));
  } else {
    t = decodeJpegShown(std::move(*bytes), scale, &error);
  }
  if (!t) {
    logLine("could not decode " + name + ": " + error);
    return nullptr;
  }
  t->name = name.substr(name.find_last_of('/') + 1);
  return cache_[key] = t;
}

TexturePtr ImageCache::assetShown(const std::string& path, const ShownScale& shownScale) {
  const std::string key = "asset:" + path;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const std::string real = assetFile(path);
  return shownFile(key, assets_.read(real), real, shownScale, assets_);
}

TexturePtr ImageCache::appDataShown(const std::string& name, const ShownScale& shownScale) {
  const std::string key = "data:" + name;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (!isSafeFileName(name)) return nullptr;
  return shownFile(key, appData_.read(name), name, shownScale, appData_);
}

void ImageCache::prepareFile(const std::string& key, std::function<std::optional<Bytes>()> read, const std::string& name,
                             ShownScale shownScale) {
  if (cache_.count(key)) return;  // decoded already and held
  Scaler scale = scaler.load();
  preparer_->prepare(key, [read = std::move(read), name, shownScale = std::move(shownScale), scale]() -> TexturePtr {
    std::optional<Bytes> bytes = read();
    if (!bytes) return nullptr;
    TexturePtr t = decodeImageFile(name, *bytes, 0, 0, nullptr);
    if (t && shownScale && scale) {
      float k = shownScale(t->width, t->height);
      if (k > 0.05f && k < 0.999f) scale(*t, k);
    }
    return t;
  });
}

void ImageCache::prepareAsset(const std::string& path, ShownScale shownScale) {
  if (!endsWith(path, ".jpg") && !endsWith(path, ".png")) return;  // sized formats need their size
  prepareFile("asset:" + path, [folder = assets_, path] { return folder.read(path); }, path, std::move(shownScale));
}

void ImageCache::prepareAppData(const std::string& name, ShownScale shownScale) {
  if (!isSafeFileName(name) || (!endsWith(name, ".jpg") && !endsWith(name, ".png"))) return;
  prepareFile("data:" + name, [folder = appData_, name] { return folder.read(name); }, name, std::move(shownScale));
}

bool ImageCache::assetDecoded(const std::string& path) {
  const std::string key = "asset:" + path;
  if (cache_.count(key)) {
    pending_.erase(key);
    return true;
  }
  auto it = pending_.find(key);
  if (it == pending_.end()) {
    auto p = std::make_shared<Pending>();
    pending_.emplace(key, p);
    worker_->post([p, folder = assets_, path] {
      if (std::optional<Bytes> bytes = folder.read(path)) p->texture = decodeImageFile(path, *bytes);
      p->done.store(true, std::memory_order_release);
    });
    return false;
  }
  if (!it->second->done.load(std::memory_order_acquire)) return false;
  // A picture that failed is decoded again by asset(), which logs why.
  if (it->second->texture) cache_[key] = std::move(it->second->texture);
  pending_.erase(it);
  return true;
}

void ImageCache::assetsAhead(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const std::string key = "asset:" + path;
    if (cache_.count(key) || ahead_.count(key)) continue;
    auto p = std::make_shared<Pending>();
    ahead_.emplace(key, p);
    behindFrames([p, folder = assets_, real = assetFile(path)] {
      if (std::optional<Bytes> bytes = folder.read(real)) p->texture = decodeImageFile(real, *bytes);
      p->done.store(true, std::memory_order_release);
    });
  }
}

TexturePtr ImageCache::takeAhead(const std::string& key) {
  auto it = ahead_.find(key);
  // One still being decoded is decoded here instead; the worker's copy is let go when it lands.
  if (it == ahead_.end() || !it->second->done.load(std::memory_order_acquire)) return nullptr;
  TexturePtr t = std::move(it->second->texture);
  ahead_.erase(it);
  return t;  // null when it could not be decoded: the caller's own load says why
}

namespace {
// Pixels made once, by whichever thread claims them first: the worker, or the main thread when it
// needs them before the worker got to them (held, or still busy); the other waits for them.
struct ClaimedPixels : PendingPixels {
  mutable std::mutex m;
  std::condition_variable cv;
  bool claimed = false, ready = false;
  std::thread::native_handle_type maker{};
  bool claim() {
    std::lock_guard<std::mutex> l(m);
    if (std::exchange(claimed, true)) return false;
    maker = currentThread();
    return true;
  }
  void markReady() {
    std::lock_guard<std::mutex> l(m);
    ready = true;
    cv.notify_all();
  }
  void waitReady() {
    std::unique_lock<std::mutex> l(m);
    if (ready) return;
    HurryWhileWaiting hurry(maker);
    cv.wait(l, [&] { return ready; });
  }
  bool done() const override {
    std::lock_guard<std::mutex> l(m);
    return ready;
  }
};

struct LaterPixels : ClaimedPixels {
  LaterPixels(Bytes b, bool png) : bytes(std::move(b)), png(png) {}
  Bytes bytes;
  bool png;
  PixelBuffer rgba;  // empty when the picture could not be decoded
  bool opaque = false;
  void decode() {
    TexturePtr made = png ? decodePng(bytes.data(), bytes.size()) : decodeJpeg(bytes.data(), bytes.size());
    if (made) {
      rgba = std::move(made->rgba);
      opaque = made->opaque;
    }
    bytes = {};
    markReady();
  }
  void finish(Texture& t) override {
    if (claim()) decode();  // not begun (held, or the worker not there yet): decoded here
    waitReady();
    if (rgba.size() == static_cast<size_t>(t.width) * t.height * 4) {
      t.rgba = std::move(rgba);
      t.opaque = opaque;
      ++t.version;
    } else {
      logLine("could not decode " + t.name + "; it shows nothing");
    }
  }
};

// A shown copy made behind the frames, with the pixels it is made from when those are still on
// their way: both go into the picture together, on the main thread, as if drawing had made them.
struct ShownLater : ClaimedPixels {
  ShownLater(Texture& source, float scale, ImageCache::Scaler scaler) : scale(scale), scaler(scaler) {
    pixels = std::move(source.pending);
    version = source.version;
    work.width = source.width;
    work.height = source.height;
    work.name = source.name;
  }
  std::shared_ptr<PendingPixels> pixels;  // the decode this waits for, if any
  uint32_t version = 0;
  float scale;
  ImageCache::Scaler scaler;
  Texture work;
  void make(const Texture& source) {
    if (pixels)
      pixels->finish(work);
    else
      work.rgba = source.rgba;  // only read, here and on the main thread, until this is ready
    if (work.rgba.size() == static_cast<size_t>(work.width) * work.height * 4) scaler(work, scale);
    markReady();
  }
  void finish(Texture& t) override {
    if (claim()) make(t);
    waitReady();
    if (pixels) {
      if (work.rgba.size() == static_cast<size_t>(t.width) * t.height * 4) {
        t.rgba = std::move(work.rgba);
        ++t.version;
      } else {
        return;  // said by the decode
      }
    }
    if (t.version == version + (pixels ? 1 : 0)) t.shown = std::move(work.shown);
    work.rgba = {};
  }
};
}  // namespace

void ImageCache::prepareShownCopy(const TexturePtr& t, float scale) {
  const Scaler scale_ = scaler.load();
  if (!t || t->changesEachFrame || !scale_ || !(scale > 0.05f && scale < 0.999f) || t->width <= 0 || t->height <= 0)
    return;
  if (t->shown && std::abs(t->shown->scale - scale) < 1e-4f) return;
  if (!t->pending && t->rgba.size() != static_cast<size_t>(t->width) * t->height * 4) return;
  auto p = std::make_shared<ShownLater>(*t, scale, scale_);
  t->pending = p;
  behindFrames([p, t] {
    if (p->claim()) p->make(*t);
  });
  later_.push_back(t);
}

// The pixels of a picture decoded when drawn: a draw reads only its part (readPart), the whole
// picture is decoded on the worker after it, or wherever the pixels are needed first.
struct PartPixels : ClaimedPixels {
  explicit PartPixels(Bytes b) : bytes(std::make_shared<const Bytes>(std::move(b))) {}
  std::atomic<bool> partRead{false};
  std::shared_ptr<const Bytes> bytes;  // under m: a part read takes its own reference
  PixelBuffer rgba;
  void decode() {
    TexturePtr made = decodeJpeg(bytes->data(), bytes->size());
    {
      std::lock_guard<std::mutex> l(m);
      if (made) rgba = std::move(made->rgba);
      bytes.reset();
    }
    markReady();
  }
  void finish(Texture& t) override {
    if (claim()) decode();
    waitReady();
    // The same picture as its part: the version, and what was cut from that part, hold.
    if (rgba.size() == static_cast<size_t>(t.width) * t.height * 4)
      t.rgba = std::move(rgba);
    else
      logLine("could not decode " + t.name + (t.shown ? "; it shows only the part first drawn" : "; it shows nothing"));
  }
  std::unique_ptr<PictureRows> readPart(int x0, int x1, int y0, int y1, int kept) override {
    std::shared_ptr<const Bytes> jpeg;
    {
      std::lock_guard<std::mutex> l(m);
      if (claimed) return nullptr;  // the whole is on its way
      jpeg = bytes;
    }
    partRead = true;
    return readJpegPart(std::move(jpeg), x0, x1, y0, y1, kept);
  }
};

// A JPEG (or, by its name, PNG) picture whose pixels are still to come: its size from the header,
// or null when the header does not read or the size is refused. A PNG counts as see-through until
// its pixels say otherwise.
static TexturePtr headerOnlyPicture(const Bytes& bytes, const std::string& name) {
  int w = 0, h = 0, sub = 0, cs = 0;
  const bool png = endsWith(name, ".png");
  if (png) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    spng_ihdr ihdr{};
    if (!ctx || spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0 || spng_get_ihdr(ctx.get(), &ihdr) != 0)
      return nullptr;
    w = static_cast<int>(std::min<uint32_t>(ihdr.width, 1u << 30));
    h = static_cast<int>(std::min<uint32_t>(ihdr.height, 1u << 30));
  } else if (tjDecompressHeader3(decoder().h, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &sub,
                                 &cs) != 0) {
    return nullptr;
  }
  if (!pictureSizeProblem(w, h).empty()) return nullptr;
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->opaque = !png;
  t->name = name.substr(name.find_last_of('/') + 1);
  return t;
}

TexturePtr ImageCache::whenDrawn(const std::string& key, std::optional<Bytes> bytes, const std::string& name) {
  if (TexturePtr t = preparer_->take(key)) return cache_[key] = t;
  TexturePtr t = bytes && (endsWith(name, ".jpg") || endsWith(name, ".JPG") || endsWith(name, ".jpeg"))
                     ? headerOnlyPicture(*bytes, name)
                     : nullptr;
  if (!t) return load(key, bytes, name, 0, 0, 0);  // decodes as usual, or says why it cannot
  auto p = std::make_shared<PartPixels>(std::move(*bytes));
  t->pending = p;
  whenDrawn_.push_back({t, p});
  return cache_[key] = t;
}

TexturePtr ImageCache::assetWhenDrawn(const std::string& path) {
  const std::string key = "asset:" + path;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const std::string real = assetFile(path);
  return whenDrawn(key, assets_.read(real), real);
}

TexturePtr ImageCache::appDataWhenDrawn(const std::string& name) {
  const std::string key = "data:" + name;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (!isSafeFileName(name)) return nullptr;
  return whenDrawn(key, appData_.read(name), name);
}

TexturePtr ImageCache::later(const std::string& key, std::function<std::optional<Bytes>()> read, const std::string& name) {
  std::optional<Bytes> bytes = read();
  TexturePtr t = bytes ? headerOnlyPicture(*bytes, name) : nullptr;
  if (!t) return nullptr;
  auto p = std::make_shared<LaterPixels>(std::move(*bytes), endsWith(name, ".png"));
  t->pending = p;
  behindFrames([p] {
    if (p->claim()) p->decode();
  });
  later_.push_back(t);
  return cache_[key] = t;
}

void ImageCache::behindFrames(std::function<void()> job) {
  if (holding_)
    held_.push_back(std::move(job));
  else
    worker_->post(std::move(job));
}

void ImageCache::releaseBackground() {
  holding_ = false;
  for (auto& job : held_) worker_->post(std::move(job));
  held_.clear();
}

TexturePtr ImageCache::assetLater(const std::string& path) {
  const std::string key = "asset:" + path;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  // A name without its ending (a pack's placeholder poster) is a JPEG as often as one with it.
  const std::string real = assetFile(path);
  if (!endsWith(real, ".jpg")) return asset(path);
  if (TexturePtr t = preparer_->take(key)) return cache_[key] = t;
  if (TexturePtr t = later(key, [folder = assets_, real] { return folder.read(real); }, real)) return t;
  return asset(path);
}

TexturePtr ImageCache::appDataLater(const std::string& name) {
  const std::string key = "data:" + name;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (!isSafeFileName(name) || !endsWith(name, ".jpg")) return appData(name);
  if (TexturePtr t = preparer_->take(key)) return cache_[key] = t;
  if (TexturePtr t = later(key, [folder = appData_, name] { return folder.read(name); }, name)) return t;
  return appData(name);
}

ImageCache::~ImageCache() {
  // Pictures may outlive the cache (a static holds one): none is left waiting for a worker that is
  // gone. One still held is decoded by whoever needs it, if anyone does.
  waitForBackground();
  for (auto& w : later_)
    if (TexturePtr t = w.lock(); t && t->pending && t->pending->done()) t->needPixels();
}

void ImageCache::frameStarts() {
  if (waitsEachFrame_) waitForBackground();
  trimPixelMemory();
  for (auto it = ahead_.begin(); it != ahead_.end();) {
    if (!it->second->done.load(std::memory_order_acquire)) {
      ++it;
      continue;
    }
    if (it->second->texture && !cache_.count(it->first)) cache_[it->first] = std::move(it->second->texture);
    it = ahead_.erase(it);
  }
  // The whole of a picture decoded when drawn follows its first draw (or, drawn by nothing, a frame
  // later); one let go meanwhile is not decoded at all.
  std::erase_if(whenDrawn_, [&](WhenDrawn& d) {
    std::shared_ptr<PartPixels> p = d.pixels.lock();
    TexturePtr t = d.texture.lock();
    if (!p || !t || t->pending != p) return true;
    if (!p->partRead && ++d.frames < 2) return false;
    behindFrames([w = d.pixels] {
      if (std::shared_ptr<PartPixels> p = w.lock(); p && p->claim()) p->decode();
    });
    later_.push_back(t);
    return true;
  });
  // Pixels that have arrived go into their pictures here, on the main thread, between frames.
  std::erase_if(later_, [](const std::weak_ptr<Texture>& w) {
    TexturePtr t = w.lock();
    if (!t || !t->pending) return true;
    if (!t->pending->done()) return false;
    t->needPixels();
    return true;
  });
}

void ImageCache::waitForBackground() {
  worker_->waitIdle();
  preparer_->settle("");
  settlePixelMemory();
}

TexturePtr ImageCache::assetScaled(const std::string& path, int minWidth) {
  std::string key = "asset@" + std::to_string(minWidth) + ":" + path;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  return load(key, assets_.read(path), path, 0, 0, minWidth);
}

TexturePtr ImageCache::appData(const std::string& name, int width, int height) {
  std::string key = "data:" + name;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (!isSafeFileName(name)) return nullptr;
  if (TexturePtr t = preparer_->take(key)) return cache_[key] = t;
  return load(key, appData_.read(name), name, width, height, 0);
}

TexturePtr ImageCache::appDataScaled(const std::string& name, int minWidth) {
  std::string key = "data@" + std::to_string(minWidth) + ":" + name;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (!isSafeFileName(name)) return nullptr;
  return load(key, appData_.read(name), name, 0, 0, minWidth);
}

TexturePtr ImageCache::assetKept(const std::string& path) {
  TexturePtr t = asset(path);
  if (t) kept_.insert("asset:" + path);
  return t;
}

int ImageCache::releaseUnused() {
  int dropped = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.use_count() == 1 && !kept_.count(it->first)) {
      it = cache_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

size_t ImageCache::bytes() const {
  size_t total = 0;
  for (auto& [k, t] : cache_) total += t->bytes();
  return total;
}

}  // namespace qm
