// CoinsPill: the pill follows its count.
#include "menu/coins_pill.h"

#include <algorithm>

#include "platform/element.h"
#include "platform/text_input.h"

namespace qm {

float CoinsPill::widthFor(size_t chars) {
  // Three characters give 48 + 76 + 12 + 102 = 238; one gives 170, raised to 200, and five give
  // 306, cut to 280.
  return std::clamp(2 * kPad + kIcon + 12 + static_cast<float>(chars) * kCharWidth, kMinWidth, kMaxWidth);
}

void CoinsPill::awake() {
  // Must be taken before the first fit() changes the width, as every later width is laid out
  // leftwards from this edge.
  rightEdge_ = element().localPosition().x + element().size().x / 2;
  fit();
}

void CoinsPill::update() { fit(); }

void CoinsPill::fit() {
  Element* count = element().findInChildren("CoinsCountText");
  Element* icon = element().findInChildren("CoinsIcon");
  const std::string text = count && count->text ? count->text->text : "";
  // Runs on each update, so an unchanged text stops here; first_ lets an empty count through once,
  // since shown_ starts empty too.
  if (!first_ && text == shown_) return;
  first_ = false;
  shown_ = text;
  const float w = widthFor(utf8Length(text));
  Element& pill = element();
  Vec3 p = pill.localPosition();
  pill.setSize({w, pill.size().y});
  pill.setLocalPosition({rightEdge_ - w / 2, p.y, p.z});
  // Measured from the pill's centre: at width 238 the icon sits at -57 and the text box runs from
  // -7 to 95.
  const float iconX = -w / 2 + kPad + kIcon / 2;
  if (icon) icon->setLocalPosition({iconX, 0, 0});
  if (count) {
    const float left = iconX + kIcon / 2 + 12, right = w / 2 - kPad;
    count->setSize({right - left, count->size().y});
    count->setLocalPosition({(left + right) / 2, 0, 0});
  }
}

}  // namespace qm
