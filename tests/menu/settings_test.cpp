// The settings screen on the headless engine: the five switches, the support mail, the author list
// and the maintenance codes.
#include <gtest/gtest.h>

#include <chrono>

#include "content/game_asset_loader.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/services/platform_services.h"
#include "platform/services/push_service.h"
#include "platform/http/http_client.h"
#include "platform/text_input.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/settings_test_support.h"

namespace qm {
namespace {

using test::codeResult;
using test::enterCode;
using test::GameRun;
using test::openSettings;

// The key starts absent and absent reads as on, so the first press has to turn push off and store
// 0. A switch that merely toggled a missing value read as 0 would store 1 here.
TEST(SettingsSwitches, PushFromNeverChosenShowsOnAndOnePressStoresZero) {
  GameRun run;
  auto& h = openSettings(run);
  EXPECT_FALSE(run.prefs().hasKey(keys::pushOn));
  EXPECT_TRUE(h.inspect()["push"]);
  PushService& push = PlatformServices::of(run.engine()).push();
  run.tap("PushSwitch");
  // The fallback of -1 tells a stored 0 from a key that was never written; a fallback of 0 would
  // pass without any write.
  EXPECT_EQ(run.prefs().getInt(keys::pushOn, -1), 0);
  EXPECT_FALSE(h.inspect()["push"]);
  EXPECT_FALSE(push.subscriptionOn());
  run.tap("PushSwitch");
  EXPECT_EQ(run.prefs().getInt(keys::pushOn, -1), 1);
  EXPECT_TRUE(push.subscriptionOn());
  // Any stored value but 0 shows on.
  run.prefs().setInt(keys::pushOn, 7);
  // The 7 is written behind the open screen's back, so the screen is opened again to read it from
  // the store.
  EXPECT_TRUE(openSettings(run).inspect()["push"]);
}

// One flip has to reach three places: the stored value, the static field that mirrors it and what
// the screen reports. Each row names all three for one switch.
TEST(SettingsSwitches, EachFlipStoresMirrorsAndShows) {
  struct Row {
    const char* toggle;
    const char* key;
    const char* shown;
    // A pointer, not a copied bool, so that the loop reads the static field as it stands after the
    // tap.
    bool* mirror;
  };
  const Row rows[] = {{"SoundSwitch", keys::soundOn, "sound", &StaticFields::soundOn},
                      {"VibrateSwitch", keys::vibrateOn, "vibrate", &StaticFields::vibrateOn},
                      {"ParallaxSwitch", keys::parallaxOn, "parallax", &StaticFields::parallaxOn}};
  GameRun run;
  auto& h = openSettings(run);
  // The loop leaves all three switches off, and the silence check below depends on that.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.toggle);
    EXPECT_TRUE(h.inspect()[r.shown]);
    run.tap(r.toggle);
    EXPECT_EQ(run.prefs().getInt(r.key, -1), 0);
    EXPECT_FALSE(*r.mirror);
    EXPECT_FALSE(h.inspect()[r.shown]);
  }
  // Sound and vibration off: the next presses make no click and no buzz.
  run.sounds();
  // Both records are read once and the result dropped, so that what the earlier taps left there is
  // not counted against the About press.
  run.vibrations();
  run.tap("AboutButton");
  EXPECT_TRUE(run.sounds().empty());
  EXPECT_TRUE(run.vibrations().empty());
  // A fresh screen reads what was stored.
  auto& again = openSettings(run);
  EXPECT_FALSE(again.inspect()["sound"]);
  EXPECT_FALSE(again.inspect()["parallax"]);
}

// The sound switch acts on the music at once, without the screen being opened again. The null
// check is an ASSERT because the lines after it dereference the source.
TEST(SettingsSwitches, SoundOffPausesTheMenuMusicAndOnResumesIt) {
  GameRun run;
  auto& h = openSettings(run);
  ASSERT_NE(h.MusicSource, nullptr);
  EXPECT_TRUE(h.MusicSource->isPlaying());
  run.tap("SoundSwitch");
  EXPECT_FALSE(h.MusicSource->isPlaying());
  run.tap("SoundSwitch");
  EXPECT_TRUE(h.MusicSource->isPlaying());
}

// The stored value and its mirror are both set off before openSettings launches the game, so the
// launch and the screen agree on silence. The source exists but has played nothing, so the press
// has to start the right clip, which the last check names.
TEST(SettingsSwitches, SoundOnFromAScreenOpenedSilentStartsTheMenuMusic) {
  GameRun run;
  run.prefs().setBool(keys::soundOn, false);
  StaticFields::soundOn = false;
  auto& h = openSettings(run);
  ASSERT_NE(h.MusicSource, nullptr);
  EXPECT_FALSE(h.MusicSource->isPlaying());
  run.tap("SoundSwitch");
  EXPECT_TRUE(h.MusicSource->isPlaying());
  EXPECT_EQ(h.MusicSource->clip(), "MainMenuMusic");
}

TEST(SettingsSwitches, SyncShowsOffUntilWrittenAndStartsOrStopsTheDownloads) {
  GameRun run;
  // Stored as off before the launch, so the loader is idle when the presses begin. The key is
  // deleted only once the game runs, which gives the second screen a value never written.
  run.prefs().setBool(keys::syncEnabled, false);
  auto& h = openSettings(run);
  run.prefs().deleteKey(keys::syncEnabled);
  auto& fresh = openSettings(run);
  EXPECT_FALSE(fresh.inspect()["sync"]);
  (void)h;
  GameAssetLoader* loader = GameAssetLoader::find(run.engine());
  ASSERT_NE(loader, nullptr);
  // Either flag counts as the loader being at work, so both must be false for it to be stopped.
  EXPECT_FALSE(loader->isDownloading() || loader->isRechecking());
  run.tap("SyncSwitch");
  EXPECT_TRUE(run.prefs().getBool(keys::syncEnabled));
  EXPECT_TRUE(StaticFields::syncEnabled);
  EXPECT_TRUE(loader->isDownloading() || loader->isRechecking());  // offline: it waits to look again
  run.tap("SyncSwitch");
  // The fallback is true here, so a missing key would fail: the second press has to write false,
  // not just remove the value.
  EXPECT_FALSE(run.prefs().getBool(keys::syncEnabled, true));
  EXPECT_FALSE(StaticFields::syncEnabled);
  EXPECT_FALSE(loader->isDownloading() || loader->isRechecking());
}

// In the expected link the comma becomes %2C, a space %20, the exclamation mark %21 and the
// closing line break %0D%0A, so the text stays within the body argument.
TEST(SettingsMail, OpensTheSupportAddressWithTheTextEscapedAndRefusesOddAddresses) {
  GameRun run;
  openSettings(run, R"({"supportEmail": "help@quillmoor.test"})");
  run.tap("SupportEmailButton");
  ASSERT_EQ(run.engine().openedUrls.size(), 1u);
  EXPECT_EQ(run.engine().openedUrls.back(),
            "mailto:help@quillmoor.test?subject=Quillmoor"
            "&body=Hello%2C%20I%20am%20writing%20to%20you%20from%20Quillmoor%21%0D%0A");
  // An address that would add headers or arguments of its own opens nothing.
  for (const char* bad : {"a@b.c?bcc=x@y.z", "a@b.c&body=x", "-a@b.c --option", "nobody", "a@b@c"}) {
    // The address is pasted into the JSON as it is, which works because none of the samples holds
    // a quote or a backslash; openSettings throws on settings that do not parse.
    openSettings(run, std::string(R"({"supportEmail": ")") + bad + "\"}");
    run.tap("SupportEmailButton");
    // The list of opened links keeps the one from the valid address, so "nothing opened" means
    // that the count stays at 1, not 0.
    EXPECT_EQ(run.engine().openedUrls.size(), 1u) << bad;
  }
}

TEST(SettingsAbout, ListsTheAuthorsAfreshEachTimeWithTheLogoLast) {
  GameRun run;
  auto& h = openSettings(run);
  auto author = [](const char* name) {
    auto a = std::make_shared<AuthorInfo>();
    a->name = name;
    return a;
  };
  InitialLoaderStatics::authorsInfoArray = AuthorList{author("Ada Quill"), author("Bram Tidecaller")};
  run.tap("AboutButton");
  EXPECT_TRUE(h.inspect()["aboutShown"]);
  Component* list = run.engine().findComponentByClass("SetupContributorsList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->inspect()["names"], Json::array({"Ada Quill", "Bram Tidecaller"}));
  EXPECT_EQ(list->inspect()["rows"], 3);  // and the logo
  run.tap("CloseAboutButton");
  // The shared author list grows while the window is closed, so the next opening shows the third
  // name only if the rows are built again.
  InitialLoaderStatics::authorsInfoArray->push_back(author("Cora Glassmith"));
  run.tap("AboutButton");
  run.frames(1);
  EXPECT_EQ(list->inspect()["names"], Json::array({"Ada Quill", "Bram Tidecaller", "Cora Glassmith"}));
  Element* content = run.engine().tryFind("ContributorsContent");
  ASSERT_NE(content, nullptr);
  // Three authors and the logo make 4 children; counted from 0, the logo is child 3. Rows left
  // over from the first opening would raise the count.
  EXPECT_EQ(content->childCount(), 4u);
  EXPECT_EQ(content->child(3)->name(), "MakerLogo");
}

TEST(SettingsCodes, CommandWordsComeFromTheSettingsOnly) {
  GameRun run;
  // Empty settings configure no words, so the same word that works further down is refused here
  // and must leave the flag unset.
  openSettings(run, "{}");
  enterCode(run, "godmode");
  EXPECT_EQ(codeResult(run), SettingsHandler::kInvalidCode);
  EXPECT_FALSE(run.prefs().getBool(keys::godMode));
  openSettings(run);
  enterCode(run, "GodMode");  // the code is read in lower case
  EXPECT_EQ(codeResult(run), SettingsHandler::kCodeActivated);
  EXPECT_TRUE(run.prefs().getBool(keys::godMode));
  EXPECT_FALSE(run.find("EnterCodeWindow").activeSelf());
  EXPECT_TRUE(run.find("CodeResultWindow").activeSelf());
}

TEST(SettingsCodes, ACodeWithAtAndACommandWordRunsTheCommandWithoutTheServer) {
  GameRun run;
  // The client is put online so that a code check sent to the server could show up in the
  // transcript.
  run.game().http().setOffline(false);
  openSettings(run);
  // Drops the requests made while the game started and the screen opened.
  run.game().http().takeTranscript();
  // Both values start above 0, so that the zeros checked below can only come from the command.
  run.prefs().setInt(keys::lastSavedStarTrackResult, 40);
  run.prefs().setInt(keys::unlockedTrailsNumber, 1);
  enterCode(run, "resettrack@friends");
  run.frames(2);
  EXPECT_EQ(codeResult(run), SettingsHandler::kCodeActivated);
  EXPECT_EQ(run.prefs().getInt(keys::lastSavedStarTrackResult, -1), 0);
  EXPECT_EQ(run.prefs().getInt(keys::unlockedTrailsNumber, -1), 0);
  for (const auto& t : run.game().http().takeTranscript()) EXPECT_EQ(t.url.find("checkcode"), std::string::npos) << t.url;
}

TEST(SettingsCodes, LegendaryCountWithAndWithoutANumber) {
  GameRun run;
  openSettings(run);
  // Three images set the ceiling for the count: 9 is cut to 3, and a missing, negative or
  // unreadable number also gives all 3.
  GameAssetLoaderStatics::legendaryArray = {std::make_shared<ImageModel>(), std::make_shared<ImageModel>(),
                                            std::make_shared<ImageModel>()};
  struct Row {
    const char* code;
    int count;
  };
  for (const Row& r : {Row{"legend", 3}, Row{"legend2", 2}, Row{"legend9", 3}, Row{"legend-4", 3}, Row{"legendx", 3}}) {
    // Set back to 0 for each row, since several rows expect 3 and a leftover from the row before
    // would pass.
    run.prefs().setInt(keys::legendaryCount, 0);
    enterCode(run, r.code);
    EXPECT_EQ(run.prefs().getInt(keys::legendaryCount, -1), r.count) << r.code;
    EXPECT_EQ(StaticFields::legendaryCount, r.count) << r.code;
    run.tap("CloseCodeResultButton");
  }
}

TEST(SettingsCodes, GiftsWaitingClampsAndTakesTheGiftProLevelsBack) {
  GameRun run;
  openSettings(run);
  struct Row {
    const char* code;
    int waiting;
  };
  // The number is held between 1 and 7: 9 gives 7, 0 gives 1, no number gives 1 and 3 stays 3.
  for (const Row& r : {Row{"giftswait9", 7}, Row{"giftswait0", 1}, Row{"giftswait", 1}, Row{"giftswait3", 3}}) {
    // The setup is repeated for each code because the command deletes the index list and lowers
    // the level count.
    run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 6);
    run.prefs().setIntArray(keys::unlockedHardcoreIndexes, {3, 5});
    run.prefs().setInt(keys::rewardsReceived, 4);
    enterCode(run, r.code);
    EXPECT_EQ(codeResult(run), SettingsHandler::kCodeActivated);
    EXPECT_EQ(run.prefs().getInt(keys::rewardsToGet, -1), r.waiting) << r.code;
    EXPECT_EQ(run.prefs().getInt(keys::rewardsReceived, -1), 0) << r.code;
    // Two pro levels, 3 and 5, are listed as gifts, so 6 − 2 = 4 remain.
    EXPECT_EQ(run.prefs().getInt(keys::unlockedHardcoreLevelsNumber, -1), 4) << r.code;
    EXPECT_FALSE(run.prefs().hasKey(keys::unlockedHardcoreIndexes)) << r.code;
    run.tap("CloseCodeResultButton");
  }
  run.prefs().setString(keys::lastVisit, "yesterday");
  // A gift schedule under way: the next gift falls due in an hour.
  LocalTime inAnHour = run.engine().clock().localNow();
  inAnHour.instant += std::chrono::hours(1);
  run.prefs().setString(keys::nextUpdateTime, formatLocalTime(inAnHour));
  // With no gift waiting and the next one an hour off, the 1 expected at the end can appear only
  // if the reset really cleared the schedule.
  run.prefs().setInt(keys::rewardsToGet, 0);
  enterCode(run, "giftsreset");
  EXPECT_FALSE(run.prefs().hasKey(keys::rewardsToGet));
  EXPECT_FALSE(run.prefs().hasKey(keys::rewardsReceived));
  EXPECT_FALSE(run.prefs().hasKey(keys::lastVisit));
  EXPECT_FALSE(run.prefs().hasKey(keys::nextUpdateTime));
  // The gifts start over: back on the menu the first one waits at once, not at the next noon.
  run.engine().loadScene("MainMenu");
  run.runFor(1);
  EXPECT_EQ(run.prefs().getInt(keys::rewardsToGet, 0), 1);
}

TEST(SettingsCodes, ProgressCommandsReloadTheMenuOrSayInvalid) {
  GameRun run;
  openSettings(run);
  run.prefs().setInt(keys::unlockedHardcoreLevelsNumber, 3);
  run.prefs().setInt(keys::hardcoreUnlockedInZenNumber, 1);
  enterCode(run, "gotolevel0");
  EXPECT_EQ(codeResult(run), SettingsHandler::kInvalidCode);
  run.tap("CloseCodeResultButton");
  enterCode(run, "gotolevel35");
  EXPECT_EQ(run.engine().sceneName(), "MainMenu");
  EXPECT_EQ(run.prefs().getInt(keys::currentAdventureLevel, -1), 35);
  EXPECT_EQ(run.prefs().getInt(keys::hardcoreUnlockedInZenNumber, -1), 3);
  // The count unlocked in Zen rises from 1 to 3, and only that difference of 2 is added to the 3
  // pro levels, so the one already granted is not counted twice.
  EXPECT_EQ(run.prefs().getInt(keys::unlockedHardcoreLevelsNumber, -1), 5);  // 3 + 3 − 1
  EXPECT_EQ(run.prefs().getInt(keys::onboardingProgress, -1), 1);
  // Beyond the last level the frontier stops at it.
  openSettings(run);
  enterCode(run, "gotolevel9999");
  run.frames(2);
  EXPECT_EQ(run.prefs().getInt(keys::currentAdventureLevel, -1), 350);

  // Opened again because the command before it left for the main menu, where there is no code
  // window.
  openSettings(run);
  enterCode(run, "prodone12");
  EXPECT_EQ(run.engine().sceneName(), "MainMenu");
  EXPECT_EQ(run.prefs().getInt(keys::completedLevelsCount, -1), 12);

  openSettings(run);
  StaticFields::CurrentMode = "Hardcore";
  run.prefs().setInt(keys::coinsCount, 900);
  // Sound off and the Hardcore mode give the erase something to undo in the static fields too, not
  // only in the store.
  run.tap("SoundSwitch");
  ASSERT_FALSE(StaticFields::soundOn);
  enterCode(run, "eraseall");
  EXPECT_TRUE(StaticFields::soundOn);
  EXPECT_FALSE(run.prefs().hasKey(keys::coinsCount));
  EXPECT_FALSE(run.prefs().hasKey(keys::currentAdventureLevel));
  EXPECT_EQ(StaticFields::CurrentMode, "Classic");
  EXPECT_EQ(run.engine().sceneName(), "MainMenu");
}

TEST(SettingsCodes, PlainCodesAndOverlongOnesAreInvalidAndChangeNothing) {
  GameRun run;
  openSettings(run);
  run.game().http().takeTranscript();
  // Flattens the store to one string per entry, holding the key and both its number and its text,
  // so a change in any of them shows in the comparison.
  auto dump = [&run] {
    std::vector<std::string> out;
    for (const StoreEntry& e : run.game().prefs().store().dump())
      out.push_back(e.key + "=" + std::to_string(e.intValue) + e.stringValue);
    return out;
  };
  // Taken after the screen is open, so that what the launch itself writes is not blamed on the
  // codes.
  const auto before = dump();
  // The last code is 501 characters long and contains an @, so it is the length that must stop it
  // before a server check.
  for (const std::string& code : {std::string(""), std::string("hello"), std::string(500, 'a') + "@"}) {
    enterCode(run, code);
    run.frames(2);
    EXPECT_EQ(codeResult(run), SettingsHandler::kInvalidCode) << code.size();
    run.tap("CloseCodeResultButton");
  }
  for (const auto& t : run.game().http().takeTranscript()) EXPECT_EQ(t.url.find("checkcode"), std::string::npos) << t.url;
  EXPECT_EQ(dump(), before);
}


// Follows the clamped number, 9 cut to 7, from the command through the store to the menu's gift
// button and the text of its badge.
TEST(SettingsCodes, GiftsWaitingShowOnTheMenusGiftButton) {
  GameRun run;
  openSettings(run);
  enterCode(run, "giftswait9");
  ASSERT_EQ(codeResult(run), SettingsHandler::kCodeActivated);
  run.engine().loadScene("MainMenu");
  run.runFor(1);
  Component* gifts = run.engine().findComponentByClass("DailyRewardButtonHandler");
  ASSERT_NE(gifts, nullptr);
  EXPECT_EQ(gifts->inspect()["rewardsToGet"], 7);
  Element* badge = run.engine().tryFind("newRewardsLabel");
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->activeInHierarchy());
  EXPECT_EQ(*run.find("newRewardsCount").textString(), "7");
}

// Unlike enterCode, which sets the field's value directly, this goes through focus, typed text and
// the Enter key.
TEST(SettingsCodes, TheKeyboardTypesIntoTheCodeWindowAndEnterConfirms) {
  GameRun run;
  openSettings(run);
  run.tap("EnterCodeButton");
  // Gives the window time to pop in before the focus is checked.
  run.frames(20);
  EXPECT_EQ(run.engine().focusedInput(), &run.find("codeInput"));
  run.engine().typeText("GodMode");
  run.frames(1);
  // The field keeps the capitals as typed; lower case is applied only when the code is read.
  EXPECT_EQ(run.find("codeInput").input->value, "GodMode");
  run.engine().pressKey(Key::Enter);
  run.frames(1);
  EXPECT_EQ(codeResult(run), SettingsHandler::kCodeActivated);
  EXPECT_TRUE(run.prefs().getBool(keys::godMode));
  // Opening the window again starts from an empty field.
  run.tap("CloseCodeResultButton");
  run.tap("EnterCodeButton");
  EXPECT_EQ(run.find("codeInput").input->value, "");
}

}  // namespace
}  // namespace qm
