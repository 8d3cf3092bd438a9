// The seasons screens: "SeasonsScreen" (the three season cards) and "AdventureScreen" (one season's
// nine levels), their layouts.
#pragma once

namespace qm {

class Element;

void buildSeasonsScreen(Element& root);
void buildAdventureScreen(Element& root);

}  // namespace qm
