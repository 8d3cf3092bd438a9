// The daily window's layout: the poster band, the loading line and bar, and its buttons; the pack
// chooser's window offers play, the classic screen's offers the daily pack again or random play.
#pragma once

namespace qm {

class Element;
struct ScreenBuilder;

// "DailyWindow" under parent, hidden, with its DailyWindowHandler.
Element& buildDailyWindow(const ScreenBuilder& b, Element& parent, bool isFromGame);

}  // namespace qm
