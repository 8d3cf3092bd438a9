// StarTrackScrollHandler: the opening sequence and its steps.
#include "startrack/star_track_scroll_handler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "startrack/star_track_item.h"
#include "startrack/star_track_rules.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

void StarTrackScrollHandler::start() { startSequence_ = startSequence(openSequence()); }

void StarTrackScrollHandler::SetGridInitialized(bool) { gridInitialized = true; }

float StarTrackScrollHandler::getPercentOfNextReward(int stars) const { return qm::getPercentOfNextReward(stars); }

// The content offset that cancels the child's own offset and the viewport's: with the viewport at
// x 0, a child at x 990 needs the content at -990 to sit in the middle.
Vec2 StarTrackScrollHandler::GetSnapToPositionToBringChildIntoView(Element& scrollView, Element& child) const {
  // Our layout is always up to date: children are placed when they are made.
  Element* port = viewport ? viewport : &scrollView;
  return {-(port->localPosition().x + child.localPosition().x), -(port->localPosition().y + child.localPosition().y)};
}

Vec3 StarTrackScrollHandler::snapOf(int childIndex) const {
  Element* child = content ? content->child(static_cast<size_t>(childIndex)) : nullptr;
  // A missing child answers with the track's present position, so a slide to it moves nothing.
  if (!child) return content ? content->localPosition() : Vec3{};
  Vec2 p = GetSnapToPositionToBringChildIntoView(element(), *child);
  return {p.x, p.y, 0};
}

// f is a share of the way from where the track stands now, not from the current item's centre.
// From a centred item, 0.4 moves it 132 of the 330 units.
Vec3 StarTrackScrollHandler::towardNext(float f) const {
  Vec3 p = content->localPosition();
  Vec3 q = snapOf(currentChild + 1);
  return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, 0};
}

// Cuts the fraction off, so a star shows only once it is fully counted: 6.9 shows 6.
void StarTrackScrollHandler::showCount(float v) {
  if (currentStarsNumber) currentStarsNumber->setText(std::to_string(static_cast<int>(std::trunc(v))));
}

// Marks the items already reached, without granting anything. Child c needs 5 * c stars, so 12
// stars light children 1 and 2. The name test skips the start element.
void StarTrackScrollHandler::light(int shown) {
  for (size_t c = 0; c < content->childCount(); ++c) {
    Element* item = content->child(c);
    if (item->name().find("TrackItem") == std::string::npos) continue;
    Element* face = item->child(0);
    if (5 * static_cast<int64_t>(c) <= shown) {
      if (face) face->setSprite(activeRewardSprite);
      item->setTrigger(StarTrackItem::kSetUnlocked);
    } else if (face) {
      face->setSprite(inactiveRewardSprite);
    }
  }
}

// Puts the track where an earlier visit left it, without animation. For 12 stars currentChild is 2
// and f is 0.4, so x lies between -660 and -990, at -792.
void StarTrackScrollHandler::place(int shown) {
  if (shown <= 0) return;  // the track stays where the scene put it
  const int last = static_cast<int>(content->childCount()) - 1;
  // A stored count beyond the last item puts the track at the end rather than nowhere.
  currentChild = std::min(shown / startrack::kStarsPerItem, last);
  // The last item has no next one to move towards, so the track stays centred on it.
  if (shown % startrack::kStarsPerItem == 0 || currentChild >= last) {
    content->setLocalPosition(snapOf(currentChild));
    return;
  }
  const float f = static_cast<float>(shown % startrack::kStarsPerItem) / startrack::kStarsPerItem;
  const float x0 = snapOf(currentChild).x, x1 = snapOf(currentChild + 1).x;
  content->setLocalPosition({x0 + (x1 - x0) * f, 0, 0});
}

