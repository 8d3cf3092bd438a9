// Full download of the small sample set from the loopback server through the game's loaders, against
// curl fetching the same URLs one after another in one process; with the resident memory during the sync.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/download_batch.h"
#include "content/level_files.h"
#include "content_test_support.h"
#include "platform/log.h"
#include "state/json_helper.h"

namespace qm {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

long residentKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    std::getline(in, key);
  }
  return 0;
}

test::ServerProcess& server() {
  static test::ServerProcess s(QM_SERVER_CONTENT_SMALL_DIR);
  return s;
}

bool ready(benchmark::State& state) {
  if (!fs::is_directory(QM_SERVER_CONTENT_SMALL_DIR) || !fs::is_directory(QM_ASSETS_SMALL_DIR)) {
    state.SkipWithError("generate the small content first (make check or the assets_small/server_content_small targets)");
    return false;
  }
  if (!server().ok()) {
    state.SkipWithError(server().error().c_str());
    return false;
  }
  return true;
}

// What a first launch asks for, in the order the loaders ask: the lists and authors, then each listed file.
std::vector<std::string> launchUrls() {
  HttpClient http;
  std::vector<std::string> urls;
  auto fetch = [&](const std::string& path, EntryKind kind) {
    auto r = http.get(server().base() + path);
    http.waitForInFlight();
    urls.push_back(server().base() + path);
    auto items = JsonHelper::FromJson<std::string>(fixJson(r->text()));
    if (!items) return;
    for (auto& entry : *items)
      if (auto e = splitListedEntry(entry, kind)) urls.push_back(e->url);
  };
  urls.push_back(server().base() + "files/AuthorsInfo.json");
  fetch("api/getHardcoreFilenames/", EntryKind::Hardcore);
  fetch("api/getAdventureFilenames/", EntryKind::Adventure);
  fetch("api/getLootboxFilenames/", EntryKind::Lootbox);
  return urls;
}

// One first-launch sync through the loaders on a fresh data folder; its wall time in seconds.
double loaderSyncSeconds(size_t* requests) {
  test::TempDir tmp("bench-content");
  auto t0 = Clock::now();
  test::Launch launch(tmp.sub("data"), QM_ASSETS_SMALL_DIR, server().base());
  launch.start();
  for (long frames = 0; !launch.settled() && frames < 60 * 600; ++frames) launch.frame();
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (requests) *requests = launch.transcript().size();
  clearLogLines();
  return seconds;
}

