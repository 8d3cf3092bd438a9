/*
 * Helpers that build the table of code words from a JSON object, read and clamp the numbers typed
 * behind a word, and make a mailto link and a loggable copy of a text. They keep no state between
 * calls, and bad input comes back as a default, an empty string or a skipped table entry. The
 * table holds words lowered by lowerCode, so a code has to be lowered the same way before it is
 * compared. An unreadable number becomes 0 in numberAfter, which legendaryCountFor turns into the
 * full count and giftsWaitingFor into 1.
 */
#include "menu/code_rules.h"

#include <charconv>
#include <cstdio>

#include "platform/url_text.h"

namespace qm {

namespace {
// Sets the order of the table; a command left out here gets no word even when the settings name
// one.
constexpr CodeCommand kOrder[] = {CodeCommand::LegendaryCount,     CodeCommand::DeveloperFlag,
                                  CodeCommand::StarTrackReset,     CodeCommand::GoToAdventureLevel,
                                  CodeCommand::CompletedProLevels, CodeCommand::EraseProgress,
                                  CodeCommand::DailyGiftsReset,    CodeCommand::DailyGiftsWaiting};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

const char* codeCommandSettingName(CodeCommand c) {
  switch (c) {
    case CodeCommand::LegendaryCount: return "legendaryCount";
    case CodeCommand::DeveloperFlag: return "developerFlag";
    case CodeCommand::StarTrackReset: return "starTrackReset";
    case CodeCommand::GoToAdventureLevel: return "goToAdventureLevel";
    case CodeCommand::CompletedProLevels: return "completedProLevels";
    case CodeCommand::EraseProgress: return "eraseProgress";
    case CodeCommand::DailyGiftsReset: return "dailyGiftsReset";
    case CodeCommand::DailyGiftsWaiting: return "dailyGiftsWaiting";
  }
  // Placed after the switch instead of in a default case, so compiler warnings can still point out
  // a command without a name.
  return "";
}

std::vector<CodeWord> codeWordTable(const Json& codeWords, std::string* problems) {
  std::vector<CodeWord> table;
  // Appends to what the caller's string already holds, with ", " between problems; a null pointer
  // drops them.
  auto problem = [problems](const std::string& why) {
    if (problems) *problems += (problems->empty() ? "" : ", ") + why;
  };
  if (!codeWords.is_object()) {
    // A null value means no words are configured, which is not reported.
    if (!codeWords.is_null()) problem("\"codeWords\" is not an object");
    return table;
  }
  for (CodeCommand c : kOrder) {
    const char* name = codeCommandSettingName(c);
    auto it = codeWords.find(name);
    if (it == codeWords.end()) continue;
    if (!it->is_string() || it->get<std::string>().empty()) {
      problem(std::string("the word of \"") + name + "\" is not a non-empty text");
      continue;
    }
    std::string word = lowerCode(it->get<std::string>());
    if (word.size() > kMaxCodeLength) {
      problem(std::string("the word of \"") + name + "\" is longer than a code can be");
      continue;
    }
    table.push_back({c, std::move(word)});
  }
  return table;
}

std::string lowerCode(std::string code) {
  for (char& c : code)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return code;
}

int numberAfter(const std::string& code, size_t prefixLength) {
  if (prefixLength >= code.size()) return 0;
  const char* first = code.data() + prefixLength;
  const char* last = code.data() + code.size();
  if (*first == '+') ++first;  // from_chars takes "-" but not "+"
  if (first == last || (*first == '-' && first + 1 == last)) return 0;
  int n = 0;
  auto [end, ec] = std::from_chars(first, last, n);
  // The number must reach the end of the code: with a prefix of 4, "gift12" gives 12 but "gift12a"
  // gives 0, as does a value too large for int.
  return ec == std::errc() && end == last ? n : 0;
}

int legendaryCountFor(int n, int legendaryPictures) {
  return n <= 0 || n > legendaryPictures ? legendaryPictures : n;
}

int giftsWaitingFor(int n) { return n < 1 ? 1 : n > kMaxGiftsWaiting ? kMaxGiftsWaiting : n; }

SeasonLevel seasonLevelFromCode(const std::string& code) {
  SeasonLevel out;
  // The two digits are read independently, so a missing season digit does not stop the level from
  // being read.
  if (code.size() > 10 && isDigit(code[10])) out.season = code[10] - '0';
  if (code.size() > 11 && isDigit(code[11]) && code[11] != '0') out.level = code[11] - '0';
  return out;
}

std::string supportMailUrl(const std::string& address) {
  const auto at = address.find('@');
  if (address.empty() || address.size() > 254 || at == std::string::npos || at == 0 || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string::npos)
    return {};
  // The address goes into the link unescaped, which works because "?", "&" and "%" are refused
  // here.
  for (unsigned char c : address) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(static_cast<char>(c)) || c == '.' ||
              c == '_' || c == '+' || c == '-' || c == '@';
    if (!ok) return {};
  }
  // Escaping writes a space as "+"; the mail programs want "%20" (a "+" typed in the text is "%2B" by then).
  auto esc = [](const std::string& text) {
    std::string s = escapeUrl(text);
    std::string out;
    for (char c : s) out += c == '+' ? std::string("%20") : std::string(1, c);
    return out;
  };
  return "mailto:" + address + "?subject=" + esc("Quillmoor") + "&body=" +
         esc("Hello, I am writing to you from Quillmoor!\r\n");
}

std::string loggableText(const std::string& text, size_t maxBytes) {
  std::string out;
  // The limit counts bytes of the source: an escaped byte takes four characters, so 200 bytes can
  // give 800 and the ellipsis.
  const size_t n = text.size() < maxBytes ? text.size() : maxBytes;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The backslash is escaped as well, so a typed "\x0A" cannot be taken for a real line feed.
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > maxBytes) out += "…";
  return out;
}

}  // namespace qm
