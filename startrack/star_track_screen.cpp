// The star track's layout: the counter over a horizontal track whose reached item sits in the
// middle of the screen; the item template and the sparkles wait, inactive, under "Templates".
#include "startrack/star_track_screen.h"

#include "feedback/audio_handler.h"
#include "feedback/scene_loader.h"
#include "feedback/screen_builder.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "startrack/populate_star_track.h"
#include "startrack/star_track_item.h"
#include "startrack/star_track_scroll_handler.h"

namespace qm {

namespace {

// Narrower than PopulateStarTrack::kItemSpacing (330), which leaves a gap of 40 units between
// neighbouring cards.
constexpr Vec2 kItemSize{290, 470};

// Builds the card that PopulatePrizes clones for each prize. StarTrackItem::awake finds the
// panels, image and texts by the names given here, so renaming one means changing both places.
Element& buildItemTemplate(const ScreenBuilder& b, Element& parent) {
  // A faint card of its own holds the item's texts wherever the track has slid it.
  Element& item = b.panel(parent, "StarTrackItemPrefab", kItemSize, {}, {1, 1, 1, 0.06f}, 40);
  // The lit or unlit star comes first: the track lights items through their first child.
  b.image(item, "RewardImage", "star_inactive", {110, 110}, {0, 170, 0});
  // Bridges the gap to the card on the left: centred at -165 and 50 wide, it spans -190 to -140,
  // while the gap runs from -185 to -145.
  b.panel(item, "Link", {50, 14}, {-kItemSize.x / 2 - 20, 170, 0}, look::kGoldShade, 7);
  // The four faces below are stacked in the same 260 by 290 area, so just one of them may be
  // active at a time; SetupPrize sees to that.
  Element& back = b.panel(item, "Background_", {260, 290}, {0, -20, 0}, look::kWhite, 36);
  Element& coins = b.node(back, "coinsPanel", {260, 290});
  b.image(coins, "CoinIcon", "coin", {120, 120}, {0, 40, 0});
  b.label(coins, "coinsText", "0", look::kLabel, {0, -80, 0}, look::kInk, false).setSize({240, 70});
  Element& trail = b.node(back, "trailPanel", {260, 290});
  b.label(trail, "TrailCaption", "TRAIL", look::kSmall, {0, 60, 0}, look::kInk, false).setSize({240, 50});
  b.label(trail, "trailNameText", "", look::kLabel, {0, -30, 0}, look::kInk, false).setSize({240, 70});
  Element& shape = b.node(back, "shapePanel", {260, 290});
  // Has no picture until SetupPrize gives it the mask's poster, which is tinted with the ink
  // colour and keeps its proportions inside the square.
  Element& shapeImage = b.node(shape, "shapeImage", {170, 170}, {0, 20, 0});
  shapeImage.setColor(look::kInk);
  shapeImage.preserveAspect = true;
  b.label(shape, "ShapeCaption", "SHAPE", look::kSmall, {0, -100, 0}, look::kInk, false).setSize({240, 50});
  Element& zen = b.node(back, "zenPanel", {260, 290});
  b.label(zen, "ZenCaption", "ZEN", 80, {0, 0, 0}, look::kWhite, false).setSize({240, 110});
  Element& needed = b.node(item, "StarsNeeded", {240, 70}, {0, -210, 0});
  b.image(needed, "StarsNeededIcon", "star_active", {52, 52}, {-70, 0, 0});
  b.label(needed, "starsNeededText", "5", look::kBodySize, {30, 0, 0}).setSize({150, 60});
  item.animator.emplace();
  // States and triggers are tied together by name. "Unlocked" has no tween and suits items passed
  // earlier, which light() triggers on opening; "Unlock" pops for half a second when a slide
  // reaches the item.
  item.animator->states.push_back({"Unlocked", Tween::None, 0.1f, false});
  item.animator->states.push_back({"Unlock", Tween::Pop, 0.5f, false});
  item.animator->triggers.push_back({StarTrackItem::kSetUnlocked, "Unlocked"});
  item.animator->triggers.push_back({StarTrackItem::kUnlockItem, "Unlock"});
  // Clones are switched on one by one in PopulatePrizes.
  item.setActive(false);
  return item;
}

}  // namespace

// Builds the whole layout apart from the screen, then wires the scroll handler and the item maker
// to it. The screen must already belong to an engine, as its pointer is dereferenced at once.
void buildStarTrackScreen(Element& screen) {
  Engine& engine = *screen.engine();
  ScreenBuilder b(engine);
  auto content = screenContent(engine, "StarTrackContent");
  Element& root = *content;
  SceneLoader* nav = &root.addChild("SceneLoader").addComponent<SceneLoader>();

  b.panel(root, "StarTrackBackdrop", b.full(), {}, look::kInk, 0);
  // The 55 is half the button's height of 110, so its top edge sits exactly kTopMargin below the
  // screen's top. In the same way 125 is half its width and keeps the left edge at kSideMargin.
  const float topY = b.halfH - look::kTopMargin - 55;
  Element& back = b.button(root, "BackButton", "button_secondary", {250, 110},
                           {-b.halfW + look::kSideMargin + 125, topY, 0}, [nav] { nav->GoToMainScreen(); });
  b.label(back, "BackButtonText", "BACK", look::kBodySize, {0, 2, 0}, look::kWhite, false).setSize({230, 60});
  b.label(root, "StarTrackTitle", "STAR TRACK", look::kLabel, {0, topY, 0}, look::kGold, false).setSize({460, 80});

  // The counter: the stars the track shows now.
  Element& counter = b.panel(root, "StarsCounter", {520, 190}, {0, 420, 0}, {0, 0, 0, 0.35f}, 95);
  b.image(counter, "StarsCounterIcon", "star_active", {130, 130}, {-150, 0, 0});
  // The burst comes first, so it plays behind the number.
  Element& burst = ui::particles(counter, "starsParticles", {520, 300}, ParticleStyle::Sparkles, look::kGold, 1.5f, 40);
  // The "0" is a placeholder until the opening sequence calls showCount.
  Element& number = b.label(counter, "currentStarsNumber", "0", look::kTitle, {70, 0, 0});
  number.setSize({300, 130});

  // The track: the reached item is brought to the middle of the viewport.
  Element& view = b.node(root, "StarTrackScroll", {2 * b.halfW, 640}, {0, -90, 0});
  // The scroll handler is added to this element and takes its pointer events for dragging.
  view.raycastTarget = true;
  Element& viewport = b.node(view, "Viewport", {2 * b.halfW, 640});
  // Only as wide as the viewport, though the items reach far beyond it: they are placed by
  // spacing, and sliding moves this element.
  Element& track = b.node(viewport, "Content", {2 * b.halfW, 640});
  // Must stay the first child and the only one before the items: the scroll handler takes child c
  // as the item that needs 5 * c stars.
  Element& start = b.node(track, "TrackStart", {200, 470});
  b.panel(start, "TrackStartFlag", {180, 180}, {0, 170, 0}, look::kAccent, 90);
  b.label(start, "TrackStartText", "GO", look::kLabel, {0, 170, 0}, look::kWhite, false).setSize({160, 80});
  // Sits in the view rather than in the track, so the sparkles stay in the middle while the track
  // slides beneath them.
  Element& sparkles = b.node(view, "sparklesContainer", {400, 600});

  Element& hint = b.label(root, "StarTrackHint", "Every five stars open a reward", look::kBodySize,
                          {0, -480, 0}, look::kWhite, false, false);
  hint.setSize({2 * b.halfW - 2 * look::kSideMargin, 70});

  Element& templates = b.node(root, "Templates", {});
  Element& itemPrefab = buildItemTemplate(b, templates);
  Element& sparklesPrefab =
      ui::particles(templates, "SparklesPrefab", {420, 600}, ParticleStyle::Sparkles, look::kGold, 1.5f, 50);
  // ScrollToPos clones this for each slide and destroys the clone afterwards; the template itself
  // is never played.
  sparklesPrefab.setActive(false);

  auto& scroll = view.addComponent<StarTrackScrollHandler>();
  scroll.viewport = &viewport;
  // The same track element goes to both components: PopulateStarTrack fills it and this handler
  // moves it.
  scroll.content = &track;
  scroll.currentStarsNumber = &number;
  scroll.starsParticles = &burst;
  scroll.sparklesPrefab = &sparklesPrefab;
  scroll.sparklesContainer = &sparkles;
  scroll.activeRewardSprite = b.ui("star_active");
  scroll.inactiveRewardSprite = b.ui("star_inactive");
  // Finds the scroll handler through the engine, so it needs no pointer to it. The two may start
  // in either order, because the opening sequence waits for the grid.
  auto& populate = root.addChild("PopulateStarTrack").addComponent<PopulateStarTrack>();
  populate.StarTrackItemPrefab = &itemPrefab;
  populate.content = &track;
  // Moved into the screen last, once both components have their fields filled in.
  screen.adopt(std::move(content));
}

}  // namespace qm
