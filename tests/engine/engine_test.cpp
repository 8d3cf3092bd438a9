// Frame loop, sequences, time scale, fades, input routing, scenes and the random source.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"

using namespace qm;

namespace {

// Steps an Engine by hand, 1/60 s at a time, and checks on which frame sequences, fades, pointer
// events, scene loads and overlaps take effect. The sequence tests hang a Probe on an element of
// the Test scene, start a coroutine on it, advance with frames() and read the values the coroutine
// writes through pointers or references. Tracker counts the coroutine frames still in existence,
// which tells a destroyed sequence from one that is only silent. The Random tests at the end need
// no engine.
struct Probe : Component {
  const char* className() const override { return "Probe"; }
  int clicks = 0, downs = 0, ups = 0;
  void onPointerDown(const PointerEvent&) override { ++downs; }
  void onPointerUp(const PointerEvent&) override { ++ups; }
};

// Held as a local of a coroutine, so it is built when the body starts and destroyed with the
// coroutine frame, whether the body ran to its end or was stopped while waiting.
struct Tracker {
  int* alive;
  explicit Tracker(int* a) : alive(a) { ++*alive; }
  ~Tracker() { --*alive; }
};

// Raises the counter twice, sec apart. The body runs up to its first wait inside startSequence, so
// alive is already 1 when that call returns.
Sequence countAfterWait(int* counter, int* alive, double sec) {
  Tracker t(alive);
  co_await wait(sec);
  ++*counter;
  co_await wait(sec);
  ++*counter;
}

struct EngineFixture : ::testing::Test {
  // Declared before the engine: sequences still alive at the end die with it and touch these.
  int counter = 0, alive = 0, step = 0;
  // Must stay declared above engine, whose initializer reads it. The process id keeps test runs
  // that overlap in separate folders.
  std::string dir = (std::filesystem::temp_directory_path() / ("qm-engine-" + std::to_string(::getpid()))).string();
  Engine engine{1080, 2340, AssetFolder(dir), AppDataFolder(dir)};
  Element* root = nullptr;
  void SetUp() override {
    setLogToStderr(false);
    engine.registerScene({"Test", 0, [](Element&) {}});
    engine.registerScene({"Other", 1, [](Element& r) { r.addChild("OtherThing"); }});
    engine.loadScene("Test");
    root = engine.sceneRoot();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // With a fixed step, seconds turn into frames by multiplying by 60: a 0.5 s wait is due on frame
  // 30.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(1.0 / 60);
  }
};

TEST_F(EngineFixture, StoppedSequenceNeverRunsAgainAndIsFreed) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  SequenceHandle h = probe.startSequence(countAfterWait(&counter, &alive, 0.5));
  EXPECT_EQ(alive, 1);
  frames(10);
  // The stop also clears the caller's handle to 0, so h no longer names a sequence afterwards.
  probe.stopSequence(h);
  EXPECT_EQ(alive, 0) << "stopping must destroy the coroutine frame";
  EXPECT_EQ(h, 0u);
  // 120 frames are 2 s, twice what both waits together would need.
  frames(120);
  EXPECT_EQ(counter, 0);

  // Unstopped, the same sequence runs both steps; deactivating the element ends it like a stop.
  counter = 0;
  probe.startSequence(countAfterWait(&counter, &alive, 0.5));
  // One frame past the 0.5 s mark: the first step has run, the second is not due before about
  // frame 60.
  frames(31);
  EXPECT_EQ(counter, 1);
  probe.element().setActive(false);
  EXPECT_EQ(alive, 0);
  // Activating the element again must not bring back the sequence that its deactivation ended.
  probe.element().setActive(true);
  frames(120);
  EXPECT_EQ(counter, 1);
}

TEST_F(EngineFixture, WaitResumesOnFirstFrameItsTimeHasPassed) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  probe.startSequence(countAfterWait(&counter, &alive, 0.5));
  frames(29);
  EXPECT_EQ(counter, 0);
  frames(1);  // 30 frames of 1/60 s = 0.5 s
  EXPECT_EQ(counter, 1);
}

TEST_F(EngineFixture, TimeScaleZeroStopsFrameTimeAndWaits) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  probe.startSequence(countAfterWait(&counter, &alive, 0.25));
  engine.setTimeScale(0);
  double t0 = engine.time();
  // Ten seconds of real frames, far beyond the 0.25 s wait, which must not count down while the
  // scale is 0.
  frames(600);
  EXPECT_EQ(engine.deltaTime(), 0.f);
  EXPECT_GT(engine.unscaledDeltaTime(), 0.f);
  EXPECT_EQ(engine.time(), t0);
  EXPECT_EQ(counter, 0);
  engine.setTimeScale(1);
  // 0.25 s is 15 frames; the 16th leaves room for rounding in the summed time.
  frames(16);
  EXPECT_EQ(counter, 1);
}

