// The main menu's pure rules.
#include "menu/menu_rules.h"

#include <algorithm>

namespace qm {

// Answers the menu's questions from arguments alone, without touching engine, store or screen;
// stored levels arrive through a callback. Level 10 still shows the lock label, level 11 no longer
// does.
bool showsProLockedLabel(int currentAdventureLevel) { return currentAdventureLevel <= kProLockedUpToLevel; }

const char* modeSwitchActionName(ModeSwitchAction a) {
  switch (a) {
    case ModeSwitchAction::ShowLockedLabel: return "ShowLockedLabel";
    case ModeSwitchAction::Play: return "Play";
    case ModeSwitchAction::Refuse: return "Refuse";
    case ModeSwitchAction::SwitchToHardcore: return "SwitchToHardcore";
    case ModeSwitchAction::OpenSelection: return "OpenSelection";
    case ModeSwitchAction::SwitchToClassic: return "SwitchToClassic";
  }
  return "?";
}

ModeSwitchAction modeSwitchAction(bool lockedLabelShown, bool isZen, const std::string& currentMode,
                                  int unlockedHardcoreLevels) {
  // Tested before the mode, so a locked pro button gives the label even in pro mode.
  if (lockedLabelShown && !isZen) return ModeSwitchAction::ShowLockedLabel;
  if (currentMode == kModeClassic) {
    if (isZen) return ModeSwitchAction::Play;
    return unlockedHardcoreLevels <= 0 ? ModeSwitchAction::Refuse : ModeSwitchAction::SwitchToHardcore;
  }
  // Any mode string other than "Classic" is treated as pro mode.
  return isZen ? ModeSwitchAction::SwitchToClassic : ModeSwitchAction::OpenSelection;
}

int hardcoreButtonLevel(int unlockedHardcoreLevels, int completedLevels) {
  // With 5 unlocked, 2 completed gives level 3 and 5 completed stays at 5; none unlocked gives 0.
  return std::min(unlockedHardcoreLevels, completedLevels + 1);
}

Vec2 playButtonBackSize(int screenW, int screenH, float canvasScale) {
  float w = static_cast<float>(screenW), h = static_cast<float>(screenH);
  // A 1080 pixel width at scale 2 gives 567 units. The scale must not be zero.
  return {(w + 0.05f * w) / canvasScale, (h + 0.05f * h) / canvasScale};
}

SeasonChoice choosePlaySeason(const std::vector<std::string>& downloadedSeasons,
                              const std::function<int(int season)>& storedCurrentLevel) {
  SeasonChoice choice;
  for (int n = 1; n <= kMenuSeasons; ++n) {
    bool qualifies = n == 1 || std::find(downloadedSeasons.begin(), downloadedSeasons.end(), std::to_string(n)) !=
                                   downloadedSeasons.end();
    if (!qualifies) continue;
    int level = storedCurrentLevel(n);
    if (level < 1 || level == 9) level = 1;
    // Later seasons overwrite earlier ones: with 2 and 4 downloaded and season 4 stored at 9, the
    // result is season 4, level 1.
    choice = {n, level};
  }
  return choice;
}

std::string dailyModeCaption(bool isColodaDaily) { return isColodaDaily ? "Daily: stack" : "Daily: chests"; }

std::string adventureLevelCaption(int level) { return "LEVEL " + std::to_string(level); }

Rect downloadedHardcoreCut(Vec2 buttonSizeCanvasUnits, float textureW, float textureH) {
  float w = std::max(buttonSizeCanvasUnits.x, 0.f), h = std::max(buttonSizeCanvasUnits.y, 0.f);
  if (w > textureW || h > textureH) {
    // The largest cut of the button's shape that the picture holds.
    float k = std::min(w > 0 ? textureW / w : 1.f, h > 0 ? textureH / h : 1.f);
    // One factor scales both sides to keep the shape: 1000 by 2000 on a 500 by 1500 picture gives
    // 0.5, so 500 by 1000.
    w *= k;
    h *= k;
  }
  return {0, 0, w, h};
}

}  // namespace qm
