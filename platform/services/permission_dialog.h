// The notification permission question as an in-game dialog (the desktop has no system prompt).
#pragma once
#include <functional>

namespace qm {

class Engine;
class Element;

// Opens "PushPermissionDialog" with "AllowButton" and "DenyButton"; the dialog closes itself and
// calls onAnswer once with the choice.
Element& openPermissionDialog(Engine& engine, std::function<void(bool accepted)> onAnswer);

}  // namespace qm
