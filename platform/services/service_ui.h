// Small element builders for the services' own screens (advert card, permission dialog), in the
// game's look: cards, labels and buttons on a full-screen layer above every scene.
#pragma once
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/element.h"
#include "platform/ui_kit.h"

namespace qm {

// Keeps its element over the whole screen (centre and size follow the screen and the camera), and
// swallows pointer input so nothing underneath reacts while it is shown.
class FullScreenLayer : public Component {
 public:
  const char* className() const override { return "FullScreenLayer"; }
  void awake() override { fit(); }
  void update() override { fit(); }
  void fit();
};

// A new layer under the persistent root, drawn and hit-tested above the scene.
Element& addFullScreenLayer(Engine& engine, const std::string& name, Color background);
// A portrait box of kContentWidth × kContentHeight canvas units at the layer's centre, scaled down
// to fit screens that are smaller or wider, so one layout serves every window shape.
inline constexpr float kContentWidth = 1080, kContentHeight = 1920;
Element& addContentBox(Element& layer);
Element& addPanel(Element& parent, const std::string& name, Vec3 localPos, Vec2 size, Color color, float radius);
Element& addLabel(Element& parent, const std::string& name, const std::string& text, Vec3 localPos, Vec2 size,
                  float fontSize, Color color, bool bold = true);
Element& addButton(Element& parent, const std::string& name, const std::string& text, Vec3 localPos, Vec2 size,
                   Color background, Color ink, std::function<void()> onClick);

}  // namespace qm
