// Plays scripts/tour.qms through the script driver with every frame painted off-screen, as the
// window paints it, and records what each frame cost (update + paint). Writes a table per screen
// (p50, p99, max; frames while a finger is down apart) and a plot of every frame:
//   build/bench-tour.md, build/bench-tour.svg
// The anchor, measured in the same run: a memcpy of one full frame.
//   bench_tour [--out-dir DIR] [--assets DIR] [--frame-times FILE]   (benchmark-library flags are ignored)
// --frame-times writes each frame's start and end on the monotonic clock, in seconds (to find a slow
// frame's samples in a profile recorded beside it: perf record -k CLOCK_MONOTONIC; perf report
// --time), its screen, update and paint ms, pixels repainted, resamples, masks, texts, whether a
// finger was down, the pictures and texts made on the worker before they showed, whether the
// frame was held (the last one shown again while the worker made a new screen's), of the pixels
// repainted those painted anew (the rest scrolled with the picture under everything), and the
// costliest picture, text or mask it made with its ms.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/driver.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/log.h"
#include "state/global_state.h"

namespace fs = std::filesystem;
using namespace qm;

namespace {

struct FrameCost {
  std::string screen;
  bool dragging = false;
  double update = 0, draw = 0;
  // What the paint did, to tell a slow frame's cause: pictures resampled (and of them cut from a
  // copy made ahead), texts rendered, masks composed, pixels repainted.
  uint64_t resamples = 0, shownCuts = 0, texts = 0, masks = 0;
  // Of the pictures and texts, made on the worker before they showed; whether the frame was held
  // (showed the last one again while the worker made a new screen's).
  uint64_t madeAhead = 0;
  bool held = false;
  long long repainted = 0, painted = 0;
  std::string slowestMade;  // the costliest picture, text or mask it made, and its ms
  double slowestMadeMs = 0;
  double total() const { return update + draw; }
};

std::string fixed2(double v) {
  std::ostringstream o;
  o << std::fixed << std::setprecision(2) << v;
  return o.str();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::clamp(p * (v.size() - 1) + 0.5, 0.0, v.size() - 1.0));
  return v[i];
}

double memcpyFrameMs(int w, int h) {
  std::vector<uint8_t> a(static_cast<size_t>(w) * h * 4, 1), b(a.size(), 2);
  std::vector<double> t;
  for (int i = 0; i < 60; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    std::memcpy(b.data(), a.data(), a.size());
    asm volatile("" : : "r"(b.data()) : "memory");
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return percentile(t, 0.5);
}

std::string colourOf(size_t i) {
  static const char* c[] = {"#4C6FFF", "#FF7A3D", "#2BB673", "#C04CFF", "#E0B000", "#00A0C0", "#D0406A", "#707070"};
  return c[i % 8];
}

void writeSvg(const std::string& path, const std::vector<FrameCost>& frames, const std::vector<std::string>& order) {
  const double W = 1600, H = 500, left = 50, bottom = 40, top = 20;
  double maxMs = 10;
  for (auto& f : frames) maxMs = std::max(maxMs, f.total());
  maxMs = std::min(maxMs, 40.0);  // taller spikes are clipped; the table has them
  auto X = [&](size_t i) { return left + (W - left - 10) * i / std::max<size_t>(1, frames.size() - 1); };
  auto Y = [&](double ms) { return H - bottom - (H - bottom - top) * std::min(ms, maxMs) / maxMs; };
  std::ofstream o(path);
  o << "<svg xmlns='http://www.w3.org/2000/svg' width='" << W << "' height='" << H + 20 * ((order.size() + 3) / 4)
    << "' font-family='sans-serif' font-size='12'>\n<rect width='100%' height='100%' fill='white'/>\n";
  for (double ms : {4.0, 8.3}) {
    o << "<line x1='" << left << "' x2='" << W - 10 << "' y1='" << Y(ms) << "' y2='" << Y(ms)
      << "' stroke='#c00' stroke-dasharray='4 3'/><text x='4' y='" << Y(ms) + 4 << "'>" << ms << " ms</text>\n";
  }
  o << "<line x1='" << left << "' x2='" << left << "' y1='" << top << "' y2='" << H - bottom << "' stroke='black'/>\n";
  o << "<text x='4' y='" << top + 4 << "'>" << std::fixed << std::setprecision(0) << maxMs << " ms</text>\n";
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < order.size(); ++i) index[order[i]] = i;
  for (size_t i = 0; i < frames.size(); ++i)
    o << "<line x1='" << X(i) << "' x2='" << X(i) << "' y1='" << Y(0) << "' y2='" << Y(frames[i].total())
      << "' stroke='" << colourOf(index[frames[i].screen]) << "'/>\n";
  o << "<text x='" << left << "' y='" << H - 15 << "'>frame (" << frames.size() << " in all), cost = update + paint, one core</text>\n";
  for (size_t i = 0; i < order.size(); ++i)
    o << "<rect x='" << left + 380 * (i % 4) << "' y='" << H + 20 * (i / 4) - 5 << "' width='10' height='10' fill='"
      << colourOf(i) << "'/><text x='" << left + 15 + 380 * (i % 4) << "' y='" << H + 20 * (i / 4) + 4 << "'>"
      << order[i] << "</text>\n";
  o << "</svg>\n";
}

