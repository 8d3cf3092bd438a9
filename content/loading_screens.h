// The elements of the loading screen, the cloud loading hint and the cloud loading window.
#pragma once

namespace qm {

class Element;

// Full-screen loading screen with its LoadingScreenLoader; it runs its intro once per launch and
// takes itself away when the intro is over and the shapes are in.
Element& addLoadingScreen(Element& parent);
// "CloudLoadingHint": a small pill that hides itself when the downloads end (CloudLoadingHandler).
Element& addCloudLoadingHint(Element& parent);
// "CloudLoadingWindow", inactive: a centred card over a dim (CloudLoadingWindowHandler); showing it
// starts the wait for the next level.
Element& addCloudLoadingWindow(Element& parent);

}  // namespace qm
