// Static export: the content API as plain files plus an nginx configuration that serves them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/content_server/content_tree.h"
#include "tools/content_server/url_layout.h"

namespace qm {

struct ExportSummary {
  std::size_t lists = 0;  // list answers written (adventure, pro, lootbox, seasons)
  std::size_t files = 0;  // files placed under the padded prefix folders
  std::size_t copied = 0; // of those, copied because a hard link was not possible
};

// Writes the answers of `layout`'s base under outDir (the daily answer of dayNumber) and
// outDir/nginx.conf. Files are hard-linked from the tree where possible, else copied; answers are
// written through a temporary file and a rename so a link never carries a write back into the tree.
// False and a reason in *error when outDir lies in the tree or cannot be written.
bool exportStatic(const ContentTree& tree, const UrlLayout& layout, const std::string& outDir, std::int64_t dayNumber,
                  std::string* error, ExportSummary* summary = nullptr);

// The nginx configuration for an export at the absolute folder outDir.
std::string nginxConfig(const ContentTree& tree, const UrlLayout& layout, const std::string& outDir);

}  // namespace qm
