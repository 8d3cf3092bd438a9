// Every text of every screen and window, at the longest value it can take, stays inside its card.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "packs/setup_pack.h"
#include "platform/ui_kit.h"
#include "platform/sdl/fonts.h"
#include "state/global_state.h"
#include "tests/menu/game_fixture.h"

using namespace qm;

namespace {

// The card a text belongs to: its nearest ancestor that draws something and is smaller than the
// screen (a full-screen dim or picture is no card); null when there is none.
const Element* cardElementOf(const Element& e, const Rect& screen) {
  for (const Element* a = e.parent(); a; a = a->parent()) {
    if (!a->drawBackground && !a->sprite()) continue;
    Rect r = a->screenRect();
    if (r.w < screen.w * 0.99f || r.h < screen.h * 0.99f) return a;
  }
  return nullptr;
}

// Its rectangle, or the screen's when the text stands on no card.
Rect cardOf(const Element& e, const Rect& screen) {
  const Element* card = cardElementOf(e, screen);
  return card ? card->screenRect() : screen;
}

bool inside(const Rect& in, const Rect& out) {
  const float slack = 1.5f;  // rounding of a pixel either way
  return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
         in.y + in.h <= out.y + out.h + slack;
}

std::string show(const Rect& r) {
  std::ostringstream o;
  o << "(" << r.x << ", " << r.y << " " << r.w << "x" << r.h << ")";
  return o.str();
}

bool within(const Element& e, const Element& ancestor) {
  for (const Element* a = &e; a; a = a->parent())
    if (a == &ancestor) return true;
  return false;
}

bool inScrollingList(const Element& e) {
  for (const Element* a = e.parent(); a; a = a->parent())
    if (a->componentByClass("ScrollView") || a->componentByClass("StarTrackScrollHandler")) return true;
  return false;
}

bool draws(const Element& e) { return e.drawBackground || e.sprite() || e.particles || e.slider; }

// Shown whenever its card is: every element from it up to the card is active.
bool shownWith(const Element& e, const Element& card) {
  for (const Element* a = &e; a && a != &card; a = a->parent())
    if (!a->activeSelf()) return false;
  return true;
}

// Checks every text under both roots, shown or not: a window closed now opens later with the same
// layout. Nothing of a card that is drawn after a text (over it) may cover it: no picture, no effect.
std::vector<std::string> textsOutsideTheirCards(Engine& engine, TextRasterizer& text) {
  std::vector<std::string> bad;
  const Rect screen{0, 0, static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
  std::map<const Element*, size_t> drawOrder;
  auto number = [&](Element& e) { drawOrder.emplace(&e, drawOrder.size()); };
  if (Element* root = engine.sceneRoot()) root->visit(number);
  engine.persistentRoot().visit(number);
  auto check = [&](Element& e) {
    auto placed = placeText(text, e);
    if (!placed || placed->ink.w <= 0) return;
    const std::string what = e.name() + " \"" + e.text->text + "\" ";
    Rect card = cardOf(e, screen);
    if (!placed->fits)
      bad.push_back(what + "does not fit its box " + show(placed->box) + " at any size");
    const Element* cardElement = cardElementOf(e, screen);
    // A scrolling list clips what is scrolled away by design: across, its rows must still fit.
    const bool scrolls = cardElement && cardElement->isMask && cardElement->componentByClass("ScrollView");
    if (placed->fits && scrolls) {
      if (!inside({placed->ink.x, card.y, placed->ink.w, card.h}, card))
        bad.push_back(what + show(placed->ink) + " runs past the sides of its list " + show(card));
    } else if (placed->fits && !inside(placed->ink, card)) {
      bad.push_back(what + show(placed->ink) + " leaves its card " + show(card));
    }
    // A button's caption reads on one line: a long one shrinks rather than wrap inside the button.
    const Element* button = cardElementOf(e, screen);
    auto springs = [](const Element* b) {
      if (!b) return false;
      for (const Element* n : {b, static_cast<const Element*>(b->parent())})
        if (n && n->componentByClass("SpringButton")) return true;
      for (const auto& c : b->children())  // the pro buttons spring on a touch area inside
        if (c->componentByClass("SpringButton")) return true;
      return false;
    }(button);
    if (placed->fits && springs && button->onClick && e.text->text.find('\n') == std::string::npos &&
        placed->ink.h > 1.6f * static_cast<float>(placed->sizePx))
      bad.push_back(what + "wraps inside its button " + button->name());
    // What shows now is on the screen, unless a scrolling list holds it.
    if (placed->fits && e.activeInHierarchy() && !inScrollingList(e) && !inside(placed->ink, screen))
      bad.push_back(what + show(placed->ink) + " is off the screen");
    if (!cardElement || !shownWith(e, *cardElement)) return;
    const float m = 2;  // a touch at the edge is no collision
    const Rect ink{placed->ink.x + m, placed->ink.y + m, placed->ink.w - 2 * m, placed->ink.h - 2 * m};
    const_cast<Element*>(cardElement)->visit([&](Element& other) {
      if (drawOrder[&other] < drawOrder[&e] || !draws(other) || !shownWith(other, *cardElement)) return;
      if (within(other, e) || other.opacity() <= 0.01f) return;
      if (ink.overlaps(other.screenRect())) bad.push_back(what + "is covered by " + other.name());
    });
  };
  if (Element* root = engine.sceneRoot()) root->visit(check);
  engine.persistentRoot().visit(check);
  return bad;
}

// The texts the controllers write, at their longest: the highest level, the largest counts, the
// longest of each set of words.
void setLongest(Engine& engine) {
  const std::pair<const char*, const char*> longest[] = {
      {"currentLevelLabel", "LEVEL 350"},
      {"LastAdventureLevelLabel", "LEVEL 350"},
      {"CoinsCountText", "2 147 483 647"},
      {"PraiseText", "AWESOME!"},
      {"NewHardcoreTitleImage", "PRO MODE UNLOCKED!"},
      {"NewHardcoreSubtitle", "Ten turns against the clock. Pro level 35 is yours."},
      {"currentStarsNumber", "2147483647"},
      {"CodeResultText", "Network error :("},
      {"codeInput", "a-promotion-code@quillmoor-friends"},
      {"RemovePictureButtonLabel", "TAP AGAIN TO REMOVE"},
  };
  for (auto& [name, text] : longest)
    if (Element* e = engine.tryFind(name)) e->setText(text);
}

// The pack selection window, open over a catalogue of the longest titles and descriptions, one pack
// owned and downloaded, one for coins, one downloading.
void openPackSelection(test::GameRun& run) {
  auto pack = [](const std::string& id, const std::string& title, bool free, const std::string& price) {
    auto p = std::make_shared<Pack>(id, title, "");
    p->isFree = free;
    p->price = price;
    p->packDescription = "Windows of colour from the cathedrals and chapels of the old world, deep blues and reds "
                         "that glow in the evening light";
    p->imagesIds.assign(40, std::string(34, 'x') + "picture.jpg");
    return p;
  };
  InitialLoaderStatics::packsArray = PackList{
      pack("com.velmora.qlm.owned", "Stained Glass Wonders of the Old World", true, ""),
      pack("com.velmora.qlm.free", "Stained Glass Wonders of the Old World", true, ""),
      pack("com.velmora.qlm.coins", "Stained Glass Wonders of the Old World", false, "9999999")};
  run.prefs().setStringArray("downloadedBundles", {"com.velmora.qlm.owned"});
  Engine& e = run.engine();
  e.find("ZenCanvas").setActive(true);
  e.find("SelectPackWindow").setActive(true);
  run.runFor(1);
  ASSERT_NE(e.tryFind("PackCell_com.velmora.qlm.coins"), nullptr);
  ASSERT_NE(e.tryFind("OwnedPack_com.velmora.qlm.owned"), nullptr);
  // The details of the pack for coins, open over the list: the coin shows beside the caption.
  e.find("PackCell_com.velmora.qlm.coins").getComponent<SetupPack>()->OnPressPurchase();
  run.runFor(0.5);
  ASSERT_TRUE(e.find("PurchaseCoin").activeInHierarchy());
}

struct Screen {
  const char* scene;
  int width, height;
};

class TextFit : public ::testing::TestWithParam<Screen> {};

TEST_P(TextFit, EveryTextStaysInsideItsCard) {
  const Screen s = GetParam();
  test::GameRun run(s.width, s.height);
  run.pastTutorial(350);
  run.prefs().setInt("coinsCount", 2147483647);
  run.start();
  run.runFor(0.5);
  if (std::string(s.scene) != "MainMenu") {
    StaticFields::currentHardcoreLevel = 1;
    ASSERT_TRUE(run.engine().loadScene(s.scene));
    run.runFor(1);
  }
  if (std::string(s.scene) == "MainMenu") openPackSelection(run);
  setLongest(run.engine());
  TextRasterizer text;
  ASSERT_TRUE(text.available());
  for (const std::string& line : textsOutsideTheirCards(run.engine(), text)) ADD_FAILURE() << s.scene << ": " << line;
}

// Every screen on the reference phone, a short wide one and a tall one, plus a mid-size screen.
std::vector<Screen> screens() {
  const char* scenes[] = {"MainMenu",      "AdventureGameplayScreen", "HardcoreGameplayScreen",
                          "OnboardingScreen", "GameScreen",           "SettingsScreen",
                          "StarTrackScreen", "SeasonsScreen"};
  std::vector<Screen> out;
  for (const char* scene : scenes)
    for (auto [w, h] : {std::pair{1080, 2340}, std::pair{720, 1280}, std::pair{1440, 3200}}) out.push_back({scene, w, h});
  out.push_back({"MainMenu", 1440, 2560});
  out.push_back({"SettingsScreen", 1440, 2560});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFit, ::testing::ValuesIn(screens()), [](const auto& info) {
  return std::string(info.param.scene) + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

}  // namespace

namespace {

// The shape window's card follows the rows its offered shapes take: every cell inside it, Select
// just under the last row, and the card padding under Select, whether one shape shows or twelve.
TEST(ShapeWindowCard, HoldsItsRowsAndLittleMore) {
  for (auto [w, h] : {std::pair{1080, 2340}, std::pair{720, 1280}})
    for (int unlocked : {0, 3, 11}) {
      test::GameRun run(w, h);
      run.pastTutorial(350);
      run.prefs().setInt("unlockedMasksNumber", unlocked);
      run.start();
      run.runFor(0.5);
      run.tap("ZenButton");
      run.runFor(0.5);
      run.tap("ZenChangeShapeButton");
      run.runFor(1);
      const float k = run.engine().canvasScale();
      const Rect card = run.find("ChangeShapeWindowCard").screenRect();
      const Rect select = run.find("SelectShapeButton").screenRect();
      float lowest = card.y + card.h;
      for (int i = 0; i <= unlocked; ++i) {
        const Rect cell = run.find("MaskCell" + std::to_string(i)).screenRect();
        EXPECT_TRUE(inside(cell, card)) << "cell " << i << " of " << unlocked + 1;
        lowest = std::min(lowest, cell.y);
      }
      const std::string at = std::to_string(w) + "x" + std::to_string(h) + ", " + std::to_string(unlocked + 1) + " shapes";
      EXPECT_LT(select.y + select.h, lowest) << at;
      EXPECT_LT((lowest - select.y - select.h) / k, 100) << at << ": Select sits far under the last row";
      EXPECT_NEAR((select.y - card.y) / k, look::kCardPadding, 2) << at;
    }
}

}  // namespace