TEST_F(EngineFixture, FadeWritesItsEndValueExactlyOnItsLastFrame) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  std::vector<float> values;
  auto h = probe.startSequence(fade(0.2f, 0.9f, 0.1f, [&](float v) { values.push_back(v); }));
  frames(20);
  EXPECT_FALSE(probe.isRunning(h));
  // 0.1 s at 1/60 s per frame: t reaches 1 on the 6th frame (6/6), so 6 values, the last exact.
  ASSERT_EQ(values.size(), 6u);
  // Compared without tolerance: the last call has to pass the target itself, not an interpolation
  // that rounds close to it.
  EXPECT_EQ(values.back(), 0.9f);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
  // The start value is never reported. The first call comes one frame in, at 1/6 of the way: 0.2 +
  // 0.7 / 6, about 0.317.
  EXPECT_NEAR(values[0], 0.2f + 0.7f / 6, 1e-4);
}

TEST_F(EngineFixture, EasedFadeFromThisFrameStepsOnItsStartFrame) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  std::vector<float> values;
  // Gives the engine a frame time of 1/60 s, which the fade then uses for its immediate first
  // step.
  frames(1);
  probe.startSequence(fade(0, 1, 0.1f, [&](float v) { values.push_back(v); }, {.ease = Ease::InCubic, .fromThisFrame = true}));
  // The first step is taken at once with the last frame's time (1/6 of the way), cubed.
  ASSERT_EQ(values.size(), 1u);
  EXPECT_NEAR(values[0], 1.f / 216, 1e-6);
  frames(20);
  // Still six values: one from the start call and five from later frames, so the fade ends one
  // frame sooner than a plain one.
  ASSERT_EQ(values.size(), 6u);
  EXPECT_NEAR(values[1], 8.f / 216, 1e-6);
  EXPECT_EQ(values.back(), 1.f);
}

TEST_F(EngineFixture, FadeWhileEndsOnTheFirstValueItRefuses) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  std::vector<float> values;
  auto h = probe.startSequence(fadeWhile(0, 1, 0.1f, [&](float v) {
    values.push_back(v);
    // The limit lies between the second value, 0.333, and the third, 0.5. The third is stored
    // before it is refused, so it still counts.
    return v < 0.45f;
  }));
  frames(20);
  EXPECT_FALSE(probe.isRunning(h));
  // 1/6, 2/6, then 3/6 is refused: the loop stops there, as a hand-written one with a break would.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_NEAR(values.back(), 0.5f, 1e-5);
}

// Writes its id only if its wait runs out, so the vector shows which parts finished and in what
// order; a part destroyed earlier leaves no entry.
Sequence afterWait(std::vector<int>* order, int id, double sec, int* alive) {
  Tracker t(alive);
  co_await wait(sec);
  order->push_back(id);
}

TEST_F(EngineFixture, AllEndsWithItsLastPartAndRaceWithItsFirst) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  std::vector<int> order;
  // The coroutine reaches order and alive through this closure's captures, so the closure needs a
  // name and must outlive the sequence; a temporary would be gone at the first resume.
  auto whole = [&]() -> Sequence {
    co_await all(afterWait(&order, 1, 0.5, &alive), afterWait(&order, 2, 0.25, &alive));
    order.push_back(10);
    co_await race(afterWait(&order, 3, 0.5, &alive), afterWait(&order, 4, 0.25, &alive));
    order.push_back(20);
  };
  Sequence seq = whole();
  auto h = probe.startSequence(std::move(seq));
  frames(15);  // 0.25 s
  EXPECT_EQ(order, (std::vector<int>{2}));
  frames(15);  // 0.5 s: the slower part ends, all() with it, in the same frame
  EXPECT_EQ(order, (std::vector<int>{2, 1, 10}));
  // Both parts of all() are gone by now; these two are the racers, started in the same frame in
  // which all() ended.
  EXPECT_EQ(alive, 2);
  frames(15);  // the quicker racer wins; the other is destroyed and never reports
  EXPECT_EQ(order, (std::vector<int>{2, 1, 10, 4, 20}));
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(probe.isRunning(h));
  // Carries the clock past 1 s, when the losing racer would have added its 3.
  frames(60);
  EXPECT_EQ(order.size(), 5u);
}

TEST_F(EngineFixture, StoppingAnAllDestroysEveryPart) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  std::vector<int> order;
  auto h = probe.startSequence(all(afterWait(&order, 1, 0.5, &alive), afterWait(&order, 2, 1, &alive)));
  EXPECT_EQ(alive, 2);
  // 40 frames are about 0.67 s: the 0.5 s part has ended and the 1 s part is still waiting, so the
  // stop meets a half-finished all().
  frames(40);
  EXPECT_EQ(alive, 1);
  probe.stopSequence(h);
  EXPECT_EQ(alive, 0);
  frames(60);
  EXPECT_EQ(order, (std::vector<int>{1}));
}