// Shows the last saved count, then plays the stars earned since. Lighting and placing need the
// items, so they come after the wait for the grid. With nothing new the sequence ends there.
Sequence StarTrackScrollHandler::openSequence() {
  if (starsParticles) starsParticles->stopParticles();
  if (!content) {
    logLine("star track: no track content");
    co_return;
  }
  Prefs prefs(engine().store());
  // Stored counts are outside input: a negative one counts as none.
  const int S = std::max(0, prefs.getInt(keys::starsCount, 0));
  const int L = std::max(0, prefs.getInt(keys::lastSavedStarTrackResult, 0));
  starTrackCurrentResult = static_cast<float>(L);
  showCount(starTrackCurrentResult);
  while (!gridInitialized) co_await nextFrame();
  light(L);
  place(L);
  if (L >= S) co_return;
  // No reward on the way: a single slide covers the new stars, as from 6 to 8.
  if (!rewardBetween(L, S)) {
    // towardNext is worked out before BeginScroll raises currentChild, so it still aims at the
    // next item and not the one after.
    co_await BeginScroll(towardNext(getPercentOfNextReward(S)), S);
    co_return;
  }
  // Splits the gain at multiples of five, so that each reward gets its own slide. From 3 to 11 the
  // steps are 2, 5 and 1, and the slides ending at 5 and 10 grant prizes.
  int64_t progress = static_cast<int64_t>(S) - static_cast<int64_t>(starTrackCurrentResult);
  while (progress > 0 && content->child(static_cast<size_t>(currentChild))) {
    const int cur = static_cast<int>(starTrackCurrentResult);
    int step = static_cast<int>(std::min<int64_t>(starsToNextReward(cur), progress));
    progress -= step;
    // A full step passes no position and 0, which BeginScroll and updateCurrentStars read as the
    // next item's centre and the next multiple of five.
    if (step == startrack::kStarsPerItem)
      co_await BeginScroll(std::nullopt, 0);
    else
      co_await BeginScroll(towardNext(getPercentOfNextReward(cur + step)), cur + step);
  }
  co_await nextFrame();
}

// Advances to the next child and runs one slide with its count-up. Past the last item it returns
// before the count-up, so those stars are not written as shown, and the caller's loop ends.
Sequence StarTrackScrollHandler::BeginScroll(std::optional<Vec3> pos, int starsCount) {
  currentChild += 1;
  if (!content->child(static_cast<size_t>(currentChild))) co_return;  // the track is complete
  const float x = pos ? pos->x : snapOf(currentChild).x;
  // Started first and running beside the slide for the same kStepSec. ScrollToPos reads
  // starTrackCurrentResult when its slide ends and relies on the count having arrived by then.
  startSequence(updateCurrentStars(starsCount));
  SequenceHandle slide = startSequence(ScrollToPos(x, 0));
  // Only the slide is waited for; it includes the pause after a reward, so the next step cannot
  // begin during it.
  co_await until([this, slide] { return !isRunning(slide); });
}

Sequence StarTrackScrollHandler::ScrollToPos(float x, float y) {
  Element* sparkles = nullptr;
  if (sparklesPrefab && sparklesContainer) {
    sparkles = &sparklesContainer->adopt(sparklesPrefab->clone("Sparkles"));
    sparkles->setLocalPosition({0, 0, 0});
    sparkles->setActive(true);
    sparkles->playParticles();
  }
  if (starsParticles) starsParticles->playParticles();
  // Every frame is reckoned from this fixed start, so rounding does not add up along the slide.
  const Vec3 p0 = content->localPosition();
  Element* track = content;
  co_await fade(0, 1, startrack::kStepSec, [track, p0, x, y](float t) {
    track->setLocalPosition({p0.x + (x - p0.x) * t, p0.y + (y - p0.y) * t, 0});
  });
  if (sparkles) sparkles->destroy();
  if (starsParticles) starsParticles->stopParticles();
  const float shown = starTrackCurrentResult;
  // Only a slide that ends on a multiple of five has reached an item; a partial one ends here
  // without a prize or pause.
  if (std::fmod(shown, static_cast<float>(startrack::kStarsPerItem)) == 0) {
    if (Element* item = content->child(static_cast<size_t>(currentChild))) {
      item->setTrigger(StarTrackItem::kUnlockItem);
      if (Element* face = item->child(0)) face->setSprite(activeRewardSprite);
      if (auto* prize = item->getComponent<StarTrackItem>()) {
        // GivePrize adds on every call. The count saved by updateCurrentStars keeps the next
        // opening from sliding to this item again.
        prize->GivePrize();
        ++granted_;
      }
    }
    co_await wait(startrack::kRewardPauseSec);
  }
}

