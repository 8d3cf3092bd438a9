// quillmoor-content-server: serves a content tree on loopback, or exports it as static files for nginx.
#include <pthread.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/log.h"
#include "tools/content_server/content_api.h"
#include "tools/content_server/content_server.h"
#include "tools/content_server/static_export.h"

namespace {

// Reads the command line, loads the content tree, then either writes a static export and exits or
// serves until SIGINT or SIGTERM. Options are fully parsed before the disk is touched, and the
// tree must load before either mode starts. In serving mode the main thread blocks in the listen
// loop while a second thread waits for the signals and stops the server; a shared flag and a final
// signal bring that thread home before exit. The exit status is 2 for a wrong command line and 1
// for a failing tree, export or bind.
constexpr const char* kUsage =
    "usage: quillmoor-content-server --root DIR [--port N] [--host ADDR] [--base URL]\n"
    "                                [--faults LIST] [--seed N] [--verbose]\n"
    "       quillmoor-content-server --root DIR --export OUT [--base URL]\n"
    "  --port N       port to listen on (default 8765; 0 picks a free one)\n"
    "  --host ADDR    address to listen on (default 127.0.0.1)\n"
    "  --base URL     address the listed URLs start with (default http://HOST:PORT/)\n"
    "  --faults LIST  e.g. drop:0.3,500:0.1,slow:0.2,truncate:0.5,badjson,hostile,deepjson,junk (share 0..1, 1 when omitted);\n"
    "                 slow answers after 1.5 s; a faulted answer names its faults in X-Faults\n"
    "  --seed N       seed of the per-request fault draw (default 1)\n"
    "  --verbose      one stderr line per request\n"
    "  --export OUT   write the static API and OUT/nginx.conf instead of serving\n";

int usage(const std::string& problem) {
  std::cerr << "quillmoor-content-server: " << problem << "\n" << kUsage;
  return 2;
}

// The whole text must be consumed: "80x" stops at the 'x' and fails, as do empty text, a leading
// space or plus, and a number too large for T.
template <typename T>
bool parseNumber(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qm;
  ContentServerOptions options;
  std::string root, exportDir;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not
    // read the value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--root") {
      if (!value(root)) return usage("--root needs a folder");
    } else if (arg == "--export") {
      if (!value(exportDir)) return usage("--export needs a folder");
    } else if (arg == "--host") {
      if (!value(options.host) || options.host.empty()) return usage("--host needs an address");
    } else if (arg == "--base") {
      if (!value(text)) return usage("--base needs an address");
      // Kept as plain text here; makeUrlLayout() judges it later, in bind() or just before the
      // export.
      options.base = text;
    } else if (arg == "--port") {
      // The port is parsed as a signed int, so "-1" gets through parseNumber() and is turned down
      // by the range test.
      if (!value(text) || !parseNumber(text, options.port) || options.port < 0 || options.port > 65535) {
        return usage("--port needs a number 0..65535");
      }
    } else if (arg == "--seed") {
      if (!value(text) || !parseNumber(text, options.seed)) return usage("--seed needs a non-negative number");
    } else if (arg == "--faults") {
      std::string error;
      if (!value(text)) return usage("--faults needs a list");
      auto shares = parseFaults(text, &error);
      if (!shares) return usage(error);
      // Replaces the whole set of shares, so a second --faults does not add to the first.
      options.faults = *shares;
    } else {
      return usage("unknown option " + std::string(arg));
    }
  }
  if (root.empty()) return usage("--root is required");

  std::string error;
  std::vector<std::string> notes;
  auto tree = loadContentTree(root, &error, &notes);
  if (!tree) {
    logLine("quillmoor-content-server: " + error);
    return 1;
  }
  for (const auto& note : notes) logLine("quillmoor-content-server: " + note);

  if (!exportDir.empty()) {
    // An export binds no socket, so port 0 has no real number to put into the URLs and the default
    // 8765 is used.
    std::string base = options.base.value_or(baseForAddress(options.host, options.port == 0 ? 8765 : options.port));
    auto layout = makeUrlLayout(base, &error);
    ExportSummary summary;
    // The short circuit matters: without a layout there is nothing to dereference, and `error`
    // already holds the reason. The day number is taken once, so the export reflects the day it
    // was made.
    if (!layout || !exportStatic(*tree, *layout, exportDir, utcDayNumber(), &error, &summary)) {
      logLine("quillmoor-content-server: " + error);
      return 1;
    }
    std::cout << "exported " << summary.lists << " lists and " << summary.files << " files (" << summary.copied
              << " copied, the rest hard-linked) to " << exportDir << " for " << layout->base << "\n";
    return 0;
  }

  // Signals go to one waiting thread rather than a handler, so stopping the server is ordinary code.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must run before any thread is created. Threads inherit the mask, so the server's workers leave
  // these signals blocked too and only sigwait() receives them.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // The options are copied, so options.port here still holds the requested port; the real one is
  // the return value of bind().
  ContentServer server(std::move(*tree), options);
  int port = server.bind(&error);
  if (port < 0) {
    logLine("quillmoor-content-server: " + error);
    return 1;
  }
  if (options.verbose) {
    logLine("quillmoor-content-server: file prefix " + server.layout().filePrefix() + ", daily prefix " +
            server.layout().dailyPrefix());
  }

  std::atomic<bool> finished{false};
  // Holds references to `server` and `finished`, which is why it is joined before main returns and
  // they are destroyed.
  std::thread watcher([&server, &finished, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // A signal can arrive before the listen loop has started, when stop() would be lost; repeat it.
    while (!finished.load()) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });

  // std::endl flushes, so a process reading this through a pipe learns the chosen port at once.
  std::cout << "listening on " << baseForAddress(options.host, port) << std::endl;
  server.run();
  // The flag is set before the wake-up signal, so a watcher still in sigwait() skips its loop. One
  // that is already looping leaves after its current 20 ms pause, and the extra SIGTERM stays
  // blocked.
  finished = true;
  pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if no signal came
  watcher.join();
  return 0;
}
