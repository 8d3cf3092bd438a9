// LevelImagesScreenHandler: filled each time the window opens, for the level chosen last.
#include "adventure/level_images_screen_handler.h"

#include "adventure/season_pictures.h"
#include "adventure/season_rules.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/texture.h"
#include "pro/pro_ui.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

Json LevelImagesScreenHandler::inspect() const {
  auto text = textOf;
  return Json{{"TitleText", text(TitleText)},
              {"LevelTitleText", text(LevelTitleText)},
              {"shownStars", shownStars},
              {"shownPictures", shownPictures}};
}

// Collects the parts by the names the screen builder gave them. Index order matters: images[0] is
// picture 1, and onEnable() relies on that when it loads the thumbnails.
void LevelImagesScreenHandler::awake() {
  Element& w = element();
  TitleText = w.findInChildren("LevelImagesTitleText");
  LevelTitleText = w.findInChildren("LevelTitleText");
  stars.clear();
  images.clear();
  for (int i = 1; i <= 3; ++i) stars.push_back(w.findInChildren("LevelImagesStar" + std::to_string(i)));
  for (int p = 1; p <= kSeasonPictures; ++p) images.push_back(w.findInChildren("LevelImage" + std::to_string(p)));
}

void LevelImagesScreenHandler::onEnable() {
  Engine& e = engine();
  // Season and level come from the static fields, so both must be set before the window is
  // activated.
  const std::string& n = StaticFields::currentChosenSeason;
  const int level = StaticFields::currentChosenLevel;
  setText(TitleText, "SEASON " + n);
  setText(LevelTitleText, std::to_string(level));
  Prefs prefs(e.store());
  shownStars = picturesWindowActiveStars(prefs.getInt(keys::seasonLevelStars(n, level), 0));
  showStarRow(e, stars, shownStars);
  // Starts from zero at each opening and counts only thumbnails that loaded: three found out of
  // five gives 3.
  shownPictures = 0;
  for (size_t p = 0; p < images.size(); ++p) {
    // The thumbnail goes into the frame's first child, so the frame itself stays as the rounded
    // mask around it.
    Element* frame = images[p] ? images[p]->child(0) : nullptr;
    // A missing thumbnail leaves its frame as it was.
    if (TexturePtr t = loadSeasonPicture(e, n, level, static_cast<int>(p) + 1, true)) {
      fillWithPicture(frame, t);
      ++shownPictures;
    }
  }
}

void LevelImagesScreenHandler::CloseLevelImagesScreen() {
  // Hides the handler's own element, so the next press on a level button activates it again and
  // onEnable() refills it.
  vibrateAndShow(engine(), &element(), false);
}

void LevelImagesScreenHandler::OnPressPlayLevel() {
  vibrateLight(engine());
  // Set before the screen is opened, so that the flag is already in place when the gameplay screen
  // starts. The chosen season and level stay as they are in the static fields.
  StaticFields::playSeasonLevel = true;
  openScreen(engine(), kAdventureGameplayScreen.name);
}

}  // namespace qm
