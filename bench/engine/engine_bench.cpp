// One headless frame with 2,000 elements and 200 running sequences.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"

using namespace qm;

namespace {

// Times engine steps over a fixed scene in which each group turns on every update while an endless
// sequence fades its first item. The scene is loaded first, one walk over the live elements then
// starts the sequences and a second counts elements, so the timed loop holds nothing but steps.
struct Spinner : Component {
  const char* className() const override { return "Spinner"; }
  void update() override { element().setRotation(element().rotation() + 1); }
};

// Loops forever, so the sequence count stays level while measuring; the captured pointer needs the
// element to outlive the sequence.
Sequence pulse(Element* e) {
  for (;;) {
    co_await fade(0.2f, 1.f, 0.5f, [e](float v) { e->setOpacity(v); });
    co_await wait(0.1);
  }
}

void BM_HeadlessFrame(benchmark::State& state) {
  setLogToStderr(false);
  auto dir = std::filesystem::temp_directory_path() / "qm-bench-engine";
  Engine engine(1080, 2340, AssetFolder(dir.string()), AppDataFolder(dir.string()));
  engine.registerScene({"Bench", 0, [](Element& root) {
                          for (int g = 0; g < 200; ++g) {
                            auto& group = root.addChild("Group" + std::to_string(g));
                            // Integer division makes rows of 20: group 57 sits at x = 17 * 50 =
                            // 850, y = 2 * 100 = 200.
                            group.setLocalPosition({static_cast<float>(g % 20) * 50, static_cast<float>(g / 20) * 100, 0});
                            for (int i = 0; i < 9; ++i) {
                              auto& e = group.addChild("Item" + std::to_string(i));
                              e.setSize({40, 40});
                              e.raycastTarget = (i == 0);
                            }
                            group.addComponent<Spinner>();
                          }
                        }});
  engine.loadScene("Bench");
  int started = 0;
  engine.forEachLiveElement([&](Element& e) {
    // Items get no Spinner and the getComponent result is used unchecked, so the name test has to
    // come first.
    if (started < 200 && e.name().rfind("Group", 0) == 0) {
      e.getComponent<Spinner>()->startSequence(pulse(e.child(0)));
      ++started;
    }
  });
  size_t elements = 0;
  engine.forEachLiveElement([&](Element&) { ++elements; });
  for (auto _ : state) engine.step(1.0 / 60);
  state.counters["elements"] = static_cast<double>(elements);
  state.counters["sequences"] = started;
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
