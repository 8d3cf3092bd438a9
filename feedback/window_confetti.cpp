// Window_Confetti: pieces live in the window's own rectangle, in canvas units from its centre.
#include "feedback/window_confetti.h"

#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace qm {

// Drops coloured, turning pieces down a window. Spawn clones the template into the window and
// records the piece's motion in confettiList; update advances the records by frame time, copies
// them to the elements and removes pieces that have fallen out. Waking makes one piece, and each
// further one takes another Spawn call.
void Window_Confetti::awake() {
  confettiList.clear();
  Spawn();
}

Json Window_Confetti::inspect() const {
  Json ys = Json::array();
  for (auto& c : confettiList) ys.push_back(c.anchoredPosition_y);
  return Json{{"pieces", confettiList.size()}, {"y", ys}};
}

void Window_Confetti::Spawn() {
  if (!pfConfetti) {
    logLine("Window_Confetti on \"" + element().name() + "\" has no confetti template");
    return;
  }
  Random& rnd = engine().random();
  Vec2 size = element().size();
  float w = size.x, h = size.y;
  Confetti c;
  c.anchoredPosition_x = rnd.range(-w / 2, w / 2);
  c.anchoredPosition_y = h / 2;
  // With no colours listed the piece gets a default Color, as there is nothing to index.
  Color colour = colorArray.empty() ? Color{} : colorArray[rnd.rangeInt(0, static_cast<int>(colorArray.size()))];
  auto piece = pfConfetti->clone(pfConfetti->name());
  piece->setActive(true);
  // The window owns the piece from here; the record keeps only a bare pointer.
  Element& e = element().adopt(std::move(piece));
  e.setLocalPosition({c.anchoredPosition_x, c.anchoredPosition_y, 0});
  float k = rnd.range(0.8f, 1.2f);
  e.setSize(e.size() * k);
  c.euler_z = rnd.range(0, 360);
  e.setRotation(c.euler_z);
  c.eulerSpeed = rnd.range(100, 200);
  if (rnd.rangeInt(0, 2) != 0) c.eulerSpeed = -c.eulerSpeed;
  c.moveAmount_x = 0;
  // Negative is downward: in a window 1000 high, a piece takes from about 6.7 s at -150 to 20 s at
  // -50.
  c.moveAmount_y = rnd.range(-150, -50);
  c.minimumY = -h / 2;
  e.setColor(colour);
  c.element = &e;
  confettiList.push_back(c);
}

void Window_Confetti::update() {
  float dt = engine().deltaTime();
  auto pieces = confettiList;  // destroying a piece changes the list
  for (auto& c : pieces) {
    // The copy only says which pieces to visit; the element pointer finds the live record, which
    // is the one to change.
    auto it = std::find_if(confettiList.begin(), confettiList.end(), [&](const Confetti& o) { return o.element == c.element; });
    if (it == confettiList.end()) continue;
    it->anchoredPosition_x += it->moveAmount_x * dt;
    it->anchoredPosition_y += it->moveAmount_y * dt;
    it->euler_z += it->eulerSpeed * dt;
    it->element->setLocalPosition({it->anchoredPosition_x, it->anchoredPosition_y, 0});
    it->element->setRotation(it->euler_z);
    if (it->anchoredPosition_y < it->minimumY) {
      it->element->destroy();
      // The record goes together with its element, so no later frame moves a destroyed piece.
      confettiList.erase(it);
    }
  }
}

void Window_Confetti::onDestroy() { confettiList.clear(); }

}  // namespace qm
