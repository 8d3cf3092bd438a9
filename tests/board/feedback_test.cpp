// Sounds, vibration and navigation obey their switches; the interface effects keep their timing.
#include <gtest/gtest.h>

#include <ctime>

#include "board/board_math.h"
#include "board/hand_handler.h"
#include "board/time_tracker.h"
#include "feedback/audio_handler.h"
#include "feedback/camera_shake.h"
#include "feedback/fade_in_on_enable.h"
#include "feedback/fading.h"
#include "feedback/fix_scale.h"
#include "feedback/level_progress_bar.h"
#include "feedback/scene_loader.h"
#include "feedback/slider_fill.h"
#include "feedback/spring_button.h"
#include "feedback/vibro_handler.h"
#include "feedback/window_confetti.h"
#include "state/store_keys.h"
#include "test_support.h"

using namespace qm;
using namespace qm::testing;

namespace {

// Gives each test a headless engine with its own store and an empty scene to hang elements on,
// then drives components by calling their methods and stepping simulated time. Effects are read
// back from element state such as opacity, scale and fill, or from the engine's lists of sounds
// and vibrations, which are emptied when taken. Switches and choices live in static fields, shared
// by all components. Loading another scene replaces the root, so a test that navigates must ask
// for the new one.
struct FeedbackFixture : ::testing::Test {
  EngineWithStore env{scratchDir("assets")};
  Engine& e = *env.engine;
  Element* root = nullptr;
  void SetUp() override {
    // Both screens add their own handler, so going from one to the other produces the duplicate
    // that the vibration test needs.
    e.registerScene({"MainMenu", 0, [](Element& r) { r.addChild("VibroHandler").addComponent<VibroHandler>(); }});
    e.registerScene({"GameScreen", 1, [](Element& r) { r.addChild("VibroHandler").addComponent<VibroHandler>(); }});
    e.registerScene({"Settings", 2, [](Element&) {}});
    e.registerScene({"Vibro", 3, [](Element&) {}});
    e.registerScene({"Test", 9, [](Element&) {}});
    e.loadScene("Test");
    root = e.sceneRoot();
  }
};

}  // namespace

TEST_F(FeedbackFixture, SoundOffSilencesEveryPlayButTheStopsStillStop) {
  auto& audio = root->addChild("AudioHandler").addComponent<AudioHandler>();
  auto playAll = [&] {
    audio.PlaySound("CommonTapSound", 1);
    audio.PlayTapMenuSound();
    audio.PlayZenTapSound();
    audio.PlayArcadeTapSound();
    audio.PlayLevelupSound();
    audio.PlayDropboxSound();
    audio.PlayEnterArcadeound();
    audio.PlayEnterZenSound();
    audio.PlayArcadeStarSound();
    audio.PlayTimeOutSound();
    audio.PlayDropFadeSound();
    audio.PlayDropComeSound();
    audio.PlayDropPickSound("DropPickSound");
    audio.playMenuMusic();
    audio.playArcadeClockSound();
    audio.playZenMusic();
  };
  playAll();
  auto on = e.takeSounds();
  // One entry for each of the sixteen calls above, music and clock included. Taking the list also
  // empties it, so the check after the switch sees new entries only.
  EXPECT_EQ(on.size(), 16u);
  EXPECT_EQ(on.back(), "ZenModeMusic");
  EXPECT_TRUE(audio.musicSource->isPlaying());
  EXPECT_TRUE(audio.arcadeClockSource->isPlaying());

  StaticFields::soundOn = false;
  playAll();
  EXPECT_TRUE(e.takeSounds().empty());
  EXPECT_TRUE(audio.musicSource->isPlaying()) << "music already playing goes on until its switch handler pauses it";
  // The menu and Zen music play through the same source, so this stop ends the Zen music started
  // last.
  audio.StopHardcoreMusic();
  audio.stopArcadeClockSound();
  EXPECT_FALSE(audio.musicSource->isPlaying());
  EXPECT_FALSE(audio.arcadeClockSource->isPlaying());
}

TEST_F(FeedbackFixture, VibrationObeysItsSwitchAndOneHandlerSurvivesScreens) {
  e.loadScene("MainMenu");
  auto* v = VibroHandler::find(e);
  ASSERT_TRUE(v);
  v->OnVibrationPeekPress();
  v->OnVibrationPopPress();
  v->OnVibrationNopePress();
  v->OnVibrationPress();
  // The list keeps the order of the calls, so this also pins which method gives which kind of
  // vibration.
  EXPECT_EQ(e.takeVibrations(), (std::vector<std::string>{"light", "pop", "refusal", "long"}));
  StaticFields::vibrateOn = false;
  v->OnVibrationPeekPress();
  v->OnVibrationPress();
  EXPECT_TRUE(e.takeVibrations().empty());
  // The switch is static and outlives the scene change below, so it is put back first.
  StaticFields::vibrateOn = true;

  e.loadScene("GameScreen");
  // The second handler is given a frame to go away before the live elements are counted.
  env.frames(1);
  int alive = 0;
  e.forEachLiveElement([&](Element& el) { alive += el.getComponent<VibroHandler>() ? 1 : 0; });
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(VibroHandler::find(e), v) << "the first one stays";
}

