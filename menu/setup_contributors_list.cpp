// SetupContributorsList: rows top down, then the logo; what the last showing added goes first.
#include "menu/setup_contributors_list.h"

#include "adventure/scroll_view.h"
#include "menu/setup_contributor.h"
#include "platform/element.h"
#include "platform/log.h"
#include "state/global_state.h"

namespace qm {

void SetupContributorsList::onEnable() { RenderContributors(); }

void SetupContributorsList::RenderContributors() {
  // The old rows go even when the check below then returns, so no stale pointers remain in added_.
  for (Element* e : added_) e->destroy();
  added_.clear();
  if (!content || !contributorPrefab) return;
  float y = -kRowHeight / 2;
  if (const auto& authors = InitialLoaderStatics::authorsInfoArray) {
    if (authors->size() > kMaxRows) logLine("about: " + std::to_string(authors->size()) + " authors, the first " +
                                            std::to_string(kMaxRows) + " shown");
    for (size_t i = 0; i < authors->size() && i < kMaxRows; ++i) {
      const AuthorInfoPtr& author = (*authors)[i];
      // A null author takes no space, as y is left alone, but it still counts towards kMaxRows.
      if (!author) continue;
      Element& row = content->adopt(contributorPrefab->clone("Contributor" + std::to_string(i + 1)));
      row.setLocalPosition({0, y, 0});
      row.setActive(true);
      row.addComponent<SetupContributor>().SetupName(author->name, author->url);
      added_.push_back(&row);
      y -= kRowHeight;
    }
  }
  if (logoPrefab) {
    Element& logo = content->adopt(logoPrefab->clone("MakerLogo"));
    // y is the centre of the next row. After two rows it is -225: half a row up is their lower
    // edge, -180, and half a logo down gives -280.
    logo.setLocalPosition({0, y + kRowHeight / 2 - kLogoHeight / 2, 0});
    logo.setActive(true);
    added_.push_back(&logo);
    y -= kLogoHeight;
  }
  if (scroll) {
    // With two rows and the logo, y is -425, so the height is 425 - 45 = 380, which is 2 * 90 +
    // 200.
    scroll->contentHeight = -y - kRowHeight / 2;
    scroll->scrollTo(0);
  }
}

Json SetupContributorsList::inspect() const {
  Json names = Json::array();
  for (Element* e : added_)
    if (auto* c = e->getComponent<SetupContributor>(); c && c->name && c->name->textString())
      names.push_back(*c->name->textString());
  // "rows" counts the logo too, so it can exceed the number of names.
  return Json{{"names", names}, {"rows", added_.size()}};
}

}  // namespace qm
