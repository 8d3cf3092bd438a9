// ScreenBuilder: the few element shapes every game screen and window is made of.
#include "feedback/screen_builder.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <tuple>

#include "feedback/add_outline.h"
#include "feedback/audio_handler.h"
#include "feedback/spring_button.h"
#include "feedback/vibro_handler.h"
#include "feedback/window_pop_in.h"
#include "platform/engine.h"
#include "platform/texture.h"

namespace qm {

ScreenBuilder::ScreenBuilder(Engine& e, float widthPerPoint)
    : engine(e),
      halfW(screenCanvasSize(e).x / 2),
      halfH(screenCanvasSize(e).y / 2),
      labelWidthPerPoint(widthPerPoint) {}

SpritePtr ScreenBuilder::ui(const std::string& name) const { return ui::packageSprite(engine, "UI/" + name, name); }

Element& ScreenBuilder::node(Element& parent, const std::string& name, Vec2 size, Vec3 at) const {
  return ui::node(parent, name, size, at);
}

Element& ScreenBuilder::image(Element& parent, const std::string& name, const std::string& sprite, Vec2 size,
                              Vec3 at) const {
  Element& e = node(parent, name, size, at);
  e.setSprite(ui(sprite));
  e.preserveAspect = true;
  return e;
}

Element& ScreenBuilder::panel(Element& parent, const std::string& name, Vec2 size, Vec3 at, Color colour,
                              float radius) const {
  return ui::panel(parent, name, size, at, colour, radius);
}

Element& ScreenBuilder::label(Element& parent, const std::string& name, const std::string& text, float fontSize,
                              Vec3 at, Color colour, bool outlined, bool bold) const {
  float width = labelWidthPerPoint > 0 ? fontSize * labelWidthPerPoint : 2 * halfW - 2 * look::kSideMargin;
  // A label on a card or button keeps inside it, whatever its font size asks.
  if (parent.drawBackground || parent.sprite()) width = std::min(width, parent.size().x - 2 * look::kCardPadding);
  // The outline is written into the text as well, so copies of an inactive template (which never start) keep it.
  Element& e = ui::text(parent, name, text, fontSize, {width, fontSize * 1.4f}, at, colour, bold,
                        outlined ? 0.8f * fontSize * 0.1f : 0);
  if (outlined) e.addComponent<AddOutline>().lineWidth = 0.8f;
  return e;
}

Element& ScreenBuilder::leftLabel(Element& parent, const std::string& name, const std::string& text, float fontSize,
                                  Vec2 box, Vec3 at, Color colour, bool outlined) const {
  Element& e = label(parent, name, text, fontSize, at, colour, outlined);
  e.setSize(box);
  e.text->align = TextAlign::Left;
  return e;
}

Element& ScreenBuilder::button(Element& parent, const std::string& name, const std::string& sprite, Vec2 size, Vec3 at,
                               std::function<void()> onClick, const std::string& caption) const {
  Element& holder = node(parent, name + "Holder", size, at);
  Element& b = image(holder, name, sprite, size);
  b.preserveAspect = false;
  b.raycastTarget = true;
  b.onClick = std::move(onClick);
  b.addComponent<SpringButton>();
  if (!caption.empty()) {
    Element& text = label(b, name + "Label", caption, 48, {}, look::kWhite, false);
    text.setSize({size.x - 24, size.y});
  }
  return b;
}

Element& ScreenBuilder::closeButton(Element& parent, const std::string& name, Vec3 at,
                                    std::function<void()> onClick) const {
  Element& face =
      ui::buttonFace(parent, name, "", {look::kCloseSize, look::kCloseSize}, at, ButtonStyle::Secondary);
  face.raycastTarget = true;
  face.onClick = std::move(onClick);
  face.addComponent<SpringButton>();
  image(face, name + "Icon", "cross", {look::kCloseSize * 0.5f, look::kCloseSize * 0.5f});
  return face;
}

Element& ScreenBuilder::cardWindow(Element& parent, const std::string& name, float cardHeight) const {
  Element& window = node(parent, name, full());
  ui::dim(window, name + "Dim", full());  // the board under the window takes no touches
  Element& card = ui::card(window, name + "Card", {2 * halfW * look::kCardWidthShare, cardHeight});
  window.addComponent<WindowPopIn>(&card);
  window.setActive(false);
  return card;
}

namespace {

TexturePtr makeRoundedPicture(int w, int h, float r, float band, const char* name);

// Every screen build makes the same few card-sized shapes again (the menu's window alone is 2.5 MB
// to fill): they are made once and shared, never written after, the oldest let go past this much.
constexpr size_t kKeptShapeBytes = 32u << 20;

TexturePtr keptRoundedPicture(int w, int h, float r, float band, const char* name) {
  using Key = std::tuple<int, int, float, float>;
  static std::mutex m;
  // Never destroyed: the pixel memory it holds may be gone first at exit.
  static auto& kept = *new std::list<std::pair<Key, TexturePtr>>;  // the last made or taken first
  static size_t bytes = 0;
  const Key key{w, h, r, band};
  std::lock_guard<std::mutex> l(m);
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->first == key) {
      kept.splice(kept.begin(), kept, it);
      return it->second;
    }
  TexturePtr t = makeRoundedPicture(w, h, r, band, name);
  bytes += t->bytes();
  kept.emplace_front(key, t);
  while (bytes > kKeptShapeBytes && kept.size() > 1) {
    bytes -= kept.back().second->bytes();
    kept.pop_back();
  }
  return t;
}

// A white rounded rectangle of this size in canvas units, drawn at half its pixel size; with a
// stroke, only a band that wide along its edge.
SpritePtr roundedPicture(const Engine& engine, Vec2 size, float radius, float stroke, const char* name) {
  const float k = engine.canvasScale() * 0.5f;
  const int w = std::max(2, static_cast<int>(std::lround(size.x * k)));
  const int h = std::max(2, static_cast<int>(std::lround(size.y * k)));
  const float r = std::min({radius * k, w / 2.f, h / 2.f});
  return Sprite::whole(keptRoundedPicture(w, h, r, stroke * k, name), name);
}

TexturePtr makeRoundedPicture(int w, int h, float r, float band, const char* name) {
  auto t = std::make_shared<Texture>();
  t->width = w;
  t->height = h;
  t->name = name;
  t->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  auto alpha = [&](int x, int y) {
    // Distance outside the rounded rectangle, with one pixel of soft edge.
    float px = std::max(std::fabs(x + 0.5f - w / 2.f) - (w / 2.f - r), 0.f);
    float py = std::max(std::fabs(y + 0.5f - h / 2.f) - (h / 2.f - r), 0.f);
    float d = std::sqrt(px * px + py * py) - r;
    float a = std::clamp(0.5f - d, 0.f, 1.f);
    if (band > 0) a *= std::clamp(0.5f + d + band, 0.f, 1.f);
    t->rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
  };
  if (band > 0) {
    // A frame is empty inside: every pixel is computed.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) alpha(x, y);
    return t;
  }
  // Outside the corner squares a pixel lies at least half a pixel inside an edge: fully covered.
  // Building a screen makes several card-sized shapes, so only the corners are computed.
  const int c = std::min({static_cast<int>(std::ceil(r)) + 1, (w + 1) / 2, (h + 1) / 2});
  for (int y = 0; y < c; ++y)
    for (int x = 0; x < c; ++x) {
      alpha(x, y);
      alpha(w - 1 - x, y);
      alpha(x, h - 1 - y);
      alpha(w - 1 - x, h - 1 - y);
    }
  return t;
}

}  // namespace

SpritePtr ScreenBuilder::roundedShape(Vec2 size, float radius) const {
  return roundedPicture(engine, size, radius, 0, "RoundedShape");
}

SpritePtr ScreenBuilder::roundedFrame(Vec2 size, float radius, float stroke) const {
  return roundedPicture(engine, size, radius, stroke, "RoundedFrame");
}

std::unique_ptr<Element> screenContent(Engine& engine, const std::string& name) {
  auto content = std::make_unique<Element>(name, &engine);
  content->addChild("VibroHandler").addComponent<VibroHandler>();
  content->addChild("AudioHandler").addComponent<AudioHandler>();
  return content;
}

}  // namespace qm
