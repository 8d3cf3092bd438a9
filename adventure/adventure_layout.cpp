// Element builders in the house style for the adventure screens.
#include "adventure/adventure_layout.h"

#include "feedback/add_outline.h"
#include "feedback/spring_button.h"
#include "platform/engine.h"
#include "platform/fade.h"
#include "platform/texture.h"

namespace qm::adventure_ui {

namespace {

// Windows fade in over 0.3 s and pop from 0.9 to full size, each time they are shown.
class WindowPopIn : public Component {
 public:
  // The card is a child of the window this component sits on. With a null card only the window's
  // fade runs.
  explicit WindowPopIn(Element* card) : card_(card) {}
  const char* className() const override { return "WindowPopIn"; }
  void onEnable() override {
    // A window hidden and shown again during its pop would otherwise have two sequences writing
    // the same opacity and scale. The starting values are set here, ahead of the sequence, so the
    // window does not show at full strength first.
    stopAllSequences();
    element().setOpacity(0);
    if (card_) card_->setLocalScale(0.9f);
    startSequence(popIn());
  }

 private:
  Sequence popIn() {
    // Both pointers are copied into locals so the callback captures them by value and does not
    // reach through the component.
    Element* window = &element();
    Element* card = card_;
    co_await fade(0, 1, 0.3f, [window, card](float t) {
      window->setOpacity(t);
      if (card) card->setLocalScale(0.9f + 0.1f * t);
    }, true);  // a window over a paused board still opens
  }
  Element* card_;
};

}  // namespace

Layout::Layout(Engine& e) : engine(e) {
  // Pixels divided by the canvas scale give canvas units: a screen 1080 px wide at scale 1.5 has
  // halfW 360. Positions are measured from the centre, so the screen's edges lie at plus and minus
  // halfW and halfH.
  float s = e.canvasScale();
  halfW = e.screenWidth() / s / 2;
  halfH = e.screenHeight() / s / 2;
}

SpritePtr Layout::ui(const std::string& name) const {
  TexturePtr t = engine.images().asset("UI/" + name);
  // A missing picture gives a null sprite, which image() passes on; the element is still built,
  // with its size and place.
  return t ? Sprite::whole(t, name) : nullptr;
}

Element& Layout::node(Element& parent, const std::string& name, Vec2 size, Vec3 at) const {
  Element& e = parent.addChild(name);
  e.setSize(size);
  e.setLocalPosition(at);
  return e;
}

Element& Layout::image(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at) const {
  Element& e = node(parent, name, size, at);
  e.setSprite(ui(sprite));
  e.preserveAspect = true;
  return e;
}

Element& Layout::panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour, float radius) const {
  Element& e = node(parent, name, size, at);
  e.drawBackground = true;
  e.setColor(colour);
  e.cornerRadius = radius;
  return e;
}

Element& Layout::label(Element& parent, const std::string& name, const std::string& text, float fontSize, Vec3 at,
                       Color colour, bool outlined, bool bold) const {
  // The default box grows with the font: size 36 gives 504 by 50.4. Callers with longer or
  // multi-line text call setSize afterwards.
  Element& e = node(parent, name, {fontSize * 14, fontSize * 1.4f}, at);
  TextInfo info;
  info.text = text;
  info.fontSize = fontSize;
  info.color = colour;
  info.bold = bold;
  // The width comes to 0.08 of the font size, so 72 gives 5.76. Its 0.8 is the same number as
  // AddOutline's lineWidth below, so change the two together.
  if (outlined) {
    // Written into the text as well as kept on the label, so copies of a template carry it too.
    info.outline = 0.8f * fontSize * 0.1f;
    info.outlineColor = {0, 0, 0, 1};
  }
  e.text = info;
  if (outlined) e.addComponent<AddOutline>().lineWidth = 0.8f;
  return e;
}

Element& Layout::button(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at,
                        std::function<void()> onClick, const std::string& caption) const {
  // The holder carries the position and the button sits at the holder's own origin. The button is
  // what gets returned, so code that places it later has to move its parent(), as the pro-unlocked
  // window does for its column.
  Element& holder = node(parent, name + "Holder", size, at);
  Element& b = image(holder, name, sprite, size);
  // image() has just turned this on; a button's picture must instead stretch to the whole size
  // asked for, such as 560 by 150.
  b.preserveAspect = false;
  b.raycastTarget = true;
  b.onClick = std::move(onClick);
  b.addComponent<SpringButton>();
  if (!caption.empty()) {
    Element& text = label(b, name + "Label", caption, 48, {}, kWhite, false);
    // Replaces label()'s default box, 672 wide at font size 48, with the button's own size less 12
    // on either side.
    text.setSize({size.x - 24, size.y});
  }
  return b;
}

Element& Layout::cardWindow(Element& parent, const std::string& name, float cardHeight) const {
  // The card is returned for filling, but the window is its parent: showing or hiding has to go
  // through parent(), or the dimming and the shadow are left behind.
  Element& window = node(parent, name, full());
  Element& dim = panel(window, name + "Dim", full(), {}, {0, 0, 0, 0.5f}, 0);
  dim.raycastTarget = true;  // the board under the window takes no touches
  // addWindows works out the same 90 % of the screen's width to place things on the card, so the
  // two must agree.
  const float w = 2 * halfW * 0.9f;
  // Added before the card so that it lies behind it, 14 units lower.
  panel(window, name + "Shadow", {w, cardHeight}, {0, -14, 0}, {0, 0, 0, 0.25f}, 48);
  Element& card = panel(window, name + "Card", {w, cardHeight}, {}, kCard, 48);
  window.addComponent<WindowPopIn>(&card);
  window.setActive(false);
  return card;
}

}  // namespace qm::adventure_ui
