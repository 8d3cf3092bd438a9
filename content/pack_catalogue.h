// The pack catalogue from the content server at start-up, and the downloaded packs' pictures in the
// pictures of classic play.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/pack_list.h"
#include "platform/sequence.h"
#include "state/global_state.h"

namespace qm {

class Engine;

// The record a pack picture has in the pictures of classic play.
ImageModelPtr packPictureRecord(const PackPicture& picture, const std::string& entry, const std::string& packId);
// Puts the picture first in GameAssetLoader.imagesArray unless a picture of its title is there.
void putPictureFirst(const ImageModelPtr& picture);

// After a restart: the pictures of every downloaded pack that are on the disk go back into the
// pictures of classic play in the order their downloads left them (the newest pack's last picture
// foremost).
void addDownloadedPackPictures(Engine& engine, const PackList& packs);

// The last list read, kept in the app data folder.
inline constexpr const char* kKeptCatalogueName = "packCatalogue.json";

// The packs this launch knows: the server's list, and the kept copy of the last one for packs the
// server has not listed yet (offline, the downloaded packs still play). Absent when neither is there.
OptionalPackList knownPacks();

// GET "files/packs.json" into InitialLoader.packsArray; offline, or on a failed or unreadable answer,
// it stays as it was. Then the downloaded packs' pictures return (from the kept copy of the last list
// when there is no new one) and owned packs whose download a kill cut short start again. *noAnswer
// says that no answer came, so the list is worth asking for again once the device is online.
Sequence fetchPackCatalogue(Engine& engine, bool* noAnswer = nullptr);
// Asks again every intervalSec while online until an answer comes (or a catalogue is there), so a
// launch that began offline still gets its catalogue.
Sequence fetchPackCatalogueWhenOnline(Engine& engine, double intervalSec);

// Starts a downloader for each listed pack that is in "purchasedBundles" but not in
// "downloadedBundles" and has none running.
void resumeOwnedPacks(Engine& engine, const PackList& packs);


}  // namespace qm
