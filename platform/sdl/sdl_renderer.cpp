// The element-tree painter, its picture caches, the window's renderer and the off-screen one.
#include "platform/sdl/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/pixel_memory.h"
#include "platform/sdl/backdrop.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/damage.h"
#include "platform/sdl/draw_ahead.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/mask_shape.h"
#include "platform/sdl/particles.h"
#include "platform/sdl/png_write.h"
#include "platform/sdl/resample.h"

namespace qm {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxSide = 16384;          // larger pictures are refused, not allocated
constexpr float kInvisible = 1.f / 512;  // opacity below this draws nothing
constexpr uint64_t kKeepFrames = 120;    // cached pictures unused this long are dropped
constexpr size_t kBudgetBytes = 256u << 20;  // and the least recently used beyond this
// A text whose size changes from frame to frame (a word popping in) is drawn from the one made for
// a near size, scaled by no more than these, and a growing one is made this much larger than asked.
constexpr float kTextDrawnSmaller = 0.75f, kTextDrawnLarger = 1.1f, kTextMadeAhead = 1.3f;

// Maps raw screen points (y up) into the target (y up): scale k about a, rotate, move to b. The
// root frame is the identity; a tween's scale or offset on an element makes a new frame for its
// children, and a mask makes a frame local to its composed picture.
struct Frame {
  float k = 1;
  float rotDeg = 0;
  float cs = 1, sn = 0;
  Vec2 a{}, b{};
  Vec2 apply(Vec2 p) const {
    Vec2 d = (p - a) * k;
    return {d.x * cs - d.y * sn + b.x, d.x * sn + d.y * cs + b.y};
  }
  static Frame make(float k, float rotDeg, Vec2 a, Vec2 b) {
    Frame f;
    f.k = k;
    f.rotDeg = rotDeg;
    f.cs = std::cos(rotDeg * kPi / 180);
    f.sn = std::sin(rotDeg * kPi / 180);
    f.a = a;
    f.b = b;
    return f;
  }
};

// An element as it is drawn in the current target.
struct Placed {
  Vec2 rawCenter;              // screen pixels, before any tween
  Vec2 center;                 // in the target, y up
  float w = 0, h = 0;          // drawn size
  float baseW = 0, baseH = 0;  // size without tweens: what cached pictures are made at
  float rot = 0;               // degrees counter-clockwise
  bool flipX = false, flipY = false;
  float ownScale = 1;
  Vec2 offsetPx{};
};

long long q8(float v) { return std::llround(static_cast<double>(v) * 8); }
long long q1k(float v) { return std::llround(static_cast<double>(v) * 1024); }

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (i * 8)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void add(long long v) { add(static_cast<uint64_t>(v)); }
  void add(const void* p) { add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  void add(const std::string& s) {
    add(static_cast<uint64_t>(s.size()));
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
  }
  void add(Color c) {
    q1k(c.r);
    q1k(c.g);
    q1k(c.b);
    q1k(c.a);
  }
  // Positions to an eighth of a pixel and fractions to a thousandth, or to the last bit when a
  // frame must know of any change at all.
  bool exact = false;
  void q8(float v) { exact ? bits(v) : add(qm::q8(v)); }
  void q1k(float v) { exact ? bits(v) : add(qm::q1k(v)); }
  void bits(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    add(static_cast<uint64_t>(u));
  }
};

using ScaledKey = PictureKey;

struct Scaled {
  Image img;
  std::weak_ptr<Texture> source;
  uint64_t lastUsed = 0;
};

struct ElementState {
  ScaledKey lastWanted, lastBuilt;
  bool hasBuilt = false;
  bool approximate = false;  // showing a copy made for another size, until the size holds
  uint64_t lastFrame = 0;
  const Image* served = nullptr;  // what the frame servedFrame was given
  uint64_t servedFrame = 0;
  // Its text: the key asked for in the frame textFrame and in the frame before, and the one last
  // made (at textScale pixels per unit, its box textBox), which frames whose size keeps changing
  // draw scaled.
  std::string textWanted, textWantedBefore, textMade, textLook;
  uint64_t textFrame = 0;
  float textScale = 0, textAskedScale = 0, textAskedBefore = 0;
  Vec2 textBox;
  // While it grows, the next larger one, asked of the worker.
  std::string textAhead;
  float textAheadScale = 0;
  Vec2 textAheadBox;
  bool textApproximate = false;
};

struct TextEntry {
  Image img;
  int padPx = 0;
  uint64_t lastUsed = 0;
};

struct MaskState {
  Image composite;
  PixelBytes work;
  uint64_t hash = 0;
  bool valid = false;
  ScaledKey shapeKey;
  std::vector<uint8_t> shapeAlpha;
  // Per row of the shape, the runs [x0, x1) that are not opaque: rowRuns[y] to rowRuns[y + 1].
  std::vector<std::pair<int, int>> runs;
  std::vector<size_t> rowRuns;
  PixelBytes under;  // the frame under those runs, while the children are drawn over it
  uint64_t lastFrame = 0;
};

// What is drawn into: the frame, or a mask's composition. SDL's software renderer over the same
// pixels draws the particles' triangles.
struct Target {
  Canvas canvas;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sw = nullptr;
  bool ownsSurface = false, ownsRenderer = false;
  bool cleared = true;  // the frame clears itself lazily, so a covering background skips it
  uint8_t clearAlpha = 255;  // opaque black for the frame, clear for a mask's composition
  // A window onto a larger frame: where its first pixel sits there, and that frame's height.
  int ox = 0, oy = 0, fullH = 0;

  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() { release(); }

  void release() {
    if (ownsRenderer && sw) SDL_DestroyRenderer(sw);
    if (ownsSurface && surface) SDL_FreeSurface(surface);
    sw = nullptr;
    surface = nullptr;
    ownsSurface = ownsRenderer = false;
  }
  void over(uint8_t* px, int w, int h, int pitch) {
    release();
    canvas = {px, w, h, pitch};
    ox = oy = 0;
    fullH = h;
  }
  // Draws only into box b of `frame` (itself the frame or a window onto it), in the pixels of
  // frame's canvas.
  void window(const Target& frame, const Box& b) {
    release();
    canvas = {frame.canvas.px + static_cast<size_t>(b.y0) * frame.canvas.pitch + static_cast<size_t>(b.x0) * 4,
              b.x1 - b.x0, b.y1 - b.y0, frame.canvas.pitch};
    ox = frame.ox + b.x0;
    oy = frame.oy + b.y0;
    fullH = frame.fullH;
  }
  SDL_Renderer* triangles() {
    if (sw) return sw;
    if (!surface) {
      surface = SDL_CreateRGBSurfaceWithFormatFrom(canvas.px, canvas.width, canvas.height, 32, canvas.pitch,
                                                   SDL_PIXELFORMAT_RGBA32);
      ownsSurface = surface != nullptr;
    }
    if (surface) {
      sw = SDL_CreateSoftwareRenderer(surface);
      ownsRenderer = sw != nullptr;
    }
    return sw;
  }
};

// The frame's pixels, from the picture memory (huge pages where the system allows, as the pictures
// copied into it): SDL's own surface memory is on small pages, thousands of them a frame.
class FramePixels {
 public:
  FramePixels() = default;
  FramePixels(const FramePixels&) = delete;
  FramePixels& operator=(const FramePixels&) = delete;
  ~FramePixels() { release(); }
  // A surface over fresh pixels of w × h, or null, said once, when there is none.
  SDL_Surface* make(int w, int h, const char* what) {
    release();
    bytes_ = static_cast<size_t>(w) * h * 4;
    try {
      px_ = allocatePixelMemory(bytes_);
    } catch (const std::bad_alloc&) {
      px_ = nullptr;
    }
    SDL_Surface* s = px_ ? SDL_CreateRGBSurfaceWithFormatFrom(px_, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (!s) logLine(std::string("draw: cannot create the ") + what + ": " + (px_ ? SDL_GetError() : "out of memory"));
    return s;
  }
  void release() {
    if (px_) freePixelMemory(px_, bytes_);
    px_ = nullptr;
  }

 private:
  void* px_ = nullptr;
  size_t bytes_ = 0;
};

// A new frame of w x h pixels over `px`, owned by the caller, that t draws into; null, said once,
// when it cannot be made.
SDL_Surface* newFrameSurface(Target& t, FramePixels& px, int w, int h, const char* what) {
  SDL_Surface* s = px.make(w, h, what);
  if (!s) return nullptr;
  t.over(static_cast<uint8_t*>(s->pixels), w, h, s->pitch);
  t.surface = s;
  return s;
}

// Times one picture, text or mask being made, for the frame's figures.
class Made {
 public:
  Made(DrawStats& stats, std::string what, int w, int h)
      : stats_(stats), what_(std::move(what)), w_(w), h_(h), t0_(std::chrono::steady_clock::now()) {}
  ~Made() {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count();
    if (ms <= stats_.slowestMadeMs) return;
    stats_.slowestMadeMs = ms;
    stats_.slowestMade = w_ > 0 ? what_ + " " + std::to_string(w_) + "x" + std::to_string(h_) : what_;
  }
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;

 private:
  DrawStats& stats_;
  std::string what_;
  int w_, h_;
  std::chrono::steady_clock::time_point t0_;
};

Image imageFromResampled(Resampled&& r) { return Image::fromStraight(r.width, r.height, std::move(r.rgba), r.opaque); }

}  // namespace

// Walks the element tree and paints it into a target.
class FramePainter {
 public:
  DrawStats stats;

