// How the script driver reads a line: comments, words, and the checked numbers its commands take.
//
// Every number a command takes passes through here, so a typo or a hostile line gets an error that
// names the command's argument, and no command can ask for unbounded simulated time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Simulated time one command may run (wait, frames, drag); longer asks are refused, not clamped.
inline constexpr double kMaxCommandSeconds = 600;
inline constexpr double kCommandFrameSeconds = 1.0 / 60;
// Screen coordinates beyond this are no pointer position on any screen.
inline constexpr double kMaxCoordinate = 1e6;
// How much of a line an error quotes.
inline constexpr size_t kMaxQuotedChars = 200;

struct ScriptLine {
  std::string text;                // the line without its comment
  std::vector<std::string> words;  // split at white space; empty for a blank or comment line
};

// "#" starts a comment, except on state and store lines, whose JSON values may hold one, and on
// type lines, whose text may.
ScriptLine readScriptLine(const std::string& raw);

// The text after the first n words, as typed, without surrounding white space.
std::string restAfter(const std::string& line, size_t n);

// At most kMaxQuotedChars of s, with "…" when cut; control characters shown as "?".
std::string quoted(const std::string& s);

// A finite number; throws "ARG must be a number from MIN to MAX, got "TEXT"" otherwise.
double numberArg(const std::string& text, const char* argName, double min, double max);
// A whole number in [min, max] (no fraction, no exponent games).
long long wholeArg(const std::string& text, const char* argName, long long min, long long max);
// A seed: a whole number from 0 to 2^64 − 1.
uint64_t seedArg(const std::string& text);
// Frames for a span of simulated seconds; the span must be within 0..kMaxCommandSeconds.
long framesFor(const std::string& secondsText, const char* argName);

// A finite number of any size; for commands that check their own range.
double toNumber(const std::string& s);

}  // namespace qm
