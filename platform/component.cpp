/*
 * Runs a component's sequences, which are coroutines, and handles its enabling and element
 * lookups. startSequence runs a sequence to its first suspension and keeps its frame in
 * sequences_; stepSequences resumes it until it ends or is stopped. While sequence code runs,
 * stepping_ is above zero, and a stop then only marks the entry, leaving reapStopped to destroy
 * the frame afterwards.
 */
#include "platform/component.h"

#include <algorithm>

#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qm {

namespace {
// Ids start at 1 because handle 0 means no sequence. The counter is shared by the components, so a
// handle from one does not match another's sequence.
SequenceHandle gNextSequenceId = 1;
}

Component::~Component() {
  for (auto& r : sequences_)
    if (r.h) r.h.destroy();
}

Engine& Component::engine() const { return *element_->engine(); }

void Component::findElements(std::initializer_list<NamedElement> wanted, Element* under) {
  Engine& e = engine();
  for (const NamedElement& w : wanted) {
    *w.slot = under ? under->findInChildren(w.name) : e.tryFind(w.name);
    if (!*w.slot) missingElements_.emplace_back(w.name);
  }
}

void Component::requireHandles(std::initializer_list<NamedHandle> handles) {
  for (const NamedHandle& h : handles)
    if (!h.handle) missingElements_.emplace_back(h.name);
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The callbacks run only on a real change, once the component has awoken and its element is
  // active in the hierarchy; otherwise just the flag changes.
  if (awoken_ && element_->activeInHierarchy()) {
    if (on)
      onEnable();
    else
      onDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && element_ && !element_->destroyed() && element_->activeInHierarchy();
}

SequenceHandle Component::startSequence(Sequence seq) {
  if (!seq.valid()) return 0;
  // A sequence cannot start on an inactive element, as it could never be resumed there.
  if (element_ && !element_->activeInHierarchy()) {
    logLine(std::string("sequence not started: ") + className() + " on inactive \"" + element_->name() + "\"");
    return 0;
  }
  SequenceHandle id = gNextSequenceId++;
  auto h = seq.release();
  // The entry goes in before the first run, so that a stop made from inside that run can find it.
  sequences_.push_back({id, h, false});
  ++stepping_;
  bool done = advance(h, id, true);
  --stepping_;
  reapStopped();
  return done ? 0 : id;
}

void Component::stop(Running& r) {
  r.stopped = true;
  if (stepping_ == 0 && r.h) {
    r.h.destroy();
    r.h = {};
  }
}

void Component::stopSequence(SequenceHandle& handle) {
  if (!handle) return;
  for (auto& r : sequences_)
    if (r.id == handle && !r.stopped) stop(r);
  if (stepping_ == 0) std::erase_if(sequences_, [](const Running& r) { return !r.h; });
  handle = 0;
}

void Component::stopAllSequences() {
  for (auto& r : sequences_) stop(r);
  if (stepping_ == 0) sequences_.clear();
}

bool Component::isRunning(SequenceHandle handle) const {
  if (!handle) return false;
  for (auto& r : sequences_)
    if (r.id == handle) return !r.stopped;
  return false;
}

size_t Component::runningSequences() const {
  size_t n = 0;
  for (auto& r : sequences_)
    if (!r.stopped) ++n;
  return n;
}

void Component::stepSequences() {
  if (sequences_.empty()) return;
  ++stepping_;
  // Index loop: a resumed sequence may start new ones (they wait for the next frame).
  size_t count = sequences_.size();
  // New entries land past count, and the vector may move while a sequence runs, so no reference is
  // held across advance.
  for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
    if (sequences_[i].stopped) continue;
    advance(sequences_[i].h, sequences_[i].id, false);
    if (element_->destroyed()) break;
  }
  --stepping_;
  reapStopped();
}

// Takes the handle and id by value because running the sequence may grow sequences_; the entry is
// then looked up again by id to be marked.
bool Component::advance(Sequence::Handle h, SequenceHandle id, bool first) {
  bool done = false;
  try {
    done = first ? Sequence::begin(h) : Sequence::step(h);
  } catch (const std::exception& ex) {
    // An error that escapes a sequence ends it with a line in the log; the game goes on.
    logLine(std::string("sequence of ") + className() + " failed: " + ex.what());
    done = true;
  }
  if (done)
    for (auto& r : sequences_)
      if (r.id == id) r.stopped = true;
  return done;
}

void Component::reapStopped() {
  // Frames are destroyed only once no sequence of this component is running: one may stop another.
  if (stepping_ != 0) return;
  for (auto& r : sequences_)
    if (r.stopped && r.h) {
      r.h.destroy();
      r.h = {};
    }
  std::erase_if(sequences_, [](const Running& r) { return !r.h; });
}

}  // namespace qm
