// The classic screen on the headless engine: level start, dragging, the placement check, the success
// sequence with its score and prize, the after-miss flash and the no-picture panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board/board_math.h"
#include "board/image_loader.h"
#include "board/piece_image_loader.h"
#include "board/piece_mover_drag_script.h"
#include "board/time_manager.h"
#include "classic/game_screen.h"
#include "classic/zen_textures_loader.h"
#include "feedback/fading.h"
#include "state/scenes.h"
#include "state/store_keys.h"
#include "test_support.h"

using namespace qm;
using namespace qm::testing;

namespace {

// Plays the classic screen through simulated pointer input and reads the outcome from elements,
// the store, sounds and animator history. open() must come first, because the accessors look up
// elements of the loaded scene; startLevel then hands a synthetic picture to ImageLoader, which
// lays out the piece, and dropAt performs a whole drag. Time advances just through env.frames and
// env.seconds, so waits are exact parts of the scenarios. StaticFields is shared state outside the
// fixture, which is why tests set the switches and the mask they depend on.
struct ScreenFixture : ::testing::Test {
  EngineWithStore env{QM_ASSETS_SMALL};
  Engine& e = *env.engine;

  void open() {
    e.registerScene(kGameScreen, buildGameScreen);
    ASSERT_TRUE(e.loadScene(kGameScreen.name));
    env.frames(1);
  }
  ImageLoader& imageLoader() { return *e.find("BackCanvas").getComponent<ImageLoader>(); }
  PieceImageLoader& piece() { return *e.find("ImagePiece").getComponent<PieceImageLoader>(); }
  PieceMoverDragScript& mover() { return *e.find("MoverPanel").getComponent<PieceMoverDragScript>(); }
  Vec2 pieceOnScreen() { return e.find("Mask").screenCenter(); }
  void startLevel(int w = 2048, int h = 3072) {
    // Set before the picture is handed over, so the level starts with a known image. Its name and
    // season form the highscore key that the score tests read back.
    StaticFields::currentImage = std::make_shared<ImageModel>("*s1l1p1.jpg", "*s1l1p1.jpg", 0, 0, "aut", "season1", true);
    imageLoader().SetBackgroundImage(syntheticPicture(w, h));
    env.frames(1);
  }
  // Presses on the piece, holds it at the target until the smoothing has settled, then releases.
  void dropAt(Vec2 target, double holdSec = 0.5) {
    Vec2 p = pieceOnScreen();
    e.pointerPress(p.x, p.y);
    env.frames(1);
    e.pointerMove(target.x, target.y);
    // The piece trails the pointer through smoothing, so releasing too early would test a spot
    // short of the target. This time also counts towards the level's timer.
    env.seconds(holdSec);
    e.pointerRelease(target.x, target.y);
    env.frames(1);
  }
  // The true place changes with the level, so read it again after startLevel.
  Vec2 home() { return piece().truePosition.xy(); }
  // Counts how many times a state occurs in the animator's history; an element without an animator
  // gives 0.
  int played(const char* element, const char* state) {
    auto& a = e.find(element).animator;
    return a ? static_cast<int>(std::count(a->history.begin(), a->history.end(), state)) : 0;
  }
};

}  // namespace

