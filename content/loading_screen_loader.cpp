// LoadingScreenLoader: the launch loading screen — a fitted background, a piece cut from it, and its intro.
#include "content/loading_screen_loader.h"

#include <algorithm>

#include "platform/element.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "platform/ui_kit.h"
#include "state/global_state.h"

namespace qm {

LoadingPieceLayout layoutLoadingPiece(int pictureW, int pictureH, int screenW, int screenH, float offset01,
                                      Vec2 pieceCanvasSize, float canvasScale) {
  LoadingPieceLayout out;
  const float w = static_cast<float>(pictureW), h = static_cast<float>(pictureH);
  const float W = static_cast<float>(screenW), H = static_cast<float>(screenH);
  offset01 = clamp01(offset01);
  if (H / W > h / w) {  // the screen is taller than the picture: full height, a slice of the width
    float cropW = h * W / H;
    out.crop = {offset01 * (w - cropW), 0, cropW, h};
  } else {
    float cropH = w * H / W;
    out.crop = {0, offset01 * (h - cropH), w, cropH};
  }
  const float c = out.crop.h / H;  // texture pixels per screen pixel
  const float pieceW = pieceCanvasSize.x * canvasScale * c;
  const float pieceH = pieceCanvasSize.y * canvasScale * c;
  // The gap is in full-size picture pixels; a small picture cannot give it all, so the piece stops
  // at the crop's bottom instead of leaving the picture.
  const float lower = std::max(0.f, out.crop.h - pieceH - LoadingScreenLoader::kPieceTopGapPx);
  out.piece = {out.crop.x + out.crop.w * 0.5f - pieceW * 0.5f, out.crop.y + lower, pieceW, pieceH};
  out.truePosition = {W * 0.5f, lower / c + pieceCanvasSize.y * canvasScale * 0.5f};
  return out;
}

Json LoadingScreenLoader::inspect() const {
  return Json{{"truePosition", Json::array({truePosition.x, truePosition.y, 0})},
              {"loadingScreenInitialized", loadingScreenInitialized},
              {"fading", isRunning(fading)}};
}

void LoadingScreenLoader::awake() {
  Element& root = element();
  Element* background = nullptr;
  findElements({{&header, "Header"}, {&loading, "Loading"}, {&loadingBack, "LoadingBack"},
                {&loadingLabel, "LoadingLabel"}, {&pieceMask, "PieceMask"}, {&pieceImage, "PieceImage"},
                {&background, "LoadingBackground"}},
               &root);
  loadingCanvas = &root;
  // Shown once per launch: a menu opened later does not flash it for its first frame.
  if (introStarted) {
    root.setActive(false);
    return;
  }

  Engine& e = engine();
  int n = e.random().rangeInt(1, 4);
  // Decoded for the screen where that is cheaper (at half its size or less): the first frame shows
  // it. The piece is cut at the same scale.
  const int screenW = e.screenWidth(), screenH = e.screenHeight();
  TexturePtr picture = e.images().assetShown(
      "LoadingImages/loadingback" + std::to_string(n), [screenW, screenH](int w, int h) {
        Rect crop = layoutLoadingPiece(w, h, screenW, screenH, 0, {0, 0}, 1).crop;
        return crop.h > 0 ? static_cast<float>(screenH) / crop.h : 1.f;
      });
  if (!picture || picture->width <= 0 || picture->height <= 0) {
    logLine("loading screen: no background picture " + std::to_string(n));
    return;
  }
  StaticFields::loadingTexture = picture;
  Vec2 pieceSize = pieceMask ? pieceMask->size() : Vec2{300, 300};
  float offset = e.random().range(0, 1);
  LoadingPieceLayout layout =
      layoutLoadingPiece(picture->width, picture->height, e.screenWidth(), e.screenHeight(), offset, pieceSize,
                         e.canvasScale());
  truePosition = layout.truePosition;
  if (background) {
    background->setSprite(Sprite::cut(picture, layout.crop));
    background->setColor(look::kWhite);  // the panel's colour would tint the picture
  }
  if (pieceImage) {
    pieceImage->setSprite(Sprite::cut(picture, layout.piece));
    pieceImage->setOpacity(0);
  }
  if (pieceMask) pieceMask->setPosition(e.screenToWorld({truePosition.x, truePosition.y, 0}));
  if (Element* rim = root.findInChildren("PieceRim"); rim && pieceMask) rim->setPosition(pieceMask->position());
  if (loadingBack) loadingBack->setOpacity(0);
  if (loading) loading->setOpacity(0);
}

void LoadingScreenLoader::start() {
  if (introStarted) {
    element().setActive(false);
    return;
  }
  introStarted = true;
  element().setAsLastSibling();  // over the menu while it is shown
  intro_ = startSequence(StartMovingHeader());
}

Sequence LoadingScreenLoader::StartMovingHeader() {
  Element* rim = element().findInChildren("PieceRim");
  // The rim shows and goes with the piece.
  auto pieceOpacity = [this, rim](float a) {
    if (pieceImage) pieceImage->setOpacity(a);
    if (rim) rim->setOpacity(a);
  };
  if (pieceImage) co_await fade(0, 1, 0.6f, pieceOpacity);
  if (header) {
    Element* h = header;
    Vec3 from = h->position();
    Vec3 to = from;
    // On a short (landscape) screen the piece's height would bring the title down onto "loading":
    // it stops above it.
    float targetY = truePosition.y;
    if (loadingBack) {
      Rect back = loadingBack->screenRect(), title = h->screenRect();
      targetY = std::max(targetY, back.y + back.h + title.h / 2 + 16);
    }
    to.y = engine().screenToWorld({0, targetY, 0}).y;
    co_await fade(0, 1, 0.5f, [h, from, to](float t) { h->setPosition(lerp(from, to, t)); });
  }
  if (loading) StartFading(*loading);
  if (loadingBack) loadingBack->setOpacity(1);
  co_await wait(0.5);
  if (pieceImage) co_await fade(1, 0, 0.6f, pieceOpacity);
  loadingScreenInitialized = true;
  co_await removeWhenReady();
}

void LoadingScreenLoader::StartFading(Element& gameObject) {
  stopSequence(fading);
  fading = startSequence(pulse(&gameObject));
}

Sequence LoadingScreenLoader::pulse(Element* target) {
  for (;;) {
    co_await fadeOpacity(*target, 0, 1, 0.6f);
    co_await fadeOpacity(*target, 1, 0, 0.6f);
  }
}

Sequence LoadingScreenLoader::removeWhenReady() {
  // The menu needs the shapes; until they are in, the loading screen stays.
  co_await until([] { return StaticFields::isLoaded; });
  co_await fadeOpacity(element(), 1, 0, 0.3f);
  element().setActive(false);
}

}  // namespace qm
