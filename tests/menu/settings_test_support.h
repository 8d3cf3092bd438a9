// Test support for the settings screen: a launch opened on it, with code words in its settings.
#pragma once
#include <string>

#include "menu/settings_handler.h"
#include "tests/menu/game_fixture.h"

namespace qm::test {

// The words the tests configure; the game itself knows none.
inline const char* kTestCodeWords =
    R"({"codeWords": {"legendaryCount": "legend", "developerFlag": "godmode", "starTrackReset": "resettrack",
        "goToAdventureLevel": "gotolevel", "completedProLevels": "prodone", "eraseProgress": "eraseall",
        "dailyGiftsReset": "giftsreset", "dailyGiftsWaiting": "giftswait"}})";

// Starts the game (past the tutorial) with these settings and opens the settings screen.
SettingsHandler& openSettings(GameRun& run, const std::string& settingsJson = kTestCodeWords);
// Types the code into the code window and confirms it, as a player would.
void enterCode(GameRun& run, const std::string& code);
std::string codeResult(GameRun& run);

}  // namespace qm::test
