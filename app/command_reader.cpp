// The script driver's line reader and argument checks.
#include "app/command_reader.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace qm {

namespace {

// A script line is first stripped of its comment and split into words by readScriptLine; the
// argument parsers then turn one word each into a number or throw std::invalid_argument.
// Fractional numbers share parseDouble, while whole numbers and seeds are read as integers and so
// lose no precision. Input text enters an error message only through quoted, which limits its
// length and characters.
std::string bounds(double v) {
  std::ostringstream ss;
  ss << v;
  return ss.str();
}

[[noreturn]] void refuse(const char* argName, const std::string& wanted, const std::string& text) {
  throw std::invalid_argument(std::string(argName) + " must be " + wanted + ", got \"" + quoted(text) + "\"");
}

// from_chars, not stod: no locale, no exception text like "stod", and the whole word must be used.
bool parseDouble(const std::string& text, double* out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars accepts no leading "+", so one is stepped over; a lone "+" then leaves an
  // empty range and fails.
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, *out);
  // from_chars reads "inf" and "nan" successfully, so isfinite has to turn them down; ptr == end
  // refuses trailing text, as in "5s".
  return ec == std::errc() && ptr == end && begin != end && std::isfinite(*out);
}

}  // namespace

ScriptLine readScriptLine(const std::string& raw) {
  ScriptLine out;
  out.text = raw;
  if (auto hash = raw.find('#'); hash != std::string::npos && raw.compare(0, 5, "state") != 0 &&
                                 raw.compare(0, 5, "store") != 0 && raw.compare(0, 5, "type ") != 0)
    out.text = raw.substr(0, hash);
  std::istringstream ss(out.text);
  std::string w;
  while (ss >> w) out.words.push_back(w);
  return out;
}

// Each round skips white space and then one word, so spacing inside the rest survives: "type  a  b
// " with n = 1 gives "a  b". With n words or fewer the result is empty.
std::string restAfter(const std::string& line, size_t n) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t i = 0;
  for (size_t k = 0; k < n; ++k) {
    while (i < line.size() && space(line[i])) ++i;
    while (i < line.size() && !space(line[i])) ++i;
  }
  while (i < line.size() && space(line[i])) ++i;
  size_t end = line.size();
  while (end > i && space(line[end - 1])) --end;
  return line.substr(i, end - i);
}

std::string quoted(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < kMaxQuotedChars; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The double quote is replaced too, so the text cannot appear to end the quotation around it
    // in the message. Bytes from 0x80 up pass through, which keeps UTF-8 letters whole.
    out += (c < 0x20 || c == 0x7f || c == '"') ? '?' : static_cast<char>(c);
  }
  if (s.size() > kMaxQuotedChars) out += "…";
  return out;
}

double numberArg(const std::string& text, const char* argName, double min, double max) {
  double v = 0;
  if (!parseDouble(text, &v) || v < min || v > max)
    refuse(argName, "a number from " + bounds(min) + " to " + bounds(max), text);
  return v;
}

long long wholeArg(const std::string& text, const char* argName, long long min, long long max) {
  long long v = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, v);
  // "12.5" stops at the point, so ptr falls short of the end; a value too big for long long sets
  // ec.
  if (ec != std::errc() || ptr != end || begin == end || v < min || v > max)
    refuse(argName, "a whole number from " + std::to_string(min) + " to " + std::to_string(max), text);
  return v;
}

uint64_t seedArg(const std::string& text) {
  uint64_t v = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // Reading into an unsigned type makes from_chars refuse a minus sign, so "-1" is an error and
  // does not wrap to a huge seed.
  auto [ptr, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || ptr != end || begin == end) refuse("N", "a whole number from 0 to 18446744073709551615", text);
  return v;
}

long framesFor(const std::string& secondsText, const char* argName) {
  double s = numberArg(secondsText, argName, 0, kMaxCommandSeconds);
  // Rounds to the nearest frame: 0.5 seconds gives 30 frames, 0.01 gives 1 and 0.005 gives 0.
  return std::lround(s / kCommandFrameSeconds);
}

double toNumber(const std::string& s) {
  double v = 0;
  if (!parseDouble(s, &v)) throw std::invalid_argument("not a number: \"" + quoted(s) + "\"");
  return v;
}

}  // namespace qm
