// Entry point: the game in a window, or headless under the script driver.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/command_reader.h"
#include "app/driver.h"
#include "app/game.h"
#include "app/window_main.h"
#include "platform/log.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

void usage() {
  std::cerr << "usage: quillmoor [--headless --script FILE|-] [--draw-frames] [--data-dir DIR] [--assets DIR] [--config FILE]\n"
               "                 [--seed N] [--screen WxH] [--set KEY=VALUE]... [--scene NAME] [--import PATH...]\n"
               "  --import PATH...  add pictures and folders to My pictures (with --headless: without a window)\n";
}

// Asks Linux for the running binary's path, so assets and config are found whatever the working
// directory. If the link cannot be read, the current directory stands in.
std::string exeDir() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

std::string defaultDataDir() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/quillmoor";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/quillmoor";
  return "./quillmoor-data";
}

}  // namespace

int main(int argc, char** argv) {
  GameOptions opts;
  WindowStart window;
  // Kept apart from opts.headless, which starts out true; each path below sets that one to match
  // its mode.
  bool headless = false;
  std::string script;
  std::string bin = exeDir();
  opts.assetsDir = bin + "/../assets";
  opts.configPath = bin + "/quillmoor.json";
  // The try covers the whole loop body, so a bad number in any option ends the program with code
  // 2.
  for (int i = 1; i < argc; ++i) try {
    std::string a = argv[i];
    // Advances the loop's own i, so the value is not read again as an option.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--headless") {
      headless = true;
    } else if (a == "--draw-frames") {
      opts.drawFrames = true;
    } else if (a == "--script") {
      script = next();
    } else if (a == "--data-dir") {
      opts.dataDir = next();
    } else if (a == "--assets") {
      opts.assetsDir = next();
    } else if (a == "--config") {
      opts.configPath = next();
    } else if (a == "--seed") {
      opts.seed = seedArg(next());
    } else if (a == "--screen") {
      std::string v = next();
      // For "1080x2340" x is 4, which leaves "1080" before it and "2340" after it. wholeArg then
      // checks each part for 1 to 16384.
      auto x = v.find('x');
      if (x == std::string::npos) {
        usage();
        return 2;
      }
      opts.screenW = static_cast<int>(wholeArg(v.substr(0, x), "W", 1, 16384));
      opts.screenH = static_cast<int>(wholeArg(v.substr(x + 1), "H", 1, 16384));
    } else if (a == "--set") {
      window.storeSets.push_back(next());
    } else if (a == "--scene") {
      window.scene = next();
    } else if (a == "--import") {
      // Every argument up to the next option is a path.
      while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) window.importPaths.push_back(argv[++i]);
      if (window.importPaths.empty()) {
        std::cerr << "--import needs a path\n";
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::cerr << "unknown option " << quoted(a) << "\n";
      usage();
      return 2;
    }
  } catch (const std::exception& e) {
    // next() has already moved i to the value, so i - 1 is the option: `--seed abc` reports under
    // "--seed".
    std::cerr << argv[i - 1] << ": " << e.what() << "\n";
    return 2;
  }

  // Import without a window adds to the player's lasting data folder, so it gets the default one
  // and not a temporary one. A script given as well takes precedence.
  if (headless && script.empty() && !window.importPaths.empty()) {
    if (opts.dataDir.empty()) opts.dataDir = defaultDataDir();
    return runImportOnly(opts, window.importPaths);
  }

  if (headless) {
    // A run without its own data folder starts fresh, so the same script gives the same answers.
    bool temp = opts.dataDir.empty();
    if (temp) {
      // mkdtemp writes the final name over the X's, so this must be a writable array.
      char tmpl[] = "/tmp/quillmoor-run-XXXXXX";
      if (!::mkdtemp(tmpl)) {
        std::cerr << "cannot create a temporary data folder\n";
        return 1;
      }
      opts.dataDir = tmpl;
    }
    setLogToStderr(std::getenv("QM_LOG_STDERR") != nullptr);
    opts.headless = true;
    int rc;
    // Without --script, or with "-", commands come from standard input.
    if (script.empty() || script == "-") {
      rc = runScript(std::cin, std::cout, opts);
    } else {
      std::ifstream in(script);
      if (!in) {
        std::cerr << "cannot read script " << script << "\n";
        return 2;
      }
      rc = runScript(in, std::cout, opts);
    }
    if (temp) {
      // runScript has closed its game by now, so nothing is saved into the folder after it is
      // removed. With the error code a failed removal does not throw, and the script's exit code
      // stands.
      std::error_code ec;
      fs::remove_all(opts.dataDir, ec);
    }
    return rc;
  }

  if (opts.dataDir.empty()) opts.dataDir = defaultDataDir();
  opts.headless = false;
  return runGameWindow(opts, window);
}
