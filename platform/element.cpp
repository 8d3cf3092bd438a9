/*
 * Keeps the element tree: parents own their children, and world position, scale, rotation, opacity
 * and activity are worked out on demand by climbing the parent links, with nothing cached. adopt()
 * and addChild() pass the engine pointer down and ask the engine to wake components once the
 * subtree hangs under a live root. Destruction has two steps: destroy() marks a subtree, and the
 * engine's frame step removes it later. The animator and particle methods only set state here,
 * which the same frame step then advances.
 */
#include "platform/element.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace qm {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
// Turns v counter-clockwise for positive degrees: {1, 0} at 90 gives about {0, 1}.
Vec2 rotate(Vec2 v, float deg) {
  float r = deg * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Element::Element(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}

Element::~Element() = default;

Element& Element::addChild(std::string name) {
  auto e = std::make_unique<Element>(std::move(name), engine_);
  return adopt(std::move(e));
}

// The parent link and engine pointer are set before awakeTree(), which climbs parent_ to decide
// whether the tree is live and may run awake() handlers that use both. A subtree adopted into a
// detached tree stays asleep.
Element& Element::adopt(std::unique_ptr<Element> e) {
  Element& ref = *e;
  e->parent_ = this;
  if (e->engine_ != engine_) e->setEngine(engine_);
  children_.push_back(std::move(e));
  if (engine_) engine_->awakeTree(ref);
  return ref;
}

// Gives ownership to the caller, or null when child is not a direct child. The engine pointer
// stays set and no lifecycle handler runs.
std::unique_ptr<Element> Element::detach(Element* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      auto out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      return out;
    }
  }
  return nullptr;
}

void Element::setParent(Element* newParent, bool keepWorldPosition) {
  if (!parent_ || !newParent || newParent == parent_) return;
  // Read before the move, because position() depends on the current parent chain.
  Vec3 world = position();
  auto self = parent_->detach(this);
  self->parent_ = newParent;
  newParent->children_.push_back(std::move(self));
  if (keepWorldPosition) setPosition(world);
}

int Element::siblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Element::setAsLastSibling() {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [this](auto& p) { return p.get() == this; });
  // Moves this element to the end and keeps the order of the rest: B in [A, B, C, D] gives [A, C,
  // D, B]. Engine::hitTest() lets later siblings win, so this also puts it on top for input.
  if (it != v.end()) std::rotate(it, it + 1, v.end());
}

// A destroyed element stays in the tree until it is collected, so it must be passed over here.
Element* Element::findInChildren(const std::string& name) {
  if (!destroyed_ && name_ == name) return this;
  for (auto& c : children_)
    if (auto* f = c->findInChildren(name)) return f;
  return nullptr;
}

std::unique_ptr<Element> Element::clone(const std::string& newName) const {
  // The copy starts with no engine and no parent, so nothing wakes until adopt() attaches it.
  // onClick is not carried over either.
  auto e = std::make_unique<Element>(newName.empty() ? name_ : newName, nullptr);
  e->active_ = active_;
  e->local_ = local_;
  e->size_ = size_;
  e->scale_ = scale_;
  e->rotation_ = rotation_;
  e->color_ = color_;
  e->opacity_ = opacity_;
  e->sprite_ = sprite_;
  e->preserveAspect = preserveAspect;
  e->isMask = isMask;
  e->showMaskGraphic = showMaskGraphic;
  e->fillAmount = fillAmount;
  e->fillMethod = fillMethod;
  e->text = text;
  e->slider = slider;
  e->input = input;
  e->cornerRadius = cornerRadius;
  e->drawBackground = drawBackground;
  e->animator = animator;
  e->particles = particles;
  e->raycastTarget = raycastTarget;
  e->interactable = interactable;
  e->collider = collider;
  for (auto& c : children_) {
    auto cc = c->clone();
    cc->parent_ = e.get();
    e->children_.push_back(std::move(cc));
  }
  return e;
}

void Element::destroy() {
  if (destroyed_) return;
  // The whole subtree is marked, so a check of any one descendant's flag is enough without
  // climbing to its parents.
  visit([](Element& e) { e.destroyed_ = true; });
  if (engine_) engine_->destroyPending_ = true;
}

bool Element::activeInHierarchy() const {
  for (const Element* e = this; e; e = e->parent_)
    if (!e->active_) return false;
  return true;
}

void Element::setActive(bool on) {
  if (active_ == on) return;
  // Taken before the flag flips, so that a change under an inactive ancestor is recognised as no
  // change at all.
  bool was = activeInHierarchy();
  active_ = on;
  notifyActiveChanged(was);
}

void Element::notifyActiveChanged(bool wasActive) {
  bool now = activeInHierarchy();
  if (wasActive == now || !engine_) return;
  // Every component below that is awake sees the change; disabling ends its sequences.
  std::function<void(Element&)> walk = [&](Element& e) {
    // A child that is switched off itself was inactive before and stays so, hence its subtree
    // hears nothing. This element is exempt because its own flag has just changed.
    if (&e != this && !e.active_) return;
    for (auto& c : e.components_) {
      if (!c->awoken_ || !c->enabled_) continue;
      if (now) {
        c->onEnable();
      } else {
        // Sequences end before onDisable(), so the handler finds none of them still running.
        c->stopAllSequences();
        c->onDisable();
      }
    }
    for (auto& ch : e.children_) walk(*ch);
  };
  walk(*this);
}

