// Shared rig for the services' tests: a headless engine over a fresh store and a real web client,
// a recording stand-in for screens, and the REST peer as a child process.
#pragma once
#include "tests/support/listening_process.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/http/http_client.h"
#include "platform/services/platform_services.h"
#include "platform/store/store.h"

namespace qm::test {

struct TempDir {
  std::string path;
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-services-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// Bounded wait for an in-process server's accept loop (it already listens once bound).
template <class Server>
void waitUntilRunning(Server& server) {
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The web client is declared before the engine so that the engine (and the services' requests)
// end first, as in the game.
struct Rig {
  std::unique_ptr<TempDir> ownDir;
  std::string dir;
  std::unique_ptr<Store> store;
  HttpClient http;
  std::unique_ptr<Engine> engine;

  explicit Rig(Settings settings = {}, const std::string& existingDir = {}) {
    if (existingDir.empty()) {
      ownDir = std::make_unique<TempDir>();
      dir = ownDir->path;
    } else {
      dir = existingDir;
    }
    std::string err;
    store = Store::open(dir, &err);
    if (!store) throw std::runtime_error("store: " + err);
    engine = std::make_unique<Engine>(1080, 2340, AssetFolder(dir + "/assets"), AppDataFolder(dir));
    engine->setSettings(std::move(settings));
    engine->setStore(store.get());
    engine->setHttp(&http);
    engine->frameHooks.push_back([this] { http.poll(); });
    PlatformServices::install(*engine);
  }
  ~Rig() { engine.reset(); }

  PlatformServices& services() { return PlatformServices::of(*engine); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      http.waitForInFlight();
      engine->step(1.0 / 60);
    }
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

  // Press and release on an element's centre, one frame each, as a finger would.
  void tap(const std::string& name) {
    Element* e = engine->tryFind(name);
    if (!e) throw std::runtime_error("no element " + name);
    Vec2 c = e->screenCenter();
    engine->pointerPress(c.x, c.y);
    frames(1);
    engine->pointerRelease(c.x, c.y);
    frames(1);
  }

  template <class T, class... Args>
  T& add(const std::string& name, Args&&... args) {
    return engine->persistentRoot().addChild(name).addComponent<T>(std::forward<Args>(args)...);
  }
};

// A screen controller of any class name that notes what reached it and on which frame.
class FakeScreen : public Component {
 public:
  explicit FakeScreen(std::string cls) : cls_(std::move(cls)) {}
  const char* className() const override { return cls_.c_str(); }
  struct Report {
    std::string what;
    uint64_t frame;
  };
  std::vector<Report> reports;
  void note(const std::string& what) { reports.push_back({what, engine().frameCount()}); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& r : reports) out.push_back(r.what);
    return out;
  }

 private:
  std::string cls_;
};

#ifdef QM_REST_PEER_BIN
// quillmoor-rest-peer on a free loopback port, ended with SIGTERM.
class RestPeerProcess : public ListeningProcess {
 public:
  RestPeerProcess() : ListeningProcess({QM_REST_PEER_BIN, "--port", "0"}), base(ListeningProcess::base()) {
    if (!ok()) throw std::runtime_error("rest peer did not start: " + error());
  }

  // What the peer received, in order.
  Json recorded() const {
    HttpClient client;
    auto r = client.get(base + "recorded");
    client.waitForInFlight();
    if (!r->done || r->isError) throw std::runtime_error("cannot read the peer's record: " + r->errorText);
    return Json::parse(r->text());
  }

  std::string base;  // "http://127.0.0.1:PORT/"
};
#endif

}  // namespace qm::test
