// Picture decoding (JPEG, PNG, raw ASTC 10x10) and the reference-counted texture cache.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/idle_worker.h"
#include "platform/picture_preparer.h"
#include "platform/texture.h"

namespace qm {

struct PartPixels;

// scaleDenom 1, 2, 4 or 8: TurboJPEG's DCT scaling, for thumbnails shown small.
TexturePtr decodeJpeg(const uint8_t* data, size_t size, int scaleDenom = 1, std::string* error = nullptr);
TexturePtr decodePng(const uint8_t* data, size_t size, std::string* error = nullptr);
// Raw ASTC data with 10x10 blocks, no header: the size comes from the caller.
TexturePtr decodeAstc10x10(const uint8_t* data, size_t size, int width, int height, std::string* error = nullptr);
// How many threads one ASTC decode spreads over: 0 (the start value) for the processor's cores, at
// most kMaxAstcDecodeThreads. A decode that finds the shared decoder busy runs on its own thread.
inline constexpr int kMaxAstcDecodeThreads = 8;
void setAstcDecodeThreads(int threads);
int astcDecodeThreads();
// Picks the decoder by the file name's ending; ASTC needs width and height.
TexturePtr decodeImageFile(const std::string& name, const Bytes& bytes, int width = 0, int height = 0,
                           std::string* error = nullptr);
// Smallest TurboJPEG scale denominator whose result is still at least minWidth wide.
int jpegScaleFor(const uint8_t* data, size_t size, int minWidth);
// The smallest of TurboJPEG's DCT scaling factors n/8 at which a width × height JPEG still covers
// `scale` of its size on both sides, among 1/8, 2/8, 4/8 and 8/8: n is 1, 2, 4 or 8 (8 when nothing
// smaller covers it). The others (7/8, 3/4...) run through slower inverse DCTs: decoding this
// library's 2048×3072 pictures at 7/8 took twice as long as a full decode, at 3/4 three times.
int jpegEighthsCovering(int width, int height, float scale);
// A JPEG for showing at shownScale of its size. The DCT decodes it at the smallest n/8 that covers
// that scale and the drawing back end's scaler resamples the rest into the texture's shown copy,
// which drawing at that scale cuts from. The texture keeps the picture's own size, so sprite
// rectangles and layout are those of a full decode; its full-size pixels are decoded only when
// something needs them (Texture::needPixels). Without a scaler, or when no factor below 8/8 covers
// the scale: a full decode, as decodeJpeg.
TexturePtr decodeJpegShown(Bytes bytes, float shownScale, std::string* error = nullptr);
// A copy of a w × h picture made ahead at the size it is shown at (shownScale), found beside it as
// "<name without .jpg>@<W>x<H>.jpg" (the asset build makes them for the launch's loading pictures at
// the phone screen's size): the shown copy, with no scaling at all. Null when there is none, or
// when it is not a JPEG of exactly that size (one log line: the picture is then decoded as usual).
std::shared_ptr<ShownCopy> readShownSizedCopy(const FolderReader& folder, const std::string& name, int w, int h,
                                              float shownScale);
std::string shownSizedCopyName(const std::string& name, int copyW, int copyH);

// Textures keyed by where they came from. The cache holds one reference; "release images no
// longer in use" drops every texture that only the cache holds.
class ImageCache {
 public:
  ImageCache(const AssetFolder& assets, const AppDataFolder& appData) : assets_(assets), appData_(appData) {
    keepHeapWarm();
  }
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;
  // A package asset by relative path; the extension may be left out (".png" then ".jpg" are tried).
  TexturePtr asset(const std::string& path);
  TexturePtr appData(const std::string& name, int width = 0, int height = 0);
  // A small package picture every board screen uses (the piece's basic shape): decoded once and
  // kept across "release images no longer in use", so a level start does not decode it again.
  TexturePtr assetKept(const std::string& path);
  TexturePtr appDataScaled(const std::string& name, int minWidth);
  TexturePtr assetScaled(const std::string& path, int minWidth);
  // A JPEG decoded for the scale it is shown at (decodeJpegShown), the scale chosen from its size
  // once that is read; cached under the same name as asset() and appData(), which then return it.
  // Other formats, and pictures held or prepared, are loaded as usual.
  using ShownScale = std::function<float(int w, int h)>;
  TexturePtr assetShown(const std::string& path, const ShownScale& shownScale);
  TexturePtr appDataShown(const std::string& name, const ShownScale& shownScale);
  void put(const std::string& key, TexturePtr t) { cache_[key] = std::move(t); }
  // The picture as held now, without decoding: a level start keeps the one the screen before it
  // showed across "release images no longer in use". Null when it is not held.
  TexturePtr heldAsset(const std::string& path) const { return held("asset:" + path); }
  TexturePtr heldAppData(const std::string& name) const { return held("data:" + name); }

