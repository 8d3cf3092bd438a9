// PopulateStarTrack: items go after the start element, one spacing apart, so item k is child k + 1.
#include "startrack/populate_star_track.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "startrack/star_track_item.h"
#include "startrack/star_track_rules.h"
#include "startrack/star_track_scroll_handler.h"
#include "state/global_state.h"

namespace qm {

void PopulateStarTrack::start() { PopulatePrizes(); }

void PopulateStarTrack::PopulatePrizes() {
  // Leaving here also skips SetGridInitialized, so an opening sequence that waits for the grid
  // keeps waiting.
  if (!StarTrackItemPrefab || !content) {
    logLine("star track: no item template or track content");
    return;
  }
  // Null while the shape collection is not loaded; shape prizes then get a null mask.
  const MaskList* masks = GameAssetLoaderStatics::masksArray ? &*GameAssetLoaderStatics::masksArray : nullptr;
  for (int k = 0; k < startrack::kItems; ++k) {
    StarTrackPrize prize = starTrackPrize(k);
    Element& item = content->adopt(StarTrackItemPrefab->clone("TrackItem" + std::to_string(k + 1)));
    Vec3 at = item.localPosition();
    // The start element holds place 0, so k = 0 lands at x 330 and k = 39 at 13200. The template's
    // height is kept.
    item.setLocalPosition({kItemSpacing * (k + 1), at.y, 0});
    item.setActive(true);
    auto& handler = item.addComponent<StarTrackItem>();
    MaskModelPtr mask;
    if (prize.shapeNumber >= 0 && masks && static_cast<size_t>(prize.shapeNumber) < masks->size())
      mask = (*masks)[prize.shapeNumber];
    handler.SetupPrize(prize.prizeTitle, prize.starsNeeded, mask, prize.trailTitle, prize.coinsCount);
  }
  // Told only after the loop, because the scroll handler lights and places the track by child
  // index and child count.
  if (auto* scroll = engine().findComponent<StarTrackScrollHandler>()) scroll->SetGridInitialized(true);
}

Json PopulateStarTrack::inspect() const {
  // The start element is not an item, hence the minus one.
  return Json{{"items", content ? static_cast<int>(content->childCount()) - 1 : 0}};
}

}  // namespace qm
