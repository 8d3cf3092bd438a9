// The coin pill of the menu's top bar: as wide as its count needs, its right end at the margin.
#pragma once
#include <string>

#include "platform/component.h"

namespace qm {

class CoinsPill : public Component {
 public:
  static constexpr float kMinWidth = 200, kMaxWidth = 280, kIcon = 76, kPad = 24;
  // About a digit's advance at the count's size; the text still fits its box if a count runs wider.
  static constexpr float kCharWidth = 34;
  const char* className() const override { return "CoinsPill"; }
  void awake() override;
  void update() override;
  // The pill's width for a count of this many characters.
  static float widthFor(size_t chars);

 private:
  void fit();
  float rightEdge_ = 0;
  std::string shown_;
  bool first_ = true;
};

}  // namespace qm
