// The random play settings window: what play all (zen random play) draws from. A row per season,
// a row per downloaded pack, each with its switch, and the number of pictures that makes in total.
#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace qm {

class Element;
class ScrollView;

class RandomSettingsWindowHandler : public Component {
 public:
  const char* className() const override { return "RandomSettingsWindowHandler"; }
  Json inspect() const override;
  // The pack rows are made again each time the window shows, so a pack downloaded since is listed.
  void onEnable() override;

  void OpenRandomSettingsWindow();
  void CloseRandomSettingsWindow();
  void SetLevelsCount();
  // Stacks the rows and fits the card around them; the window runs it each time it shows.
  void layOut();

  // The window a row sits in; null for a row outside one.
  static RandomSettingsWindowHandler* of(Element& row);

  Element* packsContainer = nullptr;  // children named "...Panel" are fixed rows: the seasons, headers
  Element* oldPackPrefab = nullptr;
  Element* totalLevelstext = nullptr;
  Element* noPacksText = nullptr;      // said when no pack is downloaded
  ScrollView* scroll = nullptr;
  Element* card = nullptr;
  Element* header = nullptr;
  Element* footer = nullptr;
  float rowGap = 20;
  static constexpr float kListRadius = 32;

  // A catalogue far longer than any real one still makes a window a finger can scroll.
  static constexpr size_t kMaxPackRows = 100;

 private:
  void addPackRows();
  void onTap(Vec2 screenPoint);
  int total_ = 0;
  float maxViewportHeight_ = 0;
};

}  // namespace qm
