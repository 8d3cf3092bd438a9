// The engine's component base: what a controller attached to an element gets from the engine.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/sequence.h"

namespace qm {

class Element;
class Engine;

struct PointerEvent {
  float x = 0, y = 0;  // screen pixels from the lower left
};

using SequenceHandle = uint64_t;

class Component {
 public:
  virtual ~Component();
  // Class name as the game names it; the driver's `inspect` finds controllers by it.
  virtual const char* className() const = 0;
  // Fields for the driver's `inspect`, named as the game names them.
  virtual Json inspect() const { return Json::object(); }

  // Lifecycle, as the frame loop calls it.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Input on the element this component sits on (it must be a raycast target).
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  // 2D overlap with another collider element began.
  virtual void onOverlapEnter(Element&) {}

  Element& element() const { return *element_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Finds each element by name in the live scene. A name the scene lacks leaves its slot null and is
  // kept in missingElements(), so a screen test can require the list to be empty instead of a
  // misspelt name failing silently. Optional elements are looked up with tryFind instead.
  struct NamedElement {
    Element** slot;
    const char* name;
  };
  // Within `under`'s subtree when given, else in the whole scene.
  void findElements(std::initializer_list<NamedElement> wanted, Element* under = nullptr);
  const std::vector<std::string>& missingElements() const { return missingElements_; }
  // Typed handles a screen builder handed over: each one it left null is listed there too.
  struct NamedHandle {
    const Element* handle;
    const char* name;
  };
  void requireHandles(std::initializer_list<NamedHandle> handles);

  // Sequences belong to the component: stopping it or destroying its element ends them.
  SequenceHandle startSequence(Sequence seq);
  void stopSequence(SequenceHandle& handle);
  void stopAllSequences();
  bool isRunning(SequenceHandle handle) const;
  size_t runningSequences() const;

 private:
  friend class Element;
  friend class Engine;
  struct Running {
    SequenceHandle id;
    Sequence::Handle h;
    bool stopped = false;
  };
  void stepSequences();
  // Ends r; its frame goes at once unless one of this component's sequences is being stepped.
  void stop(Running& r);
  // Begins or steps one sequence; true once it has ended (an escaped error ends it too).
  bool advance(Sequence::Handle h, SequenceHandle id, bool first);
  void reapStopped();
  Element* element_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool awoken_ = false;
  int stepping_ = 0;  // >0 while one of this component's sequences runs
  std::vector<Running> sequences_;
  std::vector<std::string> missingElements_;
};

}  // namespace qm