  // mayHold: a frame that would make many pictures and texts at once (a new screen's first) may
  // show the last frame once more instead, while the worker makes them; a screenshot never does.
  void paint(Engine& eng, Target& t, bool mayHold = false, bool screenshot = false) {
    engine_ = &eng;
    screenshot_ = screenshot;
    ++frame_;
    stats.frames = frame_;
    stats.elementsDrawn = 0;
    stats.elementsHidden = 0;
    stats.slowestMade.clear();
    stats.slowestMadeMs = 0;
    // Copies of pictures let go go first, so a new level's picture takes their memory back.
    std::erase_if(scaled_, [](auto& kv) { return kv.second.source.expired(); });
    Frame root;
    visit_ = 0;
    coverIndex_ = -1;
    now_.clear();
    surveyed_.clear();
    if (Element* scene = eng.sceneRoot()) survey(*scene, root, 1, t);
    survey(eng.persistentRoot(), root, 1, t);
    const bool kept = !forceWhole_ && lastFrameBox_ == Box{0, 0, t.canvas.width, t.canvas.height} &&
                      (t.canvas.px == lastPx_ || (lastOnBackdrop_ && backdrop_.valid()));
    if (askAheadOf(mayHold && kept && !held_)) {
      held_ = true;
      ++stats.framesHeld;
      stats.repaintedPixels = 0;
      repainted_ = {};
      painted_.clear();
      return;  // the last frame stays as it is, and what it is compared with
    }
    held_ = false;

    const Box frameBox{0, 0, t.canvas.width, t.canvas.height};
    const Image* backImg = nullptr;
    const Backdrop::Step step = placeBackdrop(t, backImg);
    Target& into = step == Backdrop::Step::None ? t : backTarget_;
    const bool moved = step == Backdrop::Step::Moved && !forceWhole_;
    // What changed since the last frame, by drawing order: its old and its new place.
    lastFrameW_ = t.canvas.width;
    Damage damage(frameBox);
    bool whole = forceWhole_ || (!moved && into.canvas.px != lastPx_) || !(frameBox == lastFrameBox_) ||
                 coverIndex_ != lastCover_;
    // The picture under everything moved by whole pixels with the window: what the last frame drew
    // over it moved with it, so all of that is painted again at its old and its new place, and
    // the picture itself is already there.
    const int sx = moved ? backdrop_.shiftX() : 0, sy = moved ? backdrop_.shiftY() : 0;
    auto shifted = [&](const Box& b) { return b.empty() ? b : Box{b.x0 + sx, b.y0 + sy, b.x1 + sx, b.y1 + sy}; };
    if (moved)
      for (size_t i = static_cast<size_t>(std::max(lastCover_ + 1, 0)); i < last_.size(); ++i)
        backdrop_.restoreOutside(*backImg, last_[i].bounds);
    // A card shown or hidden changes how many elements there are; elements matched by drawing
    // order with a different one differ in look, so only they and the ones without a match
    // are repainted, not the whole frame.
    for (size_t i = 0; i < now_.size(); ++i) {
      Drawn& d = now_[i];
      const bool matched = i < last_.size();
      if (static_cast<int>(i) < coverIndex_) {
        d.changed = false;
        d.bounds = {};
      } else if (moved && !whole && static_cast<int>(i) == coverIndex_) {
        d.changed = false;
      } else if (moved && !whole) {
        if (matched) damage.add(shifted(last_[i].bounds));
        damage.add(d.bounds);
      } else if (!whole && matched && d.look == last_[i].look) {
        d.changed = false;
        d.bounds = last_[i].bounds;
      } else if (!whole) {
        if (matched) damage.add(last_[i].bounds);
        damage.add(d.bounds);
      }
    }
    if (!whole)
      for (size_t i = std::max(now_.size(), static_cast<size_t>(std::max(coverIndex_, 0))); i < last_.size(); ++i)
        damage.add(shifted(last_[i].bounds));
    if (whole) damage.addAll();
    // The frame-sized copy under a changed element is in the last window's pixels.
    planUnder(whole || moved, damage, frameBox);
    for (const Box& b : damage.boxes()) paintRegion(eng, into, b);
    drawFrom_ = 0;
    takeUnderAt_ = -1;
    // A changed element that reached past what was repainted (a text wider than its box) has the
    // rest repainted too.
    Damage extra(frameBox);
    for (const Drawn& d : now_)
      if (d.changed && !damage.covers(d.drawn.clipped(frameBox))) extra.add(d.drawn);
    for (const Box& b : extra.boxes()) paintRegion(eng, into, b);
    stats.paintedPixels = damage.area() + extra.area();
    painted_ = damage.boxes();
    painted_.insert(painted_.end(), extra.boxes().begin(), extra.boxes().end());
    if (moved) {
      // Every pixel shown changed.
      repainted_ = {frameBox};
      stats.repaintedPixels = frameBox.area();
    } else {
      repainted_ = damage.boxes();
      repainted_.insert(repainted_.end(), extra.boxes().begin(), extra.boxes().end());
      stats.repaintedPixels = stats.paintedPixels;
    }
    for (Drawn& d : now_)
      if (d.changed) d.bounds = d.drawn;
    last_.swap(now_);
    lastCover_ = coverIndex_;
    lastPx_ = into.canvas.px;
    lastOnBackdrop_ = &into == &backTarget_;
    shown_ = into.canvas;
    lastFrameBox_ = frameBox;
    forceWhole_ = false;
    if (frame_ % 30 == 0) {
      evict();
      ahead_.age(frame_);
    }
    stats.cachedPictures = scaled_.size() + texts_.size() + masks_.size();
    stats.cachedBytes = cachedBytes();
    if (stats.cachedBytes > kBudgetBytes) {
      overBudget();
      stats.cachedPictures = scaled_.size() + texts_.size() + masks_.size();
      stats.cachedBytes = cachedBytes();
    }
  }

  // The places of the frame that the last paint changed (none when nothing did).
  const std::vector<Box>& repainted() const { return repainted_; }
  // Where the last paint left the frame: the target it was given, or a window of the backdrop.
  const Canvas& shown() const { return shown_; }
  // When it is a window of the backdrop: the whole canvas, where the window lies in it, what was
  // painted (frame pixels) and what changed around the window (filled anew, or put back).
  bool onBackdrop() const { return lastOnBackdrop_; }
  Canvas backdropCanvas() const { return backdrop_.canvas(); }
  int backdropX() const { return backdrop_.x(); }
  int backdropY() const { return backdrop_.y(); }
  const std::vector<Box>& painted() const { return painted_; }
  const std::vector<Box>& changedAroundTheWindow() const { return backdrop_.changedOutside(); }

  void clear() {
    forceWhole_ = true;
    under_ = {};
    underBlock_.reset();
    backdrop_.invalidate();
    scaled_.clear();
    elements_.clear();
    texts_.clear();
    masks_.clear();
    stats.cachedPictures = stats.cachedBytes = 0;
  }

 private:
  Engine* engine_ = nullptr;
  uint64_t frame_ = 0;
  TextRasterizer text_;
  std::map<ScaledKey, Scaled> scaled_;
  std::unordered_map<const Element*, ElementState> elements_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::unordered_map<const Element*, MaskState> masks_;
  std::set<std::string> logged_;
  DrawAhead ahead_;
  std::vector<const Element*> surveyed_;  // the numbered elements, in drawing order
  bool held_ = false;  // the last frame was held: this one is not
  bool screenshot_ = false;  // this paint is written out: every text is drawn at its own size
  static constexpr int kHoldAt = 8;  // work to make that holds a frame: eight texts, a large picture
  static constexpr float kPixelsPerUnitOfWork = 250000;
  // Elements of the frame (not inside masks) numbered in drawing order; the last one that paints
  // the whole frame opaquely hides every one before it.
  int visit_ = 0, coverIndex_ = -1;
  // Each numbered element's look (a hash of everything that decides its pixels) and where it
  // draws, this frame and the last: an element whose look holds is not repainted.
  struct Drawn {
    uint64_t look = 0;
    Box bounds;  // where it draws: expected before painting, then where it drew
    Box drawn;   // where it drew in this frame's painting
    bool changed = true;
  };
  std::vector<Drawn> now_, last_;
  int lastCover_ = -2;
  const uint8_t* lastPx_ = nullptr;
  bool lastOnBackdrop_ = false;
  std::vector<Box> painted_;
  Canvas shown_;
  Backdrop backdrop_;
  Target backTarget_;  // the frame as a window of the backdrop
  uint64_t backdropUsed_ = 0;
  // The last element that covers the frame, as the survey placed it.
  Placed coverPlaced_;
  float coverOpacity_ = 1;
  Box lastFrameBox_, region_;
  std::vector<Box> repainted_;
  bool forceWhole_ = true;
  // The frame as it stood before the first element that changed, kept while nothing under that
  // element changes: a window fading in over a still screen repaints itself and what lies over it,
  // with what lies under it copied back.
  struct Under {
    PixelBytes px;  // frame-sized, rows packed; valid inside `box`
    int index = -1;
    Box box;
    bool valid = false;
  } under_;
  int takeUnderAt_ = -1;  // this paint copies the frame under this element
  Box lastPlace_;         // the last repainting paint's one place, if it had only one
  int drawFrom_ = 0;      // this paint draws from this element on, over the copy

  void planUnder(bool whole, const Damage& damage, const Box& frameBox) {
    const int floor = std::max(coverIndex_, 0);
    int first = static_cast<int>(now_.size());
    for (int i = floor; i < first; ++i)
      if (now_[i].changed) first = i;
    if (whole || (under_.valid && first < under_.index)) under_.valid = false;
    bool inside = under_.valid && !damage.boxes().empty();
    for (const Box& b : damage.boxes()) inside = inside && under_.box.contains(b);
    // A place that grows frame by frame (a card opening) would be copied each frame and the copy
    // never used: it is copied once the place holds for a frame.
    const Box place = damage.boxes().size() == 1 ? damage.boxes()[0] : Box{};
    const bool holds = place == lastPlace_;
    if (!damage.boxes().empty()) lastPlace_ = place;
    if (inside) {
      drawFrom_ = under_.index;
      return;
    }
    // Worth a copy when much of the frame repaints over something that holds.
    if (!whole && holds && !place.empty() && damage.area() * 4 >= frameBox.area() && first >= floor + 2 &&
        first < static_cast<int>(now_.size())) {
      const size_t bytes = static_cast<size_t>(frameBox.x1) * frameBox.y1 * 4;
      if (!engine_ || !underBlock_.take(under_.px, bytes, engine_->images())) return;
      takeUnderAt_ = first;
      ++stats.underCopies;
      under_.px.resize(bytes);
    }
  }

