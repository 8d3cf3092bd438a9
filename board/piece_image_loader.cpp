// PieceImageLoader: one level from the cut to the praise label; the arithmetic lives in board_math.
#include "board/piece_image_loader.h"

#include <algorithm>
#include <cctype>

#include "board/board_math.h"
#include "board/piece_mover_drag_script.h"
#include "board/score_text_prefab_handler.h"
#include "board/time_manager.h"
#include "feedback/fading.h"
#include "feedback/vibro_handler.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {

constexpr const char* kGradientsPack = "com.velmora.qlm.gradients";

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal takes no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void setText(Element* e, const std::string& t) {
  if (e) e->setText(t);
}

void setColour(Element* e, const char* hex) {
  if (!e) return;
  // A text element carries its colour in its text, which is written directly and so has to be
  // followed by touchContent(); other elements are tinted as a whole.
  if (e->text) {
    e->text->color = Color::hex(hex);
    e->touchContent();
  } else {
    e->setColor(Color::hex(hex));
  }
}

}  // namespace

void PieceImageLoader::awake() {
  Engine& e = engine();
  // No judge is passed: this mode's drop test is CheckIsRight(), and the panel's own check is left
  // as it was.
  rig.bind(e);
  findElements({{&trailParticle, "PieceTrail"}, {&authorButton, "authorButton"},
                 {&authorNicknameText, "authorNicknameText"}, {&NewHighscoreIcon, "NewHighscoreIcon"},
                 {&highscoreText, "highscoreText"}, {&highscoreLabelText, "highscoreLabelText"},
                 {&maskProgressSlider, "maskProgressSlider"}, {&progressSlider, "progressSlider"},
                 {&presentIcon, "presentIcon"}, {&totalScoreText, "totalScoreText"}, {&scoreText, "scoreText"},
                 {&timerText, "timerText"}, {&nextLevelText, "nextLevelText"},
                 {&interfaceTimerText, "interfaceTimerText"}});
  timeManager = findTimeManager(e);
  findFlowElements();
  registerForAdverts();
}

Json PieceImageLoader::inspect() const {
  return Json{{"truePosition", Json::array({truePosition.x, truePosition.y, truePosition.z})},
              {"canvasScale", canvasScale},
              {"gameOn", gameOn},
              {"canGoNext", canGoNext},
              {"canSkip", canSkip},
              {"timer", timer},
              {"currentBonusSum", currentBonusSum},
              {"userEarnedReward", userEarnedReward},
              {"currentAuthorNickname", currentAuthorNickname},
              {"currentAuthorUrl", currentAuthorUrl},
              {"isBonusWindowVisible", isBonusWindowVisible},
              {"adShowing", adShowing},
              {"totalTime", totalTime},
              {"bestLevel", bestLevel},
              {"isPausedFromWellDone", isPausedFromWellDone}};
}

void PieceImageLoader::update() {
  if (gameOn && timeManager && interfaceTimerText) interfaceTimerText->setText(timeManager->GetTimerValue());
}

void PieceImageLoader::setPieceOpacity(float a) {
  LevelRig::setOpacity({rig.parts.piece, rig.parts.rim, rig.parts.shadow}, a);
}

void PieceImageLoader::showAuthor() {
  const auto& authors = InitialLoaderStatics::authorsInfoArray;
  const ImageModelPtr& image = StaticFields::currentImage;
  const AuthorInfo* found = nullptr;
  if (authors && !authors->empty() && image) {
    // Pictures of the gradients pack take their author from the settings, whatever authorId their
    // record holds.
    std::string id = image->packTitle == kGradientsPack ? engine().settings().gradientsAuthorId : image->authorId;
    for (const auto& a : *authors)
      if (a && equalsIgnoreCase(a->id, id)) {
        found = a.get();
        break;
      }
  }
  if (!found) {
    show(authorButton, false);
    return;
  }
  show(authorButton, true);
  currentAuthorUrl = found->url;
  currentAuthorNickname = found->name;
  setText(authorNicknameText, "\xC2\xA9 " + found->name);
}

