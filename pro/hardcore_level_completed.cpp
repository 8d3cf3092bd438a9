// HardcoreLevelCompleted: the window is set up before the level's stars are stored, so it sees the
// passed count as it was when the level was played.
#include "pro/hardcore_level_completed.h"

#include <algorithm>

#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "pro/hardcore_piece_image_loader.h"
#include "pro/pro_level_list.h"
#include "pro/pro_ui.h"
#include "pro/pro_widgets.h"
#include "services/ads_controller.h"
#include "services/event_logger.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

namespace {
// Runs the results window at the end of a pro level and the ways on from it. SetupFields picks the
// header and buttons from the star count and the stored counters, and StartShowingStars later
// fills the slider and lights the stars. The next level comes from the level list at the position
// held in StaticFields, reached directly or through a rewarded advert whose reward and closing
// arrive as two reports. The free functions take the engine or prefs as arguments and need no
// results window.
constexpr const char* kScene = kHardcoreGameplayScreen.name;
// Equals both the cap on the time left in showStars and the third star's mark, so a full slider
// means three stars.
constexpr float kStarsSliderMax = 30;
}  // namespace

// Absent keys count as 0, so a fresh store gives R = 35. The position comes from StaticFields, not
// from the store.
ProgressCounters readProgressCounters(const Prefs& prefs) {
  ProgressCounters c;
  c.N = prefs.getInt(keys::unlockedHardcoreLevelsNumber, 0);
  c.Z = prefs.getInt(keys::hardcoreUnlockedInZenNumber, 0);
  c.C = prefs.getInt(keys::completedLevelsCount, 0);
  c.R = prefs.getInt(keys::rewardsReceived, 0) + 35;
  c.pos = StaticFields::imageNumberInList;
  return c;
}

// The position of the level in play counts from one, so used as an index it lands on the following
// entry: position 4 is the fourth level and list[4] is the fifth. A negative position, the end of
// the list and an empty name all give a result whose found() is false.
NextProLevel nextProLevel(const Prefs& prefs, int pos, bool thumbnails) {
  auto list = buildHardcoreLevelList(prefs, thumbnails);
  if (pos < 0 || pos >= static_cast<int>(list.size()) || list[static_cast<size_t>(pos)].empty()) {
    logLine("pro level list has no level after position " + std::to_string(pos));
    return {};
  }
  const std::string& name = list[static_cast<size_t>(pos)];
  ProListEntry e = parseProListEntry(name);
  return {name, e.number, e.isLootbox};
}

// Without a next level it returns before touching the statics, so the current level stays selected
// and the window stays open.
void openNextProLevel(Engine& engine) {
  vibrateLight(engine);
  Prefs prefs(engine.store());
  int pos = StaticFields::imageNumberInList;
  NextProLevel next = nextProLevel(prefs, pos, true);
  if (!next.found()) return;
  StaticFields::currentHardcoreLevel = next.number;
  StaticFields::isHardcoreLootboxLevel = next.isLootbox;
  // Keeps the position counting from one: from position 4 it opens list[4], the fifth level, and
  // stores 5.
  StaticFields::imageNumberInList = pos + 1;
  StaticFields::isHardcoreTestLevel = false;
  openScreen(engine, kScene);
}

void HardcoreLevelCompleted::awake() {
  Element& root = element();
  findElements({{&header, "Header"}, {&NextLevelButton, "NextLevelButton"}, {&ReplayButton, "ReplayButton"},
                 {&MenuButton, "MenuButton"}, {&LittleMenuButton, "LittleMenuButton"},
                 {&AdUnlockButton, "AdUnlockButton"}, {&leftStar, "LeftStar"}, {&middleStar, "MiddleStar"},
                 {&rightStar, "RightStar"}, {&StarsSlider, "StarsSlider"},
                 {&NeedToUnlockNextLevelLabal, "NeedToUnlockNextLevelLabal"}, {&GetThreeStars, "GetThreeStars"},
                 {&resultText, "ResultTurnsText"}, {&scoreText, "ResultScoreText"},
                 {&highscoreText, "ResultHighscoreText"}, {&coinsText, "ResultCoinsText"},
                 {&totalTimeText, "ResultTimeText"}}, &root);
  // The reward report only sets isRewardAchieved; the level is unlocked when the dismissal report
  // comes in and finds the flag set.
  takeAdvertReports(engine(), AdsController::kResultsWindow, &HardcoreLevelCompleted::AdRewardAchieved,
                    &HardcoreLevelCompleted::RewardedDismissed);
}

