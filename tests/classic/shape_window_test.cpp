// The shape change window and its grid: how many shapes it offers, and that only Select changes the shape.
#include <gtest/gtest.h>

#include "classic/change_shape_window_handler.h"
#include "classic/masks_grid_setup.h"
#include "classic/setup_mask.h"
#include "feedback/vibro_handler.h"
#include "platform/texture.h"
#include "state/store_keys.h"
#include "tests/board/test_support.h"

namespace qm {
namespace {

// Builds the window from bare elements and wires the handler's fields by hand, then keeps plain
// pointers to the handler and grid of the loaded scene. Tests set the unlock numbers first and
// then call show().
struct ShapeWindowTest : ::testing::Test {
  testing::EngineWithStore env{testing::scratchDir("assets")};
  Engine& e = *env.engine;
  ChangeShapeWindowHandler* window = nullptr;
  MasksGridSetup* grid = nullptr;

  void SetUp() override {
    MaskList masks;
    // Factors 1.0, 1.2, 0.7, ...: positions 29 and 30 of the name.
    for (const char* f : {"10", "12", "07", "15", "10", "10"}) {
      // The prefix has 5 characters, the index one digit and the filler 23, 29 in all, so the two
      // digits of f land at indexes 29 and 30. An eleventh mask would have a two-digit index and
      // shift them by one.
      auto m = std::make_shared<MaskModel>(std::string("mask_") + std::to_string(masks.size()) + std::string(23, '_') + f);
      m->poster = Sprite::whole(testing::syntheticPicture(4, 4), m->title);
      masks.push_back(m);
    }
    GameAssetLoaderStatics::masksArray = masks;
    StaticFields::CurrentMask = masks[0];
    StaticFields::availableMasksNumber = 1;
    e.registerScene({"Test", 9, [](Element& r) {
                       r.addChild("VibroHandler").addComponent<VibroHandler>();
                       Element& w = r.addChild("ChangeShapeWindow");
                       Element& container = w.addChild("ShapesContainer");
                       container.setSize({860, 860});
                       container.addComponent<MasksGridSetup>();
                       Element& cell = w.addChild("MaskCellTemplate");
                       cell.addChild("Back");
                       cell.addChild("Shape");
                       cell.addChild("Ring").setActive(false);
                       cell.setActive(false);
                       w.addChild("Preview");
                       Element& slider = w.addChild("Slider");
                       slider.slider.emplace();
                       auto& h = w.addComponent<ChangeShapeWindowHandler>();
                       h.ShapesContainer = container.getComponent<MasksGridSetup>();
                       h.ShapesContainer->cellTemplate = &cell;
                       h.ShapeWindowChosenMask = r.findInChildren("Preview");
                       h.ShapeWindowMaskSlider = &slider;
                       w.setActive(false);
                     }});
    e.loadScene("Test");
    env.frames(1);
    window = e.findComponent<ChangeShapeWindowHandler>();
    grid = e.findComponent<MasksGridSetup>();
  }
  void show() {
    window->ShowWindow();
    env.frames(2);  // the cells get their shapes one frame after they are made
  }
  // child(1) is "Shape", the second child added to the template, so the order of Back, Shape and
  // Ring in SetUp matters here. The cells must exist already, so show() comes first.
  SetupMask& cell(int i) { return *e.find("MaskCell" + std::to_string(i)).child(1)->getComponent<SetupMask>(); }
};

TEST_F(ShapeWindowTest, OffersOneShapeMorePerStarTrackUnlockAndPerClassicUnlock) {
  struct Case {
    int unlocked, available;
    size_t cells;
  };
  // The expected count is the sum, cut at the six masks of the fixture: 0 + 1 = 1, 2 + 1 = 3, 2 +
  // 3 = 5, and 9 + 1 = 10 becomes 6.
  for (Case c : {Case{0, 1, 1}, Case{2, 1, 3}, Case{2, 3, 5}, Case{9, 1, 6}}) {
    env.prefs->setInt(keys::unlockedMasksNumber, c.unlocked);
    StaticFields::availableMasksNumber = c.available;
    // Closing first makes the next show() a fresh opening, so the grid is filled from the new
    // numbers. On the first pass the window is still closed.
    window->CloseWindow();
    show();
    EXPECT_EQ(grid->imagesObjectsArray.size(), c.cells) << c.unlocked << " + " << c.available;
    EXPECT_EQ(grid->filteredMasksArray.front()->title, GameAssetLoaderStatics::masksArray->front()->title);
  }
}

TEST_F(ShapeWindowTest, PickingPreviewsAndOnlySelectChangesTheShape) {
  // 3 + 1 gives four cells, enough for the indexes 0 to 2 used below.
  env.prefs->setInt(keys::unlockedMasksNumber, 3);
  show();
  EXPECT_TRUE(cell(0).SelectedCircle->activeSelf()) << "the current shape is marked";
  cell(1).OnClickImage();
  EXPECT_FLOAT_EQ(e.find("Slider").slider->value, 0.3f) << "factor 1.2";
  EXPECT_TRUE(cell(1).SelectedCircle->activeSelf());
  EXPECT_FALSE(cell(0).SelectedCircle->activeSelf());
  // The pick alone already records the shape as seen, under a key made from its title; this is
  // checked before the window closes and without Select.
  EXPECT_EQ(env.store->getInt(keys::isNotNewMask(cell(1).title), 0), 1);
  window->CloseWindow();
  EXPECT_EQ(StaticFields::CurrentMask, GameAssetLoaderStatics::masksArray->at(0)) << "closed without Select";

  show();
  cell(2).OnClickImage();
  window->OnPressSelect();
  EXPECT_EQ(StaticFields::CurrentMask, GameAssetLoaderStatics::masksArray->at(2));
  EXPECT_FALSE(window->element().activeSelf());
}

}  // namespace
}  // namespace qm
