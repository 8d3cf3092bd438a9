// Every level screen hands its piece to its controller and its drag panel, and has the elements the
// level rig and the controller find by name: a missing or misspelt element fails here instead of
// silently doing nothing.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>

#include "adventure/adventure_gameplay_screen.h"
#include "adventure/adventure_menu_handler.h"
#include "adventure/adventure_piece_image_loader.h"
#include "adventure_test_support.h"
#include "board/piece_image_loader.h"
#include "board/piece_mover_drag_script.h"
#include "adventure/seasons_screen_handler.h"
#include "classic/game_screen.h"
#include "menu/main_menu_screen.h"
#include "menu/settings_screen.h"
#include "onboarding/onboarding_piece_image_loader.h"
#include "onboarding/onboarding_screen.h"
#include "pro/hardcore_piece_image_loader.h"
#include "startrack/star_track_screen.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

using namespace qm;
using namespace qm::test;

namespace {

template <class T>
const LevelRig* rigOf(Engine& e) {
  T* c = e.findComponent<T>();
  return c ? &c->rig : nullptr;
}

template <class T>
const Component* controllerOf(Engine& e) {
  return e.findComponent<T>();
}

const SceneId kEveryScreen[] = {kMainMenu,        kGameScreen,      kSettingsScreen,        kStarTrackScreen,
                                kSeasonsScreen,   kAdventureScreen, kAdventureLevelsScreen, kAdventureGameplayScreen,
                                kHardcoreGameplayScreen, kOnboardingScreen};

// The class's own name, without its namespaces.
std::string classNameOf(const Component& c) {
  int status = 0;
  char* full = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && full ? full : typeid(c).name();
  std::free(full);
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

TEST(LevelRig, EveryLevelScreenHasEveryElementItsRigNeeds) {
  struct Case {
    const char* scene;
    const LevelRig* (*rig)(Engine&);
    const Component* (*controller)(Engine&);
    bool hasHolder;  // the pro screen's shadow holds the backing itself
  };
  const Case cases[] = {
      {kGameScreen.name, rigOf<PieceImageLoader>, controllerOf<PieceImageLoader>, true},
      {kAdventureGameplayScreen.name, rigOf<AdventurePieceImageLoader>, controllerOf<AdventurePieceImageLoader>, true},
      {"HardcoreGameplayScreen", rigOf<HardcorePieceImageLoader>, controllerOf<HardcorePieceImageLoader>, false},
      {kOnboardingScreen.name, rigOf<OnboardingPieceImageLoader>, controllerOf<OnboardingPieceImageLoader>, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    TempDir dir("rig");
    Play play(dir.path());
    Engine& e = play.engine();
    ASSERT_TRUE(e.loadScene(c.scene));
    play.frames(2);
    const LevelRig* rig = c.rig(e);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->missing(), std::vector<std::string>{});
    // The mode's own elements, which its controller looks up by name when it wakes.
    EXPECT_EQ(c.controller(e)->missingElements(), std::vector<std::string>{});
    const PieceParts& p = rig->parts;
    for (Element* part : {p.piece, p.backing, p.shadow, p.rim, p.flash}) EXPECT_NE(part, nullptr);
    EXPECT_EQ(p.holder != nullptr, c.hasHolder);
    ASSERT_NE(p.piece, nullptr);
    EXPECT_EQ(p.piece->name(), "Mask");
    EXPECT_EQ(p.backing->name(), "BottomPieceBackground");
    // The drag panel moves the very elements the controller glides and fades.
    PieceMoverDragScript* drag = rig->mover();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->parts.travelling(), p.travelling());
    EXPECT_EQ(drag->parts.backing, p.backing);
  }
}

// Every controller on every screen finds each element it looks up by name when it wakes.
TEST(LevelRig, EveryScreenHasEveryElementItsControllersLookUp) {
  for (const SceneId& scene : kEveryScreen) {
    SCOPED_TRACE(scene.name);
    TempDir dir("lookups");
    // Past the first launch, or the menu hands over to the tutorial before it is looked at.
    Play play(dir.path(), 1080, 2340, 7, {}, [](Prefs& p) { p.setInt(keys::onboardingProgress, 1); });
    Engine& e = play.engine();
    ASSERT_TRUE(e.loadScene(scene.name));
    play.frames(2);
    ASSERT_EQ(e.sceneName(), scene.name);
    size_t controllers = 0;
    e.forEachLiveElement([&](Element& el) {
      for (const auto& c : el.components()) {
        ++controllers;
        EXPECT_EQ(c->missingElements(), std::vector<std::string>{}) << c->className() << " on " << el.name();
      }
    });
    EXPECT_GT(controllers, 0u);
  }
}

// The driver finds controllers by the name each one gives; that name is its class's, on every screen.
TEST(GameScenes, EveryControllerGivesItsClassName) {
  for (const SceneId& scene : kEveryScreen) {
    SCOPED_TRACE(scene.name);
    TempDir dir("names");
    Play play(dir.path(), 1080, 2340, 7, {}, [](Prefs& p) { p.setInt(keys::onboardingProgress, 1); });
    Engine& e = play.engine();
    ASSERT_TRUE(e.loadScene(scene.name));
    play.frames(2);
    e.forEachLiveElement([&](Element& el) {
      for (const auto& c : el.components()) EXPECT_EQ(c->className(), classNameOf(*c)) << "on " << el.name();
    });
  }
}

// The navigation buttons open screens by number: the game's one registration gives each its number.
TEST(GameScenes, TheNumberedScenesAreTheMenuClassicPlayAndSettings) {
  const struct {
    int number;
    const char* name;
  } cases[] = {{0, "MainMenu"}, {1, "GameScreen"}, {2, "SettingsScreen"}};
  TempDir dir("numbers");
  Play play(dir.path(), 1080, 2340, 7, {}, [](Prefs& p) { p.setInt(keys::onboardingProgress, 1); });
  Engine& e = play.engine();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(e.loadScene(c.number));
    play.frames(1);
    EXPECT_EQ(e.sceneName(), c.name);
  }
}

