// OnboardingImageLoader: the tutorial crops its picture like a pro level, from the lower left corner.
#include "onboarding/onboarding_image_loader.h"

#include <cmath>

#include "board/prepare_ahead.h"
#include "content/level_files.h"
#include "feedback/audio_handler.h"
#include "onboarding/onboarding_piece_image_loader.h"
#include "onboarding/onboarding_rules.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "pro/pro_rules.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Sets up the tutorial screen in two phases. On waking it collects the board's elements and asks
// for a scaled copy of the step's picture; on start it sizes the background and the piece, loads
// the picture and passes it to SetBackgroundImage. That cuts the picture to the screen's aspect
// and hands the same crop to OnboardingPieceImageLoader, which starts the level. The piece must
// have its size before that hand-over, because the hole is computed from it.
void OnboardingImageLoader::awake() {
  board.find(*this);
  findElements({{&truePositionMask, "TruePositionMask"}});
  prepareShownPicture();
}

// The screen is built a frame before start() sets its picture: its copy at the size shown is made
// on the worker in between, so the first frame that shows it only cuts it.
void OnboardingImageLoader::prepareShownPicture() {
  Engine& e = engine();
  const int W = e.screenWidth(), H = e.screenHeight();
  // The size comes in canvas units, so multiplying by the scale gives screen pixels: a screen 2000
  // high needs a picture 2100 high.
  const float shownH = std::round(onboardingBackgroundSize(W, H, e.canvasScale()).y * e.canvasScale());
  // Screen pixels per picture pixel: a crop 3000 high shown at 2100 gives 0.7. An empty crop gives
  // 1 instead of dividing by zero.
  auto scale = [W, H, shownH](int w, int h) {
    Crop crop = cropToAspect(static_cast<float>(H) / W, static_cast<float>(w), static_cast<float>(h));
    return crop.height > 0 ? shownH / crop.height : 1.f;
  };
  const std::string path = onboardingPicturePath(Prefs(e.store()).getInt(keys::onboardingProgress, 0));
  // A picture already held has a known size, so its scale is computed here; otherwise the function
  // itself is passed, to be given the size later.
  if (TexturePtr held = e.images().heldAsset(path))
    e.images().prepareShownCopy(held, scale(held->width, held->height));
  else
    e.images().prepareAsset(path, scale);
}

Json OnboardingImageLoader::inspect() const {
  return Json{{"canvasScale", canvasScale}, {"picture", picture_},     {"shownWidth", shownW_},
              {"shownHeight", shownH_},     {"fullHeight", fullHeight_}};
}

template <class Fn>
void OnboardingImageLoader::forPieceShapes(Fn fn) {
  Element* named = engine().tryFind("TruePositionMask");
  for (Element* el : {board.pieceMask, truePositionMask, board.pieceBackground, board.MaskPopBack})
    if (el) fn(*el);
  // A mask found by name is included unless it is the one already in the list, so no element is
  // visited twice on its account.
  if (named && named != truePositionMask) fn(*named);
}

void OnboardingImageLoader::start() {
  Engine& e = engine();
  if (Element* a = e.tryFind("AudioHandler"))
    if (auto* audio = a->getComponent<AudioHandler>()) audio->playZenMusic(1);
  // The board canvas follows the screen's own reference width.
  canvasScale = e.canvasScale();
  if (Element* bg = board.backgroundImage) bg->setSize(onboardingBackgroundSize(e.screenWidth(), e.screenHeight(), canvasScale));

  Prefs prefs(e.store());
  int stored = prefs.getInt(keys::onboardingProgress, 0);
  int step = onboardingStep(stored);
  // The stored value itself is left as it is; only the step played falls back, so a stored 7 plays
  // step 0.
  if (step != stored) logLine("tutorial: stored step " + std::to_string(stored) + " is not a tutorial step; playing step 0");
  picture_ = onboardingPicturePath(step);
  SetPieceSize(canvasScale);
  TexturePtr texture = e.images().asset(picture_);
  // Without a picture the piece loader is never called from here, so no hole is computed and no
  // piece glides in; the next level's picture is not prepared either.
  if (!texture) {
    logLine("tutorial: picture \"" + picture_ + "\" is missing; the tutorial shows no level");
    return;
  }
  SetBackgroundImage(texture);
  // The menu the tutorial ends on shows the next level's picture on its card.
  LevelFileLocation next = locateLevelFile(kLevelAfterTutorial, e.assets(), e.appData());
  preparePictureAhead(e, next.path, next.inPackage, 1.05f);
}

void OnboardingImageLoader::SetPieceSize(float scale) {
  float side = onboardingPieceSide(engine().screenHeight(), scale);
  forPieceShapes([side](Element& el) { el.setSize({side, side}); });
}

void OnboardingImageLoader::SetPieceMask() {
  TexturePtr shape = engine().images().asset(kBasicMask);
  if (!shape) logLine("tutorial: the basic piece shape is missing; the piece is square");
  // A missing shape is passed on as a null sprite to the elements and the board alike, so that
  // they still agree.
  SpritePtr sprite = shape ? Sprite::whole(shape, "BasicMask") : nullptr;
  forPieceShapes([&sprite](Element& el) { el.setSprite(sprite); });
  board.setPieceShape(engine(), sprite);
}

void OnboardingImageLoader::SetBackgroundImage(const TexturePtr& texture) {
  Engine& e = engine();
  SetPieceMask();
  const float W = static_cast<float>(e.screenWidth()), H = static_cast<float>(e.screenHeight());
  Crop crop = cropToAspect(H / W, static_cast<float>(texture->width), static_cast<float>(texture->height));
  shownW_ = crop.width;
  shownH_ = crop.height;
  fullHeight_ = crop.fullHeight;
  // The cut starts at the picture's corner, and the zero margins passed to the piece below must
  // match it, or the piece would show other pixels than its hole.
  if (board.backgroundImage) board.backgroundImage->setSprite(Sprite::cut(texture, {0, 0, crop.width, crop.height}, 100));
  if (board.pieceImage)
    if (auto* piece = board.pieceImage->getComponent<OnboardingPieceImageLoader>())
      piece->SetPieceImage(texture, 0, 0, crop.width, crop.height, canvasScale, crop.fullHeight);
}

}  // namespace qm