  // The frames until the copy's block is there paint without a copy.
  BlockMadeAhead underBlock_;

  // Whether this frame paints into the backdrop: the element that covers the frame is a picture
  // laid down plainly (nothing drawn with it) that reaches past the frame.
  Backdrop::Step placeBackdrop(const Target& t, const Image*& img) {
    Backdrop::Step step = Backdrop::Step::None;
    const Element* e = coverIndex_ >= 0 && coverIndex_ < static_cast<int>(surveyed_.size()) ? surveyed_[coverIndex_] : nullptr;
    SpriteDraw sd;
    int ax = 0, ay = 0;
    if (e && !e->isMask && !e->text && !e->slider && !e->particles && t.ox == 0 && t.oy == 0 &&
        planSprite(*e, coverPlaced_, coverOpacity_, t, sd) && plainCopyAt(*sd.img, sd.pl, sd.col, coverOpacity_, ax, ay)) {
      Hasher h;
      h.add(sd.identity);
      h.add(sd.img->row(0));
      h.add(static_cast<long long>(sd.img->width));
      h.add(static_cast<long long>(sd.img->height));
      h.add(static_cast<long long>(sd.img->pixelStride()));
      step = backdrop_.place(*sd.img, h.h, ax, ay, t.canvas.width, t.canvas.height, engine_->images());
    }
    if (step == Backdrop::Step::None) {
      backdrop_.invalidate();
      return step;
    }
    img = sd.img;
    backdropUsed_ = frame_;
    const Canvas w = backdrop_.window();
    backTarget_.over(w.px, w.width, w.height, w.pitch);
    return step;
  }

  // Copies between the frame-sized copy and a target onto the frame, over box (frame pixels).
  void copyUnder(Target& t, const Box& box, bool toTarget) {
    const size_t rowBytes = static_cast<size_t>(box.x1 - box.x0) * 4, stride = static_cast<size_t>(lastFrameW_) * 4;
    for (int y = box.y0; y < box.y1; ++y) {
      uint8_t* kept = &under_.px[y * stride + static_cast<size_t>(box.x0) * 4];
      uint8_t* shown = t.canvas.px + static_cast<size_t>(y - t.oy) * t.canvas.pitch + static_cast<size_t>(box.x0 - t.ox) * 4;
      if (toTarget)
        std::memcpy(shown, kept, rowBytes);
      else
        std::memcpy(kept, shown, rowBytes);
    }
  }
  int lastFrameW_ = 0;
  int current_ = -1;                   // the numbered element being drawn into the frame
  const Target* paintTarget_ = nullptr;  // the frame (or its window) being painted

  void paintRegion(Engine& eng, Target& t, const Box& box) {
    Target window;
    Target* into = &t;
    if (!(box == Box{0, 0, t.canvas.width, t.canvas.height})) {
      window.window(t, box);
      into = &window;
    }
    region_ = box;
    paintTarget_ = into;
    into->cleared = false;
    if (drawFrom_ > 0) {
      copyUnder(*into, box, true);
      into->cleared = true;
    }
    visit_ = 0;
    Frame root;
    if (Element* scene = eng.sceneRoot()) drawTree(*scene, root, 1, *into, false);
    drawTree(eng.persistentRoot(), root, 1, *into, false);
    prepare(*into);
    if (into->sw) SDL_RenderFlush(into->sw);
    paintTarget_ = nullptr;
    current_ = -1;
  }

  // Notes where the element being drawn reaches, in frame pixels.
  void reach(const Target& t, const Box& b) {
    if (&t != paintTarget_ || current_ < 0 || current_ >= static_cast<int>(now_.size())) return;
    now_[current_].drawn = now_[current_].drawn.united(b);
  }

  void logOnce(const std::string& line) {
    if (logged_.insert(line).second) logLine(line);
  }

  size_t cachedBytes() const {
    size_t bytes = 0;
    for (auto& [k, s] : scaled_) bytes += s.img.bytes();
    for (auto& [k, s] : texts_) bytes += s.img.bytes();
    for (auto& [k, s] : masks_) bytes += s.composite.bytes() + s.work.capacity() + s.shapeAlpha.size();
    return bytes + backdrop_.bytes();
  }

  // Pictures not shown this frame go, oldest first, until the cache fits its budget again.
  void overBudget() {
    std::vector<std::pair<uint64_t, ScaledKey>> byAge;
    for (auto& [k, s] : scaled_)
      if (s.lastUsed < frame_) byAge.emplace_back(s.lastUsed, k);
    std::sort(byAge.begin(), byAge.end());
    size_t bytes = cachedBytes();
    for (auto& [used, key] : byAge) {
      if (bytes <= kBudgetBytes) break;
      auto it = scaled_.find(key);
      bytes -= it->second.img.bytes();
      scaled_.erase(it);
    }
  }

  void evict() {
    auto old = [&](uint64_t last) { return last + kKeepFrames < frame_; };
    std::erase_if(scaled_, [&](auto& kv) { return kv.second.source.expired() || old(kv.second.lastUsed); });
    std::erase_if(elements_, [&](auto& kv) { return old(kv.second.lastFrame); });
    std::erase_if(texts_, [&](auto& kv) { return old(kv.second.lastUsed); });
    std::erase_if(masks_, [&](auto& kv) { return old(kv.second.lastFrame); });
    if (old(backdropUsed_) && !backdrop_.valid()) backdrop_.release();
  }

  // The frame is cleared on the first drawing that does not cover it.
  static void prepare(Target& t) {
    if (t.cleared) return;
    clearCanvas(t.canvas, 0, 0, 0, t.clearAlpha);
    t.cleared = true;
  }

  static float canvasY(const Target& t, float yUp) { return static_cast<float>(t.fullH - t.oy) - yUp; }
  static float canvasX(const Target& t, float x) { return x - static_cast<float>(t.ox); }

  // --- placement -------------------------------------------------------------------------------

  Placed place(const Element& e, const Frame& f) const {
    Placed p;
    Rect sr = e.screenRect();
    p.rawCenter = sr.center();
    p.ownScale = e.animator ? e.animator->scaleMul : 1.f;
    if (e.animator) p.offsetPx = e.animator->offset * engine_->canvasScale();
    p.center = f.apply(p.rawCenter + p.offsetPx);
    p.w = sr.w * f.k;
    p.h = sr.h * f.k;
    float own = std::abs(p.ownScale) > 1e-4f ? std::abs(p.ownScale) : 1.f;
    p.baseW = sr.w / own;
    p.baseH = sr.h / own;
    p.rot = e.worldRotation() + f.rotDeg;
    Vec2 ls = e.lossyScale();
    p.flipX = ls.x < 0;
    p.flipY = ls.y < 0;
    return p;
  }

  // A position or size that is not a number (or absurdly far) is refused with one line, with its
  // subtree: nothing below it can be placed either.
  static bool finite(const Placed& p) {
    auto ok = [](float v) { return std::isfinite(v) && std::abs(v) < 1e7f; };
    return ok(p.center.x) && ok(p.center.y) && ok(p.w) && ok(p.h) && ok(p.rot) && ok(p.ownScale);
  }
  bool placeable(const Element& e, const Placed& p) {
    if (finite(p)) return true;
    logOnce("draw: " + e.name() + " has no drawable position or size; it is not drawn");
    return false;
  }

  static Frame childFrame(const Frame& f, const Placed& p) {
    return Frame::make(f.k * p.ownScale, f.rotDeg, p.rawCenter, p.center);
  }

  // --- pictures at their drawn size ------------------------------------------------------------

  const Image* scaledFor(const Element& e, const TexturePtr& tex, Rect rect, int dw, int dh, float border = 0) {
    // A picture decoded for its shown size gets its full-size pixels only if a draw misses its copy;
    // one still being decoded first gets a copy of only what is drawn of it, where it can.
    if (!tex->shown && tex->pending && border <= 0) makeShownPart(*tex, rect, dw, dh);
    if (!tex->shown) tex->needPixels();
    ScaledKey key{tex->id, tex->version, rect.x, rect.y, rect.w, rect.h, dw, dh, border};
    ElementState& st = elements_[&e];
    // Asked again in the same frame (the backdrop asks before the frame draws it): the same copy.
    if (st.servedFrame == frame_ && st.served && st.lastWanted == key) return st.served;
    st.lastFrame = frame_;
    auto found = scaled_.find(key);
    st.approximate = false;
    if (found != scaled_.end()) {
      found->second.lastUsed = frame_;
      st.lastWanted = key;
      return served(st, &found->second.img);
    }
    // A size that changes from frame to frame (a scripted scale) samples the copy already made; a
    // new copy is made once the size holds for a frame, or when the old one is far off.
    if (st.hasBuilt && st.lastBuilt.sameSource(key) && !(st.lastWanted == key)) {
      auto prev = scaled_.find(st.lastBuilt);
      float ratio = static_cast<float>(dw) * dh / std::max(1, st.lastBuilt.dw * st.lastBuilt.dh);
      if (prev != scaled_.end() && ratio > 0.5f && ratio < 2.f) {
        prev->second.lastUsed = frame_;
        st.lastWanted = key;
        st.approximate = true;
        return served(st, &prev->second.img);
      }
    }
    st.lastWanted = key;
    // Pixels that changed make every copy of their older version useless.
    std::erase_if(scaled_, [&](auto& kv) { return kv.first.texId == key.texId && kv.first.version != key.version; });
    // A copy made ahead at this scale (the level's picture, on the worker) is only cut: an opaque
    // one is drawn from where it lies, with no copy.
    Made made(stats, "picture " + e.name(), dw, dh);
    Image img;
    const uint8_t* cut = border > 0 ? nullptr : findShownCut(*tex, rect, dw, dh);
    if (!cut) tex->needPixels();
    bool onWorker = false;
    if (cut && tex->opaque) {
      img = Image::window(tex->shown, cut, static_cast<size_t>(tex->shown->width) * 4, dw, dh);
    } else if (!cut && ahead_.takePicture(key, img, onWorker)) {
      stats.madeAhead += onWorker;
    } else {
      Resampled r = cut ? cutShownCopy(*tex, rect, dw, dh)
                        : border > 0 ? resampleSliced(*tex, rect, border, dw, dh) : resampleRegion(*tex, rect, dw, dh);
      if (r.rgba.empty()) {
        logOnce("draw: cannot draw " + e.name() + ": its picture \"" + tex->name + "\" (" + std::to_string(tex->width) +
                "x" + std::to_string(tex->height) + ") has no pixels for that rectangle");
        return nullptr;
      }
      img = imageFromResampled(std::move(r));
    }
    if (cut) ++stats.shownCuts;
    ++stats.resamples;
    Scaled& s = scaled_[key];
    s.img = std::move(img);
    s.source = tex;
    s.lastUsed = frame_;
    st.lastBuilt = key;
    st.hasBuilt = true;
    return served(st, &s.img);
  }
  const Image* served(ElementState& st, const Image* img) const {
    st.served = img;
    st.servedFrame = frame_;
    return img;
  }

