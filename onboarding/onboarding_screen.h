// The tutorial screen "OnboardingScreen": its layout.
#pragma once

namespace qm {

class Element;

void buildOnboardingScreen(Element& root);

}  // namespace qm