TEST_F(ScreenFixture, LevelStartLaysOutThePhoneCase) {
  open();
  // Start and true place are drawn at random, so one round would prove little; twenty give the
  // ranges and the redraw rule a fair trial.
  for (int round = 0; round < 20; ++round) {
    startLevel();
    EXPECT_EQ(e.find("Mask").screenRect().w, 390);
    EXPECT_EQ(e.find("Mask").screenRect().h, 390);
    EXPECT_EQ(e.find("BackgroundImage").screenRect().w, 1188);
    EXPECT_EQ(e.find("BackgroundImage").screenRect().h, 2574);
    Vec2 start = pieceOnScreen();
    EXPECT_GE(start.x, 303 - 0.01);
    EXPECT_LE(start.x, 777 + 0.01);
    EXPECT_GE(start.y, 390 - 0.01);
    EXPECT_LE(start.y, 1950 + 0.01);
    Vec2 t = home();
    EXPECT_FALSE(std::fabs(start.x - t.x) <= 390 && std::fabs(start.y - t.y) <= 390) << "redrawn when too close";
    // The piece shows exactly the part of the picture under its true place.
    Json window = imageLoader().inspect();
    const Sprite& cut = *e.find("ImagePiece").sprite();
    // Texture pixels per screen pixel: the picture's window is stretched over a background 2574 px
    // high. A window of 3072 gives about 1.193, so the 390 px piece cuts about 465 texture pixels.
    float d = window["windowHeight"].get<float>() / 2574.f;
    EXPECT_NEAR(cut.rect.w, 390 * d, 1e-2);
    // From the piece's centre, 195 back is its left edge. The background begins 54 px left of the
    // screen, so adding 54 measures from the background's own edge before scaling to texture
    // pixels. On y the overhang is 117.
    EXPECT_NEAR(cut.rect.x, window["marginX"].get<float>() + (t.x - 195 + 54) * d, 0.05);
    EXPECT_NEAR(cut.rect.y, window["marginY"].get<float>() + (t.y - 195 + 117) * d, 0.05);
    const Sprite& bg = *e.find("BackgroundImage").sprite();
    EXPECT_NEAR(bg.rect.h / bg.rect.w, 2340.f / 1080.f, 1e-3);
  }
  EXPECT_FALSE(e.find("NothingToPlayPanel").activeSelf());
  EXPECT_TRUE(piece().gameOn);
  EXPECT_FALSE(mover().isSuccess);
  EXPECT_TRUE(findTimeManager(e)->timerActive);
}

TEST_F(ScreenFixture, BothCropBranchesOnTheBoard) {
  open();
  // A landscape picture leaves the spare margin on x, so marginY must be 0; the narrow 500 × 2000
  // one below leaves it on y.
  startLevel(2000, 1000);
  Json wide = imageLoader().inspect();
  EXPECT_TRUE(wide["fullHeight"].get<bool>());
  EXPECT_FLOAT_EQ(wide["marginY"].get<float>(), 0);
  EXPECT_FLOAT_EQ(wide["windowHeight"].get<float>(), 1000);
  startLevel(500, 2000);
  Json tall = imageLoader().inspect();
  EXPECT_FALSE(tall["fullHeight"].get<bool>());
  EXPECT_FLOAT_EQ(tall["marginX"].get<float>(), 0);
  EXPECT_FLOAT_EQ(tall["windowWidth"].get<float>(), 500);
}

TEST_F(ScreenFixture, DropHundredPixelsOffOnBothAxesSucceeds) {
  open();
  startLevel();
  // Read before the drag, since the parallax moves the background while the piece is held.
  Vec2 t = home();
  // Stay on the screen side that has room for the offset.
  float dx = t.x > 540 ? -100 : 100, dy = t.y > 1170 ? -100 : 100;
  dropAt({t.x + dx, t.y + dy});
  EXPECT_TRUE(mover().isSuccess);
  // Computed from the time the piece recorded, because the solve time depends on the simulated
  // frames. Factor 1 applies when no mask is chosen.
  int prize = coinsPrize(1, piece().timer);
  EXPECT_GT(piece().timer, 0.5f);
  EXPECT_FALSE(findTimeManager(e)->timerActive);
  EXPECT_FALSE(e.find("Interface").activeSelf());
  EXPECT_EQ(e.takeVibrations(), (std::vector<std::string>{"pop"}));
  env.seconds(0.3);  // the glide takes 0.2 s
  // Home is the true place as the background lies now, after the parallax drift.
  Vec3 drift = e.find("BackgroundImage").position() * 100;
  // Makes sure there is a drift at all; with none, the two position checks below would pass
  // without testing it. position() counts in units of 100 px, hence the factor above.
  EXPECT_NE(drift, (Vec3{}));
  Vec2 p = pieceOnScreen();
  EXPECT_NEAR(p.x, t.x + drift.x, 0.01);
  EXPECT_NEAR(p.y, t.y + drift.y, 0.01);
  EXPECT_EQ(e.find("Mask").opacity(), 0);
  // The history may hold the pop under either name, so the two counts are added; the sum must be
  // exactly one pop.
  EXPECT_EQ(played("BackgroundImage", "PopAnimTrigger") + played("BackgroundImage", "Pop"), 1);
  EXPECT_EQ(played("FlashAnim", "FlashAnim"), 1);
  // The praise label carries the coins, which are stored.
  Element* label = e.tryFind("ScoreText");
  ASSERT_TRUE(label);
  std::string praise = label->child(0)->text->text;
  const char* words[] = {"FANTASTIC!", "AMAZING!", "WONDERFUL!", "NICE!", "GREAT!", "AWESOME!"};
  EXPECT_TRUE(std::find(std::begin(words), std::end(words), praise) != std::end(words)) << praise;
  EXPECT_EQ(label->findInChildren("CoinsText")->text->text, "+" + std::to_string(prize));
  EXPECT_EQ(env.prefs->getInt(keys::coinsCount, 0), prize);
  EXPECT_EQ(piece().currentBonusSum, prize);
  // The level score is a float while the store keeps an integer, so the same cast is needed before
  // comparing.
  int score = static_cast<int>(levelScore(1, piece().timer));
  EXPECT_EQ(env.prefs->getInt(keys::highscore("*s1l1p1.jpg", "season1"), 0), score);
  EXPECT_EQ(e.find("highscoreText").text->text, std::to_string(score));
  EXPECT_TRUE(e.find("NewHighscoreIcon").activeSelf());
  env.seconds(2);
  EXPECT_FALSE(e.tryFind("ScoreText")) << "the label ends itself";
  // A solved piece ignores the finger.
  Vec2 before = pieceOnScreen();
  e.pointerPress(before.x, before.y);
  e.pointerMove(100, 100);
  env.seconds(0.5);
  e.pointerRelease(100, 100);
  env.frames(1);
  EXPECT_EQ(pieceOnScreen(), before);
}