// Sets up one level: undoes what the previous one hid, draws at random where the cut lies in the
// picture, derives the true place from it, draws a start place far enough away, then puts the
// piece there and starts the timer. The true place has to be known before the start place is
// drawn, and both before the mover is given its position.
void PieceImageLoader::SetPieceImage(const TexturePtr& texture, float textureMarginX, float textureMarginY,
                                     float imageWidth, float imageHeight, float scale, bool /*fullHeight*/) {
  Engine& e = engine();
  const int W = e.screenWidth(), H = e.screenHeight();

  // The old sound fades alongside the set-up below, which does not wait for it.
  startSequence(rig.startLevel(e));

  const PieceParts& parts = rig.parts;
  // success() adds the background's position to the piece's home, so a shift left from before
  // would move the target.
  if (rig.background) rig.background->setPosition({0, 0, 0});
  gameOn = true;
  canGoNext = false;
  // Brings back what hidePiece() made transparent when the last piece was placed.
  setPieceOpacity(1);
  LevelRig::setOpacity({parts.holder, parts.flash}, 1);
  show(NewHighscoreIcon, false);
  show(highscoreText, false);
  show(highscoreLabelText, false);
  userEarnedReward = false;
  timeManager = findTimeManager(e);
  canvasScale = scale;

  showAuthor();

  Vec2 mask = parts.piece ? parts.piece->size() : Vec2{};
  // A screen without a holder is laid out as if the holder had the piece's size.
  Vec2 back = parts.holder ? parts.holder->size() : mask;
  PieceLayout layout = pieceLayout(W, H, scale, imageWidth, imageHeight, mask.x, mask.y, back.x, back.y);
  Random& rnd = e.random();
  float X = rnd.range(layout.cutX.lo, layout.cutX.hi);
  float Y = rnd.range(layout.cutY.lo, layout.cutY.hi);
  // Kept in screen pixels, the space in which CheckIsRight() gets the drop; it becomes a world
  // point only for the glide home.
  truePosition = truePlaceOf(X, Y, layout, W, H, scale, mask.x, mask.y);

  Vec3 start;
  // Degenerate screens can leave no place far enough away; the last draw is then kept.
  for (int tries = 0;; ++tries) {
    // Draws again until the place is far enough from the true one, which keeps the accepted places
    // evenly spread. The count starts at 0 and is tested after the draw, so at most 10001 draws
    // are made.
    start = {rnd.range(layout.startX.lo, layout.startX.hi), rnd.range(layout.startY.lo, layout.startY.hi), 0};
    if (!startTooClose(start, truePosition, mask.x, mask.y)) break;
    if (tries == 10000) {
      logLine("board: no start place away from the true place on this screen; keeping the last one");
      break;
    }
  }
  Vec3 P = e.screenToWorld(start);
  // The piece stays in the plane z = 0, whatever depth the conversion gives; CheckIsRight()
  // flattens its points the same way.
  P.z = 0;

  // Twenty steps fill the slider, so a progress of 5 shows as 0.25; the float divisor keeps the
  // fraction.
  if (maskProgressSlider) maskProgressSlider->setSliderValue(StaticFields::currentMaskProgress / 20.f);
  setText(totalScoreText, FormatTotalScore(StaticFields::totalScore));
  // While a legendary picture is still to be won the bar shows the score towards it; with all of
  // them won there is no next goal, and the bar and its present icon are made transparent.
  if (StaticFields::legendaryCount < static_cast<int>(GameAssetLoaderStatics::legendaryArray.size())) {
    if (progressSlider)
      progressSlider->setSliderValue(static_cast<float>(StaticFields::progressScore) /
                                     static_cast<float>(getPresentNeededScore()));
  } else {
    if (progressSlider) {
      progressSlider->setSliderValue(1);
      progressSlider->setOpacity(0);
    }
    if (presentIcon) presentIcon->setOpacity(0);
  }
  setText(scoreText, "0");
  setText(timerText, "00.00.000");

  for (Element* el : {parts.holder, parts.piece})
    if (el) el->setPosition(P);
  if (trailParticle) {
    // Switched off for the move and on again before the particles start, so the trail begins at
    // the new start place.
    trailParticle->setActive(false);
    trailParticle->setPosition(P);
    trailParticle->setActive(true);
    trailParticle->playParticles();
  }
  PieceMoverDragScript* mover = rig.mover();
  if (mover && mover->PointerPrefab) mover->PointerPrefab->setPosition(P);
  if (mover) mover->SetInitialPosition(P, rig.buttonsCanvas);

  // Texture pixels for one unit of the piece's size: at 1.5 a piece 200 wide takes a cut 300 wide.
  // The margins then shift the cut within the texture, so an X of 40 with a margin of 10 starts at
  // 50.
  float cut = layout.d * scale;
  showCut(texture, {X + textureMarginX, Y + textureMarginY, cut * mask.x, cut * mask.y});

  if (mover) mover->startFlashing();
  if (timeManager) timeManager->StartTimer();

  e.releaseUnusedImages();
  // A wait still pending from the previous level is dropped, so that just one sequence decides
  // when skipping opens.
  stopSequence(canSkipCoroutine);
  canSkipCoroutine = startSequence(releaseThenAllowSkip());
}

