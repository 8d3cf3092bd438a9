// The code window's rules: the maintenance command table from the settings, the numbers codes
// carry, and the support e-mail address.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm {

// In the order the commands are tried; the first whose word occurs in the code wins.
enum class CodeCommand {
  LegendaryCount,
  DeveloperFlag,
  StarTrackReset,
  GoToAdventureLevel,
  CompletedProLevels,
  EraseProgress,
  DailyGiftsReset,
  DailyGiftsWaiting,
};

// The settings' "codeWords" key of each command ("legendaryCount", "developerFlag", …).
const char* codeCommandSettingName(CodeCommand c);

struct CodeWord {
  CodeCommand command;
  std::string word;  // lower case
};

// The table, in trying order, from the settings' "codeWords" object. A command whose word is
// missing, not a text or empty has no word and never matches; such problems are named in *problems.
std::vector<CodeWord> codeWordTable(const Json& codeWords, std::string* problems = nullptr);

// Codes longer than this are refused before anything else looks at them.
inline constexpr size_t kMaxCodeLength = 100;
inline constexpr int kMaxGiftsWaiting = 7;
inline constexpr int kLastAdventureLevel = 350;

// ASCII letters lowered; every other byte (UTF-8 included) kept as it is.
std::string lowerCode(std::string code);

// The decimal number that fills the code after its first `prefixLength` bytes: an optional sign and
// digits within the int range, nothing else; anything that is no such number reads as 0.
int numberAfter(const std::string& code, size_t prefixLength);

// The legendary count a code sets: 0, a negative count or more than there are unlocks them all.
int legendaryCountFor(int n, int legendaryPictures);
// The gifts a code makes wait: 1 … 7.
int giftsWaitingFor(int n);

// "setseasonlevel": the season is the digit at index 10 (0 when there is none), the level the digit
// at index 11 (1 when there is none or it is 0).
struct SeasonLevel {
  int season = 0;
  int level = 1;
};
SeasonLevel seasonLevelFromCode(const std::string& code);

// "mailto:" + address + the subject and body, escaped. Empty when the address is not a plain one
// (letters, digits and ".", "_", "+", "-" around a single "@"), so a setting cannot add headers.
std::string supportMailUrl(const std::string& address);

// A code or answer as a log line may show it: control and non-ASCII bytes as \xNN, at most
// `maxBytes` of the text.
std::string loggableText(const std::string& text, size_t maxBytes = 200);

}  // namespace qm
