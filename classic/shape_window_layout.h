// The shape change window's layout, shared by the zen panel and the classic screen: the preview with
// its factor, the grid of offered shapes and Select.
#pragma once
#include <functional>
#include <string>

namespace qm {

class ChangeShapeWindowHandler;
class Element;
struct ScreenBuilder;

// A hidden card window called `name` under parent, run by the returned handler. `onClose` is the
// cross's action; by default the handler's CloseWindow.
ChangeShapeWindowHandler& addShapeWindow(const ScreenBuilder& b, Element& parent, const std::string& name,
                                         std::function<void()> onClose = {});

}  // namespace qm
