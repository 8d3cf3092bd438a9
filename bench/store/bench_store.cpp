// Store timings with mean and p99 per operation, measured one by one (gets in batches of 100).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

#include "platform/log.h"
#include "platform/store/store.h"
#include "tests/store/temp_dir.h"

namespace qm {
namespace {

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, std::vector<double>& samplesUs) {
  if (samplesUs.empty()) return;
  std::sort(samplesUs.begin(), samplesUs.end());
  double mean = std::accumulate(samplesUs.begin(), samplesUs.end(), 0.0) / static_cast<double>(samplesUs.size());
  size_t p99 = std::min(samplesUs.size() - 1, samplesUs.size() * 99 / 100);
  state.counters["mean_us"] = mean;
  state.counters["p99_us"] = samplesUs[p99];
  state.counters["max_us"] = samplesUs.back();
}

// One int written and committed, as the game does after most changes.
void BM_SetAndSaveOneInt(benchmark::State& state) {
  test::TempDir dir;
  auto store = Store::open(dir.path, nullptr);
  for (int i = 0; i < 200; ++i) store->setInt("key" + std::to_string(i), i);  // a store in use
  store->save();
  std::vector<double> samples;
  int v = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    store->setInt("coinsCount", ++v);
    bool ok = store->save();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    benchmark::DoNotOptimize(ok);
  }
  report(state, samples);
}
BENCHMARK(BM_SetAndSaveOneInt)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The anchor: the same write made durable before returning (the log synced and folded into the
// database file), what quit and a hidden window wait for and what every save cost before.
void BM_SetAndFlushOneInt(benchmark::State& state) {
  test::TempDir dir;
  auto store = Store::open(dir.path, nullptr);
  for (int i = 0; i < 200; ++i) store->setInt("key" + std::to_string(i), i);
  store->flush();
  std::vector<double> samples;
  int v = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    store->setInt("coinsCount", ++v);
    bool ok = store->flush();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    benchmark::DoNotOptimize(ok);
  }
  report(state, samples);
}
BENCHMARK(BM_SetAndFlushOneInt)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_GetIntFrom10000Keys(benchmark::State& state) {
  test::TempDir dir;
  auto store = Store::open(dir.path, nullptr);
  std::vector<std::string> keys;
  for (int i = 0; i < 10000; ++i) {
    keys.push_back("hardcoreHighscoreLevel" + std::to_string(i));
    store->setInt(keys.back(), i);
  }
  store->save();
  std::mt19937 rng(7);
  std::vector<size_t> order(100000);
  for (auto& o : order) o = rng() % keys.size();
  constexpr int kBatch = 100;
  std::vector<double> samples;
  size_t at = 0;
  long long sum = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) sum += store->getInt(keys[order[at++ % order.size()]], 0);
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kBatch);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kBatch);
  report(state, samples);
}
BENCHMARK(BM_GetIntFrom10000Keys)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm

int main(int argc, char** argv) {
  qm::setLogToStderr(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
