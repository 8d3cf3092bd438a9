// PieceImageLoader, progress and unlocks: the total score, the legendary progress and its window,
// the shape progress every 20 well-done levels, and the favourite button.
#include <algorithm>

#include "board/board_math.h"
#include "board/legendary_picture.h"
#include "board/level_ui.h"
#include "board/piece_image_loader.h"
#include "board/progress_rules.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

using namespace levelui;

namespace {

// Turns a finished level into lasting progress and shows it on the bars and in the unlock windows.
// scoreUpdate and shapeProgressUpdate write StaticFields and the stored preferences first and
// animate afterwards, so an animation that is cut short loses no progress. Unlocked pictures wait
// in unlockedLegendaries, and the window's sequence stays suspended until a hide handler lowers
// its flag. Favourites are kept per picture title, with a separate count that must change together
// with them.
Sequence fadeWindowIn(Element* window) {
  window->setActive(true);
  co_await fade(0, 1, 0.5f, [window](float t) { window->setOpacity(t); });
}

}  // namespace

bool PieceImageLoader::allLegendariesUnlocked() const {
  // An empty list counts as fully unlocked, since 0 >= 0 holds.
  return StaticFields::legendaryCount >= static_cast<int>(GameAssetLoaderStatics::legendaryArray.size());
}

int PieceImageLoader::totalShapes() const {
  // While no shape list is loaded the empty fallback makes this 0.
  return static_cast<int>(GameAssetLoaderStatics::masksArray.value_or(MaskList{}).size());
}

void PieceImageLoader::showProgressBar(Element* bar, bool all) {
  if (!bar) return;
  // With nothing left to unlock, the bar and the present icon are made transparent instead of
  // showing progress towards nothing.
  if (all) {
    bar->setSliderValue(1);
    bar->setOpacity(0);
    if (presentIcon) presentIcon->setOpacity(0);
  } else {
    // The casts keep this from being a whole-number division: 2500 of 10000 gives 0.25, not 0.
    bar->setSliderValue(static_cast<float>(StaticFields::progressScore) / static_cast<float>(getPresentNeededScore()));
  }
}

// The stored count doubles as the index of the next picture: with 2 of 5 unlocked it takes all[2]
// and stores 3.
void PieceImageLoader::UnlockNewLegendary() {
  Engine& e = engine();
  Prefs prefs(e.store());
  const int k = prefs.getInt(keys::legendaryCount, 0);
  const auto& all = GameAssetLoaderStatics::legendaryArray;
  // Covers an empty list, a finished one and a stored count that does not fit the list.
  if (k < 0 || k >= static_cast<int>(all.size())) return;
  if (k + 1 == static_cast<int>(all.size())) show(AllUnlockedLabel, true);
  // Stored before the entry is looked at, so an empty entry is still used up and the next unlock
  // moves on to the one after it.
  prefs.setInt(keys::legendaryCount, k + 1);
  prefs.save();
  StaticFields::legendaryCount = k + 1;
  const ImageModelPtr& picture = all[static_cast<size_t>(k)];
  if (!picture) return;
  // The poster is loaded on the first unlock and kept on the model. If that fails the picture
  // still joins the queue, and showLegendary then leaves the image on the panel unchanged.
  if (!picture->poster) picture->poster = e.images().asset(picture->fullPathOrUrl);
  if (!picture->poster) logLine("legendary: no picture \"" + picture->fullPathOrUrl + "\" in the package");
  unlockedLegendaries.push_back(picture);
}

