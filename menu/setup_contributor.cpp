/*
 * Writes an author's name into the row's label, which awake() looks up when none was set.
 */
#include "menu/setup_contributor.h"

#include "platform/element.h"

namespace qm {

void SetupContributor::awake() {
  if (!name) name = element().findInChildren("ContributorName");
}

void SetupContributor::SetupName(const std::string& username, const std::string&) {
  if (name) name->setText(username);
}

}  // namespace qm
