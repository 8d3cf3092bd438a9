// The pack selection window's scrolling column: its sections stacked from the top as their
// heights change, and a tap that did not scroll handed to the button under the finger.
#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;
class ScrollView;

class PacksList : public Component {
 public:
  const char* className() const override { return "PacksList"; }
  void start() override;
  void update() override;
  void layOut();

  Element* content = nullptr;
  ScrollView* scroll = nullptr;
  float gap = 32;
};

// Places the grid's live children in rows of `columns` from its top, `gap` apart, and makes the
// grid as tall as its rows.
void layOutGrid(Element& grid, int columns, Vec2 cellSize, float gap);

// The deepest shown button under the screen point within `root`, or null.
Element* buttonAt(Element& root, Vec2 screenPoint);

}  // namespace qm
