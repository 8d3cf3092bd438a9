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
  // The star and the caption make one group with a gap between them, centred in the button.
  Element& group = b.node(stars, "StarTrackGroup", {w - 24, 50}, {0, 2, 0});
  b.image(group, "StarTrackIcon", "star_active", {44, 44});
  b.label(group, "StarTrackText", "STARS", look::kSmall, {}, look::kWhite, false).setSize({112, 50});
  group.addComponent<ui::CentredRow>(8);
  Element& settings = b.button(main, "SettingsButton", "button_secondary", {w, h}, {x, y, 0}, [nav, tap] {
    tap();
    nav->GoToSettingsScreen();
  });
  b.label(settings, "SettingsText", "SETTINGS", look::kSmall, {0, 2, 0}, look::kWhite, false).setSize({w - 20, 50});
}

}  // namespace qm