// Counts from the shown number to nextStars, where 0 stands for the next multiple of five: from 5
// it counts to 10.
Sequence StarTrackScrollHandler::updateCurrentStars(int nextStars) {
  const float v0 = starTrackCurrentResult;
  const float target = nextStars != 0 ? static_cast<float>(nextStars)
                                      : v0 + static_cast<float>(starsToNextReward(static_cast<int>(v0)));
  int saved = static_cast<int>(std::trunc(v0));
  Store* store = &engine().store();
  // saved is captured by reference; it lives in this sequence's own frame, which stays in place
  // while the fade is awaited.
  co_await fade(0, 1, startrack::kStepSec, [this, v0, target, &saved, store](float t) {
    const float v = v0 + (target - v0) * t;
    // Writes only when a whole new star has been passed: starting at 5, a value of 6.2 stores 6,
    // and the next write waits for 7.
    if (v - static_cast<float>(saved) >= 1) {
      saved = static_cast<int>(std::trunc(v));
      store->setInt(keys::lastSavedStarTrackResult, saved);
    }
    starTrackCurrentResult = v;
    showCount(v);
  });
  Prefs prefs(*store);
  // Stores the final count whatever the last frame wrote, then saves once instead of on every
  // star.
  prefs.setInt(keys::lastSavedStarTrackResult, static_cast<int>(std::trunc(starTrackCurrentResult)));
  prefs.save();
  if (starsParticles) starsParticles->stopParticles();
}

// Clears the shown count and the trail and shape unlocks. The star and coin totals stay, so the
// next opening walks the track again from zero.
void resetStarTrackProgress(Prefs& prefs) {
  prefs.setInt(keys::lastSavedStarTrackResult, 0);
  prefs.setInt(keys::unlockedTrailsNumber, 0);
  prefs.setInt(keys::unlockedMasksNumber, 0);
  prefs.save();
}

void StarTrackScrollHandler::ResetResults() {
  Prefs prefs(engine().store());
  resetStarTrackProgress(prefs);
}

// The track's leftmost position, with the last child centred: -13200 for forty items. Without
// children it is 0.
float StarTrackScrollHandler::minX() const {
  return content && content->childCount() ? snapOf(static_cast<int>(content->childCount()) - 1).x : 0;
}

// Remembers where the finger and the track were, so onDrag can work from the whole distance and
// not from small steps.
void StarTrackScrollHandler::onPointerDown(const PointerEvent& e) {
  dragStartX_ = e.x;
  contentStartX_ = content ? content->localPosition().x : 0;
}

void StarTrackScrollHandler::onDrag(const PointerEvent& e) {
  // During a slide the sequence sets the position each frame, so dragging is ignored until it is
  // over.
  if (!content || isAnimating()) return;
  // No inertia: the track follows the finger and stops with it, within its two ends.
  const float x = contentStartX_ + (e.x - dragStartX_) / engine().canvasScale();
  const float maxX = snapOf(0).x;
  // Later children lie further right and so snap further left, which keeps minX() at or below
  // maxX, as clamp requires.
  content->setLocalPosition({std::clamp(x, minX(), maxX), content->localPosition().y, 0});
}

Json StarTrackScrollHandler::inspect() const {
  Vec3 p = content ? content->localPosition() : Vec3{};
  return Json{{"currentChild", currentChild},
              {"gridInitialized", gridInitialized},
              {"starTrackCurrentResult", starTrackCurrentResult},
              {"contentPosition", Json::array({p.x, p.y, p.z})},
              {"animating", isAnimating()},
              {"granted", granted_}};
}

}  // namespace qm