  // ShownScale: the scale a picture of w × h pixels is shown at; below 1 it is worth a smaller copy.
  // Makes a package picture (or an app data one) ready on a worker thread, taken by the next
  // asset() or appData() of the same name; with shownScale it is also scaled there.
  void prepareAsset(const std::string& path, ShownScale shownScale = {});
  void prepareAppData(const std::string& name, ShownScale shownScale = {});
  // Waits for the worker; true when a picture is ready for the next asset()/appData() of it.
  bool preparedAsset(const std::string& path) { return preparer_->settle("asset:" + path); }
  bool preparedAppData(const std::string& name) { return preparer_->settle("data:" + name); }
  void dropPrepared() { preparer_->drop(); }
  // Decodes a package picture on the idle worker; true once the next asset() of it returns at
  // once (or, when it could not be decoded, says why).
  bool assetDecoded(const std::string& path);
  // Package pictures a screen about to be opened shows (its interface), decoded on the idle worker
  // so that its build takes them instead of decoding them. Each joins the cache at a frame's
  // start, where a release lets it go like any picture not in use; asset() takes one done before.
  void assetsAhead(const std::vector<std::string>& paths);
  // A small picture every board screen uses (assetKept), decoded on the idle worker before the
  // first screen that needs it and kept from its arrival on, so a level start's release of what
  // is not in use does not drop it first.
  void assetKeptAhead(const std::string& path) {
    kept_.insert("asset:" + path);
    assetsAhead({path});
  }
  // A package or app data JPEG whose pixels are decoded on the idle worker: its size is read now,
  // its pixels arrive at the start of a later frame, or when drawing needs them first
  // (Texture::needPixels). What is never drawn (a card under the launch's loading screen) costs
  // the first frame nothing. Other formats, and pictures held or prepared, are loaded as usual.
  TexturePtr assetLater(const std::string& path);
  TexturePtr appDataLater(const std::string& name);
  // A package or app data JPEG decoded when it is first drawn, and then only what is drawn of it, at
  // the size it is drawn (a level's window of its picture, on the main thread, the rows resampled as
  // they are decoded); its whole pixels follow on the idle worker after that draw. Pictures held or
  // prepared are taken as they are, other formats loaded as usual.
  TexturePtr assetWhenDrawn(const std::string& path);
  TexturePtr appDataWhenDrawn(const std::string& name);
  // A copy of a picture already asked for, made at `scale` behind the frames (with its pixels, when
  // those are still on their way): it goes into the picture at the start of a later frame, or when
  // drawing needs it first, so a screen whose picture is known a frame ahead draws it by cutting.
  void prepareShownCopy(const TexturePtr& t, float scale);
  // Drawing work done on the worker behind the frames, as the pictures' decodes are (a headless
  // frame waits for it before it starts).
  void runBehindFrames(std::function<void()> job) { worker_->post(std::move(job)); }
  // Waits for every picture being prepared or decoded behind the frames.
  void waitForBackground();
  // Pictures asked for later (assetLater, appDataLater) from now on are not started until
  // releaseBackground(): at a launch, nothing the first frame does not show is decoded before it.
  // Meanwhile asset() of a PNG is asked for later too. Drawing one still gets its pixels, decoded
  // there and then; other readers of a picture's pixels call Texture::needPixels first.
  void holdBackground() { holding_ = true; }
  void releaseBackground();
  bool holdingBackground() const { return holding_; }
  size_t heldBackground() const { return held_.size(); }
  // Pictures asked for later whose pixels have not yet gone into them.
  size_t awaitingPixels() const { return later_.size(); }
  // Engines without a window (the driver, tests) wait for it before every frame, so what a run
  // shows does not depend on the machine's speed; the window leaves it to the idle time.
  void setWaitsEachFrame(bool on) { waitsEachFrame_ = on; }
  void frameStarts();
  // How the drawing back end makes a shown copy (it knows how to resample); none: no copy.
  using Scaler = void (*)(Texture& t, float scale);
  static void setScaler(Scaler scaler);
  // Returns how many textures were dropped.
  int releaseUnused();
  size_t count() const { return cache_.size(); }
  size_t bytes() const;

 private:
  TexturePtr held(const std::string& key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
  }
  TexturePtr load(const std::string& key, const std::optional<Bytes>& bytes, const std::string& name, int w, int h,
                  int minWidth);
  const AssetFolder& assets_;
  const AppDataFolder& appData_;
  void prepareFile(const std::string& key, std::function<std::optional<Bytes>()> read, const std::string& name,
                   ShownScale shownScale);
  std::map<std::string, TexturePtr> cache_;
  std::set<std::string> kept_;
  struct Pending {
    std::atomic<bool> done{false};
    TexturePtr texture;
  };
  std::map<std::string, std::shared_ptr<Pending>> pending_;
  std::map<std::string, std::shared_ptr<Pending>> ahead_;  // assetsAhead(), not yet in cache_
  TexturePtr takeAhead(const std::string& key);
  bool waitsEachFrame_ = true;
  std::string assetFile(const std::string& path) const;  // the file name, its ending found when left out
  TexturePtr shownFile(const std::string& key, std::optional<Bytes> bytes, const std::string& name,
                       const ShownScale& shownScale, const FolderReader& folder);
  TexturePtr later(const std::string& key, std::function<std::optional<Bytes>()> read, const std::string& name);
  std::vector<std::weak_ptr<Texture>> later_;  // pictures whose pixels are on their way
  TexturePtr whenDrawn(const std::string& key, std::optional<Bytes> bytes, const std::string& name);
  // Pictures decoded when drawn whose whole decode is not yet asked of the worker.
  struct WhenDrawn {
    std::weak_ptr<Texture> texture;
    std::weak_ptr<PartPixels> pixels;
    int frames = 0;
  };
  std::vector<WhenDrawn> whenDrawn_;
  bool holding_ = false;
  std::vector<std::function<void()>> held_;  // their decodes, while held
  void behindFrames(std::function<void()> job);  // on the idle worker, or held with those
  std::unique_ptr<PicturePreparer> preparer_ = std::make_unique<PicturePreparer>();
  std::unique_ptr<IdleWorker> worker_ = std::make_unique<IdleWorker>();
};

}  // namespace qm
