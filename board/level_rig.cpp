// LevelRig: what the four level controllers used to carry each in its own copy.
#include "board/level_rig.h"

#include <cctype>
#include <cmath>

#include "board/board_math.h"
#include "board/piece_mover_drag_script.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace qm {

namespace {

// The firework's own removal: it outlives the sequences of the controller that made it (a controller
// that stops them all at the next level must not leave it on the board).
class RemoveAfter : public Component {
 public:
  explicit RemoveAfter(double sec) : sec_(sec) {}
  const char* className() const override { return "RemoveAfter"; }
  void awake() override { startSequence(run()); }

 private:
  Sequence run() {
    co_await wait(sec_);
    // The element takes this component with it, so nothing that reads sec_ may follow.
    element().destroy();
  }
  double sec_;
};

}  // namespace

// backing is left out because buildPiece hangs it under the holder and it moves with that; a part
// the screen lacks is skipped, so callers need no null checks.
std::vector<Element*> PieceParts::travelling() const {
  std::vector<Element*> v;
  for (Element* e : {piece, flash, holder, rim, shadow})
    if (e) v.push_back(e);
  return v;
}

std::string praiseWord(Random& random) {
  std::string s = kPraise[random.rangeInt(0, static_cast<int>(std::size(kPraise)))];
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void BoardElements::find(Component& owner, const char* backgroundName) {
  owner.findElements({{&backgroundImage, "BackgroundImage"}, {&backCanvas, "BackCanvas"}, {&pieceImage, "ImagePiece"},
                      {&pieceMask, "Mask"}, {&pieceBackground, backgroundName}, {&MaskPopBack, "MaskPopBack"}});
}

void BoardElements::setPieceShape(Engine& e, const SpritePtr& shape) const {
  for (Element* el : {pieceMask, pieceBackground})
    if (el) el->setSprite(shape);
  for (const char* name : {"PieceBackgroundMask", "FlashAnim", "PieceShadow", "PieceShadowSoft"})
    if (Element* el = e.tryFind(name)) el->setSprite(shape);
}

void LevelRig::bind(Engine& e, std::function<bool(Vec3 screenPoint)> judge) {
  engine_ = &e;
  missing_.clear();
  auto find = [&](Element*& slot, const char* name) {
    if (!slot) slot = e.tryFind(name);
    if (!slot) missing_.push_back(name);
  };
  find(background, "BackgroundImage");
  find(buttonsCanvas, "ButtonsCanvas");
  find(interface, "Interface");
  find(salutPrefab, "SalutPrefab");
  find(scoreTextPrefab, "ScoreTextPrefab");
  if (!parts.piece) missing_.push_back("the piece (no builder handed it over)");
  if (!parts.flash) missing_.push_back("the flash (no builder handed it over)");
  PieceMoverDragScript* drag = mover();
  if (!drag) missing_.push_back("MoverPanel");
  // An empty judge leaves the panel's present check in place; PieceImageLoader binds that way.
  if (drag && judge) drag->checkIsRight = std::move(judge);
  sound = std::make_unique<SoundSource>(e);
}

PieceMoverDragScript* LevelRig::mover() const {
  // Null until bind() has stored the engine, and looked up afresh at each call, so no pointer to
  // the panel is kept.
  return engine_ ? engine_->componentOn<PieceMoverDragScript>("MoverPanel") : nullptr;
}

void LevelRig::moveTo(Vec3 p) const {
  for (Element* e : parts.travelling()) e->setPosition(p);
}

bool LevelRig::glideStep(Vec3 target, Vec3& velocity, float smoothTimeSec, float dtSec) const {
  // With no piece the step starts on its target, so the glide counts as arrived at once instead of
  // running on.
  Vec3 now = parts.piece ? parts.piece->position() : target;
  Vec3 next = smoothDamp(now, target, velocity, smoothTimeSec, dtSec);
  moveTo(next);
  // The parts stay where this last step put them, up to 0.01 off in y: at a target of 2, a y of
  // 1.995 ends the glide and 1.98 does not.
  if (std::fabs(next.y - target.y) >= 0.01f) return false;
  velocity = {};
  return true;
}

Sequence LevelRig::glideHome(Vec3 from, Vec3 to, float durationSec, FadeOptions options) const {
  // The step runs after this call has returned, so the rig must stay at its address until the
  // sequence ends.
  const LevelRig* self = this;
  return glide(from, to, durationSec, [self](Vec3 p) { self->moveTo(p); }, options);
}

void LevelRig::setOpacity(std::initializer_list<Element*> elements, float opacity) {
  for (Element* e : elements)
    if (e) e->setOpacity(opacity);
}

void LevelRig::hidePiece() const { setOpacity({parts.piece, parts.rim, parts.shadow}, 0); }

void LevelRig::stopBacking() const {
  if (Element* b = parts.backing) {
    // Stopped before it is hidden: while the state plays, MaskBackAnimation writes opacity 1 at
    // each update and would bring the backing back.
    if (b->animator) b->animator->playing = false;
    b->setOpacity(0);
  }
}

Element* LevelRig::copyAtPiece(Element* prefab, const std::string& name, Element* fallbackParent) const {
  Element* parent = buttonsCanvas ? buttonsCanvas : fallbackParent;
  if (!prefab || !parent || !parts.piece) return nullptr;
  auto copy = prefab->clone(name);
  copy->setActive(true);
  // The parent owns the copy from here on; the returned pointer is a plain handle that dies with
  // the element.
  Element& placed = parent->adopt(std::move(copy));
  placed.setPosition(parts.piece->position());
  return &placed;
}

void LevelRig::firework(Element* fallbackParent) const {
  Element* salut = copyAtPiece(salutPrefab, "Salut", fallbackParent);
  if (!salut) return;
  salut->playParticles();
  salut->addComponent<RemoveAfter>(1.0);
}

Sequence LevelRig::fadeOutSound(bool onlyWhilePlaying) {
  // The fade holds this bare pointer, so bind(), which replaces the source, must not run until it
  // has finished.
  SoundSource* s = sound.get();
  if (!s) co_return;
  float start = s->volume();
  // Falls by its start volume twice a second: half a second to silence.
  if (start > 0 && (!onlyWhilePlaying || s->isPlaying()))
    co_await fade(start, 0, 0.5f, [s](float v) { s->setVolume(v); });
  // Stopped first, so the volume for the next sound comes back with nothing left to be heard.
  s->stop();
  s->setVolume(1);
}

Sequence LevelRig::startLevel(Engine& e, bool onlyWhilePlaying) {
  // Set here and not inside the sequence, since pause() may have left the scale at 0 and the
  // caller may start the sequence later.
  e.setTimeScale(1);
  return fadeOutSound(onlyWhilePlaying);
}

void LevelRig::pause(Engine& e, Element* pauseWindow) const {
  if (pauseWindow) pauseWindow->setActive(true);
  for (Element* part : parts.travelling()) part->setOpacity(0);
  if (interface) interface->setActive(false);
  e.setTimeScale(0);
}

void LevelRig::resume(Engine& e, Element* pauseWindow) const {
  if (interface) interface->setActive(true);
  e.setTimeScale(1);
  if (pauseWindow) pauseWindow->setActive(false);
}

}  // namespace qm