// One word, so the frame-times columns split on spaces: "-" when the frame made nothing.
std::string madeName(const FrameCost& f) {
  if (f.slowestMade.empty()) return "-";
  std::string s = f.slowestMade + "@" + fixed2(f.slowestMadeMs);
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir = QM_BUILD_DIR, assets = QM_ASSETS_FULL, frameTimes;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out-dir" && i + 1 < argc) outDir = argv[++i];
    else if (a == "--assets" && i + 1 < argc) assets = argv[++i];
    else if (a == "--frame-times" && i + 1 < argc) frameTimes = argv[++i];
  }
  if (!fs::exists(fs::path(assets) / "Season1")) {
    std::cerr << "bench_tour: full assets not generated (cmake --build build --target assets_full)\n";
    return 1;
  }
  setLogToStderr(false);
  std::ifstream in(QM_TOUR_SCRIPT);
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  fs::path scratch = fs::temp_directory_path() / ("qm-bench-tour-" + std::to_string(::getpid()));
  fs::create_directories(scratch / "shots");
  for (size_t at; (at = script.find("@SHOTS@")) != std::string::npos;) script.replace(at, 7, (scratch / "shots").string());

  std::vector<FrameCost> frames;
  GameOptions opts;
  opts.dataDir = (scratch / "data").string();
  fs::create_directories(opts.dataDir);
  opts.assetsDir = assets;
  opts.configPath = (scratch / "no-settings.json").string();
  opts.headless = true;
  opts.drawFrames = true;
  DrawStats seen;
  std::vector<double> ends;
  opts.frameObserver = [&](Engine& e, double update, double draw, const FrameRenderer* r) {
    ends.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    FrameCost f;
    f.screen = e.sceneName();
    f.dragging = e.pointerHeld();
    f.update = update;
    f.draw = draw;
    if (const DrawStats* s = r ? drawStatsOf(*r) : nullptr) {
      f.resamples = s->resamples - seen.resamples;
      f.shownCuts = s->shownCuts - seen.shownCuts;
      f.texts = s->textRenders - seen.textRenders;
      f.masks = s->maskComposes - seen.maskComposes;
      f.madeAhead = s->madeAhead - seen.madeAhead;
      f.held = s->framesHeld != seen.framesHeld;
      f.repainted = s->repaintedPixels;
      f.painted = s->paintedPixels;
      f.slowestMade = s->slowestMade;
      f.slowestMadeMs = s->slowestMadeMs;
      seen = *s;
    }
    frames.push_back(f);
  };
  resetGlobalState();
  std::istringstream scriptIn(script);
  std::ostringstream answers;
  int rc = runScript(scriptIn, answers, opts);
  fs::remove_all(scratch);
  if (!frameTimes.empty()) {
    std::ofstream o(frameTimes);
    o << std::fixed << std::setprecision(6);
    for (size_t i = 0; i < frames.size(); ++i)
      o << i << ' ' << ends[i] - frames[i].total() / 1000 << ' ' << ends[i] << ' ' << frames[i].screen << ' '
        << frames[i].update << ' ' << frames[i].draw << ' ' << frames[i].repainted << ' ' << frames[i].resamples << ' '
        << frames[i].masks << ' ' << frames[i].texts << ' ' << frames[i].dragging << ' ' << frames[i].madeAhead << ' '
        << frames[i].held << ' ' << frames[i].painted << ' ' << madeName(frames[i]) << '\n';
  }
  double anchor = memcpyFrameMs(1080, 2340);
  if (rc != 0) std::cerr << "bench_tour: the tour reported a failed command (the trace is still written)\n";

  // Per screen in the order first seen; frames with a finger down apart (dragging a piece).
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> by, byUpdate, byDraw;
  std::vector<double> all, allUpdate, allDraw;
  for (auto& f : frames) {
    std::string key = f.screen + (f.dragging ? " (finger down)" : "");
    if (!by.count(key)) order.push_back(key);
    by[key].push_back(f.total());
    byUpdate[key].push_back(f.update);
    byDraw[key].push_back(f.draw);
    all.push_back(f.total());
    allUpdate.push_back(f.update);
    allDraw.push_back(f.draw);
  }
  std::ostringstream t;
  t << std::fixed << std::setprecision(2);
  t << "| screen | frames | p50 ms | p99 ms | max ms | over 8.3 ms | update p50 / p99 | paint p50 / p99 |\n"
       "|---|---|---|---|---|---|---|---|\n";
  auto row = [&](const std::string& name, const std::vector<double>& v, const std::vector<double>& u,
                 const std::vector<double>& d) {
    long over = std::count_if(v.begin(), v.end(), [](double x) { return x > 8.3; });
    t << "| " << name << " | " << v.size() << " | " << percentile(v, 0.5) << " | " << percentile(v, 0.99) << " | "
      << *std::max_element(v.begin(), v.end()) << " | " << over << " | " << percentile(u, 0.5) << " / "
      << percentile(u, 0.99) << " | " << percentile(d, 0.5) << " / " << percentile(d, 0.99) << " |\n";
  };
  for (auto& k : order) row(k, by[k], byUpdate[k], byDraw[k]);
  if (!all.empty()) row("**whole tour**", all, allUpdate, allDraw);
  // The slowest frames, with what their paint did: where the time still goes.
  std::vector<size_t> worst(frames.size());
  for (size_t i = 0; i < worst.size(); ++i) worst[i] = i;
  std::sort(worst.begin(), worst.end(), [&](size_t a, size_t b) { return frames[a].total() > frames[b].total(); });
  worst.resize(std::min<size_t>(worst.size(), 20));
  long held = std::count_if(frames.begin(), frames.end(), [](const FrameCost& f) { return f.held; });
  uint64_t ahead = 0;
  for (auto& f : frames) ahead += f.madeAhead;
  t << "\n" << held << " frames held (the last frame shown again while the worker made a new screen's pictures and "
       "texts); "
    << ahead << " pictures and texts made on the worker before they showed.\n";
  t << "\nThe 20 slowest frames:\n\n| frame | screen | update ms | paint ms | resampled (cut from a copy made ahead) | texts "
       "| made on the worker | masks | repainted (painted) Mpx | costliest made (ms) |\n|---|---|---|---|---|---|---|---|---|---|\n";
  for (size_t i : worst) {
    const FrameCost& f = frames[i];
    t << "| " << i << " | " << f.screen << (f.dragging ? " (finger down)" : "") << " | " << f.update << " | " << f.draw
      << (f.held ? " (held)" : "") << " | " << f.resamples << " (" << f.shownCuts << ") | " << f.texts << " | "
      << f.madeAhead << " | " << f.masks << " | "
      << f.repainted / 1e6 << " (" << f.painted / 1e6 << ") | " << (f.slowestMade.empty() ? "" : f.slowestMade + " (" + fixed2(f.slowestMadeMs) + ")")
      << " |\n";
  }
  // Frames with a finger down that changed every pixel shown: painted whole, or scrolled with the
  // picture under everything and painted only where something lies over it.
  std::map<std::string, std::array<long long, 3>> whole;
  for (auto& f : frames)
    if (f.dragging && f.repainted >= 1080LL * 2340) {
      auto& w = whole[f.screen];
      ++w[f.painted < f.repainted ? 1 : 0];
      if (f.painted < f.repainted) w[2] += f.painted;
    }
  if (!whole.empty()) t << "\nFrames with a finger down that changed every pixel:";
  for (auto& [screen, w] : whole)
    t << " " << screen << " " << w[0] << " painted whole, " << w[1] << " scrolled (" << std::setprecision(2)
      << (w[1] ? w[2] / 1e6 / w[1] : 0.0) << " Mpx painted in each);";
  t << "\nAnchor in the same run: memcpy of a 1080x2340 frame " << std::setprecision(3) << anchor << " ms.\n";
  std::cout << t.str();
  std::ofstream(outDir + "/bench-tour.md") << t.str();
  writeSvg(outDir + "/bench-tour.svg", frames, order);
  std::cout << "bench_tour: wrote " << outDir << "/bench-tour.md and bench-tour.svg\n";
  return all.empty() ? 1 : 0;
}
