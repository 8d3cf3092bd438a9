// The seasons screens: "SeasonsScreen" (the three season cards) and "AdventureScreen" (one season's
// nine levels), their layouts, and their registration.
#pragma once

namespace qm {

class Engine;
class Element;

void buildSeasonsScreen(Element& root);
void buildAdventureScreen(Element& root);
void registerSeasonScenes(Engine& engine);

}  // namespace qm