  static Placement placement(const Target& t, Vec2 centerUp, float w, float h, float rot) {
    Placement pl;
    pl.cx = canvasX(t, centerUp.x);
    pl.cy = canvasY(t, centerUp.y);
    pl.w = w;
    pl.h = h;
    pl.rotDeg = rot;
    return pl;
  }

  void image(Target& t, const Image& img, const Placement& pl, Color tint, float alpha) {
    reach(t, Box::around(pl.cx + t.ox, pl.cy + t.oy, pl.w, pl.h, pl.rotDeg, 2));
    if (!t.cleared) {
      if (coversCanvas(t.canvas, img, pl, alpha, tint))
        t.cleared = true;  // about to be painted over entirely
      else
        prepare(t);
    }
    drawImage(t.canvas, img, pl, tint, alpha);
  }

  // --- element content -------------------------------------------------------------------------

  static void fitAspect(const Element& e, const Sprite& sp, float& w, float& h) {
    if (!e.preserveAspect || !(sp.rect.w > 0) || !(sp.rect.h > 0) || h <= 0) return;
    float aspect = sp.rect.w / sp.rect.h;
    if (w / h > aspect)
      w = h * aspect;
    else
      h = w / aspect;
  }

  // --- made ahead, under a cover -----------------------------------------------------------------

  // What the elements hidden under this frame's cover need once it goes (a screen built under a
  // loading screen) is made on the worker while it shows. When the elements that show would make
  // many at once (a new screen's first frame) and the frame may be held, they are asked for too
  // and the frame is held: true.
  bool askAheadOf(bool mayHold) {
    const int n = static_cast<int>(surveyed_.size()), hidden = std::min(std::max(coverIndex_, 0), n);
    // An element whose look holds was asked for when it changed last (its picture's pixels arriving
    // change its look too).
    auto changed = [&](int i) {
      return coverIndex_ != lastCover_ || i >= static_cast<int>(last_.size()) || now_[i].look != last_[i].look;
    };
    bool asked = false;
    for (int i = 0; i < hidden; ++i)
      if (changed(i)) asked |= askAheadTree(*surveyed_[i], true, true) > 0;
    int fresh = 0;
    if (mayHold)
      for (int i = hidden; i < n && fresh < kHoldAt; ++i)
        if (changed(i)) fresh += askAheadTree(*surveyed_[i], false, true);
    const bool hold = fresh >= kHoldAt;
    if (hold)
      for (int i = hidden; i < n; ++i)
        if (changed(i)) askAheadTree(*surveyed_[i], true, true);
    if (asked || hold) ahead_.start(engine_->images());
    return hold;
  }
  // Numbered elements come one by one; a mask's children are not numbered, so they come with it.
  int askAheadTree(const Element& e, bool ask, bool numbered) {
    if (!numbered && (!e.activeSelf() || e.destroyed() || ownOpacity(e) <= kInvisible)) return 0;
    int n = askAhead(e, ask);
    if (e.isMask || !numbered)
      for (auto& c : e.children()) n += askAheadTree(*c, ask, false);
    return n;
  }
  // The picture copies and the texts drawSprite and drawText would make for the element and do not
  // have yet (only the sizes count, not where it stands), asked for when `ask`: how much work, a
  // text one unit, a picture one more for every kPixelsPerUnitOfWork it reads.
  int askAhead(const Element& e, bool ask) {
    Placed p = place(e, Frame{});
    if (!finite(p)) return 0;
    int n = 0;
    const SpritePtr& sp = e.sprite();
    if (sp && sp->texture && sp->texture->width > 0 && (!e.isMask || e.showMaskGraphic)) {
      const TexturePtr& tex = sp->texture;
      float bw = p.baseW, bh = p.baseH;
      fitAspect(e, *sp, bw, bh);
      const int iw = static_cast<int>(std::lround(bw)), ih = static_cast<int>(std::lround(bh));
      const float border = e.preserveAspect ? 0 : sp->border;
      ScaledKey key{tex->id, tex->version, sp->rect.x, sp->rect.y, sp->rect.w, sp->rect.h, iw, ih, border};
      // A picture still decoding, a video's, or one cut from its copy made ahead, is left to the frame.
      if (iw >= 1 && ih >= 1 && iw <= kMaxSide && ih <= kMaxSide && !tex->pending && !tex->changesEachFrame &&
          !scaled_.count(key) && !ahead_.hasPicture(key) && (border > 0 || !findShownCut(*tex, sp->rect, iw, ih))) {
        n += 1 + static_cast<int>(std::min(sp->rect.w * sp->rect.h / kPixelsPerUnitOfWork, 64.f));
        if (ask) ahead_.askPicture(key, tex, sp->rect);
      }
    }
    if (e.text && !e.text->text.empty()) {
      TextStyle style = textStyleOf(e, p);
      std::string key = textKey(*e.text, style);
      if (!texts_.count(key) && !ahead_.hasText(key)) {
        ++n;
        if (ask) ahead_.askText(key, e.text->text, style);
      }
    }
    return n;
  }

  // What drawSprite lays down and where; `identity` names the copy's source and size.
  struct SpriteDraw {
    const Image* img = nullptr;
    Placement pl;
    Color col;
    uint64_t identity = 0;
  };
  bool planSprite(const Element& e, const Placed& p, float opacity, const Target& t, SpriteDraw& out) {
    const SpritePtr& sp = e.sprite();
    if (!sp || !sp->texture || sp->texture->width <= 0) return false;
    Color col = e.color();
    if (col.a * opacity <= kInvisible) return false;
    float dw = p.w, dh = p.h, bw = p.baseW, bh = p.baseH;
    fitAspect(e, *sp, dw, dh);
    fitAspect(e, *sp, bw, bh);
    int iw = static_cast<int>(std::lround(bw)), ih = static_cast<int>(std::lround(bh));
    if (iw < 1 || ih < 1) return false;
    if (iw > kMaxSide || ih > kMaxSide) {
      logOnce("draw: " + e.name() + " is too large to draw (" + std::to_string(iw) + "x" + std::to_string(ih) + ")");
      return false;
    }
    const float border = e.preserveAspect ? 0 : sp->border;
    const Image* img = scaledFor(e, sp->texture, sp->rect, iw, ih, border);
    if (!img) return false;
    Placement pl = placement(t, p.center, dw, dh, p.rot);
    pl.flipX = p.flipX;
    pl.flipY = p.flipY;
    pl.fill = e.fillAmount;
    pl.method = e.fillMethod;
    Hasher h;
    h.exact = true;
    h.add(sp->texture->id);
    h.add(static_cast<uint64_t>(sp->texture->version));
    for (float v : {sp->rect.x, sp->rect.y, sp->rect.w, sp->rect.h, border}) h.bits(v);
    h.add(static_cast<long long>(iw));
    h.add(static_cast<long long>(ih));
    out = {img, pl, col, h.h};
    return true;
  }

  void drawSprite(const Element& e, const Placed& p, float opacity, Target& t) {
    SpriteDraw sd;
    if (planSprite(e, p, opacity, t, sd)) image(t, *sd.img, sd.pl, sd.col, opacity);
  }

