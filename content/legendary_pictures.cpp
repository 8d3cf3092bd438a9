/*
 * Turns the package's listed jpg paths into image records, keeping the order of the listing and
 * stopping at the cap.
 */
#include "content/legendary_pictures.h"

#include "platform/files.h"
#include "platform/log.h"
#include "state/records.h"

namespace qm {

ImageList packageLegendaryPictures(const AssetFolder& assets, const std::string& authorId) {
  ImageList list;
  for (const std::string& path : assets.listJpg(kLegendaryFolder)) {
    // Tested before each picture is added, so exactly 100 pass silently; a 101st causes the log
    // line and ends the loop.
    if (list.size() == kMaxLegendaryPictures) {
      logLine("legendary: the package holds more than " + std::to_string(kMaxLegendaryPictures) +
              " legendary pictures; the rest are left out");
      break;
    }
    std::string title = path.substr(path.rfind('/') + 1);
    title.resize(title.size() - 4);  // listJpg lists only names ending in ".jpg"
    list.push_back(std::make_shared<ImageModel>(title, path, 0, 0, authorId, kLegendaryPackTitle, true, ""));
  }
  return list;
}

}  // namespace qm
