// quillmoor-rest-peer: the push service's REST interface on loopback, for tests.
#include <pthread.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/log.h"
#include "tools/rest_peer/rest_peer.h"

namespace {

constexpr const char* kUsage =
    "usage: quillmoor-rest-peer [--port N] [--record FILE]\n"
    "  --port N       port on 127.0.0.1 (default 8766; 0 picks a free one)\n"
    "  --record FILE  also append every request to FILE, one JSON object a line\n"
    "Requests carry credentials as the client sent them; run it with test keys only.\n";

int usage(const std::string& problem) {
  std::cerr << "quillmoor-rest-peer: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8766;
  std::string recordFile;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--port" && i + 1 < argc) {
      std::string_view text = argv[++i];
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
      if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return usage("--port needs a number 0..65535");
      }
    } else if (arg == "--record" && i + 1 < argc) {
      recordFile = argv[++i];
    } else {
      return usage("unknown or incomplete option " + std::string(arg));
    }
  }

  // Signals go to one waiting thread rather than a handler, so stopping the server is ordinary code.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  qm::RestPeer peer(recordFile);
  std::string error;
  int bound = peer.bind(port, &error);
  if (bound < 0) {
    qm::logLine("quillmoor-rest-peer: " + error);
    return 1;
  }
  std::atomic<bool> finished{false};
  std::thread watcher([&peer, &finished, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // A signal can arrive before the listen loop has started, when stop() would be lost; repeat it.
    while (!finished.load()) {
      peer.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::cout << "listening on http://127.0.0.1:" << bound << "/" << std::endl;
  peer.run();
  finished = true;
  pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher if no signal came
  watcher.join();
  return 0;
}
