// HardcoreImageLoader: every turn reads the same picture again and cuts a new piece from it.
#include "pro/hardcore_image_loader.h"

#include "feedback/audio_handler.h"
#include "feedback/fading.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/hardcore_timer_handler.h"
#include "pro/pro_level_list.h"
#include "pro/pro_rules.h"
#include "pro/pro_ui.h"
#include "pro/pro_widgets.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Runs the picture side of a pro level: it restores the stored turn, sizes the piece, reads the
// level's picture and passes it on to HardcorePieceImageLoader. start does this for the first turn
// shown, and SetNewImage repeats it with the turn counter raised by one. Both end in
// SetBackgroundImage, which needs a texture that is not null and canvasScale already set. When the
// picture cannot be read, the turn stops before that call. The mask shapes are made once by
// makeShapes and reused on later turns.
std::string turnLabelText(int turn) { return "TURN " + std::to_string(turn) + "/10"; }

void HardcoreImageLoader::awake() {
  board.find(*this, "PieceBackgroundMask");
  findElements({{&currentTurnLabel, "CurrentTurnLabel"}, {&starsPanel, "StarsPanel"}, {&pieceShadow, "PieceShadow"},
                {&bottomBacking, "BottomPieceBackground"}});
}

Json HardcoreImageLoader::inspect() const {
  return Json{{"currentImagesSolvesNumber", currentImagesSolvesNumber},
              {"canvasScale", canvasScale},
              {"picture", pictureName_},
              {"pieceSide", board.pieceMask ? board.pieceMask->size().x : 0.f}};
}

void HardcoreImageLoader::start() {
  Engine& e = engine();
  Prefs prefs(e.store());
  const int N = StaticFields::currentHardcoreLevel;
  bool lootbox = StaticFields::isHardcoreLootboxLevel;
  int storedTurn = prefs.getInt(lootbox ? keys::lootboxLevelCurrentTurn(N) : keys::hardcoreLevelCurrentTurn(N),
                                defaults::hardcoreLevelCurrentTurn);
  int score = prefs.getInt(lootbox ? keys::lootboxLevelCurrentScore(N) : keys::hardcoreLevelCurrentScore(N),
                           defaults::hardcoreLevelCurrentScore);
  // An unusable stored turn is replaced in memory only; nothing is written back to the preferences
  // here.
  currentImagesSolvesNumber = sanitizeResumeTurn(storedTurn);
  if (currentImagesSolvesNumber != storedTurn)
    logLine("pro level " + std::to_string(N) + ": stored turn " + std::to_string(storedTurn) +
            " is not a turn of a level; starting from turn 1");
  if (auto* piece = e.findComponent<HardcorePieceImageLoader>()) piece->score = score;
  setText(currentTurnLabel, turnLabelText(currentImagesSolvesNumber));
  if (auto* a = audioOf(e)) {
    a->playArcadeMusic(1);
    a->playArcadeClockSound(1);
  }
  canvasScale = e.canvasScale();
  float W = static_cast<float>(e.screenWidth()), H = static_cast<float>(e.screenHeight());
  // Pixels divided by canvasScale give canvas units: a screen 1000 pixels wide at scale 0.5 yields
  // (1000 + 50) / 0.5 = 2100.
  if (board.backgroundImage) board.backgroundImage->setSize({(W + 0.05f * W) / canvasScale, (H + 0.05f * H) / canvasScale});
  SetPieceSize(canvasScale);
  // The previous screen's pictures go before this level's is decoded, so a run of levels keeps one;
  // the menu's card showed this one already, and it stays.
  TexturePtr shownBefore = readLevelPicture(true);
  // Before the release: the menu may have decoded the piece's shape ahead.
  makeShapes();
  // The release must not drop what this level needs, so shownBefore and the shape sprites hold
  // their textures across this call. Moving it up would cost a second decoding.
  e.releaseUnusedImages();
  TexturePtr texture = readLevelPicture();
  if (!texture) return;
  SetBackgroundImage(texture);
}

// With heldOnly it only asks for an image that is already in memory: nothing is decoded or logged,
// and pictureName_ stays as it was. The result can be null in either mode.
TexturePtr HardcoreImageLoader::readLevelPicture(bool heldOnly) {
  Engine& e = engine();
  ProLevelFile file = proLevelPicture(StaticFields::currentHardcoreLevel, StaticFields::isHardcoreLootboxLevel,
                                      StaticFields::isHardcoreTestLevel);
  std::string path = locateProLevelFile(file, e.assets(), e.appData());
  if (heldOnly) return path.empty() ? nullptr : file.inPackage() ? e.images().heldAsset(path) : e.images().heldAppData(path);
  pictureName_ = file.fileName;
  if (path.empty()) {
    logLine("pro level " + std::to_string(StaticFields::currentHardcoreLevel) + ": picture \"" + file.fileName +
            "\" not found; the level cannot start");
    return nullptr;
  }
  // Not prepared: decoded by the first frame, only the window it shows.
  TexturePtr t = file.inPackage() ? e.images().assetWhenDrawn(path) : e.images().appDataWhenDrawn(path);
  if (!t) logLine("pro level picture \"" + path + "\" could not be decoded; the level cannot start");
  return t;
}

