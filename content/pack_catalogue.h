// The pack catalogue from the content server at start-up, its posters, and the downloaded packs'
// pictures in the pictures of classic play.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "content/pack_list.h"
#include "platform/sequence.h"
#include "platform/texture_fwd.h"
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

// GET "files/packs.json" into InitialLoader.packsArray; offline, or on a failed or unreadable answer,
// it stays as it was. Then the downloaded packs' pictures return (from the kept copy of the last list
// when there is no new one) and owned packs whose download a kill cut short start again.
Sequence fetchPackCatalogue(Engine& engine);

// Fetches the posters of the listed packs that are not on the disk yet, one at a time; a poster that
// is no whole JPEG is not kept (logged).
Sequence fetchPackPosters(Engine& engine, PackList packs);
// The pack's poster (the big one when big) once its file is on the disk, kept in the record; null
// before, when the placeholder shows.
TexturePtr packPoster(Engine& engine, Pack& pack, bool big);

// Starts a downloader for each listed pack that is in "purchasedBundles" but not in
// "downloadedBundles" and has none running.
void resumeOwnedPacks(Engine& engine, const PackList& packs);


}  // namespace qm
