// AdventureLevelsScreenHandler: the level map's grid, built over frames, with thumbnails decoded as they come into view.
#include "adventure/adventure_levels_screen_handler.h"

#include <algorithm>
#include <cmath>

#include "adventure/adventure_layout.h"
#include "adventure/adventure_level_preview.h"
#include "adventure/scroll_view.h"
#include "content/game_asset_loader.h"
#include "content/level_files.h"
#include "feedback/audio_handler.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/images.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Builds the level map as a scrolling grid and keeps only the thumbnails near the view in memory.
// Each time the window is enabled, onEnable clears the old grid, reads the progress and starts
// buildGrid, which adds cells over several frames. Meanwhile update switches rows on and off by
// the scroll offset, decodes a few thumbnails and drops distant ones. Both work on cells_, whose
// order fixes each cell's row. Taps arrive from the scroll view and go to the cell's preview;
// scroll must be set before awake for them to be connected.
void AdventureLevelsScreenHandler::awake() {
  if (scroll) scroll->onTap = [this](Vec2 p) { onTap(p); };
}

Json AdventureLevelsScreenHandler::inspect() const {
  Json levels = Json::array(), locked = Json::array();
  // Counts the thumbnails held at this moment, while decoded_ adds up the decodes since the window
  // opened and so can be larger after scrolling back and forth.
  int withThumbnail = 0;
  for (const Cell& c : cells_) {
    levels.push_back(c.info.level);
    if (c.info.locked) locked.push_back(c.info.level);
    if (c.preview && c.preview->hasThumbnail()) ++withThumbnail;
  }
  return Json{{"levels", levels},
              {"locked", locked},
              {"frontier", frontier_},
              {"lastDownloaded", lastDownloaded_},
              {"building", building_},
              {"thumbnailsShown", withThumbnail},
              {"thumbnailsDecoded", decoded_},
              {"scroll", scroll ? scroll->offset : 0.f},
              {"maxScroll", scroll ? scroll->maxOffset() : 0.f},
              {"levelNumberText", levelNumberText && levelNumberText->text ? levelNumberText->text->text : ""},
              {"DownloadMoreLevelsButton", DownloadMoreLevelsButton && DownloadMoreLevelsButton->activeInHierarchy()}};
}

std::vector<LevelMapCell> AdventureLevelsScreenHandler::shownLevels() const {
  std::vector<LevelMapCell> out;
  out.reserve(cells_.size());
  for (const Cell& c : cells_) out.push_back(c.info);
  return out;
}

// Null for a level that has no thumbnail file, and for one the build has not reached yet.
AdventureLevelPreview* AdventureLevelsScreenHandler::previewOf(int level) const {
  for (const Cell& c : cells_)
    if (c.info.level == level) return c.preview;
  return nullptr;
}

void AdventureLevelsScreenHandler::onEnable() {
  // A build still running from the last opening would go on adding its cells to the new grid. This
  // also cancels a pending hideLoadMoreLater; the button's state is decided afresh below.
  stopAllSequences();
  if (scrollContent)
    for (auto& child : scrollContent->children()) child->destroy();
  // The cells hold plain pointers to the elements just destroyed, so they must go at the same
  // time.
  cells_.clear();
  decoded_ = 0;
  Prefs prefs(engine().store());
  // Read once per opening: progress or downloads made while the map is open show up the next time
  // it is enabled.
  frontier_ = prefs.getInt(keys::currentAdventureLevel, defaults::currentAdventureLevel);
  lastDownloaded_ = prefs.getInt(keys::lastDownloadedClassicLevelNumber, defaults::lastDownloadedClassicLevelNumber);
  if (levelNumberText) levelNumberText->setText("LEVEL " + std::to_string(frontier_));
  // With every level on the device there is nothing more to load.
  if (DownloadMoreLevelsButton) DownloadMoreLevelsButton->setActive(lastDownloaded_ < kAdventureLastLevel);
  // The offset must start at 0, because buildGrid takes any other value as a sign that the player
  // has scrolled.
  if (scroll) {
    scroll->contentHeight = 0;
    scroll->scrollTo(0);
  }
  // Set before the sequence starts, so that buildGrid's own clearing of it comes last.
  building_ = true;
  startSequence(buildGrid());
}

void AdventureLevelsScreenHandler::onDisable() {
  // A closed window keeps no thumbnails: the next opening builds afresh anyway.
  for (Cell& c : cells_)
    if (c.preview) c.preview->SetThumbnail(nullptr);
}

