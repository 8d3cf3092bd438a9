// AddOutline: opaque black at the given width, set once when the label starts.
#include "feedback/add_outline.h"

#include "platform/element.h"

namespace qm {

void AddOutline::start() {
  Element& e = element();
  if (!e.text) e.text.emplace();
  e.text->outlineColor = Color{0, 0, 0, 1};
  e.text->outline = lineWidth * e.text->fontSize * 0.1f;
  e.touchContent();
}

}  // namespace qm
