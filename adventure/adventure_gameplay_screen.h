// The adventure screen "AdventureGameplayScreen" and the level map "AdventureLevelsScreen": their layouts.
#pragma once

namespace qm {

class Element;

void buildAdventureGameplayScreen(Element& root);
void buildAdventureLevelsScreen(Element& root);

}  // namespace qm
