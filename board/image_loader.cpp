// ImageLoader: the level start, from a decoded picture to a placed piece, and the no-picture panel.
#include "board/image_loader.h"

#include "board/board_math.h"
#include "board/piece_image_loader.h"
#include "feedback/audio_handler.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "state/global_state.h"

namespace qm {

namespace {
// What the no-picture panel stands in for.
constexpr const char* kLevelElements[] = {"Interface", "Mask",     "PieceBackground", "PieceBackgroundMask",
                                          "MaskPopBack", "FlashAnim", "PointerPrefab",   "PieceTrail"};
}  // namespace

// Prepares the board once and then starts levels on it. awake collects the elements, start sizes
// them and asks the connected pool for a picture, and SetBackgroundImage shapes the piece, picks a
// random window of the picture and hands that window to PieceImageLoader. Without a usable
// picture, control goes to ShowNothingToPlay, which swaps the level's elements for a panel until a
// later SetBackgroundImage succeeds in swapping them back.
void ImageLoader::awake() {
  board.find(*this);
  findElements({{&texturesLoader, "ZenTexturesLoader"}, {&nothingToPlayPanel_, "NothingToPlayPanel"},
                {&nothingToPlayReason_, "NothingToPlayReason"}});
  // The vector gets its full size first, because the next line passes out addresses of its slots.
  levelElements_.assign(std::size(kLevelElements), nullptr);
  for (size_t i = 0; i < levelElements_.size(); ++i) findElements({{&levelElements_[i], kLevelElements[i]}});
}

Json ImageLoader::inspect() const {
  return Json{{"canvasScale", canvasScale},
              {"marginX", marginX_},
              {"marginY", marginY_},
              {"windowWidth", windowW_},
              {"windowHeight", windowH_},
              {"fullHeight", fullHeight_},
              {"shape", shapeName_}};
}

// The image order is set before the first picture is requested, and canvasScale is read before the
// sizes that divide by it. Sizing depends on the screen alone, so it is done even when no picture
// follows.
void ImageLoader::start() {
  Engine& e = engine();
  if (setNewImagesOrder) setNewImagesOrder();
  if (auto* audio = e.findComponent<AudioHandler>()) audio->playZenMusic(1);
  StaticFields::currentPackProgress = 0;
  canvasScale = e.canvasScale();
  if (Element* bg = board.backgroundImage) bg->setSize(backgroundSizeCanvasUnits(e.screenWidth(), e.screenHeight(), canvasScale));
  SetPieceSize(canvasScale);
  // This text stands when getNextTexture isn't connected; a connected pool can replace it through
  // the pointer.
  std::string why = "This screen has no picture pool.";
  TexturePtr first = getNextTexture ? getNextTexture(&why) : nullptr;
  if (!first) {
    ShowNothingToPlay(why);
    return;
  }
  SetBackgroundImage(first);
}

// Mask and backing get the same square so they stay aligned. A screen 1920 high at scale 2 gives
// 1920 / 6 / 2 = 160 canvas units.
void ImageLoader::SetPieceSize(float s) {
  float side = pieceSideCanvasUnits(engine().screenHeight(), s);
  for (Element* el : {board.pieceMask, board.pieceBackground})
    if (el) el->setSize({side, side});
}

// Tries the chosen shape, then a random one from the list, then the basic shape. Null is a valid
// result and leaves the piece square. The random pick isn't written to CurrentMask, so the next
// level may draw another.
SpritePtr ImageLoader::shapeSprite() {
  const auto& masks = GameAssetLoaderStatics::masksArray;
  if (masks && !masks->empty()) {
    MaskModelPtr shape = StaticFields::CurrentMask;
    if (!shape) {
      // The first 42 shapes are the ones a player without a choice may get; a shorter list gives fewer.
      int n = std::min(kRandomShapes, static_cast<int>(masks->size()));
      shape = (*masks)[static_cast<size_t>(engine().random().rangeInt(0, n))];
    }
    // A shape without a poster falls through to the basic one, so a missing image doesn't stop the
    // level.
    if (shape && shape->poster) {
      shapeName_ = shape->title;
      return shape->poster;
    }
    logLine("board: shape \"" + (shape ? shape->title : std::string()) + "\" has no image; using the basic shape");
  }
  shapeName_ = "basicmask";
  TexturePtr basic = engine().images().assetKept(kBasicMask);
  if (!basic) {
    logLine("board: the basic shape is missing from the package; the piece is square");
    return nullptr;
  }
  return Sprite::whole(basic, "basicmask");
}

void ImageLoader::SetPieceMask() {
  board.setPieceShape(engine(), shapeSprite());
}

void ImageLoader::ShowNothingToPlay(const std::string& reason) {
  logLine("classic screen: nothing to play: " + reason);
  if (nothingToPlayReason_) nothingToPlayReason_->setText(reason);
  show(nothingToPlayPanel_, true);
  for (Element* el : levelElements_) show(el, false);
}

// Can be called again for each new picture. An empty texture is refused before anything changes,
// which also keeps zero sizes out of the ratio arithmetic.
void ImageLoader::SetBackgroundImage(const TexturePtr& texture) {
  Engine& e = engine();
  if (!texture || texture->width <= 0 || texture->height <= 0) {
    ShowNothingToPlay("The picture could not be loaded.");
    return;
  }
  // Undoes an earlier ShowNothingToPlay; the level's elements are turned back on only if the panel
  // was up.
  if (isShown(nothingToPlayPanel_)) {
    nothingToPlayPanel_->setActive(false);
    for (Element* el : levelElements_) show(el, true);
  }
  SetPieceMask();
  if (board.backgroundImage) board.backgroundImage->setPosition({0, 0, 0});

  float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
  WindowShape shape = backgroundWindowShape(e.screenWidth(), e.screenHeight(), tw, th);
  // The margin applies to the one axis where the picture is larger than the window; placeWindow
  // leaves the other at 0.
  BackgroundWindow w = placeWindow(shape, e.random().range(0, shape.freeMargin));
  marginX_ = w.marginX;
  marginY_ = w.marginY;
  windowW_ = w.width;
  windowH_ = w.height;
  fullHeight_ = w.fullHeight;
  if (Element* bg = board.backgroundImage) bg->setSprite(Sprite::cut(texture, {w.marginX, w.marginY, w.width, w.height}, 100));

  PieceImageLoader* loader = board.pieceImage ? board.pieceImage->getComponent<PieceImageLoader>() : nullptr;
  if (!loader) {
    logLine("board: no PieceImageLoader on \"ImagePiece\"; the level cannot start");
    return;
  }
  // The piece loader receives the same window the background sprite was cut from; with different
  // numbers the piece wouldn't match the picture at its true place.
  loader->SetPieceImage(texture, w.marginX, w.marginY, w.width, w.height, canvasScale, w.fullHeight);
}

}  // namespace qm
