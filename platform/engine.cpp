/*
 * Runs the game frame by frame: step() delivers queued input, updates components, reports new
 * overlaps, advances sequences and tweens, then removes destroyed elements and swaps scenes. Two
 * element trees are live at once, the current scene and a persistent root that outlasts scene
 * changes, and most passes walk both. Handlers may destroy elements or request scenes in the
 * middle of a frame, so those requests are only recorded and carried out at its end. Raw pointers
 * to elements (pressed, focused, overlapping pairs) are cleared before the elements they name are
 * freed.
 */
#include "platform/engine.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "platform/log.h"

namespace qm {

const char* vibrationName(Vibration v) {
  switch (v) {
    case Vibration::Light: return "light";
    case Vibration::Pop: return "pop";
    case Vibration::Refusal: return "refusal";
    case Vibration::Long: return "long";
  }
  return "?";
}

Engine::Engine(int screenWidth, int screenHeight, AssetFolder assets, AppDataFolder appData)
    : screenW_(screenWidth),
      screenH_(screenHeight),
      orthoSize_(screenHeight / 200.f),
      persistent_(std::make_unique<Element>("DontDestroyOnLoad", this)),
      assets_(std::move(assets)),
      appData_(std::move(appData)),
      images_(assets_, appData_),
      audio_(std::make_unique<RecordingAudioDevice>()),
      clock_(std::make_unique<SystemClock>()) {
  setCurrentEngine(this);
  // An empty scene stands in until the first load, so lookups and frames work before then.
  scene_ = std::make_unique<Element>("", this);
}

Engine::~Engine() {
  // Controllers see their scene end before the engine's services go away.
  if (scene_) destroyElementTree(std::move(scene_));
  if (persistent_) destroyElementTree(std::move(persistent_));
  // Another engine may have become the current one since, and must stay so.
  if (currentEngine() == this) setCurrentEngine(nullptr);
}

void Engine::setScreenSize(int w, int h) {
  screenW_ = w;
  screenH_ = h;
  orthoSize_ = h / 200.f;  // 100 screen pixels per world unit
}

// The screen centre maps to the camera position; z passes through unchanged. worldToScreen() is
// the exact inverse.
Vec3 Engine::screenToWorld(Vec3 s) const {
  float ppu = pixelsPerWorldUnit();
  return {(s.x - screenW_ * 0.5f) / ppu + camera_.x, (s.y - screenH_ * 0.5f) / ppu + camera_.y, s.z};
}

Vec3 Engine::worldToScreen(Vec3 w) const {
  float ppu = pixelsPerWorldUnit();
  return {(w.x - camera_.x) * ppu + screenW_ * 0.5f, (w.y - camera_.y) * ppu + screenH_ * 0.5f, w.z};
}

// Registering a name again replaces the earlier entry in place, so names stay unique in the list.
void Engine::registerScene(SceneInfo info) {
  for (auto& s : scenes_)
    if (s.name == info.name) {
      s = std::move(info);
      return;
    }
  scenes_.push_back(std::move(info));
}

bool Engine::hasScene(const std::string& name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
}

// During a frame the request waits for the end of step(), because handlers of the old scene are
// still running; outside one the scene changes before this returns. A later request in the same
// frame replaces an earlier one.
bool Engine::loadScene(const std::string& name) {
  if (!hasScene(name)) {
    logLine("no scene named \"" + name + "\"");
    return false;
  }
  pendingScene_ = name;
  if (!inFrame_) applySceneChange();
  return true;
}

bool Engine::loadScene(int number) {
  for (auto& s : scenes_)
    if (s.number == number) return loadScene(s.name);
  logLine("no scene number " + std::to_string(number));
  return false;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name = name;
  if (!hasScene(name)) {
    logLine("no scene named \"" + name + "\"");
    // An unknown scene gives a handle that is already done, so a caller waiting on it does not
    // wait forever.
    load->isDone = true;
    return load;
  }
  asyncLoads_.push_back(load);
  return load;
}

void Engine::buildScene(const SceneInfo& info) {
  auto root = std::make_unique<Element>(info.name, this);
  Element& r = *root;
  // The root becomes the live scene before build() runs, because awakeTree() and addComponent()
  // compare against scene_ to decide whether to wake. Components added straight to this tree
  // therefore wake during build(), and awakeTree() picks up those still asleep.
  scene_ = std::move(root);
  sceneName_ = info.name;
  info.build(r);
  awakeTree(r);
}

void Engine::applySceneChange() {
  if (pendingScene_.empty()) return;
  // Taking the name out first means one request builds one scene.
  std::string name = std::exchange(pendingScene_, {});
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
  if (it == scenes_.end()) return;
  pressed_ = nullptr;
  focused_ = nullptr;
  overlaps_.clear();
  // Moving the root out leaves scene_ null during teardown, so a lookup from onDestroy() sees only
  // the persistent tree.
  if (scene_) destroyElementTree(std::move(scene_));
  buildScene(*it);
}

// Works in passes: mark everything and drop the engine's pointers to it, run the handlers, and
// free the memory last. A handler can thus still reach other elements of the tree, all of which
// already report destroyed.
void Engine::destroyElementTree(std::unique_ptr<Element> e) {
  if (!e) return;
  std::vector<Element*> all;
  e->visit([&](Element& el) { all.push_back(&el); });
  for (Element* el : all) {
    el->destroyed_ = true;
    if (pressed_ == el) pressed_ = nullptr;
    if (focused_ == el) focused_ = nullptr;
  }
  std::erase_if(overlaps_, [&](auto& p) {
    return std::find(all.begin(), all.end(), p.first) != all.end() ||
           std::find(all.begin(), all.end(), p.second) != all.end();
  });
  for (Element* el : all)
    for (auto& c : el->components_) {
      // Sequences are stopped even on a component that never woke; the handlers below run only for
      // one that did, and onDisable() only if it was effectively enabled.
      c->stopAllSequences();
      if (c->awoken_) {
        if (c->enabled_ && el->activeInHierarchy()) c->onDisable();
        c->onDestroy();
      }
    }
  e.reset();
}

void Engine::awakeTree(Element& root) {
  // Only trees attached to the live scene or the persistent root wake.
  const Element* top = &root;
  while (top->parent_) top = top->parent_;
  if (top != scene_.get() && top != persistent_.get()) return;
  // Collected first, so that every awake() runs before the first onEnable() and the handlers may
  // change the tree without upsetting the walk.
  std::vector<Component*> fresh;
  root.visit([&](Element& e) {
    for (auto& c : e.components_)
      if (!c->awoken_) fresh.push_back(c.get());
  });
  for (Component* c : fresh) {
    c->awoken_ = true;
    c->awake();
  }
  // Checked again here because an awake() may have disabled, hidden or destroyed any of these.
  for (Component* c : fresh)
    if (c->enabled_ && c->element_->activeInHierarchy() && !c->element_->destroyed()) c->onEnable();
}

// Moves the element out of its parent to sit directly under the persistent root, keeping its world
// position. Its siblings and former parent stay behind and end with the scene.
void Engine::keepAcrossScenes(Element& e) {
  if (!e.parent_ || e.parent_ == persistent_.get()) return;
  Vec3 world = e.position();
  auto owned = e.parent_->detach(&e);
  owned->parent_ = persistent_.get();
  persistent_->children_.push_back(std::move(owned));
  e.setPosition(world);
}

bool Engine::keepSingleInstance(Component& self) {
  const std::type_info& type = typeid(self);
  bool other = false;
  forEachLiveElement([&](Element& e) {
    // Compares exact dynamic types, so a derived class does not count as another instance of its
    // base. Destroyed elements are not walked and so do not block a successor.
    for (auto& c : e.components_)
      if (c.get() != &self && typeid(*c) == type) other = true;
  });
  if (other) {
    // The element is only marked here, so on false the caller's own code still runs to its end.
    self.element().destroy();
    return false;
  }
  keepAcrossScenes(self.element());
  return true;
}

void Engine::forEachLiveElement(const std::function<void(Element&)>& fn) const {
  std::function<void(Element&)> walk = [&](Element& e) {
    if (e.destroyed_) return;
    fn(e);
    // The index loop tolerates fn adding children, and a child appended to the element being
    // visited is visited too.
    for (size_t i = 0; i < e.children_.size(); ++i) walk(*e.children_[i]);
  };
  if (scene_) walk(*scene_);
  if (persistent_) walk(*persistent_);
}

// The scene is searched before the persistent tree, so a name present in both resolves to the
// scene's element. Inactive elements are found as well.
Element* Engine::tryFind(const std::string& name) const {
  Element* found = nullptr;
  if (scene_) found = scene_->findInChildren(name);
  if (!found && persistent_) found = persistent_->findInChildren(name);
  return found;
}

Element& Engine::find(const std::string& name) const {
  if (auto* e = tryFind(name)) return *e;
  logLine("missing element \"" + name + "\" in scene \"" + sceneName_ + "\"");
  throw std::runtime_error("missing element \"" + name + "\"");
}

Component* Engine::findComponentByClass(const std::string& className) const {
  Component* found = nullptr;
  forEachLiveElement([&](Element& e) {
    if (!found) found = e.componentByClass(className);
  });
  return found;
}

Store& Engine::store() const {
  if (!store_) throw std::runtime_error("no progress store");
  return *store_;
}

HttpClient& Engine::http() const {
  if (!http_) throw std::runtime_error("no HTTP client");
  return *http_;
}

// The name is recorded even when no onVibrate handler is set; takeVibrations() returns the record
// and empties it.
void Engine::vibrate(Vibration v) {
  vibrations_.push_back(vibrationName(v));
  if (onVibrate) onVibrate(v);
}

std::vector<std::string> Engine::takeVibrations() { return std::exchange(vibrations_, {}); }
std::vector<std::string> Engine::takeSounds() { return std::exchange(sounds_, {}); }

// Pointer events are queued with kind 0 for press, 1 for move and 2 for release, and reach
// components in that order of arrival in the next deliverInput().
void Engine::pointerPress(float x, float y) { pointerQueue_.push_back({0, x, y}); }
void Engine::pointerMove(float x, float y) { pointerQueue_.push_back({1, x, y}); }
void Engine::pointerRelease(float x, float y) { pointerQueue_.push_back({2, x, y}); }

Element* Engine::hitTest(float x, float y) const {
  Element* hit = nullptr;
  std::function<void(Element&)> walk = [&](Element& e) {
    if (e.destroyed_ || !e.active_) return;
    // Each later match replaces the earlier one, so the last in pre-order wins: children over
    // parents, later siblings over earlier ones, the persistent tree over the scene. A child can
    // be hit outside its parent's rectangle.
    if (e.raycastTarget && e.screenRect().contains({x, y})) hit = &e;
    for (auto& c : e.children_) walk(*c);
  };
  if (scene_) walk(*scene_);
  if (persistent_) walk(*persistent_);
  return hit;
}

void Engine::typeText(const std::string& utf8) {
  // deliverKeys() treats an entry with empty text as a key press, so empty text must not be
  // queued.
  if (!utf8.empty()) keyQueue_.push_back({utf8});
}
void Engine::pressKey(Key key) { keyQueue_.push_back({{}, key}); }

void Engine::deliverKeys() {
  // The queue is emptied up front, so keys pressed by a handler wait for the next delivery.
  auto queue = std::exchange(keyQueue_, {});
  for (auto& k : queue) {
    Element* f = focused_;
    // Checked for each key, since a handler for an earlier key may have destroyed, hidden or
    // unfocused the field. Keys without a usable field are dropped.
    if (!f || f->destroyed_ || !f->input || !f->activeInHierarchy()) {
      focused_ = nullptr;
      continue;
    }
    InputFieldInfo& field = *f->input;
    bool changed = false;
    if (!k.text.empty()) {
      changed = typeInto(field, k.text);
    } else if (k.key == Key::Backspace) {
      changed = eraseLast(field);
    } else if (k.key == Key::Escape) {
      focused_ = nullptr;
    } else if (field.onSubmit) {
      auto submit = field.onSubmit;  // it may destroy the field
      submit(field.value);
      continue;
    }
    // A key that altered nothing, such as Backspace in an empty field, does not trigger onChanged.
    if (!changed) continue;
    showInputValue(*f);
    if (field.onChanged) {
      auto changedFn = field.onChanged;
      changedFn(field.value);
    }
  }
}

void Engine::deliverInput() {
  // These two flags describe a single frame, so a press and a release arriving together set both.
  downThisFrame_ = upThisFrame_ = false;
  auto queue = std::exchange(pointerQueue_, {});
  for (auto& ev : queue) {
    pointer_ = {ev.x, ev.y};
    PointerEvent pe{ev.x, ev.y};
    if (ev.kind == 0) {
      held_ = true;
      downThisFrame_ = true;
      pressed_ = hitTest(ev.x, ev.y);
      // Pressing anything that is not an input field takes the focus away from the current one.
      focused_ = pressed_ && pressed_->input ? pressed_ : nullptr;
      if (pressed_)
        for (auto& c : pressed_->components_)
          if (c->isActiveAndEnabled()) c->onPointerDown(pe);
    } else if (ev.kind == 1) {
      // Drags keep going to the element that was pressed, even after the pointer has left it.
      if (held_ && pressed_ && !pressed_->destroyed_)
        for (auto& c : pressed_->components_)
          if (c->isActiveAndEnabled()) c->onDrag(pe);
    } else {
      held_ = false;
      upThisFrame_ = true;
      Element* target = pressed_;
      pressed_ = nullptr;
      if (!target || target->destroyed_) continue;
      for (auto& c : target->components_)
        if (c->isActiveAndEnabled()) c->onPointerUp(pe);
      // A click is a release over the element that was pressed; it goes to the nearest button.
      Element* over = hitTest(ev.x, ev.y);
      // Sliding off the pressed element before letting go cancels the click, though onPointerUp()
      // has already run.
      if (over != target) continue;
      for (Element* b = target; b; b = b->parent_)
        if (b->onClick) {
          if (b->interactable && b->activeInHierarchy()) {
            auto action = b->onClick;  // the action may destroy its own element
            action();
          }
          // The search ends at the first button, so a disabled button swallows the click instead
          // of passing it to a button around it.
          break;
        }
    }
  }
}

void Engine::updateComponents() {
  // A snapshot, since handlers may add elements or components; what they add gets its first
  // start() in a later frame. Destroyed elements are only marked during the frame, so their
  // pointers hold.
  std::vector<Component*> live;
  forEachLiveElement([&](Element& e) {
    for (auto& c : e.components_) live.push_back(c.get());
  });
  // All pending start() calls come before the first update(), so an update can rely on its
  // neighbours having started. The conditions are read again in each loop because any handler may
  // switch others off.
  for (Component* c : live) {
    if (!c->awoken_ || !c->isActiveAndEnabled() || c->started_) continue;
    c->started_ = true;
    c->start();
  }
  for (Component* c : live)
    if (c->awoken_ && c->started_ && c->isActiveAndEnabled()) c->update();
}

void Engine::stepAllSequences() {
  std::vector<Component*> live;
  forEachLiveElement([&](Element& e) {
    if (!e.activeInHierarchy()) return;
    for (auto& c : e.components_)
      if (!c->sequences_.empty()) live.push_back(c.get());
  });
  // Checked again because a sequence stepped earlier in this loop may have destroyed or hidden
  // this element.
  for (Component* c : live)
    if (!c->element_->destroyed_ && c->element_->activeInHierarchy()) c->stepSequences();
}

void Engine::checkOverlaps() {
  std::vector<Element*> colliders;
  forEachLiveElement([&](Element& e) {
    if (e.collider && e.activeInHierarchy()) colliders.push_back(&e);
  });
  // Each pair is tested once, with j beginning past i: three colliders give three tests.
  std::vector<std::pair<Element*, Element*>> now;
  for (size_t i = 0; i < colliders.size(); ++i)
    for (size_t j = i + 1; j < colliders.size(); ++j)
      if (colliders[i]->screenRect().overlaps(colliders[j]->screenRect())) now.emplace_back(colliders[i], colliders[j]);
  for (auto& p : now) {
    // A pair already overlapping in the last frame is not reported again. Pairs that have
    // separated drop out of overlaps_ below, so touching again counts as a new overlap.
    if (std::find(overlaps_.begin(), overlaps_.end(), p) != overlaps_.end()) continue;
    for (auto& c : p.first->components_)
      if (c->isActiveAndEnabled() && !p.second->destroyed_) c->onOverlapEnter(*p.second);
    for (auto& c : p.second->components_)
      if (c->isActiveAndEnabled() && !p.first->destroyed_) c->onOverlapEnter(*p.first);
  }
  overlaps_ = std::move(now);
}

namespace {
void stepAnimator(AnimatorInfo& a, float dt) {
  if (!a.playing) return;
  a.t += dt;
  // These defaults apply when the current state is not among the listed ones: it plays for 0.4 s
  // without any effect and then ends.
  Tween kind = Tween::None;
  float dur = 0.4f;
  bool loop = false;
  for (auto& s : a.states)
    if (s.name == a.current) {
      kind = s.tween;
      dur = s.durationSec > 0 ? s.durationSec : 0.4f;
      loop = s.loop;
    }
  float u = a.t / dur;
  // Keeps the fractional part: 0.9 s into a 0.4 s loop is 2.25 rounds, so u becomes 0.25.
  if (loop) u = u - static_cast<int>(u);
  bool ended = !loop && u >= 1;
  u = clamp01(u);
  const float pi = 3.14159265f;
  // Reset at each step, so that nothing of a previous state's effect lingers.
  a.scaleMul = 1;
  a.opacityMul = 1;
  a.offset = {};
  switch (kind) {
    case Tween::Pop: a.scaleMul = 1 + 0.2f * std::sin(u * pi); break;
    case Tween::Flash: a.opacityMul = std::sin(u * pi); break;
    case Tween::Pulse: a.scaleMul = 1 + 0.08f * std::sin(u * 2 * pi); break;
    // Grows fast and then slows: halfway through, the scale is already 0.75.
    case Tween::Expand: a.scaleMul = 1 - (1 - u) * (1 - u); break;
    case Tween::FadeIn: a.opacityMul = u; break;
    case Tween::FadeOut: a.opacityMul = 1 - u; break;
    // Three full swings to each side, shrinking from 12 to nothing.
    case Tween::Shake: a.offset = {12 * std::sin(u * 6 * pi) * (1 - u), 0}; break;
    case Tween::None: break;
  }
  if (ended) {
    a.playing = false;
    a.offset = {};
    a.scaleMul = 1;
    // Flash and FadeOut leave the element invisible until another state plays; other tweens return
    // it to full opacity.
    a.opacityMul = (kind == Tween::Flash || kind == Tween::FadeOut) ? 0 : 1;
  }
}
}  // namespace

void Engine::stepTweens() {
  float dt = dt_;
  forEachLiveElement([&](Element& e) {
    if (e.animator) stepAnimator(*e.animator, dt);
    if (e.particles && e.particles->playing) {
      auto& p = *e.particles;
      p.t += dt;
      if (p.style == ParticleStyle::Trail) {
        Vec3 w = e.position();
        // A trail gains a point only after moving more than 0.02 world units, so standing still
        // adds none; beyond 24 points the oldest goes.
        if (p.trailPoints.empty() || length(p.trailPoints.back() - w.xy()) > 0.02f) p.trailPoints.push_back(w.xy());
        if (p.trailPoints.size() > 24) p.trailPoints.erase(p.trailPoints.begin());
      } else if (p.durationSec > 0 && p.t > p.durationSec + 1.0f) {
        p.playing = false;
      }
    }
  });
}

// The index advances only when nothing was erased, since erasing shifts the next child into the
// same slot. A destroyed child's subtree goes with it and needs no separate descent.
void Engine::collectDestroyed(Element& root) {
  for (size_t i = 0; i < root.children_.size();) {
    Element* c = root.children_[i].get();
    if (c->destroyed_) {
      auto owned = std::move(root.children_[i]);
      root.children_.erase(root.children_.begin() + static_cast<long>(i));
      owned->parent_ = nullptr;
      destroyElementTree(std::move(owned));
    } else {
      collectDestroyed(*c);
      ++i;
    }
  }
}

// Scaled and unscaled time both use the clamped step: 0.25 s at time scale 0.5 adds 0.1 unscaled
// and 0.05 scaled. At scale 0 game time stands still while unscaled time runs on.
void Engine::step(double dtSec) {
  setCurrentEngine(this);
  if (dtSec < 0) dtSec = 0;
  if (dtSec > 0.1) dtSec = 0.1;  // a slow frame must not make the game jump
  inFrame_ = true;
  ++frame_;
  unscaledDt_ = static_cast<float>(dtSec);
  dt_ = static_cast<float>(dtSec * timeScale_);
  unscaledTime_ += dtSec;
  time_ += dtSec * timeScale_;
  clock_->frameElapsed(dtSec);
  images_.frameStarts();

  for (auto& hook : frameHooks) hook();
  for (auto& load : asyncLoads_)
    if (!load->isDone && --load->framesLeft <= 0) pendingScene_ = load->name;

  // Input comes first so that update() sees this frame's presses, and overlaps are checked after
  // update() has moved things.
  deliverInput();
  deliverKeys();
  updateComponents();
  checkOverlaps();
  stepAllSequences();
  stepTweens();

  if (destroyPending_) {
    // Cleared before collecting, so a destroy() called from an onDestroy() handler sets it again
    // for the next frame.
    destroyPending_ = false;
    if (scene_) collectDestroyed(*scene_);
    if (persistent_) collectDestroyed(*persistent_);
  }
  // Must be off before the scene changes, as loadScene() uses it to choose between deferring and
  // acting at once.
  inFrame_ = false;
  applySceneChange();
  // Marked done only after the swap, so whoever sees isDone finds the scene change already carried
  // out.
  for (auto& load : asyncLoads_)
    if (!load->isDone && load->framesLeft <= 0) load->isDone = true;
  std::erase_if(asyncLoads_, [](auto& l) { return l->isDone; });
}

}  // namespace qm