Sequence parentWithChild(int* step, int* childAlive) {
  *step = 1;
  // The parent stays suspended until this inner sequence returns, so step turns 2 only after the
  // child's full second.
  co_await [](int* alive) -> Sequence {
    Tracker t(alive);
    co_await wait(1.0);
  }(childAlive);
  *step = 2;
}

TEST_F(EngineFixture, NestedSequenceRunsAsChildAndDiesWithParent) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  probe.startSequence(parentWithChild(&step, &alive));
  EXPECT_EQ(step, 1);
  EXPECT_EQ(alive, 1);
  frames(61);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(alive, 0);
  step = 0;
  probe.startSequence(parentWithChild(&step, &alive));
  frames(10);
  // Stops the parent while it is suspended in the child at about 0.17 s; the child's Tracker has
  // to go too, and step must stay at 1.
  probe.stopAllSequences();
  EXPECT_EQ(alive, 0);
  frames(100);
  EXPECT_EQ(step, 1);
}

// The stop is called from inside the running body, which carries on to its next co_await; the
// increment behind that must never be reached.
Sequence selfStopping(Component* c, int* after) {
  co_await nextFrame();
  c->stopAllSequences();
  co_await nextFrame();
  ++*after;
}

TEST_F(EngineFixture, SequenceStoppingItselfEndsCleanly) {
  auto& probe = root->addChild("P").addComponent<Probe>();
  int after = 0;
  probe.startSequence(selfStopping(&probe, &after));
  frames(5);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(probe.runningSequences(), 0u);
}

TEST_F(EngineFixture, DestroyingAnElementDuringItsSequenceIsSafe) {
  auto& e = root->addChild("Doomed");
  auto& probe = e.addComponent<Probe>();
  // The element comes in as a parameter, which is stored in the coroutine frame. A capture would
  // sit in the temporary lambda, which is gone once this statement ends.
  probe.startSequence([](Element* self) -> Sequence {
    co_await nextFrame();
    self->destroy();
    co_await nextFrame();
    ADD_FAILURE() << "a destroyed element's sequence must not resume";
  }(&e));
  frames(5);
  // Looked up by name, since e and probe refer to objects that were destroyed in the meantime.
  EXPECT_EQ(engine.tryFind("Doomed"), nullptr);
}

TEST_F(EngineFixture, PointerGoesToTopMostActiveTargetAndClickToNearestButton) {
  auto& under = root->addChild("Under");
  under.raycastTarget = true;
  under.setSize({400, 400});
  int underClicks = 0, topClicks = 0;
  under.onClick = [&] { ++underClicks; };
  // Added after Under and centred on the same point, so it lies on top where the two overlap.
  auto& top = root->addChild("Top");
  top.raycastTarget = true;
  top.setSize({200, 200});
  top.onClick = [&] { ++topClicks; };
  auto& icon = top.addChild("Icon");  // a child without a button passes the click up
  icon.raycastTarget = true;
  icon.setSize({50, 50});
  auto& probe = icon.addComponent<Probe>();

  float cx = 540, cy = 1170;  // screen centre = world origin
  engine.pointerPress(cx, cy);
  frames(1);
  engine.pointerRelease(cx, cy);
  frames(1);
  // The press hits Icon, whose Probe gets the down and up events, while the click climbs to Top
  // and ends there without reaching Under.
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(underClicks, 0);
  EXPECT_EQ(probe.downs, 1);
  EXPECT_EQ(probe.ups, 1);

  // Turning Top off takes its child Icon out of the hit test as well, so the same point now
  // reaches Under.
  top.setActive(false);
  engine.pointerPress(cx, cy);
  engine.pointerRelease(cx, cy);
  frames(1);
  EXPECT_EQ(underClicks, 1);

  // Released elsewhere: no click.
  engine.pointerPress(cx, cy);
  frames(1);
  engine.pointerRelease(10, 10);
  frames(1);
  EXPECT_EQ(underClicks, 1);
}