// curl fetching the URLs one after another in one process (it reuses its connection), each answer to a file.
double curlSeconds(const std::vector<std::string>& urls, bool* ok) {
  test::TempDir tmp("bench-curl");
  std::string config = tmp.sub("curl.cfg");
  {
    std::ofstream cfg(config);
    for (size_t i = 0; i < urls.size(); ++i)
      cfg << "url = \"" << urls[i] << "\"\noutput = \"" << tmp.sub("f" + std::to_string(i)) << "\"\n";
  }
  std::string cmd = "curl -s -K " + config;
  auto t0 = Clock::now();
  int rc = std::system(cmd.c_str());
  if (ok) *ok = rc == 0;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The sample set's files, by name, as the server sends them.
std::vector<std::pair<std::string, Bytes>> sampleFiles() {
  std::vector<std::pair<std::string, Bytes>> files;
  for (auto& name : test::readTreeNames(QM_SERVER_CONTENT_SMALL_DIR).all()) {
    std::string text = test::readFile(std::string(QM_SERVER_CONTENT_SMALL_DIR) + "/files/" + name);
    files.emplace_back(name, Bytes(text.begin(), text.end()));
  }
  return files;
}

// The figure itself: the loader and curl take turns in the same run, so both meet the same disk and
// machine load; `ratio` is the loader's time over curl's, summed over the turns.
void BM_LoaderAgainstCurlInOneRun(benchmark::State& state) {
  if (!ready(state)) return;
  setLogToStderr(false);
  auto urls = launchUrls();
  double loaderTotal = 0, curlTotal = 0;
  size_t requests = 0;
  for (auto _ : state) {
    bool ok = true;
    const double curl = curlSeconds(urls, &ok);
    const double loader = loaderSyncSeconds(&requests);
    if (!ok) state.SkipWithError("curl failed");
    curlTotal += curl;
    loaderTotal += loader;
    state.SetIterationTime(loader);
  }
  state.counters["requests"] = static_cast<double>(requests);
  state.counters["curl_ms"] = 1000 * curlTotal / static_cast<double>(state.iterations());
  state.counters["loader_ms"] = 1000 * loaderTotal / static_cast<double>(state.iterations());
  state.counters["ratio"] = curlTotal > 0 ? loaderTotal / curlTotal : 0;
}
BENCHMARK(BM_LoaderAgainstCurlInOneRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoaderFirstLaunchSync(benchmark::State& state) {
  if (!ready(state)) return;
  setLogToStderr(false);
  long peakKb = 0, quarterPeakKb = 0, startKb = 0;
  size_t requests = 0;
  for (auto _ : state) {
    test::TempDir tmp("bench-content");
    startKb = residentKb();
    auto t0 = Clock::now();
    test::Launch launch(tmp.sub("data"), QM_ASSETS_SMALL_DIR, server().base());
    launch.start();
    long frames = 0;
    while (!launch.settled() && frames < 60 * 600) {
      launch.frame();
      if (++frames % 20 == 0) {
        long kb = residentKb();
        peakKb = std::max(peakKb, kb);
        if (launch.transcript().size() < 180) quarterPeakKb = std::max(quarterPeakKb, kb);
      }
    }
    auto seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    requests = launch.transcript().size();
    clearLogLines();
  }
  state.counters["requests"] = static_cast<double>(requests);
  state.counters["rss_start_MB"] = startKb / 1024.0;
  state.counters["rss_peak_first_quarter_MB"] = quarterPeakKb / 1024.0;
  state.counters["rss_peak_MB"] = peakKb / 1024.0;
}
BENCHMARK(BM_LoaderFirstLaunchSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// curl given every URL once (one process, so it reuses its connection), each answer written to a file.
void BM_CurlSameUrlsInOneProcess(benchmark::State& state) {
  if (!ready(state)) return;
  auto urls = launchUrls();
  for (auto _ : state) {
    bool ok = true;
    state.SetIterationTime(curlSeconds(urls, &ok));
    if (!ok) state.SkipWithError("curl failed");
  }
  state.counters["requests"] = static_cast<double>(urls.size());
}
BENCHMARK(BM_CurlSameUrlsInOneProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor the platform's durable writes set: the same files written through the app data folder's
// atomic write (temp file, fsync, rename), with no network at all.
void BM_AtomicWritesOfTheSameFiles(benchmark::State& state) {
  if (!ready(state)) return;
  const auto files = sampleFiles();
  for (auto _ : state) {
    test::TempDir tmp("bench-writes");
    AppDataFolder folder(tmp.sub("data"));
    auto t0 = Clock::now();
    for (auto& [name, bytes] : files) folder.write(name, bytes);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_AtomicWritesOfTheSameFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same files through the download batch's durable writer: a round of syncs per batch of files.
void BM_BatchedDurableWritesOfTheSameFiles(benchmark::State& state) {
  if (!ready(state)) return;
  const auto files = sampleFiles();
  for (auto _ : state) {
    test::TempDir tmp("bench-batch");
    AppDataFolder folder(tmp.sub("data"));
    auto t0 = Clock::now();
    {
      DownloadBatch batch(folder, nullptr);
      for (auto& [name, bytes] : files) batch.keep(name, bytes);
      batch.flush();
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_BatchedDurableWritesOfTheSameFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qm

BENCHMARK_MAIN();