Vec2 Element::lossyScale() const {
  Vec2 s{scale_.x, scale_.y};
  for (const Element* p = parent_; p; p = p->parent_) {
    s.x *= p->scale_.x;
    s.y *= p->scale_.y;
  }
  return s;
}

float Element::worldRotation() const {
  float r = 0;
  for (const Element* e = this; e; e = e->parent_) r += e->rotation_;
  return r;
}

// A child's offset is scaled, then rotated, then converted to world units. With local x 10, parent
// scale 2, parent rotation 90 and 0.01 world units per canvas unit, it goes {20, 0}, {0, 20}, {0,
// 0.2}. The z of a child is added unconverted.
Vec3 Element::position() const {
  float wpu = engine_ ? engine_->worldPerCanvasUnit() : 1.f;
  if (!parent_) return local_ * wpu;
  Vec3 pp = parent_->position();
  Vec2 ps = parent_->lossyScale();
  Vec2 v = rotate({local_.x * ps.x, local_.y * ps.y}, parent_->worldRotation());
  return {pp.x + v.x * wpu, pp.y + v.y * wpu, pp.z + local_.z};
}

void Element::setPosition(Vec3 world) {
  float wpu = engine_ ? engine_->worldPerCanvasUnit() : 1.f;
  if (!parent_) {
    local_ = world * (1.f / wpu);
    return;
  }
  Vec3 pp = parent_->position();
  Vec2 ps = parent_->lossyScale();
  // Undoes position() in reverse order: units, rotation, then scale. An axis whose parent scale is
  // 0 cannot be inverted and gets local 0.
  Vec2 v = rotate({(world.x - pp.x) / wpu, (world.y - pp.y) / wpu}, -parent_->worldRotation());
  local_ = {ps.x != 0 ? v.x / ps.x : 0, ps.y != 0 ? v.y / ps.y : 0, world.z - pp.z};
}

float Element::effectiveOpacity() const {
  float a = 1;
  for (const Element* e = this; e; e = e->parent_) {
    a *= e->opacity_;
    if (e->animator) a *= e->animator->opacityMul;
  }
  return a;
}

void Element::setText(const std::string& t) {
  if (!text) text.emplace();
  // The content version moves only on a real change, so setting the same text each frame costs no
  // refresh for whoever compares versions.
  if (text->text != t) {
    text->text = t;
    ++contentVersion_;
  }
}

void Element::setSliderValue(float v) {
  if (!slider) slider.emplace();
  slider->value = std::clamp(v, slider->minValue, slider->maxValue);
}

// The first matching trigger wins. Without an animator this does nothing, whereas playState()
// creates one.
void Element::setTrigger(const std::string& trigger) {
  if (!animator) return;
  for (auto& [t, state] : animator->triggers)
    if (t == trigger) {
      playState(state);
      return;
    }
  playState(trigger);  // a trigger named after its state
}

void Element::playState(const std::string& state) {
  if (!animator) animator.emplace();
  animator->current = state;
  // Restarts from the beginning even when this state is already playing.
  animator->t = 0;
  animator->playing = true;
  animator->history.push_back(state);
}

void Element::playParticles() {
  if (!particles) particles.emplace();
  particles->playing = true;
  particles->t = 0;
  particles->trailPoints.clear();
}

void Element::stopParticles() {
  if (particles) particles->playing = false;
}

Component* Element::componentByClass(const std::string& className) const {
  for (auto& c : components_)
    if (className == c->className()) return c.get();
  return nullptr;
}

Rect Element::screenRect() const {
  if (!engine_) return {local_.x - size_.x / 2, local_.y - size_.y / 2, size_.x, size_.y};
  Vec3 c = engine_->worldToScreen(position());
  Vec2 s = lossyScale();
  float k = engine_->canvasScale();
  if (animator) k *= animator->scaleMul;
  // A negative scale mirrors the element, so the absolute value keeps the size positive: width 100
  // at scale -1 and factor 2 gives 200.
  float w = std::abs(size_.x * s.x) * k, h = std::abs(size_.y * s.y) * k;
  return {c.x - w / 2, c.y - h / 2, w, h};
}

Vec2 Element::screenCenter() const {
  if (!engine_) return {local_.x, local_.y};
  Vec3 c = engine_->worldToScreen(position());
  return {c.x, c.y};
}

void Element::setEngine(Engine* e) {
  visit([e](Element& el) { el.engine_ = e; });
}

void Element::visit(const std::function<void(Element&)>& fn) {
  fn(*this);
  // Indexed, with the size read again each time, because fn may append children and reallocate the
  // vector.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(fn);
}

void Element::addComponentImpl(std::unique_ptr<Component> c) {
  c->element_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Attached to a live tree: the component wakes at once, as it would when created in play.
  if (engine_) {
    const Element* root = this;
    while (root->parent_) root = root->parent_;
    // On a tree that is not live yet the component is only stored; awakeTree() wakes it once the
    // tree is attached.
    if (root == engine_->scene_.get() || root == engine_->persistent_.get()) {
      raw->awoken_ = true;
      raw->awake();
      if (raw->enabled_ && activeInHierarchy()) raw->onEnable();
    }
  }
}

}  // namespace qm