TEST_F(FeedbackFixture, SceneLoaderNavigatesByNumberAndSetsTheChoices) {
  auto& nav = root->addChild("SceneLoader").addComponent<SceneLoader>();
  auto& audio = root->addChild("AudioHandler").addComponent<AudioHandler>();
  (void)audio;
  // A marker value that no navigation call sets, so an unchanged pack can be told from one that
  // was cleared.
  InitialLoaderStatics::currentPack = "before";
  nav.GoPlayFavourite();
  EXPECT_EQ(InitialLoaderStatics::currentPack, "before") << "no favourites: unchanged";
  StaticFields::favoritesCount = 2;
  nav.GoPlayFavourite();
  EXPECT_EQ(InitialLoaderStatics::currentPack, "favourite");
  nav.GoToGamePack(2);
  EXPECT_EQ(InitialLoaderStatics::currentPack, "bundle2");
  // Pack number 7 is not accepted: the earlier choice stays, neither cleared nor turned into
  // bundle7.
  nav.GoToGamePack(7);
  EXPECT_EQ(InitialLoaderStatics::currentPack, "bundle2");
  nav.GoToNextScene();
  EXPECT_EQ(InitialLoaderStatics::currentPack, "");

  // Simulates leaving a paused game. Going to the main screen must set time running again, or the
  // next screen would stand still.
  e.setTimeScale(0);
  nav.GoToMainScreen();
  EXPECT_EQ(e.timeScale(), 1);
  EXPECT_EQ(e.takeSounds(), (std::vector<std::string>{"EnterZenSound"}));
  EXPECT_EQ(e.sceneName(), "MainMenu");

  // The scene change replaced the root, so a new loader is hung on the new scene instead of
  // reusing the first one.
  auto& nav2 = e.sceneRoot()->addChild("SceneLoader").addComponent<SceneLoader>();
  ChooseMaskStatics::canPressButtons = false;
  nav2.GoToSettingsScreen();
  EXPECT_EQ(e.sceneName(), "MainMenu") << "guarded while another change is under way";
  ChooseMaskStatics::canPressButtons = true;
  nav2.GoPlay("commontextures");
  EXPECT_EQ(e.sceneName(), "GameScreen");
  EXPECT_EQ(InitialLoaderStatics::currentPack, "commontextures");
  e.sceneRoot()->addChild("SceneLoader").addComponent<SceneLoader>().GoToVibroScreen();
  EXPECT_EQ(e.sceneName(), "Vibro");
}

TEST_F(FeedbackFixture, FadingPulsesItsNumberOfTimesOrUntilDisabled) {
  Element& label = root->addChild("Label");
  // The label is inactive while the component is added, so the number of fades is set before the
  // first pulse can start.
  label.setActive(false);
  auto& f = label.addComponent<Fading>();
  f.SetFadesNumber(2);
  label.setActive(true);
  env.seconds(0.3);
  EXPECT_NEAR(label.opacity(), 0.5, 0.03);
  // 2.7 seconds have now passed, enough for both pulses; the label must end fully visible, not
  // partway through a fade.
  env.seconds(2.4);
  EXPECT_EQ(f.currentFadeNumber, 2);
  EXPECT_EQ(label.opacity(), 1);
  EXPECT_EQ(f.runningSequences(), 0u);

  Element& other = root->addChild("Other");
  auto& endless = other.addComponent<Fading>();
  // No number was set here, so the pulsing must still be running long after two pulses would have
  // ended.
  env.seconds(10.3);
  EXPECT_GT(endless.runningSequences(), 0u);
  EXPECT_LT(other.opacity(), 1);
  // Disabling in the middle of a fade must both stop the sequence and restore full opacity, or the
  // element would stay half transparent.
  endless.setEnabled(false);
  EXPECT_EQ(other.opacity(), 1);
  EXPECT_EQ(endless.runningSequences(), 0u);
}