TEST_F(ScreenFixture, DropHundredAndNinePixelsOffOnOneAxisFails) {
  open();
  startLevel();
  Vec2 t = home();
  // One pixel over the tolerance of 108, on x alone. The sign points towards the middle of the
  // screen, so the edge cannot shorten the offset.
  float dx = t.x > 540 ? -109 : 109;
  dropAt({t.x + dx, t.y});
  EXPECT_FALSE(mover().isSuccess);
  EXPECT_TRUE(findTimeManager(e)->timerActive) << "a miss has no consequence";
  EXPECT_TRUE(e.find("Interface").activeSelf());
  EXPECT_EQ(env.prefs->getInt(keys::coinsCount, 0), 0);
  Vec2 p = pieceOnScreen();
  EXPECT_NEAR(p.x, t.x + dx, 0.5) << "the piece stays where it was released";
  // Another try from there succeeds.
  dropAt(t);
  EXPECT_TRUE(mover().isSuccess);
}

TEST_F(ScreenFixture, AfterMissFlashComesTwoSecondsLaterUnlessAPressCancelsIt) {
  open();
  startLevel();
  // Placing the piece already plays this state once, so later checks compare with this baseline
  // instead of with zero.
  int atStart = played("BottomPieceBackground", "MaskBack");
  EXPECT_EQ(atStart, 1) << "the backing pops in when the piece is placed";
  Vec2 t = home();
  // 400 px is well beyond the tolerance of 108, and moving towards the far side keeps the target
  // on the screen.
  Vec2 away{t.x > 540 ? t.x - 400 : t.x + 400, t.y};
  dropAt(away, 0.2);
  // Checks both sides of the two-second delay: nothing at about 1.9 s, one flash by about 2.1 s.
  // The extra 0.6 s then lets the animation finish at full scale.
  env.seconds(1.9);
  EXPECT_EQ(played("BottomPieceBackground", "MaskBack"), atStart);
  env.seconds(0.2);
  EXPECT_EQ(played("BottomPieceBackground", "MaskBack"), atStart + 1);
  env.seconds(0.6);
  EXPECT_FLOAT_EQ(e.find("BottomPieceBackground").localScale().x, 1);

  // Miss again, then press within the two seconds: no flash.
  dropAt(away, 0.2);
  env.seconds(1);
  Vec2 p = pieceOnScreen();
  e.pointerPress(p.x, p.y);
  env.frames(1);
  EXPECT_EQ(e.find("BottomPieceBackground").opacity(), 0) << "the backing hides while the piece is held";
  // Three more seconds run well past the moment the flash was due, so an unchanged count means it
  // was cancelled and not just late.
  env.seconds(3);
  EXPECT_EQ(played("BottomPieceBackground", "MaskBack"), atStart + 1);
  e.pointerRelease(p.x, p.y);
  env.frames(1);
}