// The level's score joins the totals and the legendary progress at once; the labels then climb to
// them: in fast mode over one second on the small bar over the board, on the well-done panel over
// one and a half on its own labels.
Sequence PieceImageLoader::scoreUpdate(bool fast) {
  Engine& e = engine();
  // Taken before the unlock below, so the level that earns the last picture still gets its
  // climbing bar and its window.
  const bool all = allLegendariesUnlocked();
  Element* label = fast ? interfaceTotalScore : totalScoreText;
  Element* bar = fast ? fastPlayProgressBar : progressSlider;
  const int score = static_cast<int>(GetScoreValueInt());
  const int old = StaticFields::progressScore, oldTotal = StaticFields::totalScore;
  // The progress as if no threshold existed. It may pass the threshold, which is how the climb
  // below can reach a full bar although the stored progress comes from the step.
  const long long newer = static_cast<long long>(old) + std::max(0, score);
  const int newTotal =
      static_cast<int>(std::min<long long>(static_cast<long long>(oldTotal) + std::max(0, score), 2'000'000'000));
  if (fast) {
    if (all) setSlider(bar, 1);
    setText(label, FormatTotalScore(oldTotal));
    // Shown while they climb; the continuation hides them again.
    show(label, true);
    show(bar, true);
  }
  // Read before the unlock changes the legendary count, so the climb is measured against the
  // threshold that applied during the level.
  const int need = getPresentNeededScore();
  LegendaryStep step = legendaryStep(old, score, StaticFields::legendaryCount);
  if (step.reachedThreshold) UnlockNewLegendary();
  StaticFields::totalScore = newTotal;
  StaticFields::progressScore = step.progress;
  Prefs prefs(e.store());
  prefs.setInt(keys::totalScore, newTotal);
  prefs.setInt(keys::scoreProgress, step.progress);
  prefs.save();

  const float durationSec = fast ? 1.f : 1.5f;
  // The count climbs until it is done or until the bar fills with a legendary picture to show.
  bool filled = false;
  auto climb = [&](float u) {
    // With 9800 before, a score of 400 and 10000 needed, u = 0.5 gives 10000: the bar is full, and
    // with a picture in the queue the climb ends there.
    const double shown = old + (static_cast<double>(newer) - old) * u;
    setText(label, FormatTotalScore(static_cast<int>(oldTotal + (newTotal - oldTotal) * u)));
    const float fraction = all ? 1.f : static_cast<float>(shown / need);
    if (!all || !fast) setSlider(bar, std::min(fraction, 1.f));
    // Without a picture to show a full bar does not end the climb, so the label still runs up to
    // the new total.
    filled = fraction >= 1 && !all && !unlockedLegendaries.empty();
    return !filled;
  };
  Sequence climbing = fadeWhile(0, 1, durationSec, climb, {.fromThisFrame = true});
  co_await climbing;
  if (!filled) co_return;
  setSlider(bar, 1);
  if (StaticFields::soundOn && rig.sound) rig.sound->playOneShot(newLevelSound);
  co_await legendaryWindow();
  // The climb broke off when the bar filled, so the panel's label stands below the real total
  // until this line.
  if (!fast) setText(label, FormatTotalScore(newTotal));
  // Asks again whether all are unlocked, because the answer may have changed with this level, and
  // shows the progress left after the threshold.
  showProgressBar(bar, allLegendariesUnlocked());
  canGoNext = true;
}

Sequence PieceImageLoader::shapeProgressUpdate() {
  Engine& e = engine();
  Prefs prefs(e.store());
  const int total = totalShapes();
  const int offered = offeredShapeCount(StaticFields::availableMasksNumber, prefs.getInt(keys::unlockedMasksNumber, 0), total);
  ShapeStep step = shapeStep(StaticFields::currentMaskProgress, offered, total);
  // Nothing is stored and no bar moves when the step reports no movement.
  if (!step.moved) co_return;
  // Kept because the shared value is overwritten before the animation, which still has to start
  // from the old one.
  const int old = StaticFields::currentMaskProgress;
  const int next = old + 1;
  if (step.unlocksShape) UnlockNewMask();
  StaticFields::currentMaskProgress = step.progress;
  prefs.setInt(keys::currentMaskProgress, step.progress);
  prefs.save();

  // The bar climbs by one step over 1.5 s; once it is full the rest of the climb is not shown.
  bool full = false;
  auto climb = [this, old, next, &full](float u) {
    // With 20 levels per shape, the level after 19 moves the bar from 0.95 to 1, which marks it
    // full.
    const float v = lerp(static_cast<float>(old), static_cast<float>(next), u) / kLevelsPerShape;
    setSlider(maskProgressSlider, std::min(v, 1.f));
    full = v >= 1;
    return !full;
  };
  Sequence climbing = fadeWhile(0, 1, 1.5f, climb, {.fromThisFrame = true});
  co_await climbing;
  if (!full) co_return;
  setSlider(maskProgressSlider, 1);
  if (!step.unlocksShape || !newMaskWindow) co_return;
  newMaskWindow->setActive(true);
  if (StaticFields::soundOn && rig.sound) rig.sound->playOneShot(newMaskSound);
  isMaskWindowOpened = true;
  Element* window = newMaskWindow;
  co_await fade(0, 1, 0.5f, [window](float a) { window->setOpacity(a); });
  // The bar is emptied only after HideNewMaskWindow lowers the flag, so it stays full behind the
  // open window.
  co_await until([this] { return !isMaskWindowOpened; });
  setSlider(maskProgressSlider, 0);
}

void PieceImageLoader::UnlockNewMask() {
  Engine& e = engine();
  Prefs prefs(e.store());
  // Counts below 1 are treated as 1, so a stored 0 and a stored 1 both become 2, while 4 becomes
  // 5.
  StaticFields::availableMasksNumber = std::max(1, StaticFields::availableMasksNumber) + 1;
  prefs.setInt(keys::availableMasksNumber, StaticFields::availableMasksNumber);
  prefs.save();
  // The new shape is the last one the grids now offer.
  const MaskList all = GameAssetLoaderStatics::masksArray.value_or(MaskList{});
  const int offered = offeredShapeCount(StaticFields::availableMasksNumber, prefs.getInt(keys::unlockedMasksNumber, 0),
                                        static_cast<int>(all.size()));
  // offered is a count, so the newest shape has the index one below it; with 3 offered it is
  // all[2].
  if (newMaskImage && offered > 0 && all[static_cast<size_t>(offered - 1)])
    newMaskImage->setSprite(all[static_cast<size_t>(offered - 1)]->poster);
}

void PieceImageLoader::HideNewMaskWindow() {
  vibrateLight(engine());
  if (newMaskWindow) {
    // The next opening activates the window before its fade starts, so it has to be left
    // transparent.
    newMaskWindow->setOpacity(0);
    newMaskWindow->setActive(false);
  }
  isMaskWindowOpened = false;
}

void PieceImageLoader::showLegendary(const ImageModelPtr& picture) {
  if (!picture) return;
  if (newLegendaryImage && picture->poster) {
    Vec2 panel = newLegendaryPanel ? newLegendaryPanel->size() : newLegendaryImage->size();
    const auto& t = picture->poster;
    newLegendaryImage->setSprite(
        Sprite::cut(t, legendaryCutRect(panel, static_cast<float>(t->width), static_cast<float>(t->height))));
  }
  // Each picture shown replaces the one before it here, so after several unlocks the last one
  // shown remains.
  StaticFields::ImageToPlayNext = picture;
  StaticFields::TextureToPlayNext = picture->poster;
  // Copied because picture can refer to the front element of the very vector that is changed next.
  const std::string shown = picture->title;
  std::erase_if(unlockedLegendaries, [&](const ImageModelPtr& p) { return p && shown.find(p->title) != std::string::npos; });
}

// Needs a non-empty queue, as it reads front(). scoreUpdate calls it only after the climb has
// found a picture there.
Sequence PieceImageLoader::legendaryWindow() {
  isLegendaryWindowOpened = true;
  // Without a window no button could lower the flag, so the sequence returns at once and
  // scoreUpdate goes on.
  if (!newLegendaryWindow) {
    isLegendaryWindowOpened = false;
    co_return;
  }
  showLegendary(unlockedLegendaries.front());
  co_await fadeWindowIn(newLegendaryWindow);
  co_await until([this] { return !isLegendaryWindowOpened; });
}

void PieceImageLoader::HideNewLegendaryWindow() {
  vibrateLight(engine());
  // Each press brings up the next waiting picture. With two unlocked, the first press swaps to the
  // second picture and the second press closes the window.
  if (!unlockedLegendaries.empty()) {
    showLegendary(unlockedLegendaries.front());
    return;
  }
  if (newLegendaryWindow) {
    newLegendaryWindow->setOpacity(0);
    newLegendaryWindow->setActive(false);
  }
  // The notification prompt is a phone's; this build asks for nothing here.
  adShowing = false;
  // Lets legendaryWindow finish, after which scoreUpdate resets the bar and sets canGoNext.
  isLegendaryWindowOpened = false;
}

void PieceImageLoader::HideConfirmPushWindow() {
  vibrateAndShow(engine(), ConfirmPushWindow, false);
  adShowing = false;
  isLegendaryWindowOpened = false;
}

// False without a current picture and for a title that has never been stored.
bool PieceImageLoader::GetIsFavorite() const {
  const ImageModelPtr& image = StaticFields::currentImage;
  return image && Prefs(engine().store()).getInt(keys::isFavorite(image->title), 0) == 1;
}

// Switches the state both ways. Each branch changes the look, the mark of this title and the
// count; the count is written and everything saved once, after the branches.
void PieceImageLoader::OnAddToFavoritePress() {
  Engine& e = engine();
  const ImageModelPtr& image = StaticFields::currentImage;
  if (!image) return;
  vibrateLight(e);
  Prefs prefs(e.store());
  if (GetIsFavorite()) {
    if (favoriteButtonDarken) favoriteButtonDarken->setColor(Color::hex("#E3E3E3"));
    setText(favoriteText, "Add to favorites");
    if (favoriteText && favoriteText->text) favoriteText->text->color = {0, 0, 0, 1};
    if (favoriteButtonBack) favoriteButtonBack->setSprite(nullptr);
    // Works from the stored count, not from StaticFields, and never falls below 0.
    StaticFields::favoritesCount = std::max(0, prefs.getInt(keys::favoritesCount, defaults::favoritesCountWhenRemoving) - 1);
    prefs.setInt(keys::isFavorite(image->title), 0);
    show(interfaceAddToFavorite, true);
    show(interfaceAddedToFavorite, false);
  } else {
    if (favoriteButtonDarken) favoriteButtonDarken->setColor(Color::hex("#00000050"));
    setText(favoriteText, "Added to favorites");
    if (favoriteText && favoriteText->text) favoriteText->text->color = {1, 1, 1, 1};
    if (favoriteButtonBack) favoriteButtonBack->setSprite(favoriteSprite);
    StaticFields::favoritesCount = prefs.getInt(keys::favoritesCount, defaults::favoritesCount) + 1;
    prefs.setInt(keys::isFavorite(image->title), 1);
    show(interfaceAddToFavorite, false);
    show(interfaceAddedToFavorite, true);
  }
  prefs.setInt(keys::favoritesCount, StaticFields::favoritesCount);
  prefs.save();
}

}  // namespace qm