Sequence PieceImageLoader::releaseThenAllowSkip() {
  engine().releaseUnusedImages();
  // Skipping opens a frame after the set-up, so a press handled in the same frame is still refused
  // by PlaySkipSound().
  co_await nextFrame();
  canSkip = true;
}

// Tests a drop in screen pixels and, when it is near enough, also starts the celebration. A call
// is therefore not a mere question: asking twice about a right drop would run success() twice.
bool PieceImageLoader::CheckIsRight(Vec3 m) {
  Engine& e = engine();
  float tolerance = successTolerance(canvasScale, e.screenWidth());
  if (!isWithinTolerance(m, truePosition, tolerance)) return false;
  Vec3 home = e.screenToWorld({truePosition.x, truePosition.y, 0});
  Vec3 drop = e.screenToWorld({m.x, m.y, 0});
  home.z = drop.z = 0;
  startSequence(success(home, drop));
  return true;
}

// Takes the home and the drop as world points and runs the celebration in order: stop the clock,
// glide home, hide the piece, pop the picture, record the score, then hand over to the next step
// of the mode. It runs over many frames, so this controller and its rig must outlive it.
Sequence PieceImageLoader::success(Vec3 S, Vec3 D) {
  Engine& e = engine();
  show(rig.interface, false);
  vibratePop(e);
  PlayHitSound();

  if (timeManager) {
    timeManager->StopTimer();
    // Read after the stop, so the coins paid later rest on the time of the drop and not on the
    // length of the glide.
    timer = timeManager->GetTime();
  }

  Element* bg = rig.background;
  // The true place was worked out for a background at the origin, so its present offset is added:
  // a home of (1, 2) with the background at (0, 0.5) ends at (1, 2.5).
  Vec3 F = S + (bg ? bg->position() : Vec3{});
  F.z = 0;
  // Slow off the drop, quick onto the home; its first step is taken on the frame of the drop.
  Sequence glideHome = rig.glideHome(D, F, kGlideSec, {.ease = Ease::InCubic, .fromThisFrame = true});
  co_await glideHome;
  // Made transparent, not removed: the firework and the praise label below still read the piece's
  // position to place themselves.
  rig.hidePiece();
  if (bg) bg->setTrigger("PopAnimTrigger");
  rig.firework(&element());

  CheckHighscore();
  if (StaticFields::fastModeOn) showPraiseLabel();
  if (rig.parts.flash) rig.parts.flash->playState("FlashAnim");

  if (nextLevelText) {
    // With 3 of 10 done the label offers the next level; at 10 of 10 the daily pack and a titled
    // pack get their own words, and with no title the label keeps its text.
    if (StaticFields::currentPackProgress < StaticFields::currentPackLength)
      nextLevelText->setText("Next Level");
    else if (InitialLoaderStatics::currentPack == "dailypack")
      nextLevelText->setText("Complete challenge");
    else if (!StaticFields::currentPackTitle.empty())
      nextLevelText->setText("Play again");
  }
  if (StaticFields::fastModeOn) {
    startSequence(fastContinuation());
  } else {
    // The other mode leaves a second for the firework and the pop before its window comes up.
    co_await wait(1);
    startSequence(wellDoneContinuation());
  }
}