// starsCount reads -1 until SetupFields has run.
Json HardcoreLevelCompleted::inspect() const {
  auto on = [](Element* e) { return shown(e); };
  auto text = textOrNull;
  return Json{{"starsCount", starsSetUp_},
              {"starsLit", starsLit_},
              {"header", buttons_.perfectHeader ? "perfect" : "welldone"},
              {"NextLevelButton", on(NextLevelButton)},
              {"ReplayButton", on(ReplayButton)},
              {"MenuButton", on(MenuButton)},
              {"LittleMenuButton", on(LittleMenuButton)},
              {"AdUnlockButton", on(AdUnlockButton)},
              {"GetThreeStars", on(GetThreeStars)},
              {"NeedToUnlockNextLevelLabal", on(NeedToUnlockNextLevelLabal)},
              {"hint", text(NeedToUnlockNextLevelLabal)},
              {"StarsSlider", StarsSlider && StarsSlider->slider ? StarsSlider->slider->value : 0.f},
              {"resultText", text(resultText)},
              {"scoreText", text(scoreText)},
              {"highscoreText", text(highscoreText)},
              {"coinsText", text(coinsText)},
              {"totalTimeText", text(totalTimeText)},
              {"isRewardAchieved", isRewardAchieved}};
}

ProgressCounters HardcoreLevelCompleted::readCounters() const { return readProgressCounters(Prefs(engine().store())); }

// resultsButtons makes every choice from the star count and the counters; the lines below only
// apply it to the elements.
void HardcoreLevelCompleted::SetupFields(int starsCount) {
  ProgressCounters c = readCounters();
  buttons_ = resultsButtons(starsCount, c);
  starsSetUp_ = starsCount;
  if (header) {
    SpritePtr s = buttons_.perfectHeader ? PerfectSprite : WellDoneSprite;
    // Without a sprite for this result the header is told apart by colour instead.
    if (s)
      header->setSprite(s);
    else
      header->setColor(buttons_.perfectHeader ? look::kGoldShade : look::kSecondary);
    setText(header->findInChildren("HeaderText"), buttons_.perfectHeader ? "PERFECT!" : "WELL DONE!");
  }
  show(GetThreeStars, buttons_.getThreeStars);
  show(LittleMenuButton, buttons_.littleMenu);
  show(ReplayButton, buttons_.replay);
  show(AdUnlockButton, buttons_.adUnlock);
  show(MenuButton, buttons_.menu);
  show(NextLevelButton, buttons_.next);
  show(NeedToUnlockNextLevelLabal, buttons_.hint);
  if (buttons_.hint) setText(NeedToUnlockNextLevelLabal, unlockHintText(c.Z));
  if (Element* row = element().findInChildren("ResultsButtons")) layOutRow(*row, 30);
  // Stars start hidden and the slider empty, because fillStars turns them on one at a time.
  for (Element* s : {leftStar, middleStar, rightStar}) show(s, false);
  if (StarsSlider) {
    if (!StarsSlider->slider) StarsSlider->slider.emplace();
    StarsSlider->slider->maxValue = kStarsSliderMax;
    StarsSlider->setSliderValue(0);
  }
}

// time is the level's total in seconds. Nine turns leave the slider at the 0 that SetupFields set;
// ten start the fill.
void HardcoreLevelCompleted::StartShowingStars(float time, int turnsCount) {
  // A failed level shows no stars, whatever its time.
  if (turnsCount <= 9) return;
  startSequence(showStars(time));
}