TEST_F(ScreenFixture, DraggingPastTheEdgeHoldsThePieceAtTheCorner) {
  open();
  startLevel();
  Vec2 p = pieceOnScreen();
  e.pointerPress(p.x, p.y);
  env.frames(1);
  // The target lies far off the screen on both axes. It is the piece's centre that stops at the
  // corner, so part of the piece may hang over the edge.
  e.pointerMove(p.x + 5000, p.y + 5000);
  env.seconds(0.5);
  Vec2 held = pieceOnScreen();
  EXPECT_NEAR(held.x, 1080, 0.5);
  EXPECT_NEAR(held.y, 2340, 0.5);
  e.pointerRelease(p.x + 5000, p.y + 5000);
  env.frames(1);
}

TEST_F(ScreenFixture, ParallaxDriftsTheBackgroundAgainstTheDragOnlyWhenOn) {
  open();
  // The off case runs first, so a drift left over from the on case cannot disturb its exact zero.
  // The switch stays on afterwards, which gives the last check a real drift to undo.
  for (bool on : {false, true}) {
    StaticFields::parallaxOn = on;
    startLevel();
    Vec2 p = pieceOnScreen();
    e.pointerPress(p.x, p.y);
    env.frames(1);
    e.pointerMove(p.x + 200, p.y);
    env.seconds(0.4);
    e.pointerRelease(p.x + 200, p.y);
    env.frames(1);
    Vec3 bg = e.find("BackgroundImage").position();
    if (on) {
      // 2.5 % of the piece's travel, against it.
      EXPECT_NEAR(bg.x, -0.025 * 2.0, 0.01);
    } else {
      EXPECT_EQ(bg.x, 0);
    }
    EXPECT_EQ(bg.y, 0);
  }
  startLevel();
  EXPECT_EQ(e.find("BackgroundImage").position(), (Vec3{})) << "the next level puts it back";
}

TEST_F(ScreenFixture, TrailsFollowUnlockedTrailsNumber) {
  struct Case {
    int unlocked;
    bool child0, child1;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, false, false}};
  e.registerScene(kGameScreen, buildGameScreen);
  for (auto& c : cases) {
    // The number must be stored before the scene loads, because the trails are checked straight
    // after loading with no frame in between. That is also why the scene is loaded anew for each
    // case.
    env.prefs->setInt(keys::unlockedTrailsNumber, c.unlocked);
    ASSERT_TRUE(e.loadScene(kGameScreen.name));
    Element& pointer = e.find("PointerPrefab");
    EXPECT_EQ(pointer.child(0)->activeSelf(), c.child0) << c.unlocked;
    EXPECT_EQ(pointer.child(1)->activeSelf(), c.child1) << c.unlocked;
  }
}

TEST_F(ScreenFixture, BestScoreTieIsNoRecordAndTheFirstSolveAlwaysIs) {
  open();
  startLevel();
  auto zero = std::make_shared<MaskModel>(std::string(29, 'm') + "00x");
  // Confirms that this mask text really gives factor 0, which makes the score 0 whatever the timer
  // says.
  ASSERT_EQ(zero->factor, 0);
  StaticFields::CurrentMask = zero;
  std::string key = keys::highscore("*s1l1p1.jpg", "season1");
  piece().CheckHighscore();
  // Asks whether the key exists, since reading it with a default of 0 could not tell a stored 0
  // from a missing entry.
  EXPECT_TRUE(env.prefs->hasKey(key)) << "a first solve is a record even at 0 points";
  EXPECT_EQ(piece().getCoinsPrize(1), 0);
  EXPECT_TRUE(e.find("NewHighscoreIcon").activeSelf());
  EXPECT_TRUE(e.find("highscoreText").getComponent<Fading>()->enabled());

  StaticFields::CurrentMask = nullptr;
  auto& tm = *findTimeManager(e);
  // With no mask the factor is 1, so 2.5 s scores exactly the 4000 stored below, a tie. The later
  // 2.0 s scores 5000 and beats it.
  tm.timer = 2.5f;
  env.prefs->setInt(key, 4000);
  piece().CheckHighscore();
  EXPECT_EQ(env.prefs->getInt(key, 0), 4000);
  EXPECT_FALSE(e.find("NewHighscoreIcon").activeSelf());
  EXPECT_EQ(e.find("highscoreText").text->color, Color::hex("#D7D7D7"));
  // The icon, the colour and the fading must all be put back, since the first call in this test
  // had switched the record display on.
  EXPECT_FALSE(e.find("highscoreText").getComponent<Fading>()->enabled());
  tm.timer = 2.0f;
  piece().CheckHighscore();
  EXPECT_EQ(env.prefs->getInt(key, 0), 5000);
  EXPECT_EQ(e.find("highscoreText").text->color, Color::hex("#F4D064"));
}

