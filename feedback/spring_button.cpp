// SpringButton: the parent is scaled so a button's label and icon shrink with it.
#include "feedback/spring_button.h"

#include "platform/element.h"

namespace qm {

namespace {
Element& springTarget(Element& e) { return e.parent() ? *e.parent() : e; }
}  // namespace

void SpringButton::onPointerDown(const PointerEvent&) { springTarget(element()).setLocalScale(Vec3{0.9f, 0.9f, 0.9f}); }
void SpringButton::onPointerUp(const PointerEvent&) { springTarget(element()).setLocalScale(Vec3{1, 1, 1}); }

}  // namespace qm