TEST_F(FeedbackFixture, FadeInOnEnableAndSliderFillTiming) {
  Element& w = root->addChild("Window");
  w.setActive(false);
  auto& in = w.addComponent<FadeInOnEnable>();
  w.setActive(true);
  EXPECT_EQ(w.opacity(), 0);
  env.seconds(0.2);
  // Half visible after 0.2 seconds means a fade of about 0.4; the next step, to 0.45, goes just
  // past its end.
  EXPECT_NEAR(w.opacity(), 0.5, 0.05);
  env.seconds(0.25);
  EXPECT_EQ(w.opacity(), 1);
  in.FadeOutAndDisable();
  env.seconds(0.45);
  EXPECT_FALSE(w.activeSelf());

  Element& s = root->addChild("Slider");
  // The slider has to exist, and the child named Fill with it, before the component is added and
  // looks for its fill element.
  s.slider.emplace();
  Element& fill = s.addChild("Fill");
  auto& sf = s.addComponent<SliderFill>();
  ASSERT_EQ(sf.fillRect, &fill);
  s.setSliderValue(1);
  // The fill follows the value at about one whole bar per second: 0.5 after half a second, full
  // after 1.02.
  env.seconds(0.5);
  EXPECT_NEAR(fill.fillAmount, 0.5, 0.02);
  env.seconds(0.52);
  EXPECT_EQ(fill.fillAmount, 1);
  // Written straight to the field, so the value really is out of range when the component reads
  // it; the fill must stop at 1.
  s.slider->value = 2;  // beyond the maximum
  env.seconds(2);
  EXPECT_EQ(fill.fillAmount, 1);
}

TEST_F(FeedbackFixture, SpringFixScaleConfettiProgressBarAndShake) {
  Element& holder = root->addChild("Holder");
  Element& b = holder.addChild("Button");
  b.raycastTarget = true;
  b.addComponent<SpringButton>();
  b.setSize({200, 200});
  Vec2 c = b.screenCenter();
  e.pointerPress(c.x, c.y);
  env.frames(1);
  // The press shrinks the button's parent, not the button itself, which is why the button sits in
  // a holder.
  EXPECT_FLOAT_EQ(holder.localScale().x, 0.9f);
  e.pointerRelease(c.x, c.y);
  env.frames(1);
  EXPECT_FLOAT_EQ(holder.localScale().x, 1);

  Element& parent = root->addChild("Scaled");
  Element& kept = parent.addChild("Kept");
  kept.addComponent<FixScale>();
  parent.setLocalScale(Vec3{2, 4, 1});
  env.frames(1);
  // The child has to undo its parent's scale on each axis separately: 0.5 against 2 and 0.25
  // against 4.
  EXPECT_FLOAT_EQ(kept.lossyScale().x, 1);
  EXPECT_FLOAT_EQ(kept.lossyScale().y, 1);

  Element& window = root->addChild("Confetti");
  window.setSize({400, 300});
  window.setActive(false);
  Element& piece = root->addChild("ConfettiPiece");
  piece.setActive(false);
  // The template is assigned after the component was added, so it was still missing when the
  // component woke.
  window.addComponent<Window_Confetti>().pfConfetti = &piece;
  window.setActive(true);
  auto* confetti = window.getComponent<Window_Confetti>();
  EXPECT_TRUE(confetti->confettiList.empty()) << "no template when it woke: nothing spawned";
  confetti->Spawn();
  ASSERT_EQ(confetti->confettiList.size(), 1u);
  // Pieces start at the top edge of the window, measured from its centre: half of 300 is 150.
  EXPECT_FLOAT_EQ(confetti->confettiList[0].anchoredPosition_y, 150);
  // A fixed speed replaces the spawned one to make the fall predictable: 300 high at 50 a second
  // takes 6 seconds, so the piece is there at 5.95 and gone at 6.05.
  confetti->confettiList[0].moveAmount_y = -50;
  env.seconds(5.95);
  EXPECT_EQ(confetti->confettiList.size(), 1u);
  env.seconds(0.1);
  EXPECT_TRUE(confetti->confettiList.empty()) << "removed after h ÷ 50 seconds";

  Element& bar = root->addChild("LevelBar");
  LevelProgressBarStatics::currentProgress = 3;
  auto& lp = bar.addComponent<LevelProgressBar>();
  // Adding the bar clears the static progress, so the 3 left from before doesn't count towards the
  // new level.
  EXPECT_EQ(LevelProgressBarStatics::currentProgress, 0);
  lp.ProgressPiece();
  env.seconds(0.25);
  // One piece is worth 0.2 of the bar and the slider glides there in about half a second, so it is
  // near 0.1 halfway.
  EXPECT_NEAR(bar.slider->value, 0.1, 0.01);
  env.seconds(0.3);
  EXPECT_FLOAT_EQ(bar.slider->value, 0.2f);

  // The rest position is not the origin, so a shake that merely reset the camera to zero would
  // fail.
  e.setCameraPosition({1, 2, 0});
  auto& shake = root->addChild("Shake").addComponent<CameraShake>();
  EXPECT_EQ(CameraShake::myCameraShake, &shake);
  shake.ShakeCamera(0.5f, 0.5f);
  env.frames(5);
  EXPECT_NE(e.cameraPosition(), (Vec3{1, 2, 0}));
  env.seconds(0.6);
  EXPECT_EQ(e.cameraPosition(), (Vec3{1, 2, 0}));
  // Five seconds is far longer than the three frames that follow, so the scene changes while the
  // shake is still running.
  shake.ShakeCamera(0.5f, 5);
  env.frames(3);
  e.loadScene("Test");
  EXPECT_EQ(e.cameraPosition(), (Vec3{1, 2, 0})) << "a screen change mid-shake leaves the camera at rest";
  // The static pointer must be cleared with its scene, or later callers would reach a destroyed
  // component.
  EXPECT_EQ(CameraShake::myCameraShake, nullptr);
}