TEST_F(EngineFixture, ScreenWorldRoundTripAndCanvasScale) {
  // The screen is 1080 wide, so a reference width of 540 gives a canvas scale of 1080 / 540 = 2.
  engine.setReferenceWidth(540);
  EXPECT_FLOAT_EQ(engine.canvasScale(), 2.f);
  Vec3 w = engine.screenToWorld({100, 200, 0});
  Vec3 s = engine.worldToScreen(w);
  EXPECT_NEAR(s.x, 100, 1e-3);
  EXPECT_NEAR(s.y, 200, 1e-3);
  auto& parent = root->addChild("Parent");
  parent.setLocalScale(2);
  parent.setRotation(90);
  auto& child = parent.addChild("Child");
  // Setting a world position under a scaled and turned parent works only if both are undone on the
  // way to the local position.
  child.setPosition(engine.screenToWorld({700, 900, 0}));
  Vec2 c = child.screenCenter();
  EXPECT_NEAR(c.x, 700, 1e-2);
  EXPECT_NEAR(c.y, 900, 1e-2);
  child.setSize({10, 20});
  Rect r = child.screenRect();
  // 40 is the element's own width; the parent's quarter turn does not swap in the height, which
  // would give 80.
  EXPECT_NEAR(r.w, 10 * 2 * 2, 1e-3);  // canvas scale 2, parent scale 2
}

struct Single : Component {
  const char* className() const override { return "Single"; }
  bool kept = false;
  // Asks the engine during awake, so a copy learns at once whether it is the one kept.
  void awake() override { kept = engine().keepSingleInstance(*this); }
};

TEST_F(EngineFixture, SingleInstanceSurvivesScenesAndLaterCopiesDestroyThemselves) {
  auto& first = root->addChild("Keeper").addComponent<Single>();
  EXPECT_TRUE(first.kept);
  engine.registerScene({"WithCopy", 2, [](Element& r) { r.addChild("Keeper").addComponent<Single>(); }});
  engine.loadScene("WithCopy");
  frames(1);
  int count = 0;
  engine.forEachLiveElement([&](Element& e) { count += e.getComponent<Single>() ? 1 : 0; });
  EXPECT_EQ(count, 1);
  // Comparing addresses shows that the survivor is the original and not the copy the new scene
  // built.
  EXPECT_EQ(engine.findComponent<Single>(), &first);
}

TEST_F(EngineFixture, BackgroundLoadIsReadyOnALaterFrame) {
  auto load = engine.loadSceneAsync("Other");
  // The load call itself changes nothing: the old scene stays current until the next step.
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(engine.sceneName(), "Test");
  frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(engine.sceneName(), "Other");
  EXPECT_NE(engine.tryFind("OtherThing"), nullptr);
  EXPECT_THROW(engine.find("NoSuchThing"), std::runtime_error);
  EXPECT_FALSE(engine.loadScene("NoSuchScene"));
}

struct Overlapper : Component {
  const char* className() const override { return "Overlapper"; }
  int hits = 0;
  void onOverlapEnter(Element&) override { ++hits; }
};

TEST_F(EngineFixture, OverlapEventFiresOncePerEntry) {
  auto& a = root->addChild("A");
  a.collider = true;
  a.setSize({100, 100});
  auto& probe = a.addComponent<Overlapper>();
  auto& b = root->addChild("B");
  b.collider = true;
  b.setSize({100, 100});
  b.setLocalPosition({500, 0, 0});
  frames(2);
  EXPECT_EQ(probe.hits, 0);
  b.setLocalPosition({50, 0, 0});
  // Centres 50 apart make the 100-wide boxes overlap. Three frames of contact still give one hit,
  // since staying inside is not a new entry.
  frames(3);
  EXPECT_EQ(probe.hits, 1);
  b.setLocalPosition({500, 0, 0});
  // Lets the engine see the boxes apart once; without this step the next contact would look like
  // the first one continuing.
  frames(1);
  b.setLocalPosition({0, 0, 0});
  frames(1);
  EXPECT_EQ(probe.hits, 2);
}

TEST(Random, ShuffleFollowsTheSwapRule) {
  Random a(42), b(42);
  std::vector<int> v(20);
  for (int i = 0; i < 20; ++i) v[i] = i;
  std::vector<int> expected = v;
  a.shuffle(v);
  // Replays the shuffle with a generator of equal seed: slot i swaps with a slot drawn from i to
  // 19. Another order of draws, or another range, would give a different permutation.
  for (int i = 0; i < 20; ++i) std::swap(expected[i], expected[b.rangeInt(i, 20)]);
  EXPECT_EQ(v, expected);
}

TEST(Random, RangesStayInsideTheirBounds) {
  Random r(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    // The upper bound is exclusive for integers, so only 3, 4 and 5 may appear; the float range
    // below may also return its upper bound.
    int k = r.rangeInt(3, 6);
    ASSERT_GE(k, 3);
    ASSERT_LT(k, 6);
    sawLow |= k == 3;
    sawHigh |= k == 5;
    float f = r.range(-1.f, 2.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 2.f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty integer range gives back its lower bound.
  EXPECT_EQ(r.rangeInt(5, 5), 5);
  Random s1(9), s2(9);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s1.nextU32(), s2.nextU32());
}

}  // namespace
