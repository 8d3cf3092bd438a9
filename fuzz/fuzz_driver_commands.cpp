// The script driver's command reader: any line, any argument, gives words, a checked number or a
// clear refusal, and an error quote of bounded length.
#include <stdexcept>
#include <string>

#include "app/command_reader.h"
#include "platform/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  // The <= gives an empty input, and the text after a final newline, one pass as an empty line:
  // for "a\n" the last pass starts at 2, equal to the size.
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    qm::ScriptLine line = qm::readScriptLine(input.substr(start, end - start));
    start = end + 1;
    if (qm::quoted(line.text).size() > qm::kMaxQuotedChars + 3) __builtin_trap();
    for (const std::string& w : line.words) {
      try {
        double v = qm::numberArg(w, "X", -qm::kMaxCoordinate, qm::kMaxCoordinate);
        // Negating the whole range test makes NaN trap too, since both of its comparisons are
        // false.
        if (!(v >= -qm::kMaxCoordinate && v <= qm::kMaxCoordinate)) __builtin_trap();
      } catch (const std::invalid_argument&) {
      }
      try {
        long n = qm::framesFor(w, "SECONDS");
        // The cast drops any fraction of the longest command's frame count, so the + 1 leaves room
        // for a count rounded up.
        if (n < 0 || n > static_cast<long>(qm::kMaxCommandSeconds / qm::kCommandFrameSeconds) + 1) __builtin_trap();
      } catch (const std::invalid_argument&) {
      }
      try {
        (void)qm::wholeArg(w, "N", 0, 36000);
        (void)qm::seedArg(w);
      } catch (const std::invalid_argument&) {
      }
    }
    // The results are dropped: here a crash is the failure looked for, whatever the tail holds.
    for (size_t k = 0; k < 5; ++k) (void)qm::parseJson(qm::restAfter(line.text, k));
  }
  return 0;
}
