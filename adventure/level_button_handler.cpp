// LevelButtonHandler: children in order are the background, the number label, the current-level label
// and the three stars.
#include "adventure/level_button_handler.h"

#include "adventure/season_pictures.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {
const char* lookName(LevelButtonLook l) {
  switch (l) {
    case LevelButtonLook::Passed: return "passed";
    case LevelButtonLook::Current: return "current";
    case LevelButtonLook::Locked: return "locked";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new look is left out.
  return "?";
}
// The text's one colour stands for its gradient: most of the way down, where the glyphs' weight sits.
constexpr float kGradientBlend = 0.65f;
}  // namespace

Json LevelButtonHandler::inspect() const {
  return Json{{"levelNumber", levelNumber}, {"look", lookName(look_)}, {"activeStars", activeStars_}};
}

// Finds the window that OnPressLevel() opens; it is shared by the level buttons of the screen.
void LevelButtonHandler::awake() { findElements({{&LevelImagesWindow, "LevelImagesWindow"}}); }

void LevelButtonHandler::start() { refresh(); }

// Works everything out afresh from the chosen season's stored progress and writes nothing back, so
// it can be called again whenever that progress changes. The look decides the ink, the background
// and which children are visible.
void LevelButtonHandler::refresh() {
  const std::string& n = StaticFields::currentChosenSeason;
  Prefs prefs(engine().store());
  // A season with nothing stored counts as standing at level 1.
  const int frontier = seasonFrontier(prefs.getInt(keys::seasonCurrentLevel(n), 1));
  const bool completed = prefs.getBool(keys::seasonCompleted(n));
  look_ = levelButtonLook(levelNumber, frontier, completed);
  Element& b = element();
  Element* background = b.child(0);
  Element* number = b.child(1);
  Element* current = b.child(2);
  switch (look_) {
    case LevelButtonLook::Passed:
      gradientTop = Color::rgb255(123, 234, 214, 255);
      gradientBottom = Color::rgb255(41, 127, 175, 255);
      // A passed level without a stored star count uses the level map's own default, whereas the
      // pictures window falls back to 0 for the same key.
      activeStars_ = passedLevelActiveStars(
          prefs.getInt(keys::seasonLevelStars(n, levelNumber), defaults::seasonLevelStarsLevelMapOneStar));
      break;
    case LevelButtonLook::Current:
      gradientTop = Color::rgb255(123, 234, 147, 255);
      gradientBottom = Color::rgb255(30, 137, 13, 255);
      activeStars_ = 0;
      break;
    case LevelButtonLook::Locked:
      gradientTop = Color{1, 1, 1, 1};
      gradientBottom = Color::rgb255(197, 255, 244, 255);
      activeStars_ = 0;
      break;
  }
  show(number, look_ != LevelButtonLook::Current);
  show(current, look_ == LevelButtonLook::Current);
  // For a passed level the blend comes to about (70, 164, 189), nearer the bottom colour than the
  // top.
  const Color ink = lerp(gradientTop, gradientBottom, kGradientBlend);
  for (Element* label : {number, current})
    if (label && label->text) label->text->color = ink;
  if (background) background->setColor(look_ == LevelButtonLook::Locked ? inactiveBackground : activeBackground);
  std::vector<Element*> stars;
  // Children 3 to 5 are the stars; current and locked levels hide them altogether.
  for (size_t i = 3; i < 6; ++i) {
    stars.push_back(b.child(i));
    show(stars.back(), look_ == LevelButtonLook::Passed);
  }
  showStarRow(engine(), stars, activeStars_);
}

void LevelButtonHandler::OnPressLevel() {
  Engine& e = engine();
  Prefs prefs(e.store());
  const std::string& n = StaticFields::currentChosenSeason;
  const int frontier = seasonFrontier(prefs.getInt(keys::seasonCurrentLevel(n), 1));
  // The store is read again instead of relying on look_, which may date from an earlier refresh.
  // With the frontier at 4, level 5 is refused and level 4 opens; in a completed season no level
  // is refused.
  if (frontier < levelNumber && !prefs.getBool(keys::seasonCompleted(n))) {
    vibrateRefusal(e);
    return;
  }
  vibrateLight(e);
  // Must be set before the window is shown, because the window's onEnable() reads it to choose
  // what to display.
  StaticFields::currentChosenLevel = levelNumber;
  show(LevelImagesWindow, true);
}

}  // namespace qm
