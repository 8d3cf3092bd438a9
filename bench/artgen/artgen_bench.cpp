// Wall time of a whole generator run and its CPU utilisation: (user + sys) / wall / threads used.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Starts the generator as a child process, waits for it, and turns its wall time, CPU time and
// output size into benchmark counters. Each run writes to its own temporary folder, which is
// measured after the clock has stopped and then deleted. The benchmarks check the run's success
// flag before reporting, because a failed run carries no usable figures. This declaration gives
// the child the same environment as the bench.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunFigures {
  bool ok = false;
  double wallSec = 0, cpuSec = 0;
  uint64_t bytes = 0, files = 0;
};

// Adds to the caller's file count instead of resetting it, so the count must start at a set value.
uint64_t treeBytes(const fs::path& root, uint64_t& files) {
  uint64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) {
      total += e.file_size();
      ++files;
    }
  }
  return total;
}

// One run into a fresh folder (so the stamp never short-cuts it); the child's own rusage gives its CPU time.
RunFigures runOnce(std::vector<std::string> args) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / ("artgen-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  // "@DIR" stands for the folder made for this run; the arguments are taken by value, so the
  // caller's list is not changed.
  for (std::string& a : args) {
    if (a == "@DIR") a = dir.string();
  }
  // These pointers refer into exe and args, so neither may be altered or go away before the spawn.
  std::vector<char*> argv;
  std::string exe = QM_ARTGEN_EXE;
  argv.push_back(exe.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  RunFigures r;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawn reports failure by a non-zero return; the result then still has ok false and zero
  // times.
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return r;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wallSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Each time is whole seconds plus microseconds: 3 s and 500000 µs count as 3.5 s.
  r.cpuSec = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (r.ok) r.bytes = treeBytes(dir, r.files);
  std::error_code ec;
  // The error_code form keeps a failed clean-up from throwing and losing the figures.
  fs::remove_all(dir, ec);
  return r;
}

void report(benchmark::State& state, const RunFigures& r, int threads) {
  state.SetIterationTime(r.wallSec);
  state.counters["wall_s"] = r.wallSec;
  state.counters["cpu_s"] = r.cpuSec;
  state.counters["threads"] = threads;
  // With 12 s of CPU in 2 s of wall time on 8 threads this is 12 / 2 / 8 = 0.75; 1 would mean all
  // threads were busy throughout.
  state.counters["cpu_utilisation"] = r.cpuSec / r.wallSec / threads;
  state.counters["files"] = static_cast<double>(r.files);
  state.counters["MB"] = static_cast<double>(r.bytes) / (1024.0 * 1024.0);
}

int cores() {
  // The standard lets this return 0 when the count is unknown, which would make the utilisation
  // divide by zero.
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void BM_FullPackageAssets(benchmark::State& state) {
  for (auto _ : state) {
    RunFigures r = runOnce({"--out", "@DIR", "--profile", "full"});
    if (!r.ok) {
      state.SkipWithError("generator failed");
      return;
    }
    report(state, r, cores());
  }
}
BENCHMARK(BM_FullPackageAssets)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Both small trees on two threads: the budget CI lives with.
void BM_SmallBothTreesOnTwoThreads(benchmark::State& state) {
  for (auto _ : state) {
    RunFigures a = runOnce({"--out", "@DIR", "--profile", "small", "--jobs", "2"});
    RunFigures s = runOnce({"--server-content", "@DIR", "--profile", "small", "--jobs", "2"});
    if (!a.ok || !s.ok) {
      state.SkipWithError("generator failed");
      return;
    }
    // The runs follow one another, so their wall times add up too; the values must keep the field
    // order of RunFigures.
    RunFigures both{true, a.wallSec + s.wallSec, a.cpuSec + s.cpuSec, a.bytes + s.bytes, a.files + s.files};
    report(state, both, 2);
  }
}
BENCHMARK(BM_SmallBothTreesOnTwoThreads)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
