// Cold start as a player meets it, each run a new process without a display:
//  - bare: a bare SDL program (dummy video driver) presenting one frame; the anchor;
//  - first frame: `quillmoor --headless --draw-frames` from exec until its first frame is painted;
//  - menu: until the first frame in which the loading screen has gone and the menu shows (frames
//    run back to back, so this is the work of the intro's frames, not its 60 Hz duration).
// A returning player (tutorial done) on a data folder prepared once; offline. Medians of N runs.
// With --compare, another build's game (the tree before a change, say) takes turns with this one
// in the same run, each on its own data folder, and its figures are given beside.
//   bench_startup [--runs N] [--compare OTHER_QUILLMOOR]   (benchmark-library flags are ignored)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Timed {
  bool ok = false;
  std::vector<std::pair<std::string, double>> lines;  // each output line and when it came, ms
};

// Runs argv with `input` on its standard input; records when each output line arrives.
Timed run(const std::vector<std::string>& args, const std::string& input, const std::vector<std::string>& env = {}) {
  Timed t;
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return t;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStore(env);
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  auto t0 = Clock::now();
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) return t;
  if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
  ::close(in[1]);
  std::string pending;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
    double at = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    pending.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      t.lines.emplace_back(pending.substr(0, nl), at);
      pending.erase(0, nl + 1);
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  t.ok = WIFEXITED(status);
  return t;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

namespace {

struct Launches {
  Launches(std::string b, fs::path d) : bin(std::move(b)), dir(std::move(d)) {}
  std::string bin;
  fs::path dir;
  std::vector<double> first, menu;
  int menuFrames = 0;
  std::vector<std::string> args() const {
    return {bin, "--headless", "--draw-frames", "--data-dir", dir.string(), "--assets", QM_ASSETS_FULL, "--config",
            (dir / "none.json").string(), "--script", "-"};
  }
  void prepare() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    run(args(), "store set onboardingProgress int 1\nstore set currentAdventureLevel int 12\n");
  }
  void launch(const std::string& script) {
    Timed g = run(args(), script);
    if (g.lines.empty()) return;
    first.push_back(g.lines.front().second);
    for (size_t i = 1; i < g.lines.size(); ++i) {
      const std::string& l = g.lines[i].first;
      if (l.find("\"loadingScreenInitialized\":true") != std::string::npos && l.find("\"fading\":false") != std::string::npos) {
        menu.push_back(g.lines[i].second);
        menuFrames = static_cast<int>(i) + 1;
        break;
      }
    }
  }
  void report(const char* what, double anchor) const {
    double f = median(first), m = median(menu);
    std::printf("%s to its first painted frame: %.1f ms = %.2fx the bare program\n", what, f, anchor > 0 ? f / anchor : 0);
    std::printf("%s to the first frame with the menu uncovered (%d frames): %.1f ms = %.2fx\n", what, menuFrames, m,
                anchor > 0 ? m / anchor : 0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  std::string other;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--compare") other = argv[i + 1];
  }
  if (!fs::exists(fs::path(QM_ASSETS_FULL) / "Season1")) {
    std::cerr << "bench_startup: full assets not generated (cmake --build build --target assets_full)\n";
    return 1;
  }
  fs::path dir = fs::temp_directory_path() / ("qm-bench-startup-" + std::to_string(::getpid()));
  std::vector<Launches> games;
  games.emplace_back(QM_BIN, dir / "this");
  if (!other.empty()) games.emplace_back(other, dir / "other");
  for (auto& g : games) g.prepare();

  // One frame, then a query answered only once that frame is painted; then frame by frame until
  // the loading screen is done.
  std::string script = "network offline\nstart\nframes 1\nstate fastModeOn\n";
  for (int i = 0; i < 600; ++i) script += "frames 1\ninspect LoadingScreenLoader\n";
  std::vector<double> bare;
  for (int r = 0; r < runs; ++r) {
    Timed b = run({QM_BARE}, "", {"SDL_VIDEODRIVER=dummy"});
    if (!b.lines.empty()) bare.push_back(b.lines.front().second);
    // Turn about, so neither build always runs right after the anchor.
    for (size_t k = 0; k < games.size(); ++k) games[r % 2 ? games.size() - 1 - k : k].launch(script);
  }
  fs::remove_all(dir);
  double a = median(bare);
  std::printf("bare SDL program, window + one presented frame (dummy video driver): %.1f ms\n", a);
  games[0].report("quillmoor", a);
  if (games.size() > 1) games[1].report(other.c_str(), a);
  std::printf("(medians of %d runs each)\n", runs);
  bool ok = !bare.empty();
  for (auto& g : games) ok = ok && !g.first.empty();
  return ok ? 0 : 1;
}
