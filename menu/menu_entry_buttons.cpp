#include "menu/menu_entry_buttons.h"

#include "feedback/audio_handler.h"
#include "feedback/scene_loader.h"
#include "feedback/screen_builder.h"
#include "platform/engine.h"

namespace qm {

void addMenuEntryButtons(const ScreenBuilder& b, Element& main, float y) {
  SceneLoader* nav = &main.addChild("MenuSceneLoader").addComponent<SceneLoader>();
  Engine* engine = &b.engine;
  auto tap = [engine] {
    if (auto* audio = engine->findComponent<AudioHandler>()) audio->PlayTapMenuSound();
  };
  // Narrow enough to leave the middle of the row to the zen panel's button.
  const float w = 190, h = 110, x = b.halfW - look::kSideMargin - w / 2;
  Element& stars = b.button(main, "StarTrackButton", "button_secondary", {w, h}, {-x, y, 0}, [nav, tap] {
    tap();
    nav->GoToStarTrack();
  });
  b.image(stars, "StarTrackIcon", "star_active", {54, 54}, {-w / 2 + 40, 2, 0});
  b.label(stars, "StarTrackText", "STARS", look::kSmall, {28, 2, 0}, look::kWhite, false).setSize({w - 76, 50});
  Element& settings = b.button(main, "SettingsButton", "button_secondary", {w, h}, {x, y, 0}, [nav, tap] {
    tap();
    nav->GoToSettingsScreen();
  });
  b.label(settings, "SettingsText", "SETTINGS", look::kSmall, {0, 2, 0}, look::kWhite, false).setSize({w - 20, 50});
}

}  // namespace qm
