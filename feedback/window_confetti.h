// Confetti pieces that fall through a window, turning, and vanish below its lower edge.
#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_kit.h"

namespace qm {

class Element;

struct Confetti {
  Element* element = nullptr;
  float anchoredPosition_x = 0, anchoredPosition_y = 0;
  float euler_x = 0, euler_y = 0, euler_z = 0;  // degrees
  float eulerSpeed = 0;                         // degrees per second
  float moveAmount_x = 0, moveAmount_y = 0;     // canvas units per second
  float minimumY = 0;
};

class Window_Confetti : public Component {
 public:
  const char* className() const override { return "Window_Confetti"; }
  Json inspect() const override;
  void awake() override;
  void update() override;
  void onDestroy() override;
  void Spawn();

  Element* pfConfetti = nullptr;  // template of one piece
  std::vector<Color> colorArray{look::kGold, look::kAccent, look::kSecondary, look::kSize,
                                look::kCompass};
  std::vector<Confetti> confettiList;
  float spawnTimer = 0;
};

}  // namespace qm
