// AdventureImageLoader: the level's picture by the one level-file rule, fitted with a random crop.
#include "adventure/adventure_image_loader.h"

#include <algorithm>
#include <cstdio>

#include "adventure/adventure_piece_image_loader.h"
#include "adventure/season_level_play.h"
#include "board/board_math.h"
#include "board/prepare_ahead.h"
#include "content/level_files.h"
#include "feedback/audio_handler.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/services/platform_services.h"
#include "platform/texture.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/scenes.h"

namespace qm {

void AdventureImageLoader::awake() {
  board.find(*this);
  findElements({{&currentLevelLabel, "currentLevelLabel"}, {&nextLevelLabel, "nextLevelLabel"},
                 {&CloudLoadingLabel, "CloudLoadingHint"}, {&LoadMoreLevelsWindow, "LoadMoreLevelsWindow"}});
}

Json AdventureImageLoader::inspect() const {
  return Json{{"canvasScale", canvasScale},
              {"picture", pictureName_},
              {"marginX", marginX_},
              {"marginY", marginY_},
              {"cropWidth", cropW_},
              {"cropHeight", cropH_},
              {"loadMoreShown", isShown(LoadMoreLevelsWindow)},
              {"cloudLabelShown", isShown(CloudLoadingLabel)}};
}

void AdventureImageLoader::start() {
  Engine& e = engine();
  if (auto* audio = e.findComponent<AudioHandler>()) audio->playZenMusic(1);
  if (currentLevelLabel) currentLevelLabel->setText(levelCaption());
  if (nextLevelLabel)
    nextLevelLabel->setText(StaticFields::currentChosenLevel < 9 ? std::to_string(StaticFields::currentChosenLevel + 1)
                                                                 : std::string("!"));
  if (CloudLoadingLabel && GameAssetLoaderStatics::filesLoading) CloudLoadingLabel->setActive(true);
  canvasScale = e.canvasScale();
  const float W = static_cast<float>(e.screenWidth()), H = static_cast<float>(e.screenHeight());
  // Drawn at 1.05 times the screen, so it overhangs every edge by 2.5 %.
  if (board.backgroundImage) board.backgroundImage->setSize({(W + 0.05f * W) / canvasScale, (H + 0.05f * H) / canvasScale});
  SetPieceSize(canvasScale);
  showLevel(true);
}

void AdventureImageLoader::SetNewImage() { showLevel(false); }

std::string AdventureImageLoader::levelCaption() {
  if (SeasonLevelPlay* season = SeasonLevelPlay::active(engine()))
    return season->levelCaption() + "  " + season->pictureCaption();
  return "LEVEL " + std::to_string(StaticFields::currentZenLevel);
}

bool AdventureImageLoader::showLevel(bool isInitial) {
  Engine& e = engine();
  const int level = StaticFields::currentZenLevel;
  SeasonLevelPlay* season = SeasonLevelPlay::active(e);
  LevelFileLocation loc;
  if (season) {
    SeasonPictureFile f = season->pictureFile();
    loc = {f.path, f.inPackage};
  } else {
    loc = locateLevelFile(level, e.assets(), e.appData());
  }
  if (!loc.found()) {
    showLoadMore(season ? "adventure: " + season->pictureDescription() + " is not on the device"
                        : "adventure: level " + std::to_string(level) + " has no picture on the device (" +
                              levelFileFor(level).fileName + ")");
    return false;
  }
  // Only one level picture at a time: the last one leaves its elements before the next is decoded.
  // The one the menu's card showed is this level's, with its copy at the card's size: it stays.
  TexturePtr shownBefore = loc.inPackage ? e.images().heldAsset(loc.path) : e.images().heldAppData(loc.path);
  if (board.backgroundImage) board.backgroundImage->setSprite(nullptr);
  if (board.pieceImage) board.pieceImage->setSprite(nullptr);
  e.releaseUnusedImages();
  // Not prepared: decoded by the first frame, only the window it shows.
  TexturePtr picture = loc.inPackage ? e.images().assetWhenDrawn(loc.path) : e.images().appDataWhenDrawn(loc.path);
  if (!picture || picture->width <= 0 || picture->height <= 0) {
    showLoadMore("adventure: the picture of level " + std::to_string(level) + " (" + loc.path + ") could not be decoded");
    return false;
  }
  pictureName_ = loc.path;
  if (LoadMoreLevelsWindow) LoadMoreLevelsWindow->setActive(false);
  // Every level whose picture is set up is reported, the first one of the screen too.
  if (PlatformServices::find(e) && !season) reportLevelEvent(e, "level_start", level);
  SetBackgroundImage(picture, isInitial);
  prepareNextLevel(level + 1);
  return true;
}

// The next level's picture is decoded and scaled on a worker while this one is played; the menu's
// card shows it too.
void AdventureImageLoader::prepareNextLevel(int level) {
  Engine& e = engine();
  LevelFileLocation next = locateLevelFile(level, e.assets(), e.appData());
  preparePictureAhead(e, next.path, next.inPackage, 1.05f);
}

void AdventureImageLoader::showLoadMore(const std::string& why) {
  logLine(why);
  if (LoadMoreLevelsWindow) LoadMoreLevelsWindow->setActive(true);
}

void AdventureImageLoader::SetPieceSize(float s) {
  const float side = engine().screenHeight() / 7.f / s;
  for (Element* el : {board.pieceMask, board.pieceBackground, board.MaskPopBack, board.pieceImage})
    if (el) el->setSize({side, side});
  // The piece's dressing has its size too.
  for (const char* name : {"PieceBackgroundMask", "FlashAnim", "BottomPieceBackground", "PieceShadow", "PieceShadowSoft"})
    if (Element* el = engine().tryFind(name)) el->setSize({side, side});
}

void AdventureImageLoader::SetPieceMask() {
  TexturePtr basic = engine().images().assetKept(kBasicMask);
  if (!basic) logLine("adventure: the basic shape is missing from the package; the piece is square");
  board.setPieceShape(engine(), basic ? Sprite::whole(basic, "basicmask") : nullptr);
}

void AdventureImageLoader::SetBackgroundImage(const TexturePtr& texture, bool isInitial) {
  Engine& e = engine();
  if (!texture || texture->width <= 0 || texture->height <= 0) {
    showLoadMore("adventure: no picture to show for level " + std::to_string(StaticFields::currentZenLevel));
    return;
  }
  if (currentLevelLabel) currentLevelLabel->setText(levelCaption());
  if (board.backgroundImage) board.backgroundImage->setPosition({0, 0, 0});
  SetPieceMask();

  const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
  const float q = static_cast<float>(e.screenHeight()) / static_cast<float>(e.screenWidth());
  char line[64];
  std::snprintf(line, sizeof line, "%g %g", q, h / w);
  logTrace(line);

  WindowShape shape = backgroundWindowShape(e.screenWidth(), e.screenHeight(), w, h);
  float margin = e.random().range(0, shape.freeMargin);
  // The level PLAY opens shows the crop the menu's card grew from; the levels after it draw their own.
  const float handed = shape.fullHeight ? StaticFields::initialZenMarginX : StaticFields::initialZenMarginY;
  if (isInitial && handed >= 0 && handed <= shape.freeMargin) margin = handed;
  StaticFields::initialZenMarginX = StaticFields::initialZenMarginY = -1;
  BackgroundWindow crop = placeWindow(shape, margin);
  marginX_ = crop.marginX;
  marginY_ = crop.marginY;
  cropW_ = crop.width;
  cropH_ = crop.height;
  if (board.backgroundImage)
    board.backgroundImage->setSprite(Sprite::cut(texture, {crop.marginX, crop.marginY, crop.width, crop.height}, 100));

  auto* controller = board.pieceImage ? board.pieceImage->getComponent<AdventurePieceImageLoader>() : nullptr;
  if (!controller) {
    logLine("adventure: no AdventurePieceImageLoader on \"ImagePiece\"; the level cannot start");
    return;
  }
  controller->SetPieceImage(texture, crop.marginX, crop.marginY, crop.width, crop.height, canvasScale, false);
}

void AdventureImageLoader::OnPressLoadMore() {
  StaticFields::toMenuToLoadLevels = true;
  engine().loadScene(kMainMenu.name);
}

}  // namespace qm
