// A legendary picture as its unlock windows show it: read from the package, cut to the panel's
// proportions from its lower left corner.
#pragma once
#include "platform/math.h"
#include "platform/texture_fwd.h"
#include "state/records.h"

namespace qm {

class Engine;

// The picture rectangle with the panel's proportions: full height when the panel is relatively
// taller than the picture, full width otherwise.
Rect legendaryCutRect(Vec2 panel, float pictureW, float pictureH);
// Decodes the picture into its poster (once) and returns the cut; null when the file is missing.
SpritePtr legendaryPanelSprite(Engine& engine, ImageModel& picture, Vec2 panel);

}  // namespace qm