Sequence AdventureLevelsScreenHandler::buildGrid() {
  Engine& e = engine();
  const int last = std::min(lastDownloaded_, kAdventureLastLevel);
  int made = 0;
  for (int i = 1; i <= last; ++i) {
    if (!locateLevelFile(i, e.assets(), e.appData(), true).found()) continue;  // a gap, not an empty cell
    addCell(i, frontier_);
    // Only cells really made are counted, so a run of missing levels does not use up frames.
    if (++made % kCellsPerFrame == 0) co_await nextFrame();
  }
  // The jump to the frontier waits until here because contentHeight grows with the rows; earlier,
  // the frontier's row might not exist.
  building_ = false;
  // The map opens on the player's place, unless the player has already scrolled it.
  if (scroll && scroll->offset == 0 && !engine().pointerHeld()) scrollToLevel(frontier_);
}

void AdventureLevelsScreenHandler::addCell(int level, int frontier) {
  if (!imagePrefab || !scrollContent) return;
  Cell c;
  c.info = levelMapCell(level, frontier);
  // The place follows from the number of cells so far, not from the level, so levels after a gap
  // move up to close it. With 3 columns, index 7 lands in row 2, column 1, both counted from 0.
  const int index = static_cast<int>(cells_.size());
  c.row = index / columns;
  const int col = index % columns;
  auto copy = imagePrefab->clone("LevelPreview" + std::to_string(level));
  // Centres the columns around x = 0: with 3 columns the factors are -1, 0 and 1, with 4 they run
  // from -1.5 to 1.5.
  const float x = (col - (columns - 1) * 0.5f) * (cellSize.x + spacing);
  // Rows run downwards, so y is negative. Half a cell is added because the position is the cell's
  // centre, and one spacing is left above the first row.
  const float y = -(c.row * rowPitch() + cellSize.y * 0.5f + spacing);
  copy->setLocalPosition({x, y, 0});
  copy->setActive(false);  // the visible rows are switched on by the next refresh
  Element& cell = scrollContent->adopt(std::move(copy));
  // The scroll content owns the element; the cell only points to it, until onEnable clears both.
  c.element = &cell;
  c.preview = &cell.addComponent<AdventureLevelPreview>();
  // Set up without a picture: the decoding is left to refreshVisibleRows, so building stays cheap
  // for long maps.
  c.preview->SetupImage(nullptr, cellSize, level, !c.info.locked);
  if (Element* lock = c.preview->lockOverlay()) lock->setActive(c.info.locked);
  if (Element* thumb = c.preview->thumbnail())
    thumb->setColor(c.info.frontier ? adventure_ui::kFrontierTint : adventure_ui::kWhite);
  // Like the preview's thumbnail and lock, the number and the ring are found by position: child 3
  // and child 0 of the template.
  if (Element* number = cell.child(3)) number->setText(std::to_string(level));
  if (Element* ring = cell.child(0); ring && c.info.frontier) ring->setColor(adventure_ui::kFrontierTint);
  cells_.push_back(c);
  // Grows with the build, so the player can scroll as far as the rows made so far.
  if (scroll) scroll->contentHeight = (c.row + 1) * rowPitch() + spacing;
}

void AdventureLevelsScreenHandler::update() { refreshVisibleRows(); }

