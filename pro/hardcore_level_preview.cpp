// HardcoreLevelPreview: a locked cell only refuses; an open one starts its level.
#include "pro/hardcore_level_preview.h"

#include "board/board_math.h"
#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "pro/hardcore_select_level_handler.h"
#include "pro/pro_level_list.h"
#include "pro/pro_ui.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

// Fills one cell of the pro level grid and starts its level on a press. awake finds the labels and
// stars and hooks up the click; SetupImage then derives the level from its file name, reads its
// best score and stars from the store and works out the lock. OnPressLevel relies on what
// SetupImage left behind: the visible lock labels decide whether to refuse, and the number, loot
// box flag and position go into StaticFields before the gameplay screen opens.
const char* cellLockName(CellLock lock) {
  switch (lock) {
    case CellLock::Open: return "open";
    case CellLock::NextToUnlock: return "next";
    case CellLock::Padlocked: return "padlock";
  }
  return "?";
}

void HardcoreLevelPreview::awake() {
  Element& root = element();
  findElements({{&highscoreText, "CellHighscoreText"}, {&leftStar, "CellLeftStar"}, {&middleStar, "CellMiddleStar"},
                 {&rightStar, "CellRightStar"}, {&LevelLockedLabel, "LevelLockedLabel"},
                 {&LevelLockedLabelLock, "LevelLockedLabelLock"}, {&ScoreLabel, "ScoreLabel"}}, &root);
  // A sprite that is already set is kept. If the package has no picture either, it stays null and
  // SetupImage leaves the star's sprite as it was.
  if (!ActiveStarSprite)
    if (TexturePtr t = engine().images().asset("UI/star_active")) ActiveStarSprite = Sprite::whole(t, "star_active");
  if (!InactiveStarSprite)
    if (TexturePtr t = engine().images().asset("UI/star_inactive")) InactiveStarSprite = Sprite::whole(t, "star_inactive");
  root.onClick = [this] { OnPressLevel(); };
}

Json HardcoreLevelPreview::inspect() const {
  return Json{{"levelNumber", levelNumber}, {"levelNumberInList", levelNumberInList}, {"isLootbox", isLootbox},
              {"lock", cellLockName(lock_)},  {"best", best_},                         {"stars", stars_},
              {"file", fileName_}};
}

void HardcoreLevelPreview::SetupImage(const TexturePtr& texture, float cellSize_x, float cellSize_y,
                                      const std::string& levelFilename, int imageObjectIndex) {
  Engine& e = engine();
  fileName_ = levelFilename;
  // The index counts from zero and the position from one: index 4 is stored as 5, which
  // nextProLevel can use directly as the index of the following level.
  levelNumberInList = imageObjectIndex + 1;
  ProListEntry entry = parseProListEntry(levelFilename);
  levelNumber = entry.number;
  isLootbox = entry.isLootbox;
  Prefs prefs(e.store());
  // Loot box and ordinary levels have separate keys, so two levels with the same number keep their
  // own scores and stars.
  best_ = prefs.getInt(isLootbox ? keys::lootboxHighscoreLevel(levelNumber) : keys::hardcoreHighscoreLevel(levelNumber), 0);
  stars_ = prefs.getInt(isLootbox ? keys::lootboxStarsCountLevel(levelNumber) : keys::hardcoreStarsCountLevel(levelNumber), 0);
  setText(highscoreText, FormatTotalScore(best_));
  lock_ = cellLock(imageObjectIndex, prefs.getInt(keys::completedLevelsCount, 0));
  bool open = lock_ == CellLock::Open;
  show(LevelLockedLabel, lock_ == CellLock::NextToUnlock);
  show(LevelLockedLabelLock, lock_ == CellLock::Padlocked);
  show(ScoreLabel, open);
  Element* starElements[3] = {leftStar, middleStar, rightStar};
  // With two stars stored, the first two elements get the active sprite and the third the inactive
  // one. A locked cell hides all three.
  for (int i = 0; i < 3; ++i) {
    Element* s = starElements[i];
    if (!s) continue;
    s->setActive(open);
    SpritePtr look = i < stars_ ? ActiveStarSprite : InactiveStarSprite;
    if (look) s->setSprite(look);
  }
  if (Element* thumb = element().child(0); thumb && texture) {
    // The aspect is height over width: a cell of 200 by 300 asks for 1.5. A zero width falls back
    // to a square instead of dividing by zero.
    float a = cellSize_x > 0 ? cellSize_y / cellSize_x : 1;
    Crop c = cropToAspect(a, static_cast<float>(texture->width), static_cast<float>(texture->height));
    thumb->setSprite(Sprite::cut(texture, {0, 0, c.width, c.height}, 100));
    thumb->setSize({cellSize_x, cellSize_y});
  }
}

void HardcoreLevelPreview::OnPressLevel() {
  Engine& e = engine();
  // A press that scrolled the grid must not also open the level under the finger.
  if (auto* grid = e.findComponent<HardcoreSelectLevelHandler>(); grid && grid->scrolledThisPress()) return;
  if (shown(LevelLockedLabel) || shown(LevelLockedLabelLock)) {
    vibrateRefusal(e);
    return;
  }
  if (auto* events = EventLogger::find(e)) events->LogEnterProLevel();
  // The gameplay code takes its level from these statics, so all four must be set before the
  // screen opens.
  StaticFields::currentHardcoreLevel = levelNumber;
  StaticFields::isHardcoreLootboxLevel = isLootbox;
  StaticFields::isHardcoreTestLevel = false;
  StaticFields::imageNumberInList = levelNumberInList;
  vibrateLight(e);
  if (auto* a = audioOf(e)) a->PlayEnterArcadeound();
  openScreen(e, kHardcoreGameplayScreen.name);
}

}  // namespace qm