  void drawText(const Element& e, const Placed& p, float opacity, Target& t) {
    const TextInfo& ti = *e.text;
    if (ti.text.empty()) return;
    // An element that shows a picture or a background keeps its colour for that.
    bool colourIsText = !e.sprite() && !e.drawBackground;
    Color tint = colourIsText ? e.color() : Color{1, 1, 1, 1};
    if (tint.a * opacity <= kInvisible) return;
    const float scale = textScaleOf(e);
    TextStyle style = textStyleFor(ti, scale, p.baseW, p.baseH);
    std::string key = textKey(ti, style);
    ElementState& st = elements_[&e];
    st.lastFrame = frame_;
    // A frame may draw it more than once (in each place it repaints): the same way each time.
    if (st.textFrame != frame_) {
      st.textWantedBefore = std::move(st.textWanted);
      st.textWanted = key;
      st.textAskedBefore = st.textAskedScale;
      st.textAskedScale = scale;
      st.textFrame = frame_;
    }
    const bool sizeHeld = st.textWantedBefore == key;
    st.textApproximate = false;
    // Everything but the scale it is drawn at.
    const std::string look = std::to_string(ti.bold * 8 + static_cast<int>(ti.align)) + "|" +
                             std::to_string(q1k(ti.fontSize)) + "|" + std::to_string(q1k(ti.minFontSize)) + "|" +
                             std::to_string(q1k(ti.outline)) + "|" + textKey(ti, TextStyle{});
    const bool sameLook = st.textScale > 0 && st.textLook == look;
    auto it = texts_.find(key);
    float k = 1;  // from the text made to the one asked for
    // While the size changes frame by frame, the text made for a near size is drawn scaled; it is
    // made at its own size once the size holds for a frame.
    auto near = [&](float madeScale, Vec2 box) {
      k = scale / madeScale;
      return k >= kTextDrawnSmaller && k <= kTextDrawnLarger && std::abs(p.baseW - box.x * k) <= 1 + 0.01f * p.baseW &&
             std::abs(p.baseH - box.y * k) <= 1 + 0.01f * p.baseH;
    };
    if (it == texts_.end() && sizeHeld && sameLook && !screenshot_) {
      // The size holds: its own is made on the worker while the frames draw the near one scaled.
      if (auto made = texts_.find(st.textMade); made != texts_.end() && near(st.textScale, st.textBox)) {
        if (!ahead_.hasText(key)) {
          ahead_.askText(key, ti.text, style);
          ahead_.start(engine_->images());
        }
        if (ahead_.hasText(key) && !ahead_.textReady(key)) {
          it = made;
          st.textApproximate = true;
        }
      }
    } else if (it == texts_.end() && !sizeHeld && sameLook && !screenshot_) {
      if (auto made = texts_.find(st.textMade); made != texts_.end() && near(st.textScale, st.textBox)) {
        it = made;
        st.textApproximate = true;
      } else if (!st.textAhead.empty() && near(st.textAheadScale, st.textAheadBox)) {
        it = texts_.find(st.textAhead);
        if (it == texts_.end())
          it = makeText(e, st.textAhead, textStyleFor(ti, st.textAheadScale, st.textAheadBox.x, st.textAheadBox.y));
        st.textMade = std::move(st.textAhead);
        st.textScale = st.textAheadScale;
        st.textBox = st.textAheadBox;
        st.textAhead.clear();
        st.textApproximate = true;
      }
    }
    if (it == texts_.end()) {
      // Growing: made larger than asked, so the frames after draw it smaller instead of making it.
      const float made = !sizeHeld && sameLook && !screenshot_ && scale > st.textScale ? scale * kTextMadeAhead : scale;
      const float ahead = made / scale;
      TextStyle madeStyle = made == scale ? style : textStyleFor(ti, made, p.baseW * ahead, p.baseH * ahead);
      std::string madeKey = made == scale ? key : textKey(ti, madeStyle);
      it = texts_.find(madeKey);
      if (it == texts_.end()) it = makeText(e, madeKey, madeStyle);
      st.textMade = std::move(madeKey);
      st.textScale = made;
      st.textBox = {p.baseW * ahead, p.baseH * ahead};
      st.textLook = look;
      st.textAhead.clear();
      k = 1 / ahead;
      st.textApproximate = made != scale;
    } else if (!st.textApproximate) {
      st.textMade = key;
      st.textScale = scale;
      st.textBox = {p.baseW, p.baseH};
      st.textLook = look;
      k = 1;
    }
    // Still growing: the one it will be made at next is made on the worker meanwhile.
    if (st.textApproximate && scale > st.textAskedBefore && st.textAskedBefore > 0 && st.textAhead.empty()) {
      const float r = kTextDrawnLarger * kTextMadeAhead;
      st.textAheadScale = st.textScale * r;
      st.textAheadBox = {st.textBox.x * r, st.textBox.y * r};
      TextStyle next = textStyleFor(ti, st.textAheadScale, st.textAheadBox.x, st.textAheadBox.y);
      st.textAhead = textKey(ti, next);
      if (!texts_.count(st.textAhead)) {
        ahead_.askText(st.textAhead, ti.text, next);
        ahead_.start(engine_->images());
      }
    }
    TextEntry& te = it->second;
    te.lastUsed = frame_;
    if (te.img.width <= 0) return;
    placeTextImage(te, ti, p, tint, opacity, t, k);
  }

  std::unordered_map<std::string, TextEntry>::iterator makeText(const Element& e, std::string key,
                                                                const TextStyle& style) {
    if (texts_.size() > 512) dropOldestTexts();
    Made made(stats, "text " + e.name(), 0, 0);
    TextImage ri;
    bool onWorker = false;
    if (ahead_.takeText(key, ri, text_, onWorker))
      stats.madeAhead += onWorker;
    else
      ri = text_.render(e.text->text, style);
    TextEntry entry;
    entry.padPx = ri.outlinePx;
    if (!ri.rgba.empty()) entry.img = Image::fromStraight(ri.width, ri.height, std::move(ri.rgba), false);
    ++stats.textRenders;
    return texts_.emplace(std::move(key), std::move(entry)).first;
  }

  float textScaleOf(const Element& e) const { return engine_->canvasScale() * std::abs(e.lossyScale().y); }

  TextStyle textStyleOf(const Element& e, const Placed& p) const {
    return textStyleFor(*e.text, textScaleOf(e), p.baseW, p.baseH);
  }

  static std::string textKey(const TextInfo& ti, const TextStyle& style) {
    char head[200];
    std::snprintf(head, sizeof head, "%d|%d|%d|%d|%d|%d|%d|%lld,%lld,%lld,%lld|%lld,%lld,%lld,%lld|", style.sizePx,
                  style.minSizePx, style.bold ? 1 : 0, style.outlinePx, static_cast<int>(style.align),
                  style.wrapWidthPx, style.boxHeightPx, q1k(ti.color.r), q1k(ti.color.g), q1k(ti.color.b),
                  q1k(ti.color.a), q1k(ti.outlineColor.r), q1k(ti.outlineColor.g), q1k(ti.outlineColor.b),
                  q1k(ti.outlineColor.a));
    return head + ti.text;
  }

  void placeTextImage(const TextEntry& te, const TextInfo& ti, const Placed& p, Color tint, float opacity, Target& t,
                      float madeToWanted = 1) {
    float k = (p.baseW > 0 ? p.w / p.baseW : 1.f) * madeToWanted;
    float w = te.img.width * k, h = te.img.height * k, pad = te.padPx * k;
    // Placed by the alignment inside the element's box, vertically centred, turned about the box
    // centre.
    float dx = 0;
    if (ti.align == TextAlign::Left) dx = -p.w / 2 - pad + w / 2;
    if (ti.align == TextAlign::Right) dx = p.w / 2 + pad - w / 2;
    float rr = p.rot * kPi / 180;
    Vec2 c{p.center.x + dx * std::cos(rr), p.center.y + dx * std::sin(rr)};
    image(t, te.img, placement(t, c, w, h, p.rot), tint, opacity);
  }

  void dropOldestTexts() {
    std::vector<std::pair<uint64_t, const std::string*>> byAge;
    for (auto& [k, v] : texts_) byAge.emplace_back(v.lastUsed, &k);
    std::sort(byAge.begin(), byAge.end());
    std::vector<std::string> drop;
    for (size_t i = 0; i < byAge.size() / 2; ++i) drop.push_back(*byAge[i].second);
    for (auto& k : drop) texts_.erase(k);
  }

  void rect(Target& t, Vec2 centerUp, float w, float h, float radius, float rot, Color col) {
    if (col.a <= kInvisible) return;
    prepare(t);
    reach(t, Box::around(centerUp.x, canvasY(t, centerUp.y) + t.oy, w, h, rot, 2));
    fillRoundedRect(t.canvas, canvasX(t, centerUp.x), canvasY(t, centerUp.y), w, h, radius, rot, col);
  }

  void drawSlider(const Element& e, const Placed& p, float opacity, Target& t) {
    const SliderInfo& s = *e.slider;
    float radius = p.h / 2;
    Color back = s.backColor;
    back.a *= opacity;
    rect(t, p.center, p.w, p.h, radius, p.rot, back);
    float f = s.normalized();
    if (f <= 0) return;
    float fw = p.w * f;
    Color fill = s.fillColor;
    fill.a *= opacity;
    // The fill grows from the left end of the bar.
    float rr = p.rot * kPi / 180, dx = (fw - p.w) / 2;
    rect(t, {p.center.x + dx * std::cos(rr), p.center.y + dx * std::sin(rr)}, fw, p.h, std::min(radius, fw / 2), p.rot,
         fill);
  }

