// Legendary pictures live in the package; the poster stays on the record so every holder sees it.
#include "board/legendary_picture.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/texture.h"

namespace qm {

Rect legendaryCutRect(Vec2 panel, float pw, float ph) {
  if (panel.x <= 0 || pw <= 0 || ph <= 0) return {0, 0, pw, ph};
  const float a = panel.y / panel.x;
  if (a > ph / pw) return {0, 0, ph / a, ph};
  return {0, 0, pw, a * pw};
}

SpritePtr legendaryPanelSprite(Engine& engine, ImageModel& picture, Vec2 panel) {
  if (!picture.poster) picture.poster = engine.images().asset(picture.fullPathOrUrl);
  if (!picture.poster) {
    logLine("legendary: no picture \"" + picture.fullPathOrUrl + "\" in the package");
    return nullptr;
  }
  const auto& t = picture.poster;
  return Sprite::cut(t, legendaryCutRect(panel, static_cast<float>(t->width), static_cast<float>(t->height)));
}

}  // namespace qm
