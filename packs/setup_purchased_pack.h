// One cell of the owned packs: poster and preview video, the title that plays the pack, and the
// switch that adds it to random play or takes it out, with a short notice saying which.
#pragma once
#include "content/pack_card.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture_fwd.h"
#include "state/records.h"

namespace qm {

class Element;

class SetupPurchasedPack : public Component, public PackCard {
 public:
  static constexpr float kNoticeHoldSec = 2, kNoticeFadeSec = 0.5f, kPulseSec = 2.4f;

  const char* className() const override { return "SetupPurchasedPack"; }
  Json inspect() const override;
  void awake() override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;

  void setupImage(const PackPtr& pack);
  void OnPressPack();
  void finishLoadingVideo(bool isBigVideo) override;
  void SwitchRandomPosition();
  void SetRandomImage();
  void ShowRandomLabel(bool isAdded);
  void SetRandomCount();

  // The poster and video surface: the first child's first child.
  Element* videoImage() const;
  // The selection window's play-random button, which the menu's chooser was handed.
  Element* playRandomButton() const;
  Element* playRandomCount() const;

  PackPtr packModel;
  Element* randomImage = nullptr;
  SpritePtr randomOn, randomOff;
  Element* levelsCountAddedLabel = nullptr;
  Element* levelsCountAddedDesc = nullptr;
  Element* AddedBackground = nullptr;
  Element* GreyBackground = nullptr;  // may be absent
  bool isRandomChanging = false;

 private:
  void findParts();
  void showSwitch(bool on);
  Sequence pulsePlayRandom();
  Sequence notice();
  SequenceHandle notice_ = 0;
  bool pulsing_ = false;
};

// The tints of an owned cell in and out of random play, (red, green, blue, opacity) of 255.
inline const Color kRandomOnTint{0, 0, 0, 36.f / 255};
inline const Color kRandomOffTint{123.f / 255, 123.f / 255, 123.f / 255, 150.f / 255};

}  // namespace qm