// The factor is a divisor, so a larger one means a smaller piece: 1920 pixels with factor 4 and
// scale 1 give a side of 480. With the size option off, the factor for the turn is dropped and
// initialPieceScaleFactor applies on every turn.
void HardcoreImageLoader::SetPieceSize(float cs) {
  float factor = proPieceScaleFactor(currentImagesSolvesNumber, StaticFields::hardcoreSizeEnabled);
  if (!StaticFields::hardcoreSizeEnabled) factor = initialPieceScaleFactor;
  float side = static_cast<float>(engine().screenHeight()) / factor / cs;
  for (Element* el : {board.pieceMask, board.pieceBackground, board.MaskPopBack})
    if (el) el->setSize({side, side});
  if (board.pieceImage) board.pieceImage->setSize({side, side});
}

bool HardcoreImageLoader::makeShapes() {
  // Either outcome of the first attempt is remembered, so later turns neither build the shapes
  // again nor search for a missing file.
  if (shape_ || shapeMissing_) return shape_ != nullptr;
  TexturePtr basic = engine().images().assetKept(kBasicMask);
  if (!basic) {
    shapeMissing_ = true;  // looked for once a screen; its load has said why
    return false;
  }
  shape_ = Sprite::whole(basic, "basicmask");
  // Soft shapes under the piece: a quarter of the resolution is plenty.
  shadowShape_ = Sprite::whole(recoloured(basic, {0, 0, 0, 0.3f}, "basicmask_shadow", 4), "basicmask_shadow");
  backingShape_ = Sprite::whole(recoloured(basic, look::kGold, "basicmask_backing", 4), "basicmask_backing");
  return true;
}

void HardcoreImageLoader::SetPieceMask() {
  if (!makeShapes()) {
    logLine("pro: the basic shape is missing from the package; the piece is square");
    return;
  }
  for (Element* el : {board.pieceMask, board.pieceBackground, board.MaskPopBack})
    if (el) el->setSprite(shape_);
  if (pieceShadow) pieceShadow->setSprite(shadowShape_);
  if (bottomBacking) bottomBacking->setSprite(backingShape_);
}

void HardcoreImageLoader::SetBackgroundImage(const TexturePtr& texture) {
  Engine& e = engine();
  SetPieceMask();
  if (auto* timer = e.findComponent<HardcoreTimerHandler>()) timer->RestoreInitialLook();
  show(starsPanel, false);
  show(currentTurnLabel, true);
  float W = static_cast<float>(e.screenWidth()), H = static_cast<float>(e.screenHeight());
  // The background and the piece are both cut from this one crop, so the piece fits the place it
  // was taken from.
  Crop crop = cropToAspect(H / W, static_cast<float>(texture->width), static_cast<float>(texture->height));
  if (board.backgroundImage) board.backgroundImage->setSprite(Sprite::cut(texture, {0, 0, crop.width, crop.height}, 100));
  if (auto* piece = e.findComponent<HardcorePieceImageLoader>())
    piece->SetPieceImage(texture, 0, 0, crop.width, crop.height, canvasScale, crop.fullHeight, 0, 0);
}

void HardcoreImageLoader::SetNewImage() {
  Engine& e = engine();
  // Raised first, because the label and SetPieceSize below read the new turn. There is no upper
  // limit here; the caller has to stop after turn 10.
  currentImagesSolvesNumber += 1;
  if (currentTurnLabel) {
    currentTurnLabel->setText(turnLabelText(currentImagesSolvesNumber));
    // A fade still running would go on changing the opacity, so it is removed before the label is
    // made fully visible.
    removeFading(*currentTurnLabel);
    currentTurnLabel->setOpacity(1);
  }
  canvasScale = e.canvasScale();
  if (board.backgroundImage) board.backgroundImage->setPosition({0, 0, 0});
  if (auto* a = audioOf(e)) a->playArcadeClockSound(1);
  SetPieceSize(canvasScale);
  TexturePtr texture = readLevelPicture();
  if (!texture) return;
  SetBackgroundImage(texture);
}

}  // namespace qm
