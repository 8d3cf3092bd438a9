// PacksList: the grids grow and shrink with downloads, so the column is stacked again every frame.
#include "packs/packs_list.h"

#include "adventure/scroll_view.h"
#include "platform/element.h"

namespace qm {

namespace {

// Lays out the pack window from the inside out: layOutGrid sizes a grid to its live children, then
// PacksList stacks the sections by those heights and passes the total to the scroll view. Inactive
// and destroyed elements take no room in either step. Taps reported by the scroll view are
// resolved to a button by buttonAt.
bool live(const Element& e) { return e.activeSelf() && !e.destroyed(); }

}  // namespace

void layOutGrid(Element& grid, int columns, Vec2 cellSize, float gap) {
  const int cols = columns < 1 ? 1 : columns;
  int count = 0;
  for (const auto& child : grid.children()) count += live(*child) ? 1 : 0;
  // Rounds up, so a part-filled row counts: 5 cells in 2 columns make (5 + 1) / 2 = 3 rows. At 440
  // high with a gap of 32 that is 3 * 440 + 2 * 32 = 1384.
  const int rows = (count + cols - 1) / cols;
  const float height = rows > 0 ? rows * cellSize.y + (rows - 1) * gap : 0;
  grid.setSize({grid.size().x, height});
  // Rows hang from the grid's top edge.
  const float step = cellSize.x + gap;
  const float x0 = -step * static_cast<float>(cols - 1) / 2;
  int i = 0;
  for (const auto& child : grid.children()) {
    if (!live(*child)) continue;
    const int row = i / cols, col = i % cols;
    child->setLocalPosition(
        {x0 + step * static_cast<float>(col), height / 2 - cellSize.y / 2 - (cellSize.y + gap) * static_cast<float>(row), 0});
    ++i;
  }
}

void PacksList::start() {
  if (scroll) scroll->onTap = [this](Vec2 p) {
    if (!content) return;
    if (Element* b = buttonAt(*content, p)) {
      auto action = b->onClick;  // the action may destroy its own cell
      action();
    }
  };
}

void PacksList::layOut() {
  if (!content) return;
  float y = 0;
  bool first = true;
  for (const auto& section : content->children()) {
    if (!live(*section)) continue;
    // The gap goes before each live section but the first. Heights 100 and 300 with a gap of 32
    // put the centres at -50 and -282, and the content is 432 high.
    if (!first) y += gap;
    first = false;
    const float h = section->size().y;
    section->setLocalPosition({section->localPosition().x, -(y + h / 2), 0});
    y += h;
  }
  content->setSize({content->size().x, y});
  if (scroll) scroll->contentHeight = y;
}

void PacksList::update() { layOut(); }

Element* buttonAt(Element& root, Vec2 p) {
  Element* hit = nullptr;
  root.visit([&](Element& e) {
    // A later match replaces an earlier one, so the result depends on visit reaching parents
    // before their children.
    if (e.onClick && e.interactable && e.activeInHierarchy() && !e.destroyed() && e.screenRect().contains(p)) hit = &e;
  });
  return hit;
}

}  // namespace qm
