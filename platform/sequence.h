// Timed sequences: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Sequence Blink(Element& e) { co_await wait(0.5); e.setActive(false); co_await nextFrame(); }
//
// A sequence runs synchronously up to its first await when started, like a function call, then
// resumes on the frames when its wait is over. Awaiting another Sequence runs it as a child; a
// stopped parent destroys its child with it. Stopping destroys the coroutine frame, so nothing
// that was awaited can resume it later. all(a, b) and race(a, b) run several children side by
// side, stepped in the order given, within the same frame phase as a lone child would be.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace qm {

class Engine;

class Sequence {
 public:
  struct promise_type {
    std::function<bool()> ready;             // current wait; null while running or when done
    std::coroutine_handle<promise_type> child;  // awaited child sequence
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    ~promise_type() {
      if (child) child.destroy();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  Handle release() { return std::exchange(h_, {}); }
  Handle handle() const { return h_; }
  bool valid() const { return static_cast<bool>(h_); }
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

  // Awaiting a sequence runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(Handle parent);
  void await_resume() {}

  // Runs one step: resumes the coroutine when its wait is over. Returns true once it has finished.
  // Rethrows an error the coroutine let escape.
  static bool step(Handle h);
  // Runs up to the first wait. Returns true when it already finished.
  static bool begin(Handle h);

 private:
  Handle h_;
};

// The awaitables. They read the clock of the engine that runs the frame loop.
struct WaitCondition {
  std::function<bool()> ready;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().ready = std::move(ready); }
  void await_resume() const noexcept {}
};

// Resumes on the next frame.
WaitCondition nextFrame();
// Resumes on the first frame on which `seconds` of scaled game time have passed (stands still at time scale 0).
WaitCondition wait(double seconds);
// The same in unscaled time, for the few places that must ignore a pause.
WaitCondition waitRealtime(double seconds);
// Resumes on the first frame on which the predicate holds (checked from the next frame on).
// g++ 12 destroys a lambda temporary written inside a co_await operand twice: an inline predicate
// may capture only pointers, references and plain values; bind one that holds a shared_ptr or a
// string to a named variable first (`auto done = [r]{…}; co_await until(done);`).
WaitCondition until(std::function<bool()> predicate);

// Waits until the predicate holds (checked from the next frame on, as until() is), then runs `then`.
Sequence when(std::function<bool()> ready, Sequence then);
// Runs the sequences side by side; ends when every one has ended. An error in one ends them all.
Sequence allOf(std::vector<Sequence> parts);
// Runs the sequences side by side; ends when the first one ends and destroys the others.
Sequence raceOf(std::vector<Sequence> parts);
template <class... S>
Sequence all(S&&... parts) {
  std::vector<Sequence> v;
  (v.push_back(std::forward<S>(parts)), ...);
  return allOf(std::move(v));
}
template <class... S>
Sequence race(S&&... parts) {
  std::vector<Sequence> v;
  (v.push_back(std::forward<S>(parts)), ...);
  return raceOf(std::move(v));
}

// The engine that resumes sequences; set by the engine for the duration of its frame step.
Engine* currentEngine();
void setCurrentEngine(Engine* e);

}  // namespace qm