  void drawParticles(const Element& e, const Placed& p, const Frame& f, float opacity, Target& t) {
    const ParticleInfo& info = *e.particles;
    if (!info.playing) return;
    float rawW = p.w / f.k, rawH = p.h / f.k;
    Rect area{p.rawCenter.x - rawW / 2, p.rawCenter.y - rawH / 2, rawW, rawH};
    std::vector<Vec2> trail;
    for (Vec2 w : info.trailPoints) {
      Vec3 s = engine_->worldToScreen({w.x, w.y, 0});
      trail.push_back({s.x, s.y});
    }
    auto shapes = particleShapes(info, area, engine_->canvasScale(), trail);
    if (shapes.empty()) return;
    prepare(t);

    std::vector<SDL_Vertex> tris;
    for (auto& s : shapes) {
      Vec2 c = f.apply(s.center + p.offsetPx);
      float cx = canvasX(t, c.x), cy = canvasY(t, c.y);
      float w = s.size.x * f.k, h = s.size.y * f.k;
      Color col = s.color;
      col.a *= opacity;
      if (col.a <= kInvisible) continue;
      if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h)) continue;
      reach(t, Box::around(cx + t.ox, cy + t.oy, w, h, 0, static_cast<int>(std::max(w, h) / 2) + 2));
      if (s.kind == ParticleShape::Circle) {
        fillDisc(t.canvas, cx, cy, w / 2, col);
        continue;
      }
      auto to8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f); };
      SDL_Color sc{to8(col.r), to8(col.g), to8(col.b), to8(col.a)};
      // Counter-clockwise on the screen is clockwise with y running down.
      float rr = -(s.rotationDeg + f.rotDeg) * kPi / 180, cs = std::cos(rr), sn = std::sin(rr);
      auto at = [&](float lx, float ly) { return SDL_FPoint{cx + lx * cs - ly * sn, cy + lx * sn + ly * cs}; };
      if (s.kind == ParticleShape::Rect) {
        SDL_FPoint q[4] = {at(-w / 2, -h / 2), at(w / 2, -h / 2), at(w / 2, h / 2), at(-w / 2, h / 2)};
        for (int i : {0, 1, 2, 0, 2, 3}) tris.push_back({q[i], sc, {0, 0}});
      } else {
        SDL_FPoint pts[8];
        for (int i = 0; i < 8; ++i) {
          float a = i * kPi / 4, rad = (i % 2 == 0 ? 0.5f : 0.18f) * w;
          pts[i] = at(std::cos(a) * rad, std::sin(a) * rad);
        }
        for (int i = 0; i < 8; ++i) {
          tris.push_back({{cx, cy}, sc, {0, 0}});
          tris.push_back({pts[i], sc, {0, 0}});
          tris.push_back({pts[(i + 1) % 8], sc, {0, 0}});
        }
      }
    }
    if (tris.empty()) return;
    SDL_Renderer* sw = t.triangles();
    if (!sw) {
      logOnce(std::string("draw: no software renderer for particles: ") + SDL_GetError());
      return;
    }
    SDL_SetRenderDrawBlendMode(sw, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sw, nullptr, tris.data(), static_cast<int>(tris.size()), nullptr, 0);
    SDL_RenderFlush(sw);  // before the CPU draws over the same pixels
  }

  // What an element shows itself, before its children.
  void drawContent(const Element& e, const Placed& p, const Frame& f, float opacity, Target& t) {
    if (e.sprite()) {
      drawSprite(e, p, opacity, t);
    } else if (e.drawBackground) {
      Color c = e.color();
      c.a *= opacity;
      Vec2 ls = e.lossyScale();
      float s = engine_->canvasScale() * std::min(std::abs(ls.x), std::abs(ls.y)) * (p.baseW > 0 ? p.w / p.baseW : 1);
      rect(t, p.center, p.w, p.h, e.cornerRadius * s, p.rot, c);
    }
    if (e.slider) drawSlider(e, p, opacity, t);
    if (e.text) drawText(e, p, opacity, t);
    if (e.particles) drawParticles(e, p, f, opacity, t);
    ++stats.elementsDrawn;
  }

  // --- the tree --------------------------------------------------------------------------------

  static float ownOpacity(const Element& e) { return e.opacity() * (e.animator ? e.animator->opacityMul : 1.f); }

  void drawTree(const Element& e, const Frame& f, float parentOpacity, Target& t, bool insideMask) {
    if (!e.activeSelf() || e.destroyed()) return;
    float opacity = parentOpacity * ownOpacity(e);
    if (opacity <= kInvisible) return;
    Placed p = place(e, f);
    if (!placeable(e, p)) return;
    bool skip = false;
    if (!insideMask) {
      int index = visit_++;
      bool hidden = index < coverIndex_;
      if (hidden) ++stats.elementsHidden;
      // Outside the part of the frame being repainted: what it drew there last time still shows.
      bool outside = index < static_cast<int>(now_.size()) && !now_[index].bounds.intersects(region_);
      skip = hidden || outside || index < drawFrom_;
      current_ = index;
      if (index == takeUnderAt_) {
        prepare(t);
        copyUnder(t, region_, false);
        under_.index = index;
        under_.box = region_;
        under_.valid = true;
        takeUnderAt_ = -1;
      }
    }
    if (e.isMask && !insideMask) {
      if (!skip) drawMask(e, f, p, opacity, t);
      return;
    }
    // A mask inside a mask only clips through the outer one.
    if (!skip && (!e.isMask || e.showMaskGraphic)) drawContent(e, p, f, opacity, t);
    Frame cf = childFrame(f, p);
    for (auto& c : e.children()) drawTree(*c, cf, opacity, t, insideMask);
  }

  struct Blit {
    int x = 0, y = 0;  // where a cw × ch picture's first pixel lands in the target
  };
  static bool wholePixels(const Placement& pl, int cw, int ch, Blit& at) {
    float r = std::fmod(std::abs(pl.rotDeg), 360.f);
    if ((r > 0.01f && r < 359.99f) || std::abs(pl.w - cw) >= 0.5f || std::abs(pl.h - ch) >= 0.5f) return false;
    at.x = static_cast<int>(std::floor(pl.cx - pl.w / 2 + 0.5f));
    at.y = static_cast<int>(std::floor(pl.cy - pl.h / 2 + 0.5f));
    return true;
  }

  // The same walk as drawTree (same order, same elements numbered), drawing nothing: finds the
  // cover, each element's look and where it is expected to draw.
  void survey(const Element& e, const Frame& f, float parentOpacity, const Target& t) {
    if (!e.activeSelf() || e.destroyed()) return;
    float opacity = parentOpacity * ownOpacity(e);
    if (opacity <= kInvisible) return;
    Placed p = place(e, f);
    if (!finite(p)) return;
    int index = visit_++;
    surveyed_.push_back(&e);
    if (coversTarget(e, p, opacity, t)) {
      coverIndex_ = index;
      coverPlaced_ = p;
      coverOpacity_ = opacity;
    }
    Drawn d;
    Hasher h;
    h.exact = true;
    hashOwn(e, p, opacity, h, &t);
    keepWarm(e, h);
    if (e.isMask) {
      if (auto m = masks_.find(&e); m != masks_.end()) m->second.lastFrame = frame_;
      Frame mf = Frame::make(1, -e.worldRotation(), p.rawCenter, {std::round(p.baseW) / 2.f, std::round(p.baseH) / 2.f});
      for (auto& c : e.children()) hashTree(*c, mf, 1, h);
    }
    d.look = h.h;
    // Sparks are where they were a frame ago, near enough; any that flew further are repainted
    // once they are drawn.
    if (e.particles && e.particles->playing)
      d.bounds = static_cast<size_t>(index) < last_.size() && !last_[index].bounds.empty()
                     ? last_[index].bounds
                     : Box{0, 0, t.canvas.width, t.canvas.height};
    else if (drawsItself(e))
      d.bounds = Box::around(p.center.x, canvasY(t, p.center.y), p.w, p.h, p.rot, 3);
    // A group that shows nothing itself (a screen's interface fading in) repaints nothing for
    // itself: its children's looks carry its opacity and place, and they repaint where they draw.
    now_.push_back(d);
    if (e.isMask) return;
    Frame cf = childFrame(f, p);
    for (auto& c : e.children()) survey(*c, cf, opacity, t);
  }

  // A picture (or a mask's composition) drawn upright at the size it was made is copied to whole
  // pixels, the same rounding as the copy: a drift of less than a pixel there (the background's
  // parallax settling) draws the same pixels. Not for shapes, texts or sparks, which are drawn
  // between pixels.
  static bool landsOnPixels(const Element& e, const Placed& p, const Target& t, Blit& at) {
    if (e.text || e.slider || (e.particles && e.particles->playing)) return false;
    if (e.isMask ? e.showMaskGraphic && e.preserveAspect : !e.sprite() || e.preserveAspect) return false;
    if (e.sprite() && e.fillMethod == FillMethod::Radial && e.fillAmount < 1) return false;
    if (p.flipX || p.flipY) return false;
    const int w = static_cast<int>(std::lround(p.baseW)), h = static_cast<int>(std::lround(p.baseH));
    return wholePixels(placement(t, p.center, p.w, p.h, p.rot), w, h, at);
  }

  static bool drawsItself(const Element& e) {
    return e.isMask || e.sprite() || e.drawBackground || e.slider || e.text || (e.particles && e.particles->playing);
  }

  // Whether the element's own content paints every pixel of the target opaquely.
  bool coversTarget(const Element& e, const Placed& p, float opacity, const Target& t) const {
    if (e.isMask && !e.showMaskGraphic) return false;
    float r = std::fmod(std::abs(p.rot), 360.f);
    if (r > 0.01f && r < 359.99f) return false;
    float w = p.w, h = p.h;
    Color col = e.color();
    if (col.a * opacity < 0.999f) return false;
    if (const SpritePtr& sp = e.sprite()) {
      if (!sp->texture || !sp->texture->opaque || e.fillAmount < 1 || sp->rect.w <= 0 || sp->rect.h <= 0) return false;
      if (e.preserveAspect) {
        float aspect = sp->rect.w / sp->rect.h;
        if (w / h > aspect)
          w = h * aspect;
        else
          h = w / aspect;
      }
    } else if (!e.drawBackground || e.cornerRadius > 0) {
      return false;
    }
    float top = canvasY(t, p.center.y) - h / 2;
    return p.center.x - w / 2 <= 0 && p.center.x + w / 2 >= t.canvas.width && top <= 0 && top + h >= t.canvas.height;
  }

  // An element's copies are kept while it is shown, drawn or not: a mask's children are drawn only
  // when it is composed again, and that must not start from nothing. A copy made for another size
  // is replaced next frame, so the look changes until then.
  void keepWarm(const Element& e, Hasher& h) {
    auto it = elements_.find(&e);
    if (it == elements_.end()) return;
    it->second.lastFrame = frame_;
    if (auto sc = scaled_.find(it->second.lastWanted); sc != scaled_.end()) sc->second.lastUsed = frame_;
    if (it->second.approximate || it->second.textApproximate) h.add(frame_);
  }

  // Everything that decides how a mask's children look, in the mask's own frame.
  void hashTree(const Element& e, const Frame& f, float parentOpacity, Hasher& h) {
    if (!e.activeSelf() || e.destroyed()) return;
    float opacity = parentOpacity * ownOpacity(e);
    if (opacity <= kInvisible) return;
    Placed p = place(e, f);
    if (!placeable(e, p)) return;
    hashOwn(e, p, opacity, h);
    keepWarm(e, h);
    Frame cf = childFrame(f, p);
    for (auto& c : e.children()) hashTree(*c, cf, opacity, h);
  }

  // What decides how the element itself looks where it is, without its children.
  // `frame`, for an element of the frame: a picture it lands on whole pixels is placed by those.
  void hashOwn(const Element& e, const Placed& p, float opacity, Hasher& h, const Target* frame = nullptr) {
    h.add(&e);
    h.add(e.contentVersion());
    Blit at;
    if (frame && landsOnPixels(e, p, *frame, at)) {
      h.add(static_cast<long long>(at.x));
      h.add(static_cast<long long>(at.y));
      h.add(static_cast<long long>(std::lround(p.baseW)));
      h.add(static_cast<long long>(std::lround(p.baseH)));
    } else {
      h.q8(p.center.x);
      h.q8(p.center.y);
      h.q8(p.w);
      h.q8(p.h);
    }
    h.q8(p.rot);
    h.q1k(opacity);
    h.add(e.color());
    h.add(static_cast<long long>(p.flipX + 2 * p.flipY + 4 * e.preserveAspect + 8 * e.drawBackground + 16 * e.isMask +
                                 32 * e.showMaskGraphic + 64 * static_cast<int>(e.fillMethod)));
    h.q1k(e.fillAmount);
    h.q1k(e.cornerRadius);
    if (const SpritePtr& sp = e.sprite()) {
      h.add(sp.get());
      if (sp->texture) {
        h.add(sp->texture->id);
        h.add(static_cast<uint64_t>(sp->texture->version));
      }
      h.q8(sp->rect.x);
      h.q8(sp->rect.y);
      h.q8(sp->rect.w);
      h.q8(sp->rect.h);
      h.q8(sp->border);
    }
    if (e.text) {
      h.add(e.text->text);
      h.q1k(e.text->fontSize);
      h.add(e.text->color);
      h.add(e.text->outlineColor);
      h.q1k(e.text->outline);
      h.add(static_cast<long long>(e.text->bold * 8 + static_cast<int>(e.text->align)));
    }
    if (e.slider) {
      h.q1k(e.slider->normalized());
      h.add(e.slider->backColor);
      h.add(e.slider->fillColor);
    }
    if (e.particles && e.particles->playing) {
      h.q1k(e.particles->t);
      for (Vec2 w : e.particles->trailPoints) {
        h.q8(w.x * 100);
        h.q8(w.y * 100);
      }
    }
  }

  // A mask with nothing inside it to paint (the loading screen's piece before it is set) composes
  // nothing: neither its shape nor a composition is made.
  static bool paintsInside(const Element& e) {
    for (auto& c : e.children())
      if (c->activeSelf() && !c->destroyed() && ownOpacity(*c) > kInvisible && (drawsItself(*c) || paintsInside(*c)))
        return true;
    return false;
  }

  void drawMask(const Element& e, const Frame& f, const Placed& p, float opacity, Target& t) {
    if (e.showMaskGraphic) drawContent(e, p, f, opacity, t);
    if (!paintsInside(e)) return;
    int cw = static_cast<int>(std::lround(p.baseW)), ch = static_cast<int>(std::lround(p.baseH));
    if (cw < 1 || ch < 1) return;
    if (cw > kMaxSide || ch > kMaxSide) {
      logOnce("draw: mask " + e.name() + " is too large to compose");
      return;
    }
    // The children in the mask's frame: upright, untweened, centred on the composed picture.
    Frame mf = Frame::make(1, -e.worldRotation(), p.rawCenter, {cw / 2.f, ch / 2.f});
    MaskState& st = masks_[&e];
    st.lastFrame = frame_;

    ScaledKey shapeKey{};
    const SpritePtr& sp = e.sprite();
    if (sp && sp->texture)
      shapeKey = {sp->texture->id, sp->texture->version, sp->rect.x, sp->rect.y, sp->rect.w, sp->rect.h, cw, ch};
    shapeKey.dw = cw;
    shapeKey.dh = ch;

    Hasher h;
    h.add(static_cast<long long>(cw));
    h.add(static_cast<long long>(ch));
    h.add(e.contentVersion());
    h.add(shapeKey.texId);
    h.add(static_cast<uint64_t>(shapeKey.version));
    h.add(q8(shapeKey.x));
    h.add(q8(shapeKey.y));
    h.add(q8(shapeKey.w));
    h.add(q8(shapeKey.h));
    for (auto& c : e.children()) hashTree(*c, mf, 1, h);

    Placement pl = placement(t, p.center, p.w, p.h, p.rot);
    // A mask over a large part of the screen (a card's window, a list) is drawn in place when its
    // composed picture would only be copied 1:1 (upright, at its own size, opaque): composing it
    // copies that much of the frame whenever its content changes (a card opening: every frame) and
    // holds the copy. A small one (a piece) is composed once and copied as it moves.
    Blit at;
    const long long screen = static_cast<long long>(engine_->screenWidth()) * engine_->screenHeight();
    if (static_cast<long long>(cw) * ch * 4 >= screen && opacity >= 0.999f && !p.flipX && !p.flipY &&
        wholePixels(pl, cw, ch, at)) {
      ensureShape(e, st, cw, ch, shapeKey);
      drawMaskedInPlace(e, st, p, cw, ch, at, t);
      return;
    }
    if (!st.valid || st.hash != h.h) {
      Made made(stats, "mask " + e.name(), cw, ch);
      compose(e, st, mf, cw, ch, shapeKey);
      st.hash = h.h;
      st.valid = true;
    }
    image(t, st.composite, pl, {1, 1, 1, 1}, opacity);
  }

  // The children over the frame, then each pixel the shape does not cover fully taken back toward
  // what was there: frame + shape·(children over frame − frame) is the composed picture, clipped
  // by its shape, laid over the frame.
  void drawMaskedInPlace(const Element& e, MaskState& st, const Placed& p, int cw, int ch, const Blit& at, Target& t) {
    const Box inT = Box{at.x, at.y, at.x + cw, at.y + ch}.clipped({0, 0, t.canvas.width, t.canvas.height});
    reach(t, Box{at.x + t.ox, at.y + t.oy, at.x + cw + t.ox, at.y + ch + t.oy});
    if (inT.empty()) return;
    prepare(t);
    auto eachRun = [&](auto&& f) {
      for (int y = inT.y0; y < inT.y1; ++y) {
        const int sy = y - at.y;
        uint8_t* row = t.canvas.px + static_cast<size_t>(y) * t.canvas.pitch;
        for (size_t k = st.rowRuns[sy]; k < st.rowRuns[sy + 1]; ++k) {
          int x0 = std::max(st.runs[k].first + at.x, inT.x0), x1 = std::min(st.runs[k].second + at.x, inT.x1);
          if (x0 < x1) f(row + static_cast<size_t>(x0) * 4, &st.shapeAlpha[static_cast<size_t>(sy) * cw + (x0 - at.x)], x1 - x0);
        }
      }
    };
    st.under.clear();
    eachRun([&](const uint8_t* px, const uint8_t*, int n) { st.under.insert(st.under.end(), px, px + n * 4); });
    {
      Target clip;
      clip.window(t, inT);
      const Frame df = Frame::make(1, -e.worldRotation(), p.rawCenter,
                                   {cw / 2.f + at.x + t.ox, ch / 2.f + (t.fullH - at.y - t.oy - ch)});
      for (auto& c : e.children()) drawTree(*c, df, 1, clip, true);
      if (clip.sw) SDL_RenderFlush(clip.sw);
    }
    const uint8_t* was = st.under.data();
    eachRun([&](uint8_t* px, const uint8_t* alpha, int n) {
      for (int i = 0; i < n; ++i, was += 4) {
        const uint32_t a = alpha[i];
        for (int c = 0; c < 4; ++c) px[i * 4 + c] = static_cast<uint8_t>((px[i * 4 + c] * a + was[c] * (255 - a) + 127) / 255);
      }
    });
  }

  // The shape's alpha at the mask's size, and its rows' runs that are not opaque.
  void ensureShape(const Element& e, MaskState& st, int cw, int ch, const ScaledKey& shapeKey) {
    if (st.shapeKey == shapeKey && st.shapeAlpha.size() == static_cast<size_t>(cw) * ch) return;
    st.shapeKey = shapeKey;
    st.shapeAlpha.clear();
    const SpritePtr& sp = e.sprite();
    if (sp && sp->texture) {
      sp->texture->needPixels();
      st.shapeAlpha = shapeAlpha(*sp->texture, sp->rect, cw, ch);
    }
    // No sprite (or no pixels for it): the rectangle clips.
    if (st.shapeAlpha.size() != static_cast<size_t>(cw) * ch) st.shapeAlpha.assign(static_cast<size_t>(cw) * ch, 255);
    st.runs.clear();
    st.rowRuns.assign(static_cast<size_t>(ch) + 1, 0);
    for (int y = 0; y < ch; ++y) {
      st.rowRuns[y] = st.runs.size();
      const uint8_t* row = &st.shapeAlpha[static_cast<size_t>(y) * cw];
      for (int x = 0; x < cw;) {
        // A card's rows are opaque but for their corners: eight at a time.
        uint64_t eight;
        if (x + 8 <= cw && (std::memcpy(&eight, row + x, 8), eight == ~0ull)) {
          x += 8;
          continue;
        }
        if (row[x] == 255) {
          ++x;
          continue;
        }
        int x1 = x + 1;
        while (x1 < cw && row[x1] != 255) ++x1;
        st.runs.emplace_back(x, x1);
        x = x1;
      }
    }
    st.rowRuns[ch] = st.runs.size();
  }

  void compose(const Element& e, MaskState& st, const Frame& mf, int cw, int ch, const ScaledKey& shapeKey) {
    ensureShape(e, st, cw, ch, shapeKey);
    // Room to grow, so a mask that grows frame by frame (a card opening) does not allocate each time;
    // cleared only when its first drawing does not cover it.
    const size_t bytes = static_cast<size_t>(cw) * ch * 4;
    if (st.work.capacity() < bytes) st.work.reserve(bytes + bytes / 4);
    st.work.resize(bytes);
    {
      Target mt;
      mt.over(st.work.data(), cw, ch, cw * 4);
      mt.cleared = false;
      mt.clearAlpha = 0;
      for (auto& c : e.children()) drawTree(*c, mf, 1, mt, true);
      prepare(mt);
      if (mt.sw) SDL_RenderFlush(mt.sw);
    }
    // Premultiplied, so the shape's alpha scales all four channels alike.
    Image& out = st.composite;
    out.width = cw;
    out.height = ch;
    out.opaque = false;
    out.px.swap(st.work);
    const size_t n = st.shapeAlpha.size();
    const uint8_t* alpha = st.shapeAlpha.data();
    for (size_t i = 0; i < n;) {
      // Eight opaque shape pixels at a time: a card's shape is opaque but for its corners.
      uint64_t eight;
      if (i + 8 <= n && (std::memcpy(&eight, alpha + i, 8), eight == ~0ull)) {
        i += 8;
        continue;
      }
      uint32_t a = alpha[i];
      if (a != 255) {
        uint8_t* q = &out.px[i * 4];
        for (int k = 0; k < 4; ++k) q[k] = static_cast<uint8_t>((q[k] * a + 127) / 255);
      }
      ++i;
    }
    ++stats.maskComposes;
  }
};

