// AdventureLevelsScreenHandler: the level map window — a scrolling grid of every level whose thumbnail
// is on the device, the frontier in gold, later levels locked, and the button that restarts the downloads.
#pragma once
#include <string>
#include <vector>

#include "adventure/adventure_rules.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"

namespace qm {

class Element;
class ScrollView;
class AdventureLevelPreview;

// Design note. 350 thumbnails must scroll without a stutter, so nothing big happens in one frame: the
// grid is built a batch of cells per frame, and a thumbnail is decoded (at about the size shown, by
// the decoder's own scaling) only when its row comes near the viewport, a few per frame; rows far out
// of sight are switched off and give their pixels back. A level whose thumbnail file is not there
// leaves a gap; one whose file cannot be decoded keeps its cell with the number only (and a log line).
class AdventureLevelsScreenHandler : public Component {
 public:
  static constexpr int kCellsPerFrame = 24;
  static constexpr int kDecodesPerFrame = 3;
  static constexpr int kRowsAhead = 2;   // rows beyond the viewport that are drawn and decoded
  static constexpr int kRowsKept = 6;    // rows beyond the viewport whose thumbnails are kept
  static constexpr double kHideLoadMoreAfterSec = 2;

  const char* className() const override { return "AdventureLevelsScreenHandler"; }
  Json inspect() const override;
  void awake() override;
  // Opening the window rebuilds the grid from what is on the device now.
  void onEnable() override;
  void onDisable() override;
  void update() override;

  void OpenWindow();
  void CloseWindow();
  void OnPressLoadMore();
  // Decodes level i's thumbnail at the cell's size; none when it is not there or does not decode.
  TexturePtr CreatePrefabAndSetImage(int levelNumber);

  // Set by the window's layout.
  Element* scrollContent = nullptr;
  Element* imagePrefab = nullptr;
  Element* DownloadMoreLevelsButton = nullptr;
  Element* levelNumberText = nullptr;
  ScrollView* scroll = nullptr;
  Vec2 cellSize{228, 342};  // canvas units
  float spacing = 24;
  int columns = 4;

  bool building() const { return building_; }
  // The levels in the grid so far, in order.
  std::vector<LevelMapCell> shownLevels() const;
  AdventureLevelPreview* previewOf(int level) const;
  // Scrolls so that a level's row is at the viewport's top.
  void scrollToLevel(int level);

 private:
  struct Cell {
    LevelMapCell info;
    Element* element = nullptr;
    AdventureLevelPreview* preview = nullptr;
    int row = 0;
    bool decodeTried = false;
  };
  Sequence buildGrid();
  void addCell(int level, int frontier);
  void refreshVisibleRows();
  void onTap(Vec2 screenPoint);
  Sequence hideLoadMoreLater();
  float rowPitch() const { return cellSize.y + spacing; }

  std::vector<Cell> cells_;
  bool building_ = false;
  int frontier_ = 1;
  int lastDownloaded_ = 0;
  int decoded_ = 0;
};

}  // namespace qm
