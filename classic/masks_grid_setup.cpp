// MasksGridSetup: cells are copies of a template, laid out left to right, top to bottom.
#include "classic/masks_grid_setup.h"

#include <algorithm>

#include "board/progress_rules.h"
#include "classic/setup_mask.h"
#include "platform/engine.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Takes the first n shapes of the collection. If the collection has not been set, the list is
// empty. The count must lie between 0 and the collection's size, since the copy below does not
// check it.
MaskList offeredShapes(const Prefs& prefs) {
  const MaskList all = GameAssetLoaderStatics::masksArray.value_or(MaskList{});
  int n = offeredShapeCount(StaticFields::availableMasksNumber, prefs.getInt(keys::unlockedMasksNumber, 0),
                            static_cast<int>(all.size()));
  return MaskList(all.begin(), all.begin() + n);
}

void MasksGridSetup::UpdateMasksGrid() {
  Engine& e = engine();
  for (Element* cell : imagesObjectsArray)
    if (cell) cell->destroy();
  // The cells were just destroyed, so their pointers must go before anything can follow them.
  imagesObjectsArray.clear();
  masksArray = GameAssetLoaderStatics::masksArray.value_or(MaskList{});
  filteredMasksArray = offeredShapes(Prefs(e.store()));
  if (!cellTemplate) return;
  // Many shapes shrink the cells rather than run out of the grid.
  const Vec2 box = element().size();
  const int count = static_cast<int>(filteredMasksArray.size());
  // At least one column, even for an empty list, because rowsOf divides by it.
  int cols = std::max(1, std::min(columns, count));
  float side = cellSize;
  auto rowsOf = [&](int c) { return (count + c - 1) / c; };
  // Adds columns until the rows fit or all shapes share one row. With 20 shapes in a 900 by 700
  // box, 4 columns need a height of 1112, 5 need about 714, and 6 with cells of about 127 need
  // 591, which fits.
  while (cols < count && rowsOf(cols) * (side + gap) - gap > box.y) {
    ++cols;
    side = std::min(cellSize, (box.x - gap * static_cast<float>(cols - 1)) / static_cast<float>(cols));
  }
  const float step = side + gap;
  usedHeight_ = count > 0 ? static_cast<float>(rowsOf(cols)) * step - gap : 0;
  // Centres of the first cell. Four columns with a step of 228 start at -342 and end at 342; a
  // short last row stays left-aligned.
  const float x0 = -step * static_cast<float>(cols - 1) / 2, y0 = usedHeight_ / 2 - side / 2;
  for (size_t i = 0; i < filteredMasksArray.size(); ++i) {
    Element& cell = element().adopt(cellTemplate->clone("MaskCell" + std::to_string(i)));
    cell.setActive(true);
    cell.setLocalScale(side / cellSize);
    // The template's second child must be the shape; setCellsNextFrame relies on the same index.
    if (Element* shape = cell.child(1)) {
      SetupMask* setup = &shape->addComponent<SetupMask>();
      shape->raycastTarget = true;
      shape->onClick = [setup] { setup->OnClickImage(); };
    }
    cell.setLocalPosition({x0 + step * static_cast<float>(i % cols), y0 - step * static_cast<float>(i / cols), 0});
    imagesObjectsArray.push_back(&cell);
  }
  // Drops a fill still waiting from an earlier call, so only the one for the new cells runs.
  stopAllSequences();
  startSequence(setCellsNextFrame());
}

Sequence MasksGridSetup::setCellsNextFrame() {
  co_await nextFrame();
  bool chosenShown = false;
  for (Element* cell : imagesObjectsArray)
    if (cell == StaticFields::ChosenMaskObject) chosenShown = true;
  // The remembered cell is only compared by address, never followed, as a rebuild may have
  // destroyed it. If it is not among the new cells, the first one becomes the choice.
  if (!chosenShown && !imagesObjectsArray.empty()) StaticFields::ChosenMaskObject = imagesObjectsArray.front();
  const bool moreToCome = StaticFields::availableMasksNumber < static_cast<int>(masksArray.size());
  for (size_t i = 0; i < imagesObjectsArray.size() && i < filteredMasksArray.size(); ++i) {
    Element* shape = imagesObjectsArray[i]->child(1);
    auto* setup = shape ? shape->getComponent<SetupMask>() : nullptr;
    const MaskModelPtr& m = filteredMasksArray[i];
    // Skipping a bad entry keeps cells and shapes paired by index.
    if (!setup || !m) continue;
    setup->setupImage(m->poster, m->title, i + 1 == imagesObjectsArray.size() && moreToCome, i == 0, m,
                      chosenFactorText, &imagesObjectsArray);
  }
}

Json MasksGridSetup::inspect() const {
  Json titles = Json::array();
  for (const auto& m : filteredMasksArray) titles.push_back(m ? m->title : "");
  return Json{{"cells", imagesObjectsArray.size()}, {"filteredMasksArray", titles}};
}

}  // namespace qm
