// The window's frame loop, input mapping and vibration nudges.
#include "platform/sdl/sdl_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/log.h"
#include "platform/sdl/sdl_renderer.h"

namespace qm {

namespace {
// Runs an engine inside an SDL window until the user quits. A pass of the loop drains SDL events
// into engine pointer, key and text calls, advances the engine by a capped time step, then paints
// it into a centred rectangle that keeps the canvas's aspect. The small functions ahead of the
// loop hold the arithmetic for fitting, coordinate mapping, time steps and shake offsets. While
// the loop runs it takes over the engine's vibrate hook, so a vibration becomes a brief shift of
// the painted frame.
constexpr float kPi = 3.14159265f;
}

Letterbox letterbox(int windowW, int windowH, int canvasW, int canvasH) {
  // A zero or negative size gives an empty box, which windowToCanvas checks before dividing by its
  // width and height.
  if (windowW <= 0 || windowH <= 0 || canvasW <= 0 || canvasH <= 0) return {};
  // The smaller ratio makes both sides fit. A 400x300 canvas in a 1000x600 window gives min(2.5,
  // 2) = 2, so the box is 800x600 at x 100, y 0.
  float s = std::min(static_cast<float>(windowW) / canvasW, static_cast<float>(windowH) / canvasH);
  float w = canvasW * s, h = canvasH * s;
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

// Undoes the letterbox and flips y, since the canvas counts upward. With an 800x600 box at x 100
// and a 400x300 canvas, window point (500, 150) becomes (200, 225). Points on the bars are not
// clamped and land outside the canvas.
Vec2 windowToCanvas(float wx, float wy, const Letterbox& box, int canvasW, int canvasH) {
  if (box.w <= 0 || box.h <= 0) return {};
  float x = (wx - box.x) / box.w * canvasW;
  float yDown = (wy - box.y) / box.h * canvasH;
  return {x, canvasH - yDown};
}

double FrameClock::tick(uint64_t counter, uint64_t frequency) {
  // A counter that went backwards must count as fresh, because the unsigned subtraction below
  // would otherwise wrap to a huge step.
  bool fresh = !started_ || skip_ || frequency == 0 || counter < last_;
  double dt = fresh ? 0 : static_cast<double>(counter - last_) / static_cast<double>(frequency);
  started_ = true;
  skip_ = false;
  // Stored even on a fresh tick, so the next step is measured from here and not from before the
  // gap.
  last_ = counter;
  return std::min(dt, kMaxStepSec);
}

float vibrationDurationSec(Vibration kind) {
  switch (kind) {
    case Vibration::Light: return 0.15f;
    case Vibration::Pop: return 0.25f;
    case Vibration::Refusal: return 0.3f;
    case Vibration::Long: return 0.4f;
  }
  // A value outside the enum lasts 0 seconds, so vibrationNudge returns at its range check before
  // it divides by the duration.
  return 0;
}

// The offset is in canvas units with y up, and is zero outside the duration. Each curve fades to
// zero at its end, so the frame settles without a jump.
Vec2 vibrationNudge(Vibration kind, float tSec) {
  float dur = vibrationDurationSec(kind);
  if (tSec < 0 || tSec >= dur) return {};
  float u = tSec / dur;
  switch (kind) {
    // Half a sine: one dip, 4 units down at its deepest, halfway through.
    case Vibration::Light: return {0, -4 * std::sin(kPi * u)};
    // One full swing that decays: at u = 0.25 it is 9 * 0.75 = 6.75 up, at u = 0.75 only 2.25
    // down.
    case Vibration::Pop: return {0, 9 * std::sin(2 * kPi * u) * (1 - u)};
    // Three sideways swings, each smaller than the last.
    case Vibration::Refusal: return {12 * std::sin(6 * kPi * u) * (1 - u), 0};
    case Vibration::Long: {
      // The cosine below starts at 1, so this envelope is what makes the buzz begin and end at
      // rest. The two axes run at different rates, 31 and 23 cycles a second, so the path is not a
      // plain circle.
      float env = std::sin(kPi * u);
      return {3 * env * std::sin(2 * kPi * 31 * tSec), 3 * env * std::cos(2 * kPi * 23 * tSec)};
    }
  }
  return {};
}

namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool vsync = false;

  // The renderer draws to the window, so it is destroyed first.
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

}  // namespace

// Blocks until the window closes. Returns 1 when video, the window or a renderer cannot be had,
// otherwise 0.
int runWindow(Engine& engine, const WindowOptions& opts, const std::function<void()>& beforeFrame) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logLine(std::string("window: SDL video does not start: ") + SDL_GetError());
    return 1;
  }
  {
    // Lives in an inner block so that its destructor runs before the SDL_QuitSubSystem at the end.
    Window win;
    Uint32 flags = SDL_WINDOW_SHOWN | (opts.resizable ? SDL_WINDOW_RESIZABLE : 0);
    win.window = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, opts.width), std::max(1, opts.height), flags);
    if (!win.window) {
      logLine(std::string("window: cannot open a window: ") + SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return 1;
    }
    if (!opts.software)
      win.renderer = SDL_CreateRenderer(win.window, -1,
                                        SDL_RENDERER_ACCELERATED |
                                            (opts.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    // Serves both the software option and a failed accelerated renderer.
    if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
    if (!win.renderer) {
      logLine(std::string("window: no renderer: ") + SDL_GetError());
      // Destroyed by hand because the destructor would run only after the quit below; the null
      // keeps it from destroying the window twice.
      SDL_DestroyWindow(win.window);
      win.window = nullptr;
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(win.renderer, &info);
    // Reads what the renderer reports, not what was asked for, since this decides whether the loop
    // must pace itself.
    win.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    logLine(std::string("window: ") + (info.name ? info.name : "?") + " renderer, vsync " + (win.vsync ? "on" : "off"));

    // Declared after win, so it is destroyed while the SDL_Renderer still exists.
    SdlRenderer draw(win.renderer);
    draw.letFramesHold(true);
    FrameClock clock;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    struct Nudge {
      Vibration kind;
      double startSec;
    };
    std::optional<Nudge> nudge;
    double nowSec = 0;  // real seconds since the loop began
    const uint64_t t0 = SDL_GetPerformanceCounter();
    auto realSec = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - t0) / static_cast<double>(freq); };
    auto previousVibrate = engine.onVibrate;
    // A new vibration replaces a running one. nowSec is set before engine.step, so one raised
    // during a step starts at offset time 0 in that same frame.
    engine.onVibrate = [&](Vibration v) { nudge = Nudge{v, nowSec}; };

    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    bool dropping = false;
    std::vector<std::string> dropped;
    auto deliverDrop = [&] {
      if (!dropped.empty() && opts.onDrop) opts.onDrop(std::move(dropped));
      dropped.clear();
    };
    bool running = true, hidden = false, mouseHeld = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
    while (running) {
      uint64_t frameStart = SDL_GetPerformanceCounter();
      int winW = 0, winH = 0;
      SDL_GetWindowSize(win.window, &winW, &winH);
      Letterbox box = letterbox(winW, winH, engine.screenWidth(), engine.screenHeight());
      auto toCanvas = [&](float x, float y) { return windowToCanvas(x, y, box, engine.screenWidth(), engine.screenHeight()); };
      bool hasMove = false;  // motion is coalesced to one move per frame
      Vec2 pendingMove{};
      // Called before a press or release too, so the engine gets the pending move ahead of it.
      auto flushMove = [&] {
        if (hasMove) engine.pointerMove(pendingMove.x, pendingMove.y);
        hasMove = false;
      };
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
          case SDL_QUIT: running = false; break;
          case SDL_WINDOWEVENT:
            switch (ev.window.event) {
              case SDL_WINDOWEVENT_CLOSE: running = false; break;
              case SDL_WINDOWEVENT_HIDDEN:
              case SDL_WINDOWEVENT_MINIMIZED:
                // Hiding and minimizing can both be reported, so the engine is told only on the
                // change.
                if (!hidden) engine.notifyVisibility(false);
                hidden = true;
                break;
              case SDL_WINDOWEVENT_SHOWN:
              case SDL_WINDOWEVENT_RESTORED:
              case SDL_WINDOWEVENT_EXPOSED:
                if (hidden) {
                  // Keeps the time spent hidden out of the next step.
                  clock.skipNext();
                  engine.notifyVisibility(true);
                }
                hidden = false;
                break;
              default: break;
            }
            break;
          case SDL_TEXTINPUT: engine.typeText(ev.text.text); break;
          case SDL_DROPBEGIN: dropping = true; break;
          case SDL_DROPFILE:
            // SDL hands over ownership of the string, so it is freed once copied.
            if (ev.drop.file) {
              dropped.emplace_back(ev.drop.file);
              SDL_free(ev.drop.file);
            }
            // A system that sends no begin and end makes each file a drop of its own.
            if (!dropping) deliverDrop();
            break;
          case SDL_DROPTEXT:
            if (ev.drop.file) SDL_free(ev.drop.file);
            break;
          case SDL_DROPCOMPLETE:
            dropping = false;
            deliverDrop();
            break;
          case SDL_KEYDOWN:
            switch (ev.key.keysym.sym) {
              case SDLK_BACKSPACE: engine.pressKey(Key::Backspace); break;
              case SDLK_RETURN:
              case SDLK_KP_ENTER: engine.pressKey(Key::Enter); break;
              case SDLK_ESCAPE: engine.pressKey(Key::Escape); break;
              default: break;
            }
            break;
          case SDL_MOUSEBUTTONDOWN:
          case SDL_MOUSEBUTTONUP: {
            // The left button is the pointer; a release counts only after a press of it.
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            // SDL can also report touches as mouse events; the finger cases handle those, and
            // taking both would press twice.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || (!down && !mouseHeld)) break;
            flushMove();
            Vec2 p = toCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            if (down)
              engine.pointerPress(p.x, p.y);
            else
              engine.pointerRelease(p.x, p.y);
            mouseHeld = down;
            break;
          }
          case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld || fingerDown) break;
            pendingMove = toCanvas(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
            hasMove = true;
            break;
          case SDL_FINGERDOWN:
          case SDL_FINGERMOTION:
          case SDL_FINGERUP: {
            // One finger is the pointer; others are ignored until it lifts.
            Vec2 p = toCanvas(ev.tfinger.x * winW, ev.tfinger.y * winH);
            if (ev.type == SDL_FINGERDOWN) {
              if (fingerDown) break;
              fingerDown = true;
              finger = ev.tfinger.fingerId;
              flushMove();
              engine.pointerPress(p.x, p.y);
            } else if (!fingerDown || finger != ev.tfinger.fingerId) {
              break;
            } else if (ev.type == SDL_FINGERMOTION) {
              pendingMove = p;
              hasMove = true;
            } else {
              flushMove();
              engine.pointerRelease(p.x, p.y);
              fingerDown = false;
            }
            break;
          }
          default: break;
        }
      }
      flushMove();
      if (!running) break;
      if (hidden) {
        // Nothing to show: wait for the window to come back without spinning.
        SDL_WaitEventTimeout(nullptr, 100);
        // The wait gets a null event pointer, which leaves the event queued for the next pass to
        // poll.
        clock.skipNext();
        continue;
      }

      double dt = clock.tick(SDL_GetPerformanceCounter(), freq);
      // Real time, unlike the capped dt, so a shake keeps its length when frames are slow.
      nowSec = realSec();
      if (beforeFrame) beforeFrame();
      engine.step(dt);

      int outW = 0, outH = 0;
      SDL_GetRendererOutputSize(win.renderer, &outW, &outH);
      // Fitted again in output pixels, which may differ from the window units used for input.
      Letterbox out = letterbox(outW, outH, engine.screenWidth(), engine.screenHeight());
      Vec2 n{};
      if (nudge) {
        float t = static_cast<float>(nowSec - nudge->startSec);
        if (t >= vibrationDurationSec(nudge->kind))
          nudge.reset();
        else
          n = vibrationNudge(nudge->kind, t);
      }
      // Pixels per canvas unit. For an 800 pixel box on a 400 wide canvas it is 2, so a nudge of
      // -4 in y shifts the frame 8 pixels down.
      float k = engine.screenWidth() > 0 ? out.w / engine.screenWidth() : 1;
      SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
      // Blackens the bars and any edge the nudge uncovers.
      SDL_RenderClear(win.renderer);
      draw.drawFrameInto(engine, out.x + n.x * k, out.y - n.y * k, out.w, out.h);
      SDL_RenderPresent(win.renderer);

      if (!win.vsync) {
        // Without vsync, hold the loop near 60 frames a second instead of spinning.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(freq);
        // If the pass took 5 ms, 11.67 ms remain and the cast cuts that to a delay of 11.
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
      }
    }
    // The hook refers to locals of this block, so it is put back before they go.
    engine.onVibrate = previousVibrate;
    draw.clearCaches();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return 0;
}

}  // namespace qm
