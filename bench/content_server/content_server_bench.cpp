// Content server figures: list answer building, and sequential keep-alive downloads from the server
// and from nginx serving the static export of the same tree.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <memory>

#include "tests/content_server/test_support.h"
#include "tools/content_server/content_api.h"

namespace {
using namespace qm;
using namespace qm::test;

// The first download benchmark to run builds the shared fixture: it writes a generated tree,
// starts the server on it, exports the same tree for nginx and reads the adventure list from each.
// The paths taken from those answers are what the timed loop requests. Where nginx is not
// installed, only its benchmark is skipped. The list benchmark needs no fixture and works on names
// in memory.
constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 64 * 1024;

std::string levelName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "%03d_adventureLevel.jpg", 51 + i);
  return name;
}

// One tree, one server and one nginx for the whole run.
struct Fixture {
  // Declared first, so destroyed last: the server and nginx objects go before the folder their
  // processes work from.
  TempDir dir;
  std::unique_ptr<ChildProcess> nginx;
  RunningServer server;
  std::string nginxBase;
  std::vector<std::string> serverPaths, nginxPaths;
  bool nginxUp = false;

  Fixture() {
    std::vector<std::string> names;
    std::string bytes(kFileBytes, '\0');
    for (int i = 0; i < kFiles; ++i) {
      // The pattern depends on the file as well as the offset: byte 1 is 16 in file 0 and 17 in
      // file 1.
      for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>((b * 131 + i * 7) >> 3);
      names.push_back(levelName(i));
      writeFile(dir.path() + "/tree/files/" + names.back(), bytes);
    }
    writeFile(dir.path() + "/tree/lists/adventure.json", Json(names).dump());
    server = startContentServer(dir.path() + "/tree", {}, dir.path() + "/server.err");
    for (const auto& entry : Json::parse(httpGet(server.address + "api/getAdventureFilenames/").body)) {
      std::string url = entry.get<std::string>().substr(23);
      // The address ends in a slash, and the size less one keeps it: with a 22-character address
      // the path starts at index 21, on the slash.
      serverPaths.push_back(url.substr(server.address.size() - 1));
    }
    // The port is picked before the export because the exporter is given the base URL that
    // contains it.
    int port = freeLoopbackPort();
    nginxBase = "http://127.0.0.1:" + std::to_string(port) + "/";
    ChildProcess exporter({QM_CONTENT_SERVER_EXE, "--root", dir.path() + "/tree", "--export", dir.path() + "/out",
                           "--base", nginxBase},
                          dir.path() + "/export.err");
    if (access("/usr/sbin/nginx", X_OK) == 0 && exporter.waitForExit(std::chrono::seconds(30)) == 0) {
      nginx = std::make_unique<ChildProcess>(
          std::vector<std::string>{"/usr/sbin/nginx", "-c", dir.path() + "/out/nginx.conf", "-p", dir.path() + "/out"},
          dir.path() + "/nginx.err");
      nginxUp = waitForPort(port, std::chrono::seconds(10));
      for (const auto& entry : Json::parse(httpGet(nginxBase + "api/getAdventureFilenames/").body)) {
        std::string url = entry.get<std::string>().substr(23);
        nginxPaths.push_back(url.substr(nginxBase.size() - 1));
      }
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void fetchAll(benchmark::State& state, const std::string& base, const std::vector<std::string>& paths) {
  // The client takes the base without its trailing slash, which the paths already carry. One
  // client serves the whole run, so connection setup is not paid per file.
  httplib::Client client(base.substr(0, base.size() - 1));
  client.set_keep_alive(true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& path : paths) {
      auto result = client.Get(path);
      if (!result || result->status != 200) {
        state.SkipWithError("download failed");
        return;
      }
      bytes += result->body.size();
    }
  }
  // The byte count runs over all iterations; one pass of 200 files adds 13,107,200.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

void BM_DownloadLevelsFromServer(benchmark::State& state) {
  Fixture& f = fixture();
  if (f.server.port <= 0) return state.SkipWithError("server did not start");
  fetchAll(state, f.server.address, f.serverPaths);
}
// Wall time, since the serving happens in another process whose work this one's CPU time would
// miss.
BENCHMARK(BM_DownloadLevelsFromServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadLevelsFromNginxExport(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.nginxUp) return state.SkipWithError("nginx is not available");
  fetchAll(state, f.nginxBase, f.nginxPaths);
}
BENCHMARK(BM_DownloadLevelsFromNginxExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AdventureListAnswer(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < 273; ++i) {
    names.push_back(levelName(i));
    // Index 18 is where ".jpg" starts while the number has three digits: 051_adventureLevel.jpg
    // becomes 051_adventureLevel_thumb.jpg. The 273 levels thus give 546 names.
    names.push_back(levelName(i).replace(18, 4, "_thumb.jpg"));
  }
  auto layout = makeUrlLayout("http://127.0.0.1:8765/", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(listAnswer(names, *layout));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_AdventureListAnswer);

}  // namespace

BENCHMARK_MAIN();