TEST_F(FeedbackFixture, HandFadesInTravelsAndHides) {
  HandHandlerStatics::startPoint = {1, 1};
  HandHandlerStatics::endPoint = {-1, -1};
  Element& hand = root->addChild("hand");
  Element& arrow = hand.addChild("arrow");
  auto& h = hand.addComponent<HandHandler>();
  h.ShowAndStartMoving();
  EXPECT_TRUE(arrow.activeSelf());
  EXPECT_EQ(hand.position(), (Vec3{1, 1, 0}));
  env.seconds(0.1);
  EXPECT_NEAR(hand.opacity(), 0.5, 0.05);
  env.seconds(0.12);
  EXPECT_EQ(hand.opacity(), 1);
  env.seconds(0.5);
  // The hand appears at the start point, then travels from the end point back to it. With 0.2
  // seconds of fading and about one second of travel, 0.72 seconds in is close to the middle, x
  // near 0.
  EXPECT_NEAR(hand.position().x, 0, 0.1) << "halfway from the end point to the start point";
  env.seconds(0.55);
  EXPECT_NEAR(hand.position().x, 1, 1e-4);
  h.HideHand();
  EXPECT_FALSE(arrow.activeSelf());
  EXPECT_EQ(hand.opacity(), 0);
  EXPECT_EQ(h.runningSequences(), 0u);
}

TEST_F(FeedbackFixture, TimeTrackerCountsFromTheStoredStart) {
  // The tracker measures against the real clock, so the checks on elapsed time allow five seconds
  // for a slow run.
  std::time_t hourAgo = std::time(nullptr) - 3600;
  env.prefs->setString(keys::trackerStartDateTime, formatTrackerDateTime(hourAgo));
  auto& t = root->addChild("TimeTracker").addComponent<TimeTracker>();
  EXPECT_NEAR(t.passedTime, 3600, 5);
  EXPECT_NEAR(env.prefs->getFloat(keys::passedTime, 0), t.passedTime, 1e-3) << "stored at once";
  EXPECT_EQ(t.GetCurrentTimeString().substr(0, 3), "01:");
  env.seconds(5);
  EXPECT_NEAR(env.prefs->getFloat(keys::passedTime, 0), 3605, 5);
  t.ResetCurrentTime();
  // Resetting gives zero and an empty text, and also moves the stored start to now; otherwise the
  // next launch would count the old hour again.
  EXPECT_EQ(t.GetCurrentTime(), 0);
  EXPECT_EQ(t.GetCurrentTimeString(), "");
  auto stored = parseTrackerDateTime(env.prefs->getString(keys::trackerStartDateTime, ""));
  ASSERT_TRUE(stored);
  EXPECT_NEAR(std::difftime(*stored, std::time(nullptr)), 0, 5);

  // A second tracker destroys itself; the first keeps counting.
  auto& second = root->addChild("TimeTracker2").addComponent<TimeTracker>();
  // The duplicate is marked destroyed at once but leaves the scene during the next frame, hence
  // the step before the lookups.
  EXPECT_TRUE(second.element().destroyed());
  env.frames(1);
  EXPECT_FALSE(e.tryFind("TimeTracker2"));
  EXPECT_TRUE(e.tryFind("TimeTracker"));
}

TEST_F(FeedbackFixture, TimeTrackerRestartsFromAnUnreadableStart) {
  env.prefs->setString(keys::trackerStartDateTime, "last tuesday");
  // Empties the log first, so the line found below must come from the tracker rejecting the text.
  clearLogLines();
  auto& t = root->addChild("TimeTracker").addComponent<TimeTracker>();
  EXPECT_EQ(t.passedTime, 0);
  EXPECT_FALSE(takeLogLines().empty());
  // The bad text has been replaced by a readable time, so the next start can count from it.
  EXPECT_TRUE(parseTrackerDateTime(env.prefs->getString(keys::trackerStartDateTime, "")));
}
