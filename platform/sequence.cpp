/*
 * Drives coroutines that pause on a wait or on an awaited child, resuming them when that condition
 * holds. Awaiting a sequence runs it at once and hangs it on its parent's promise, so one step of
 * the outermost handle walks down to the innermost child and resumes upwards from there. The waits
 * read the clock and frame count of the engine set by setCurrentEngine(), so it must be set before
 * a wait is made.
 */
#include "platform/sequence.h"

#include "platform/engine.h"

namespace qm {
namespace {
Engine* gEngine = nullptr;
}

Engine* currentEngine() { return gEngine; }
void setCurrentEngine(Engine* e) { gEngine = e; }

// Takes the handle out of the awaited Sequence, so from here the parent's promise is what destroys
// a child that is still waiting.
bool Sequence::await_suspend(Handle parent) {
  Handle child = std::exchange(h_, {});
  if (begin(child)) {
    auto err = child.promise().error;
    child.destroy();
    if (err) std::rethrow_exception(err);
    return false;  // finished at once: the parent goes on without waiting a frame
  }
  parent.promise().child = child;
  return true;
}

bool Sequence::begin(Handle h) {
  h.resume();
  if (h.promise().error) std::rethrow_exception(h.promise().error);
  return h.done();
}

bool Sequence::step(Handle h) {
  auto& p = h.promise();
  if (h.done()) return true;
  if (p.child) {
    if (!step(p.child)) return false;
    auto child = std::exchange(p.child, {});
    auto err = child.promise().error;
    child.destroy();
    if (err) std::rethrow_exception(err);
  } else if (p.ready) {
    if (!p.ready()) return false;
    // Cleared before the resume: the body may store its next wait there, and clearing afterwards
    // would wipe it out.
    p.ready = nullptr;
  }
  h.resume();
  if (p.error) std::rethrow_exception(p.error);
  return h.done();
}

WaitCondition nextFrame() {
  Engine* e = currentEngine();
  uint64_t frame = e ? e->frameCount() : 0;
  return {[e, frame] { return !e || e->frameCount() > frame; }};
}

WaitCondition wait(double seconds) {
  Engine* e = currentEngine();
  double end = (e ? e->time() : 0) + seconds;
  uint64_t frame = e ? e->frameCount() : 0;
  // The frame test makes even wait(0) last until a later frame; the 1e-9 keeps rounding in the
  // summed clock from costing an extra frame.
  return {[e, end, frame] { return !e || (e->frameCount() > frame && e->time() >= end - 1e-9); }};
}

WaitCondition waitRealtime(double seconds) {
  Engine* e = currentEngine();
  double end = (e ? e->unscaledTime() : 0) + seconds;
  uint64_t frame = e ? e->frameCount() : 0;
  return {[e, end, frame] { return !e || (e->frameCount() > frame && e->unscaledTime() >= end - 1e-9); }};
}

WaitCondition until(std::function<bool()> predicate) { return {std::move(predicate)}; }

namespace {
// Starts every part; true for those already finished. The parts stay owned by the caller's frame,
// so stopping the caller destroys them.
std::vector<bool> beginAll(std::vector<Sequence>& parts) {
  std::vector<bool> done(parts.size());
  // An empty Sequence has no handle to step, so it counts as finished.
  for (size_t i = 0; i < parts.size(); ++i) done[i] = !parts[i].valid() || Sequence::begin(parts[i].handle());
  return done;
}
void stepAll(std::vector<Sequence>& parts, std::vector<bool>& done) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (!done[i]) done[i] = Sequence::step(parts[i].handle());
}
bool any(const std::vector<bool>& v) {
  for (bool b : v)
    if (b) return true;
  return false;
}
bool every(const std::vector<bool>& v) {
  for (bool b : v)
    if (!b) return false;
  return true;
}
}  // namespace

Sequence when(std::function<bool()> ready, Sequence then) {
  co_await until(std::move(ready));
  co_await then;
}

Sequence allOf(std::vector<Sequence> parts) {
  std::vector<bool> done = beginAll(parts);
  while (!every(done)) {
    co_await nextFrame();
    stepAll(parts, done);
  }
}

Sequence raceOf(std::vector<Sequence> parts) {
  std::vector<bool> done = beginAll(parts);
  // Without the empty test a race of nothing would wait forever, as no part could win.
  while (!parts.empty() && !any(done)) {
    co_await nextFrame();
    // The winner ends the race at once: the parts after it do not take this frame's step.
    for (size_t i = 0; i < parts.size() && !any(done); ++i) done[i] = Sequence::step(parts[i].handle());
  }
}

}  // namespace qm