// Shows the word of praise and also pays the coins, so the balance changes here. Without the
// template, a parent or the piece it returns before either happens.
void PieceImageLoader::showPraiseLabel() {
  Element* copy = rig.copyAtPiece(rig.scoreTextPrefab, "ScoreText", element().parent());
  if (!copy) return;
  Element& label = *copy;
  auto& handler = label.addComponent<ScoreTextPrefabHandler>();
  if (Element* praise = label.child(0)) {
    praise->setText(praiseWord(engine().random()));
    praise->setLocalScale(0.f);
  }
  int prize = getCoinsPrize(timer);
  Prefs prefs(engine().store());
  // Added to the stored balance and saved at once: 120 coins and a prize of 15 leave 135. A
  // missing entry counts as 0.
  prefs.setInt(keys::coinsCount, prefs.getInt(keys::coinsCount, 0) + prize);
  prefs.save();
  currentBonusSum += prize;
  if (handler.CoinsText) handler.CoinsText->setText("+" + std::to_string(prize));
  handler.ShowOrHideCoins(true);
  handler.Play();
}

float PieceImageLoader::factor() const { return StaticFields::CurrentMask ? StaticFields::CurrentMask->factor : 1.f; }

float PieceImageLoader::GetScoreValueInt() const {
  // The manager's time is preferred; timer, the last time success() took, stands in when there is
  // no manager.
  float t = timeManager ? timeManager->GetTime() : timer;
  return levelScore(factor(), t);
}

std::string PieceImageLoader::GetScoreValue() const { return qm::scoreText(GetScoreValueInt()); }

int PieceImageLoader::getCoinsPrize(float time) const { return coinsPrize(factor(), time); }

void PieceImageLoader::CheckHighscore() {
  // The score goes through its own text, so the number stored is the one the text shows. That text
  // must begin with a whole number, since stoi throws otherwise.
  int s = std::stoi(GetScoreValue());
  const ImageModelPtr& image = StaticFields::currentImage;
  Prefs prefs(engine().store());
  std::string key = image ? keys::highscore(image->title, image->packTitle) : std::string();
  if (!image) logLine("board: no current picture; its best score is not kept");
  int stored = image ? prefs.getInt(key, 0) : 0;
  // With no current picture the score is shown as a record but not written, as there is no key for
  // it. Otherwise the stored best, 0 when none is kept, decides.
  const bool record = !image || isNewRecord(stored, s);
  if (record && image) {
    prefs.setInt(key, s);
    prefs.save();
  }
  setText(highscoreText, std::to_string(record ? s : stored));
  show(NewHighscoreIcon, record);
  // A new best glows gold and pulses; a kept one stays grey and still.
  const char* colour = record ? "#F4D064" : "#D7D7D7";
  setColour(highscoreText, colour);
  setColour(highscoreLabelText, colour);
  // The same elements serve level after level, so a pulse added for an earlier record has to be
  // taken off again.
  for (Element* el : {highscoreText, highscoreLabelText, NewHighscoreIcon})
    if (!el)
      continue;
    else if (record)
      addFading(*el);
    else
      removeFading(*el);
  show(highscoreText, true);
  show(highscoreLabelText, true);
}

void PieceImageLoader::PlaySkipSound() {
  // Counts one skip for each time skipping was opened: canSkip is cleared below and stays so until
  // releaseThenAllowSkip() sets it for the next level. The count rises with the sound off too.
  if (!canSkip) return;
  StaticFields::skipCounter += 1;
  if (StaticFields::soundOn && rig.sound) rig.sound->playOneShot(skipSound);
  canSkip = false;
}

std::string PieceImageLoader::FormatTotalScore(int totalScore) const { return qm::FormatTotalScore(totalScore); }

int PieceImageLoader::getPresentNeededScore() const { return presentNeededScore(StaticFields::legendaryCount); }

}  // namespace qm
