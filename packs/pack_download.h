// The cells' one way to the pack downloader: find the running one of a pack, start one, read its
// progress, and hook or unhook a card. The downloader itself lives in content/.
#pragma once
#include <string>

#include "state/records.h"

namespace qm {

class Engine;
class PackCard;
class PackLoader;

// The running downloader of the pack, or null.
PackLoader* findPackDownload(Engine& engine, const std::string& packId);
// Starts the pack's downloader, telling `card` when it ends; null when none could start.
PackLoader* startPackDownload(Engine& engine, const PackPtr& pack, PackCard* card);
float packDownloadProgress(const PackLoader& loader);
// Makes `card` the one the downloader tells; null unhooks. Unhooking a card that is not the
// downloader's does nothing, so a card going away never unhooks a newer one.
void hookPackDownload(PackLoader& loader, PackCard* card);
void unhookPackDownload(PackLoader& loader, PackCard* card);

}  // namespace qm
