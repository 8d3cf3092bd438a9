// The switch rule and the pause windows' switch panel: what a press stores, shows, sounds and stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "feedback/audio_handler.h"
#include "feedback/pause_screen_handler.h"
#include "feedback/player_switches.h"
#include "feedback/screen_builder.h"
#include "feedback/switch_panel.h"
#include "feedback/vibro_handler.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/board/test_support.h"

namespace qm {
namespace {

using testing::EngineWithStore;

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

struct SwitchPanelTest : ::testing::Test {
  EngineWithStore env{QM_ASSETS_SMALL};
  Engine& e = *env.engine;
  PauseScreenHandler* panel = nullptr;
  AudioHandler* audio = nullptr;
  Element* window = nullptr;

  // A screen with its music, and a pause window holding the panel, hidden until `openPause`.
  void open(SwitchPanelOptions options = {}) {
    e.registerScene({"Test", 9, [options](Element& r) {
                       r.addChild("VibroHandler").addComponent<VibroHandler>();
                       r.addChild("AudioHandler").addComponent<AudioHandler>();
                       ScreenBuilder b(*r.engine());
                       Element& card = b.cardWindow(r, "PauseWindow", 900);
                       addSwitchPanel(b, card, {}, 800, options);
                     }});
    e.loadScene("Test");
    env.frames(1);
    window = &e.find("PauseWindow");
    panel = e.findComponent<PauseScreenHandler>();
    audio = e.findComponent<AudioHandler>();
  }
  void openPause() {
    window->setActive(true);
    env.frames(1);
  }
  bool shownOn(const std::string& name) {
    return e.find(name).sprite() == panel->switchLook.on && panel->switchLook.on;
  }
};

// For each switch: what the store held, what the toggle shows, and what one press leaves behind.
TEST_F(SwitchPanelTest, EachPressStoresMirrorsAndShowsTheFlippedValue) {
  struct Case {
    PlayerSwitch which;
    const char* toggle;
    std::optional<int> stored;  // nullopt: the key is missing
    bool shownBefore, after;
  };
  const Case cases[] = {
      {PlayerSwitch::Sound, "SoundButtonSwitch", std::nullopt, true, false},
      {PlayerSwitch::Sound, "SoundButtonSwitch", 2, false, true},  // another tool's 2 reads as off
      {PlayerSwitch::Vibration, "VibrateButtonSwitch", 1, true, false},
      {PlayerSwitch::Vibration, "VibrateButtonSwitch", 0, false, true},
      {PlayerSwitch::Parallax, "ParallaxButtonSwitch", std::nullopt, true, false},
      {PlayerSwitch::Parallax, "ParallaxButtonSwitch", 0, false, true},
      {PlayerSwitch::ArrowHint, "ArrowHintButtonSwitch", 1, true, false},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.toggle) + " stored " + (c.stored ? std::to_string(*c.stored) : "none"));
    const char* key = playerSwitchKey(c.which);
    if (c.stored) env.prefs->setInt(key, *c.stored);
    else env.prefs->deleteKey(key);
    window->setActive(false);
    openPause();
    EXPECT_EQ(shownOn(c.toggle), c.shownBefore);
    e.find(c.toggle).onClick();
    EXPECT_EQ(env.store->getInt(key, -1), c.after ? 1 : 0);
    EXPECT_EQ(playerSwitchMirror(c.which), c.after);
    EXPECT_EQ(shownOn(c.toggle), c.after);
  }
}

TEST_F(SwitchPanelTest, SoundAndVibrationJudgeThePressFeedbackByTheStateBeforeIt) {
  open();
  openPause();
  e.takeSounds();
  e.find("SoundButtonSwitch").onClick();  // off: its own tap still sounds
  EXPECT_TRUE(has(e.takeSounds(), "CommonTapSound"));
  e.find("SoundButtonSwitch").onClick();  // on: the mirror was off when the tap was asked for
  EXPECT_FALSE(has(e.takeSounds(), "CommonTapSound"));

  e.takeVibrations();
  e.find("VibrateButtonSwitch").onClick();  // off: still vibrates for this press
  EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"light"});
  e.find("VibrateButtonSwitch").onClick();  // on: silent for this press
  EXPECT_TRUE(e.takeVibrations().empty());
  e.find("ParallaxButtonSwitch").onClick();  // and vibrates again from the next press on
  EXPECT_EQ(e.takeVibrations(), std::vector<std::string>{"light"});
}

TEST_F(SwitchPanelTest, SoundOffStopsTheMusicAtOnceAndOnResumesIt) {
  open();
  audio->playZenMusic();
  ASSERT_TRUE(audio->musicSource->isPlaying());
  openPause();
  e.find("SoundButtonSwitch").onClick();
  EXPECT_FALSE(audio->musicSource->isPlaying());
  e.find("SoundButtonSwitch").onClick();
  EXPECT_TRUE(audio->musicSource->isPlaying());
  EXPECT_EQ(audio->musicSource->clip(), "ZenModeMusic");
}

// Stands in for the classic level controller, which the music rule looks for by its class name.
struct ClassicScreenMark : Component {
  const char* className() const override { return "PieceImageLoader"; }
};

TEST_F(SwitchPanelTest, MusicThatNeverStartedStartsAsTheScreensOwnWhenSoundComesOn) {
  StaticFields::soundOn = false;
  env.prefs->setBool(keys::soundOn, false);
  open();
  e.sceneRoot()->addChild("Piece").addComponent<ClassicScreenMark>();
  audio->playZenMusic();  // the screen opened silent: no clip was set
  ASSERT_EQ(audio->musicSource->clip(), "");
  openPause();
  e.find("SoundButtonSwitch").onClick();
  EXPECT_TRUE(audio->musicSource->isPlaying());
  EXPECT_EQ(audio->musicSource->clip(), "ZenModeMusic");
}

TEST_F(SwitchPanelTest, TheProClockPausesWithTheSoundAndAStoppedClockStaysStopped) {
  open({.arrowHint = false, .clock = true});
  EXPECT_EQ(e.tryFind("ArrowHintButtonSwitch"), nullptr);
  audio->playArcadeMusic();
  audio->playArcadeClockSound();
  openPause();
  e.find("SoundButtonSwitch").onClick();
  EXPECT_FALSE(audio->arcadeClockSource->isPlaying());
  e.find("SoundButtonSwitch").onClick();
  EXPECT_TRUE(audio->arcadeClockSource->isPlaying());

  audio->stopArcadeClockSound();  // the countdown ended
  e.find("SoundButtonSwitch").onClick();
  e.find("SoundButtonSwitch").onClick();
  EXPECT_FALSE(audio->arcadeClockSource->isPlaying());
}

TEST_F(SwitchPanelTest, ASwitchFlippedElsewhereShowsWhenTheWindowOpens) {
  open();
  openPause();
  EXPECT_TRUE(shownOn("ParallaxButtonSwitch"));
  window->setActive(false);
  setPlayerSwitch(e, PlayerSwitch::Parallax, false, {});
  openPause();
  EXPECT_FALSE(shownOn("ParallaxButtonSwitch"));
  EXPECT_FALSE(StaticFields::parallaxOn);
}

}  // namespace
}  // namespace qm
