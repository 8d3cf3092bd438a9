// quillmoor-artgen: writes the package asset folder or the sample server content tree.
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "platform/log.h"
#include "tools/artgen/generator.h"

namespace {

// Turns the command line into RunOptions and hands them to runGenerator, whose result becomes the
// exit status. Options are read in pairs of name and value, and a repeated one replaces the
// earlier value. The checks across options come after the loop, since they need the whole line
// read; a refusal logs its reason with the usage and exits with 2.
constexpr const char* kUsage =
    "usage: quillmoor-artgen (--out DIR | --server-content DIR) --profile small|full [--seed N] [--jobs N] [--only FOLDER]";

int refuse(const std::string& why) {
  qm::logLine("quillmoor-artgen: " + why);
  qm::logLine(kUsage);
  return 2;
}

// The whole text must be the number: "12x" stops early and is refused, as are an empty string and
// a value too large for T.
template <class T>
bool parseNumber(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

int main(int argc, char** argv) {
  qm::artgen::RunOptions options;
  std::string outDir, serverDir, profileName;
  // hardware_concurrency may return 0 when the count is unknown, hence the fallback to one job.
  unsigned hw = std::thread::hardware_concurrency();
  options.jobs = hw == 0 ? 1 : static_cast<int>(hw);
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      qm::logLine(kUsage);
      return 0;
    }
    if (i + 1 >= argc) return refuse("missing value after " + std::string(arg));
    std::string_view value = argv[++i];
    if (arg == "--out") {
      outDir = value;
    } else if (arg == "--server-content") {
      serverDir = value;
    } else if (arg == "--profile") {
      profileName = value;
    } else if (arg == "--seed") {
      if (!parseNumber(value, options.seed)) return refuse("--seed wants a whole number, not \"" + std::string(value) + "\"");
    } else if (arg == "--jobs") {
      if (!parseNumber(value, options.jobs) || options.jobs < 1 || options.jobs > 1024) {
        return refuse("--jobs wants a number from 1 to 1024, not \"" + std::string(value) + "\"");
      }
    } else if (arg == "--only") {
      options.only = value;
      // Keeps the folder relative and inside the tree; testing for empty first makes front()
      // valid.
      if (options.only.empty() || options.only.find("..") != std::string::npos || options.only.front() == '/') {
        return refuse("--only wants a folder inside the tree, not \"" + options.only + "\"");
      }
      while (!options.only.empty() && options.only.back() == '/') options.only.pop_back();
    } else {
      return refuse("unknown option " + std::string(arg));
    }
  }
  // Equal means both missing or both given, and either is refused.
  if (outDir.empty() == serverDir.empty()) return refuse("give exactly one of --out and --server-content");
  auto profile = qm::artgen::profileByName(profileName);
  if (!profile) return refuse("--profile wants small or full, not \"" + profileName + "\"");
  options.profile = *profile;
  options.mode = outDir.empty() ? qm::artgen::Mode::ServerContent : qm::artgen::Mode::Assets;
  options.dir = outDir.empty() ? serverDir : outDir;
  return qm::artgen::runGenerator(options);
}
