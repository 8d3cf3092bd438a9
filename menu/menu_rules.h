// The main menu's pure rules: what a mode button does, which season Play starts, the play buttons' sizes and captions.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace qm {

inline constexpr char kModeClassic[] = "Classic";
inline constexpr char kModeHardcore[] = "Hardcore";

// Pro mode stays locked, and its label shown, up to this adventure level.
inline constexpr int kProLockedUpToLevel = 10;
bool showsProLockedLabel(int currentAdventureLevel);

// What a press on one of the two mode buttons leads to.
enum class ModeSwitchAction {
  ShowLockedLabel,   // pro mode still locked: the label sequence instead
  Play,              // the classic button in classic mode plays
  Refuse,            // the pro button with no pro level unlocked
  SwitchToHardcore,
  OpenSelection,     // the pro button in pro mode opens the pro level list
  SwitchToClassic,
};
const char* modeSwitchActionName(ModeSwitchAction a);
ModeSwitchAction modeSwitchAction(bool lockedLabelShown, bool isZen, const std::string& currentMode,
                                  int unlockedHardcoreLevels);

// The pro level the pro play button shows: the next one to pass, never past the list's end.
int hardcoreButtonLevel(int unlockedHardcoreLevels, int completedLevels);

// Both play button backgrounds overhang the screen by 5 %, in canvas units.
Vec2 playButtonBackSize(int screenW, int screenH, float canvasScale);

// The season Play starts and its level. Season 1 always qualifies, seasons 2–6 when downloaded;
// the last qualifying season wins. A stored level below 1, or 9 (a finished season), counts as 1.
struct SeasonChoice {
  int season = 1;
  int level = 1;
  bool operator==(const SeasonChoice&) const = default;
};
inline constexpr int kMenuSeasons = 6;
SeasonChoice choosePlaySeason(const std::vector<std::string>& downloadedSeasons,
                              const std::function<int(int season)>& storedCurrentLevel);

std::string dailyModeCaption(bool isColodaDaily);
std::string adventureLevelCaption(int level);

// A downloaded pro picture is cut from its lower left corner at the button's size in canvas units
// taken as pixels; from a picture smaller than that, the largest cut of the same shape it holds,
// rather than one read past its edges.
Rect downloadedHardcoreCut(Vec2 buttonSizeCanvasUnits, float textureW, float textureH);

}  // namespace qm