// The pro, adventure, tutorial and season screens hand what they build to their controller: each
// handle is the element the screen names, so the driver and the controller see the same one.
TEST(LevelRig, TheLevelScreensHandOverTheElementsTheyName) {
  using Handles = std::vector<std::pair<const Element*, const char*>>;
  struct Case {
    const char* scene;
    Handles (*handles)(Engine&);
  };
  const Case cases[] = {
      {"HardcoreGameplayScreen",
       [](Engine& e) {
         const ProLevelElements& ui = e.findComponent<HardcorePieceImageLoader>()->ui;
         return Handles{{ui.PauseWindow, "PauseWindow"},
                        {ui.CrossWindow, "CrossWindow"},
                        {ui.PieceCanvas, "PieceCanvas"},
                        {ui.countdownText, "CountdownText"},
                        {ui.timerText, "TimerText"},
                        {ui.currentTurnLabel, "CurrentTurnLabel"},
                        {ui.LevelCompletedWindow, "LevelCompletedWindow"},
                        {ui.LevelCompletedContent, "LevelCompletedContent"},
                        {ui.TimeUpText, "TimeUpText"},
                        {ui.Turn10Window, "Turn10Window"},
                        {ui.NewHardcoreUnlockedWindow, "NewHardcoreUnlockedWindow"},
                        {ui.newHardcoreImage, "NewHardcoreImage"}};
       }},
      {kAdventureGameplayScreen.name, [](Engine& e) {
         const AdventurePieceImageLoader& p = *e.findComponent<AdventurePieceImageLoader>();
         return Handles{{p.arrow, "ArrowHint"},
                        {p.PauseWindow, "PauseWindow"},
                        {p.NewHardcoreUnlockedWindow, "NewHardcoreUnlockedWindow"},
                        {p.newHardcoreImage, "newHardcoreImage"},
                        {p.NewHardcoreTitleImage, "NewHardcoreTitleImage"},
                        {p.NewHardcoreSubtitle, "NewHardcoreSubtitle"},
                        {p.newHardcoreCardEffect, "newHardcoreCardEffect"},
                        {p.newHardcoreImageEffect, "newHardcoreImageEffect"},
                        {p.CloudLoadingWindow, "CloudLoadingWindow"},
                        {p.thatsAllWindow, "thatsAllWindow"},
                        {p.whiteLabel, "whiteLabel"}};
       }},
      {kOnboardingScreen.name, [](Engine& e) {
         const OnboardingPieceImageLoader& p = *e.findComponent<OnboardingPieceImageLoader>();
         return Handles{{p.TruePositionMask, "TruePositionMask"}, {p.DarkBack, "DarkBack"},
                        {p.dots, "dots"},
                        {p.handHandler, "hand"},
                        {p.TopRightCorner, "TopRightCorner"},
                        {p.LeftBottomCorner, "LeftBottomCorner"},
                        {p.arrow, "arrow"},
                        {p.whiteLabel, "whiteLabel"}};
       }},
      {"AdventureScreen", [](Engine& e) {
         const AdventureMenuHandler& m = *e.findComponent<AdventureMenuHandler>();
         return Handles{{m.seasonStarsCountText, "seasonStarsCountText"},
                        {m.seasonTitle, "seasonTitle"},
                        {m.UnlockedLevelPanel, "UnlockedLevelPanel"},
                        {m.unlockedLevelText, "UnlockedLevelText"},
                        {m.unlockedLevelStars.at(0), "UnlockedLevelStar1"},
                        {m.unlockedLevelStars.at(1), "UnlockedLevelStar2"},
                        {m.unlockedLevelStars.at(2), "UnlockedLevelStar3"}};
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    TempDir dir("handles");
    Play play(dir.path());
    Engine& e = play.engine();
    ASSERT_TRUE(e.loadScene(c.scene));
    play.frames(2);
    for (auto [handle, name] : c.handles(e)) {
      SCOPED_TRACE(name);
      ASSERT_NE(handle, nullptr);
      EXPECT_EQ(handle, e.tryFind(name));
    }
  }
}

// Each mode plays one of its own hit sounds through the shared controller, and none with sound off.
TEST(LevelRig, EachModePlaysItsOwnHitSounds) {
  struct Case {
    const char* scene;
    std::set<std::string> sounds;
  };
  const Case cases[] = {{kGameScreen.name, {"LevelupSound"}},
                        {kAdventureGameplayScreen.name, {"LevelupSound", "ArcadeStarSound"}},
                        {"HardcoreGameplayScreen", {"ArcadeTapSound1", "ArcadeTapSound2", "ArcadeTapSound3"}},
                        {kOnboardingScreen.name, {"LevelupSound"}}};
  const bool soundWas = StaticFields::soundOn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    TempDir dir("hits");
    Play play(dir.path());
    Engine& e = play.engine();
    ASSERT_TRUE(e.loadScene(c.scene));
    play.frames(2);
    auto* level = e.findComponent<LevelController>();
    ASSERT_NE(level, nullptr);
    e.takeSounds();
    StaticFields::soundOn = false;
    level->PlayHitSound();
    EXPECT_TRUE(e.takeSounds().empty());
    StaticFields::soundOn = true;
    std::set<std::string> heard;
    for (int i = 0; i < 60; ++i) {
      level->PlayHitSound();
      for (const std::string& s : e.takeSounds()) heard.insert(s);
    }
    EXPECT_EQ(heard, c.sounds);
  }
  StaticFields::soundOn = soundWas;
}