void AdventureLevelsScreenHandler::refreshVisibleRows() {
  if (cells_.empty() || !scroll) return;
  const float viewH = scroll->element().size().y;
  // With a row pitch of 200, an offset of 500 and a view 900 high, the rows in view are 2 to 7.
  const int first = static_cast<int>(std::floor(scroll->offset / rowPitch()));
  const int last = static_cast<int>(std::floor((scroll->offset + viewH) / rowPitch()));
  // Shared by both decodeRows calls below: the margin rows get only what the visible rows leave
  // over.
  int budget = kDecodesPerFrame;
  // Rows in view decode first, then the rows just beyond, so a flick fills the screen before its margins.
  auto decodeRows = [&](int from, int to) {
    for (Cell& c : cells_) {
      if (budget == 0) return;
      // decodeTried stops a missing or broken thumbnail from being read again every frame. It is
      // cleared only when a thumbnail is dropped, so a failed cell stays blank until the map is
      // opened again.
      if (c.row < from || c.row > to || c.decodeTried || c.preview->hasThumbnail()) continue;
      c.decodeTried = true;
      c.preview->SetThumbnail(CreatePrefabAndSetImage(c.info.level));
      --budget;
    }
  };
  // Runs before the decoding, so distant thumbnails are let go before new ones are made.
  for (Cell& c : cells_) {
    const bool drawn = c.row >= first - kRowsAhead && c.row <= last + kRowsAhead;
    if (c.element->activeSelf() != drawn) c.element->setActive(drawn);
    // kRowsKept must not be smaller than kRowsAhead, or the rows between the two limits would be
    // dropped and decoded again frame after frame.
    const bool kept = c.row >= first - kRowsKept && c.row <= last + kRowsKept;
    if (!kept && c.preview->hasThumbnail()) {
      c.preview->SetThumbnail(nullptr);
      // Lets the thumbnail be decoded again when the row comes back.
      c.decodeTried = false;
    }
  }
  decodeRows(first, last);
  decodeRows(first - kRowsAhead, last + kRowsAhead);
}

TexturePtr AdventureLevelsScreenHandler::CreatePrefabAndSetImage(int levelNumber) {
  Engine& e = engine();
  LevelFileLocation loc = locateLevelFile(levelNumber, e.assets(), e.appData(), true);
  // Each failure here returns null, which SetThumbnail takes as no picture; the cell stays in the
  // grid and can still be tapped.
  if (!loc.found()) return nullptr;
  auto bytes = loc.inPackage ? e.assets().read(loc.path) : e.appData().read(loc.path);
  if (!bytes || bytes->empty()) {
    logLine("level map: thumbnail " + loc.path + " could not be read");
    return nullptr;
  }
  // Decoded at about the size shown; the texture belongs to its cell alone, so leaving frees it.
  const int shownPx = std::max(1, static_cast<int>(cellSize.x * e.canvasScale()));
  std::string error;
  // The wanted width is in pixels, not canvas units: a cell 300 wide at canvas scale 1.5 asks for
  // 450.
  TexturePtr t = decodeJpeg(bytes->data(), bytes->size(), jpegScaleFor(bytes->data(), bytes->size(), shownPx), &error);
  if (!t) {
    logLine("level map: thumbnail " + loc.path + " could not be decoded: " + error);
    return nullptr;
  }
  t->name = levelFileFor(levelNumber, true).fileName;
  ++decoded_;
  return t;
}

void AdventureLevelsScreenHandler::onTap(Vec2 p) {
  for (Cell& c : cells_) {
    // Rows outside the drawn band are switched off and must not catch a tap. Locked cells are not
    // skipped: OnPressLevel answers them with the refusal vibration.
    if (!c.element->activeInHierarchy()) continue;
    if (c.element->screenRect().contains(p)) {
      c.preview->OnPressLevel();
      return;
    }
  }
}

void AdventureLevelsScreenHandler::scrollToLevel(int level) {
  if (!scroll) return;
  for (const Cell& c : cells_)
    if (c.info.level == level) {
      // The row in the middle of the view, as far as the grid's ends allow.
      const float viewH = scroll->element().size().y;
      // The row's centre less half the view: row 10 with pitch 200, spacing 20, cell height 180
      // and view 900 gives 2000 + 20 + 90 - 450 = 1660. The first rows give a negative target. A
      // level without a cell leaves the scroll where it is.
      scroll->scrollTo(c.row * rowPitch() + spacing + cellSize.y / 2 - viewH / 2);
      return;
    }
}

void AdventureLevelsScreenHandler::OpenWindow() { tapAndShow(engine(), &element(), true); }

void AdventureLevelsScreenHandler::CloseWindow() { tapAndShow(engine(), &element(), false); }

void AdventureLevelsScreenHandler::OnPressLoadMore() {
  // Started before the loader is looked up, so the button goes away after the delay even when
  // there is no loader.
  startSequence(hideLoadMoreLater());
  if (GameAssetLoader* loader = GameAssetLoader::find(engine()))
    loader->LoadSomeLevels();
  else
    logLine("level map: no GameAssetLoader to restart the downloads");
}

Sequence AdventureLevelsScreenHandler::hideLoadMoreLater() {
  co_await wait(kHideLoadMoreAfterSec);
  if (DownloadMoreLevelsButton) DownloadMoreLevelsButton->setActive(false);
}

}  // namespace qm
