// SetupPurchasedPack: the notice holds the switch while it shows, and classic random play is never
// left without a pack: taking out the last one puts the starter pack back in.
#include "packs/setup_purchased_pack.h"

#include "classic/choose_mask.h"
#include "classic/random_play_rules.h"
#include "feedback/fading.h"
#include "feedback/vibro_handler.h"
#include "packs/pack_media.h"
#include "packs/pack_rules.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/log.h"
#include "platform/ui_kit.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/store_keys.h"

namespace qm {

Element* SetupPurchasedPack::videoImage() const {
  Element* frame = element().child(0);
  return frame ? frame->child(0) : nullptr;
}

void SetupPurchasedPack::awake() {
  Engine& e = engine();
  randomOn = ui::packageSprite(e, "UI/switch_on", "switch_on");
  randomOff = ui::packageSprite(e, "UI/switch_off", "switch_off");
  findParts();
}

// Runs from both awake and setupImage, so the parts are found whichever comes first; a repeat
// looks them up again and assigns the handlers anew. levelsCountAddedLabel and AddedBackground are
// the same element.
void SetupPurchasedPack::findParts() {
  Element& cell = element();
  Element* row = cell.child(1);
  randomImage = row ? row->child(0) : nullptr;
  AddedBackground = cell.findInChildren("AddedBackground");
  levelsCountAddedLabel = AddedBackground;
  levelsCountAddedDesc = cell.findInChildren("levelsCountAddedDesc");
  GreyBackground = cell.findInChildren("GreyBackground");
  // The list takes the touches so a drag over a cell scrolls; a tap reaches these through it.
  if (Element* play = videoImage()) play->onClick = [this] { OnPressPack(); };
  if (row) row->onClick = [this] { SwitchRandomPosition(); };
}

// The pack is stored and the parts are found before the null test, so an empty cell is still
// hooked up; its press handlers return because packModel is null.
void SetupPurchasedPack::setupImage(const PackPtr& pack) {
  Engine& e = engine();
  packModel = pack;
  findParts();
  if (!pack) return;
  showPackPoster(e, videoImage(), *pack);
  playPackVideo(e, pack, false, this, videoImage(), false);
  // Waits for the poster only when the pack has none in memory yet but names one by id.
  if (!pack->poster && !pack->posterId.empty()) startSequence(showPosterWhenLoaded(e, pack, videoImage()));
  if (Element* play = videoImage())
    if (Element* title = play->child(1)) title->setText(pack->packTitle);
  SetRandomImage();
}

void SetupPurchasedPack::start() {
  if (packModel && packModel->packPurchaseId == kStarterPackId) SetRandomImage();
}

// The lock is taken before the pack is checked and is not released here once the scene load is
// asked for, so a second tap is turned away while it stays false. The starter pack passes without
// being in the downloaded list; another pack must be listed there.
void SetupPurchasedPack::OnPressPack() {
  if (!ChooseMaskStatics::canPressButtons || !packModel) return;
  ChooseMaskStatics::canPressButtons = false;
  Engine& e = engine();
  vibrateLight(e);
  const std::string& id = packModel->packPurchaseId;
  if (id != kStarterPackId && !listHas(Prefs(e.store()).getStringArray(keys::downloadedBundles), id)) {
    // Not playable yet; the lock goes back so the other buttons answer.
    ChooseMaskStatics::canPressButtons = true;
    return;
  }
  addFading(element());
  // The choice reaches the game scene through these statics, so they are set before the load is
  // asked for.
  InitialLoaderStatics::currentPack = id;
  StaticFields::currentPack = packModel;
  StaticFields::currentPackTitle = packModel->packTitle;
  e.loadSceneAsync(kGameScreen.name);
}

void SetupPurchasedPack::finishLoadingVideo(bool) {
  if (packModel) playPackVideo(engine(), packModel, false, this, videoImage(), true);
}

void SetupPurchasedPack::showSwitch(bool on) {
  if (randomImage) randomImage->setSprite(on ? randomOn : randomOff);
  if (GreyBackground) GreyBackground->setColor(on ? kRandomOnTint : kRandomOffTint);
}

void SetupPurchasedPack::SetRandomImage() {
  if (!packModel) return;
  showSwitch(listHas(Prefs(engine().store()).getStringArray(keys::randomEnabledPacks), packModel->packPurchaseId));
}

// A press is ignored while the notice holds isRandomChanging. Otherwise the pulse starts at once,
// and a list that did not change ends the press before anything is written or announced.
void SetupPurchasedPack::SwitchRandomPosition() {
  if (isRandomChanging || !packModel) return;
  Engine& e = engine();
  startSequence(pulsePlayRandom());
  Prefs prefs(e.store());
  RandomSwitch s = switchRandomPack(prefs.getStringArray(keys::randomEnabledPacks), packModel->packPurchaseId);
  if (!s.changed) return;
  prefs.setStringArray(keys::randomEnabledPacks, s.list);
  if (!prefs.save()) logLine("pack " + packModel->packPurchaseId + ": the random play choice could not be saved");
  showSwitch(s.added);
  // With only pack A in the list, switching A off brings the starter pack back: this cell goes
  // off, and the starter's cell needs its own redraw and notice. Its SetRandomImage reads the
  // store, so the new list must already be written there. When the pressed cell is the starter
  // itself, the calls below cover it.
  if (s.starterPutBack)
    if (Element* basic = e.tryFind("Basic Pack"))
      if (auto* starter = basic->getComponent<SetupPurchasedPack>(); starter && starter != this) {
        starter->SetRandomImage();
        starter->ShowRandomLabel(true);
      }
  ShowRandomLabel(s.added);
  SetRandomCount();
  if (e.tryFind("MaskChoose"))
    if (auto* chooser = e.findComponent<ChooseMask>()) chooser->SetRandomCount();
}

Element* SetupPurchasedPack::playRandomButton() const {
  auto* chooser = engine().findComponent<ChooseMask>();
  return chooser ? chooser->PlayRandomInSelect : nullptr;
}

Element* SetupPurchasedPack::playRandomCount() const {
  auto* chooser = engine().findComponent<ChooseMask>();
  return chooser ? chooser->PlayRandomCountInSelect : nullptr;
}

// pulsing_ is true only between adding and removing the fading, which tells onDisable whether a
// pulse was cut off half way.
Sequence SetupPurchasedPack::pulsePlayRandom() {
  Element* button = playRandomButton();
  if (!button) co_return;
  pulsing_ = true;
  addFading(*button);
  co_await wait(kPulseSec);
  removeFading(*button);
  button->setOpacity(1);
  pulsing_ = false;
}

void SetupPurchasedPack::ShowRandomLabel(bool isAdded) {
  if (levelsCountAddedDesc) {
    levelsCountAddedDesc->setText(isAdded ? "This pack added to random play" : "This pack removed from random play");
    if (levelsCountAddedDesc->text) levelsCountAddedDesc->text->color = Color::hex(isAdded ? "#D29504" : "#FF0000");
  }
  if (GreyBackground) GreyBackground->setColor(isAdded ? kRandomOnTint : kRandomOffTint);
  // An older notice left running would hide the panel and clear isRandomChanging in the middle of
  // the new one. The flag is set before startSequence because the notice runs up to its first wait
  // inside that call.
  stopSequence(notice_);
  isRandomChanging = true;
  notice_ = startSequence(notice());
}

// Holds the panel at full opacity for 2 s and fades it for 0.5 s, so the switch is held for about
// 2.5 s. Opacity goes back to 1 first because an earlier fade left it at 0.
Sequence SetupPurchasedPack::notice() {
  Element* panel = AddedBackground;
  if (panel) {
    panel->setOpacity(1);
    panel->setActive(true);
  }
  co_await wait(kNoticeHoldSec);
  co_await fade(1, 0, kNoticeFadeSec, [panel](float a) {
    if (panel) panel->setOpacity(a);
  });
  if (panel) panel->setActive(false);
  isRandomChanging = false;
}

void SetupPurchasedPack::onDisable() {
  // Closing the window ends the notice's fade with the window; the switch must not stay held.
  isRandomChanging = false;
  if (AddedBackground) AddedBackground->setActive(false);
  // The pulsed button belongs to the selection window, not to this cell, so its fading must be
  // taken off by hand when the pulse ends early.
  if (!pulsing_) return;
  pulsing_ = false;
  if (Element* button = playRandomButton()) {
    removeFading(*button);
    button->setOpacity(1);
  }
}

void SetupPurchasedPack::onDestroy() { forgetPackVideoCard(engine(), this); }

void SetupPurchasedPack::SetRandomCount() {
  if (Element* shown = playRandomCount()) shown->setText(ofLevelsText(classicRandomCount(Prefs(engine().store()))));
}

// The notice text is given only while its panel shows. The null test on randomOn keeps a sprite
// that did not load from matching an empty image and reading as on.
Json SetupPurchasedPack::inspect() const {
  return Json{{"packPurchaseId", packModel ? packModel->packPurchaseId : ""},
              {"randomOn", randomImage && randomImage->sprite() == randomOn && randomOn != nullptr},
              {"isRandomChanging", isRandomChanging},
              {"notice", isShown(AddedBackground) && levelsCountAddedDesc &&
                                 levelsCountAddedDesc->textString()
                             ? *levelsCountAddedDesc->textString()
                             : ""}};
}

}  // namespace qm
