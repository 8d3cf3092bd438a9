// The season completed window's layout, added to the level screen; SeasonCompleteHandler runs it.
#pragma once

namespace qm {

class Element;

// Built off-screen below the canvas and inactive; FinishSeason slides it in.
Element& buildSeasonCompleteWindow(Element& canvas);

}  // namespace qm
