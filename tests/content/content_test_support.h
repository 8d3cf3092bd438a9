// Test support: the content server as a child process, tiny content trees, and an in-process headless launch.
#pragma once
#include "tests/support/listening_process.h"
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/http/http_client.h"

// The generated trees come with make check; a bare build skips the tests that read them.
#define REQUIRE_GENERATED(dir)             \
  if (!std::filesystem::is_directory(dir)) \
  GTEST_SKIP() << dir << " is not generated (make check generates it first)"

namespace qm {

class Store;
class Prefs;
class GameAssetLoader;
class InitialLoader;

namespace test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
 public:
  explicit TempDir(const std::string& tag);
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string sub(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// quillmoor-content-server on a free loopback port; stopped when this goes.
class ServerProcess : public ListeningProcess {
 public:
  ServerProcess(const std::string& root, const std::string& faults = {}, int seed = 1);
};

// A content tree in the server's layout with a few small files of distinct random bytes.
struct TinyTree {
  std::vector<int> adventure{51, 52, 53};
  std::vector<int> hardcore{6};
  std::vector<int> lootbox{1, 2};
  size_t fileBytes = 24 * 1024;
};
struct TreeNames {
  std::vector<std::string> adventure, hardcore, lootbox;
  std::vector<std::string> all() const;
};
// A valid JPEG of about `bytes` bytes whose bytes differ with the seed.
std::string tinyJpeg(size_t bytes, uint32_t seed);
TreeNames writeTinyTree(const std::string& root, const TinyTree& layout);
// The local names of a tree's lists (any tree in the server's layout).
TreeNames readTreeNames(const std::string& root);
std::string readFile(const std::string& path);

// One launch of the game in this process: engine, store and HTTP client over a data folder, the
// main menu with the start-up objects, frames of 1/60 s that wait for requests in flight first.
class Launch {
 public:
  Launch(const std::string& dataDir, const std::string& assetsDir, const std::string& contentServer,
         bool offline = false);
  ~Launch();
  Engine& engine() { return *engine_; }
  HttpClient& http() { return *http_; }
  Prefs& prefs() { return *prefs_; }
  Store& store() { return *store_; }

  void start();
  void frame();
  void runFor(double seconds);
  // Runs frames until pred holds or maxSeconds of game time have passed; returns whether it held.
  bool runUntil(const std::function<bool()>& pred, double maxSeconds);
  // Both loaders idle: lists fetched, downloads over or given up, no re-check loop waiting.
  bool settled();

  GameAssetLoader* assetLoader();
  InitialLoader* initialLoader();
  // Every request finished so far (the client's transcript, gathered).
  const std::vector<HttpClient::TranscriptEntry>& transcript();
  std::vector<std::string> urlsContaining(const std::string& part);

 private:
  std::unique_ptr<Store> store_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Engine> engine_;
  std::vector<HttpClient::TranscriptEntry> transcript_;
};

// Files in a folder, recursively, as paths relative to it.
std::vector<std::string> listTree(const std::string& dir);

}  // namespace test
}  // namespace qm