TEST_F(ScreenFixture, HitSoundObeysTheSoundSwitch) {
  open();
  // Drops the sounds made while opening, so the later counts cover the hit sound alone.
  e.takeSounds();
  StaticFields::soundOn = false;
  piece().PlayHitSound();
  EXPECT_TRUE(e.takeSounds().empty());
  StaticFields::soundOn = true;
  piece().PlayHitSound();
  EXPECT_EQ(e.takeSounds().size(), 1u);
}

TEST_F(ScreenFixture, EmptyPoolShowsThePanelAndStartsNoLevel) {
  // Must come before open(), because opening the screen is what writes the counted line.
  clearLogLines();
  open();
  EXPECT_TRUE(e.find("NothingToPlayPanel").activeSelf());
  EXPECT_FALSE(e.find("NothingToPlayReason").text->text.empty());
  EXPECT_FALSE(piece().gameOn);
  // A solved piece ignores the pointer, so the same flag also blocks dragging when there is no
  // level.
  EXPECT_TRUE(mover().isSuccess) << "no piece to drag";
  EXPECT_FALSE(e.find("Mask").activeSelf());
  auto lines = takeLogLines();
  // Exactly one line is wanted, so logging the message again on a later frame would fail here.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("nothing to play") != std::string::npos; }), 1);
  // Its button goes back to the menu.
  e.registerScene({"MainMenu", 0, [](Element&) {}});
  Vec2 b = e.find("BackToMenuButton").screenCenter();
  e.pointerPress(b.x, b.y);
  env.frames(1);
  e.pointerRelease(b.x, b.y);
  env.frames(1);
  EXPECT_EQ(e.sceneName(), "MainMenu");
}

TEST_F(ScreenFixture, MissingPictureFileShowsThePanel) {
  // A solved level whose picture is not in this package.
  EngineWithStore other(scratchDir("empty-assets"));
  // With season 1 at level 2, level 1 counts as solved and the pool is not empty. The panel then
  // has to give the absent file as its reason.
  other.prefs->setInt(keys::seasonCurrentLevel(1), 2);
  other.engine->registerScene(kGameScreen, buildGameScreen);
  ASSERT_TRUE(other.engine->loadScene(kGameScreen.name));
  other.frames(2);
  EXPECT_TRUE(other.engine->find("NothingToPlayPanel").activeSelf());
  EXPECT_NE(other.engine->find("NothingToPlayReason").text->text.find("not on this device"), std::string::npos);
}

TEST_F(ScreenFixture, UndecodablePictureShowsThePanelInsteadOfALevel) {
  open();
  startLevel();
  // Shows that a level was really running, so the panel below comes from the null picture and not
  // from a failed start.
  ASSERT_TRUE(piece().gameOn);
  // A null picture stands for one that could not be decoded.
  imageLoader().SetBackgroundImage(nullptr);
  EXPECT_TRUE(e.find("NothingToPlayPanel").activeSelf());
  // The next good picture brings the board back.
  startLevel();
  EXPECT_FALSE(e.find("NothingToPlayPanel").activeSelf());
  EXPECT_TRUE(e.find("Mask").activeSelf());
  EXPECT_TRUE(e.find("Interface").activeSelf());
}

TEST_F(ScreenFixture, SkipSoundOnlyOncePerLevelAndOnlyWhenSkippingIsAllowed) {
  open();
  startLevel();
  // Clears the sounds of the level start, so the list below holds just what skipping adds.
  e.takeSounds();
  EXPECT_TRUE(piece().canSkip) << "allowed once the level's pictures are released";
  piece().PlaySkipSound();
  // The first call uses up canSkip, so this one must add neither a sound nor a count: one
  // DropFadeSound and a counter of 1 for two calls.
  piece().PlaySkipSound();
  EXPECT_EQ(e.takeSounds(), (std::vector<std::string>{"DropFadeSound"}));
  EXPECT_EQ(StaticFields::skipCounter, 1);
  EXPECT_FALSE(piece().canSkip);
}