namespace {

bool writeCanvas(const Canvas& c, const std::string& path) {
  PixelBytes packed;
  const uint8_t* px = c.px;
  if (c.pitch != c.width * 4) {
    packed.resize(static_cast<size_t>(c.width) * c.height * 4);
    for (int y = 0; y < c.height; ++y)
      std::memcpy(&packed[static_cast<size_t>(y) * c.width * 4], c.px + static_cast<size_t>(y) * c.pitch,
                  static_cast<size_t>(c.width) * 4);
    px = packed.data();
  }
  std::string error;
  if (!writePngFile(path, c.width, c.height, px, &error)) {
    logLine("screenshot: cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

bool screenSizeOk(const Engine& engine) {
  int w = engine.screenWidth(), h = engine.screenHeight();
  if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) return true;
  logLine("draw: cannot draw a screen of " + std::to_string(w) + "x" + std::to_string(h));
  return false;
}

}  // namespace

struct SdlRenderer::Impl {
  SDL_Renderer* r;
  FramePainter painter;
  Target target;
  SDL_Surface* surface = nullptr;
  FramePixels pixels;
  SDL_Texture* texture = nullptr;
  bool uploaded_ = false;  // the texture holds a whole frame
  bool holds = false;
  // Repainted since the last upload, place by place: a stopwatch at the top and a piece at the
  // bottom go up as two rectangles, not the frame between them.
  Damage pending_{Box{}};
  // A frame painted in a window of the backdrop goes up into a texture the canvas's size, shown
  // from where the window lies: a frame that scrolled uploads only what was painted, not all of it.
  SDL_Texture* canvasTexture = nullptr;
  Damage pendingCanvas_{Box{}};
  bool canvasWhole_ = true;  // the canvas texture is to be uploaded whole
  int refusedW_ = 0, refusedH_ = 0;  // the canvas size no texture could be made for

  explicit Impl(SDL_Renderer* renderer) : r(renderer) {}
  ~Impl() { release(); }
  void release() {
    target.release();
    if (texture) SDL_DestroyTexture(texture);
    if (canvasTexture) SDL_DestroyTexture(canvasTexture);
    canvasTexture = nullptr;
    canvasWhole_ = true;
    refusedW_ = refusedH_ = 0;
    if (surface) SDL_FreeSurface(surface);
    pixels.release();
    texture = nullptr;
    surface = nullptr;
    uploaded_ = false;
  }

  const Canvas& shown() const { return painter.shown(); }

  bool paint(Engine& engine, bool mayHold, bool screenshot = false) {
    if (!screenSizeOk(engine)) return false;
    int w = engine.screenWidth(), h = engine.screenHeight();
    if (!surface || surface->w != w || surface->h != h) {
      release();
      surface = newFrameSurface(target, pixels, w, h, "frame");
      if (!surface) return false;
    }
    painter.paint(engine, target, mayHold, screenshot);
    if (painter.onBackdrop()) {
      const Canvas c = painter.backdropCanvas();
      if (!(pendingCanvas_.frame() == Box{0, 0, c.width, c.height})) {
        pendingCanvas_ = Damage({0, 0, c.width, c.height});
        canvasWhole_ = true;
      }
      const int x0 = painter.backdropX(), y0 = painter.backdropY();
      for (const Box& b : painter.painted()) pendingCanvas_.add({b.x0 + x0, b.y0 + y0, b.x1 + x0, b.y1 + y0});
      for (const Box& b : painter.changedAroundTheWindow()) pendingCanvas_.add(b);
      return true;
    }
    if (!(pending_.frame() == Box{0, 0, w, h})) pending_ = Damage({0, 0, w, h});
    for (const Box& b : painter.repainted()) pending_.add(b);
    return true;
  }

  static SDL_Texture* makeTexture(SDL_Renderer* r, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) {
      logLine(std::string("draw: cannot create the frame texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    return t;
  }
  static void upload(SDL_Texture* t, const Canvas& c, const Box& b) {
    SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    SDL_UpdateTexture(t, &r, c.px + static_cast<size_t>(b.y0) * c.pitch + static_cast<size_t>(b.x0) * 4, c.pitch);
  }

  // False when no texture the canvas's size can be made (past what the GPU takes): the frame then
  // goes up whole, as a frame painted elsewhere does.
  bool presentCanvas(const SDL_FRect& dst) {
    const Canvas c = painter.backdropCanvas();
    int tw = 0, th = 0;
    if (canvasTexture) SDL_QueryTexture(canvasTexture, nullptr, nullptr, &tw, &th);
    if (!canvasTexture || tw != c.width || th != c.height) {
      if (canvasTexture) SDL_DestroyTexture(canvasTexture);
      canvasTexture = nullptr;
      if (c.width == refusedW_ && c.height == refusedH_) return false;  // asked and refused once
      canvasTexture = makeTexture(r, c.width, c.height);
      if (!canvasTexture) {
        refusedW_ = c.width;
        refusedH_ = c.height;
        return false;
      }
      canvasWhole_ = true;
    }
    if (canvasWhole_) pendingCanvas_.addAll();
    for (const Box& b : pendingCanvas_.boxes()) upload(canvasTexture, c, b);
    pendingCanvas_ = Damage(pendingCanvas_.frame());
    canvasWhole_ = false;
    const Canvas& shownFrame = shown();
    SDL_Rect src{painter.backdropX(), painter.backdropY(), shownFrame.width, shownFrame.height};
    SDL_RenderCopyF(r, canvasTexture, &src, &dst);
    return true;
  }

  void present(float x, float y, float w, float h) {
    const SDL_FRect dst{x, y, w, h};
    if (painter.onBackdrop()) {
      if (presentCanvas(dst)) return;
      pending_ = Damage({0, 0, shown().width, shown().height});
      uploaded_ = false;
    }
    if (!texture) texture = makeTexture(r, surface->w, surface->h);
    if (!texture) return;
    // Only what the frame repainted goes up; the texture holds the rest from earlier frames.
    if (!uploaded_) pending_.addAll();
    for (const Box& b : pending_.boxes()) upload(texture, shown(), b);
    pending_ = Damage(pending_.frame());
    uploaded_ = true;
    SDL_RenderCopyF(r, texture, nullptr, &dst);
  }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {
  ImageCache::setScaler(&makeShownCopy);
}
SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::drawFrame(Engine& engine) {
  if (!impl_->paint(engine, impl_->holds)) return;
  int w = 0, h = 0;
  if (SDL_Texture* t = SDL_GetRenderTarget(impl_->r))
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  else
    SDL_GetRendererOutputSize(impl_->r, &w, &h);
  impl_->present(0, 0, static_cast<float>(w), static_cast<float>(h));
}

void SdlRenderer::drawFrameInto(Engine& engine, float x, float y, float w, float h) {
  if (impl_->paint(engine, impl_->holds)) impl_->present(x, y, w, h);
}

bool SdlRenderer::saveScreenshot(Engine& engine, const std::string& pngPath) {
  return impl_->paint(engine, false, true) && writeCanvas(impl_->shown(), pngPath);
}

const DrawStats& SdlRenderer::stats() const { return impl_->painter.stats; }

void SdlRenderer::clearCaches() { impl_->painter.clear(); }

void SdlRenderer::letFramesHold(bool on) { impl_->holds = on; }

namespace {

class OffscreenRenderer : public FrameRenderer {
 public:
  bool open(int w, int h) {
    close();
    surface_ = newFrameSurface(target_, pixels_, w, h, "off-screen surface");
    if (!surface_) return false;
    target_.sw = SDL_CreateSoftwareRenderer(surface_);
    target_.ownsRenderer = target_.sw != nullptr;
    if (!target_.sw) {
      logLine(std::string("draw: cannot create the software renderer: ") + SDL_GetError());
      close();
      return false;
    }
    return true;
  }
  ~OffscreenRenderer() override { close(); }

  void drawFrame(Engine& engine) override {
    if (follow(engine)) painter_.paint(engine, target_, holds);
  }

  bool saveScreenshot(Engine& engine, const std::string& pngPath) override {
    if (!follow(engine)) return false;
    painter_.paint(engine, target_, false, true);
    return writeCanvas(painter_.shown(), pngPath);
  }
  const DrawStats* stats() const { return &painter_.stats; }
  bool holds = false;

 private:
  // The frame is as large as the engine's screen, which a script may change.
  bool follow(Engine& engine) {
    if (!screenSizeOk(engine)) return false;
    if (surface_ && surface_->w == engine.screenWidth() && surface_->h == engine.screenHeight()) return true;
    return open(engine.screenWidth(), engine.screenHeight());
  }
  void close() {
    target_.release();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    pixels_.release();
  }
  SDL_Surface* surface_ = nullptr;
  FramePixels pixels_;
  Target target_;
  FramePainter painter_;
};

}  // namespace

const DrawStats* drawStatsOf(const FrameRenderer& renderer) {
  if (auto* s = dynamic_cast<const SdlRenderer*>(&renderer)) return &s->stats();
  if (auto* o = dynamic_cast<const OffscreenRenderer*>(&renderer)) return o->stats();
  return nullptr;
}

void letFramesHold(FrameRenderer& renderer, bool on) {
  if (auto* s = dynamic_cast<SdlRenderer*>(&renderer)) s->letFramesHold(on);
  if (auto* o = dynamic_cast<OffscreenRenderer*>(&renderer)) o->holds = on;
}

std::unique_ptr<FrameRenderer> makeOffscreenRenderer(int width, int height) {
  if (SDL_Init(0) != 0) {
    logLine(std::string("draw: SDL does not start: ") + SDL_GetError());
    return nullptr;
  }
  auto r = std::make_unique<OffscreenRenderer>();
  if (!r->open(width, height)) return nullptr;
  // Pictures made ahead are scaled there too, now that something draws them.
  ImageCache::setScaler(&makeShownCopy);
  return r;
}

}  // namespace qm
