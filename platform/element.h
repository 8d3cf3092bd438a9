// The element tree: named scene objects with transform, look (image, text, slider, fill), input,
// animator and particle state, and the components (controllers) that run them.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/texture.h"

namespace qm {

class Component;
class Engine;

enum class TextAlign { Center, Left, Right };

struct TextInfo {
  std::string text;          // may carry <color=#RRGGBB>…</color> and <b>…</b>
  float fontSize = 56;       // canvas units
  float minFontSize = 0;     // a text too long for its box shrinks to this before it wraps; 0: no shrinking
  Color color{1, 1, 1, 1};
  bool bold = true;
  float outline = 0;         // outline width in canvas units, 0 for none
  Color outlineColor{0, 0, 0, 1};
  TextAlign align = TextAlign::Center;
};

// A text field: what the player has typed. Its element's text shows the value, or the placeholder
// while it is empty; the engine routes typing to the focused field (see platform/text_input.h).
struct InputFieldInfo {
  std::string value;
  std::string placeholder;
  size_t maxChars = 64;  // characters, not bytes
  std::function<void(const std::string& value)> onChanged;
  std::function<void(const std::string& value)> onSubmit;  // Enter
};

struct SliderInfo {
  float minValue = 0, maxValue = 1, value = 0;
  Color backColor{0, 0, 0, 0.35f};
  Color fillColor = Color::hex("#EFCA5C");
  float normalized() const { return maxValue > minValue ? clamp01((value - minValue) / (maxValue - minValue)) : 0; }
};

enum class FillMethod { Horizontal, Vertical, Radial };

// Built-in tweens an animator state can play.
enum class Tween { None, Pop, Flash, Pulse, Expand, FadeIn, FadeOut, Shake };

struct AnimatorInfo {
  struct State {
    std::string name;
    Tween tween = Tween::None;
    float durationSec = 0.4f;
    bool loop = false;
  };
  std::vector<State> states;
  std::vector<std::pair<std::string, std::string>> triggers;  // trigger name → state name
  std::string current;
  float t = 0;         // seconds into the current state
  bool playing = false;
  std::vector<std::string> history;  // states played, for the driver and tests
  // Multipliers the drawing applies on top of the element's own scale and opacity.
  float scaleMul = 1, opacityMul = 1;
  Vec2 offset{};
};

enum class ParticleStyle { Confetti, Sparkles, Trail, Snow };

struct ParticleInfo {
  ParticleStyle style = ParticleStyle::Sparkles;
  bool playing = false;
  float t = 0;            // seconds since play
  float durationSec = 1;  // 0: endless (trails)
  uint32_t seed = 1;
  Color color{1, 1, 1, 1};
  int count = 40;
  std::vector<Vec2> trailPoints;  // world points a trail leaves behind
};

class Element {
 public:
  explicit Element(std::string name, Engine* engine = nullptr);
  ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // Tree
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Element* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Element* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Element>>& children() const { return children_; }
  Element& addChild(std::string name);
  Element& adopt(std::unique_ptr<Element> e);
  std::unique_ptr<Element> detach(Element* child);
  void setParent(Element* newParent, bool keepWorldPosition = true);
  int siblingIndex() const;
  void setAsLastSibling();
  // Depth-first search of this subtree by name, this element included.
  Element* findInChildren(const std::string& name);
  // Deep copy of the subtree (components are not copied; templates get their controllers anew).
  std::unique_ptr<Element> clone(const std::string& newName = {}) const;
  // Removed at the end of the frame.
  void destroy();
  bool destroyed() const { return destroyed_; }

  // Activity
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);

  // Transform. Local position is in canvas units from the parent's centre; world position in world
  // units of the board camera.
  Vec3 localPosition() const { return local_; }
  void setLocalPosition(Vec3 p) { local_ = p; }
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) { size_ = s; }
  Vec3 localScale() const { return scale_; }
  void setLocalScale(Vec3 s) { scale_ = s; }
  void setLocalScale(float s) { scale_ = {s, s, 1}; }
  Vec2 lossyScale() const;
  float rotation() const { return rotation_; }  // degrees about z, counter-clockwise
  void setRotation(float deg) { rotation_ = deg; }
  float worldRotation() const;

  // Look
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  void setAlpha(float a) { color_.a = a; }
  // Group opacity: multiplies down the tree.
  float opacity() const { return opacity_; }
  void setOpacity(float a) { opacity_ = a; }
  float effectiveOpacity() const;
  const SpritePtr& sprite() const { return sprite_; }
  void setSprite(SpritePtr s) {
    sprite_ = std::move(s);
    ++contentVersion_;
  }
  bool preserveAspect = false;
  // Masking: children are visible only where this element's sprite is opaque.
  bool isMask = false;
  bool showMaskGraphic = false;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  std::optional<TextInfo> text;
  void setText(const std::string& t);
  const std::string* textString() const { return text ? &text->text : nullptr; }
  std::optional<InputFieldInfo> input;
  std::optional<SliderInfo> slider;
  void setSliderValue(float v);
  float cornerRadius = 0;  // canvas units: a plain coloured rounded rectangle when there is no sprite
  bool drawBackground = false;  // draw a coloured rectangle even without a sprite
  std::optional<AnimatorInfo> animator;
  void setTrigger(const std::string& trigger);
  void playState(const std::string& state);
  std::optional<ParticleInfo> particles;
  void playParticles();
  void stopParticles();
  uint64_t contentVersion() const { return contentVersion_; }
  void touchContent() { ++contentVersion_; }

  // Input
  bool raycastTarget = false;  // takes pointer input
  std::function<void()> onClick;
  bool interactable = true;
  bool hasButton() const { return static_cast<bool>(onClick); }
  // 2D overlap area (the element's rectangle) for overlap events.
  bool collider = false;

  // Components
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* componentByClass(const std::string& className) const;

  // Rectangle on the screen in pixels (axis-aligned bounds, rotation ignored), and its centre.
  Rect screenRect() const;
  Vec2 screenCenter() const;

  Engine* engine() const { return engine_; }
  void setEngine(Engine* e);
  // Visits this element and its subtree, pre-order.
  void visit(const std::function<void(Element&)>& fn);

 private:
  friend class Engine;
  void addComponentImpl(std::unique_ptr<Component> c);
  void notifyActiveChanged(bool wasActive);
  std::string name_;
  Engine* engine_ = nullptr;
  Element* parent_ = nullptr;
  std::vector<std::unique_ptr<Element>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyed_ = false;
  Vec3 local_{};
  Vec2 size_{100, 100};
  Vec3 scale_{1, 1, 1};
  float rotation_ = 0;
  Color color_{1, 1, 1, 1};
  float opacity_ = 1;
  SpritePtr sprite_;
  uint64_t contentVersion_ = 0;
};

}  // namespace qm

#include "platform/component.h"

namespace qm {
template <class T, class... Args>
T& Element::addComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  addComponentImpl(std::move(c));
  return ref;
}
template <class T>
T* Element::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

// Shows or hides an element that may be absent.
inline void show(Element* e, bool on) {
  if (e) e->setActive(on);
}
// Whether an element that may be absent is switched on itself, whatever its parents are.
inline bool isShown(const Element* e) { return e && e->activeSelf(); }
// An element's text as the driver's inspect reports it: "" (or null) without the element or a text.
inline std::string textOf(const Element* e) { return e && e->textString() ? *e->textString() : std::string(); }
inline Json textOrNull(const Element* e) { return e && e->textString() ? Json(*e->textString()) : Json(nullptr); }
}  // namespace qm