// The slider fills to the time left over a second; each star lights as the fill passes its mark.
Sequence HardcoreLevelCompleted::showStars(float time) {
  // A total of 20 s leaves 40, capped to 30 for three stars; 45 s leaves 15 for two; 60 s leaves 0
  // for none.
  float timeLeft = std::min(30.f, 60.f - time);
  co_await wait(0.5);
  HardcoreLevelCompleted* self = this;
  Sequence filling = fade(0, timeLeft, 1, [self](float value) { self->fillStars(value); });
  co_await filling;
}

// Runs for each value of the fade. starsLit_ lets a star light and sound once, and the loop checks
// all three, so a jump from 10 to 30 lights the second and third together. The first mark is
// exclusive, so an empty slider lights nothing; the others are inclusive, so a fill that stops at
// exactly 15 still earns the second star.
void HardcoreLevelCompleted::fillStars(float value) {
  Engine& e = engine();
  Element* stars[3] = {leftStar, middleStar, rightStar};
  const float thresholds[3] = {0, 15, 30};
  if (StarsSlider) StarsSlider->setSliderValue(value);
  for (int i = 0; i < 3; ++i) {
    bool reached = i == 0 ? value > thresholds[0] : value >= thresholds[i];
    if (!reached || starsLit_ > i) continue;
    starsLit_ = i + 1;
    if (stars[i]) {
      stars[i]->setActive(true);
      if (Element* particles = stars[i]->child(0)) particles->playParticles();
    }
    if (auto* a = audioOf(e)) a->PlayArcadeStarSound();
  }
}

// The level statics stay as they are, so the same level opens again.
void HardcoreLevelCompleted::OnReplayPress() {
  vibrateLight(engine());
  openScreen(engine(), kScene);
}

void HardcoreLevelCompleted::onMenuPress() {
  vibrateLight(engine());
  openScreen(engine(), kMainMenu.name);
}

void HardcoreLevelCompleted::OnNextPress() { openNextProLevel(engine()); }

void HardcoreLevelCompleted::OnPressUnlockForAd() {
  Engine& e = engine();
  vibrateLight(e);
  auto* ads = AdsController::find(e);
  if (!ads) {
    logLine("results: no advert controller; the level stays locked");
    return;
  }
  // The music pauses only when ShowRewarded returns true; RewardedDismissed starts the results
  // music again.
  if (ads->ShowRewarded(true))
    if (auto* a = audioOf(e); a && a->musicSource) a->musicSource->pause();
}

void HardcoreLevelCompleted::RewardedDismissed() {
  Engine& e = engine();
  if (auto* a = audioOf(e)) a->playTimeOutMusic(1);
  NextProLevel next = takeRewardedLevel(e, isRewardAchieved);
  if (next.found()) unlockRewardedLevel(e, next);
}

// The flag is cleared before the lookup, so the reward is spent even when the list has no next
// level.
NextProLevel takeRewardedLevel(Engine& e, bool& isRewardAchieved) {
  if (!isRewardAchieved) return {};
  isRewardAchieved = false;
  return nextProLevel(Prefs(e.store()), StaticFields::imageNumberInList, false);
}

// Raises the same passed count that decides which grid cells are open. The level statics are left
// alone here; HardcorePieceImageLoader::OnNextPress moves them on when the player goes to the new
// level.
void unlockRewardedLevel(Engine& e, const NextProLevel& next) {
  Prefs prefs(e.store());
  prefs.setInt(keys::completedLevelsCount, prefs.getInt(keys::completedLevelsCount, 0) + 1);
  prefs.save();
  if (auto* events = EventLogger::find(e)) events->LogProAdUnlock();
  if (auto* piece = e.findComponent<HardcorePieceImageLoader>()) piece->HardcoreUnlocked(next.fileName, next.number, next.isLootbox);
}

}  // namespace qm
