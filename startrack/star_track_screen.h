// The star track "StarTrackScreen": its layout.
#pragma once

namespace qm {

class Element;

void buildStarTrackScreen(Element& root);

}  // namespace qm
