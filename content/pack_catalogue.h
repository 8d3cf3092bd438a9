// The pack catalogue from the content server, read entry by entry, and the downloaded packs' pictures
// in the pictures of classic play.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/sequence.h"
#include "platform/texture_fwd.h"
#include "state/global_state.h"

namespace qm {

class Engine;

inline constexpr size_t kMaxPacks = 200;
inline constexpr size_t kMaxPackPictures = 500;
inline constexpr size_t kMaxPackTextLength = 4000;
// A picture entry: author id (3 characters), one separator, the URL from character 4; the file's
// name is the entry from character 34 (the URL without its 30-character prefix).
inline constexpr size_t kPackPictureUrlStart = 4;
inline constexpr size_t kPackPictureNameStart = 34;
inline constexpr size_t kMaxPackPictureName = 128;
inline constexpr size_t kMaxPackPictureEntry = 1024;

struct PackPicture {
  std::string authorId;
  std::string name;  // local file name
  std::string url;
  // Raw ASTC carries no header: its size comes from its name. 0 for a JPEG, which says its own.
  int width = 0, height = 0;
  bool isAstc() const { return width > 0; }
};

// Empty, with the reason in *why, for an entry that cannot be a picture of this game: too short or
// long, a name that is not a plain URL-safe file name, an address that is not http(s), or an ASTC
// name that does not say its size.
std::optional<PackPicture> splitPackPicture(const std::string& entry, std::string* why = nullptr);

// The list answer (a bare JSON array of packs). A pack that is not one (not an object, fields of the
// wrong kind, a bad or repeated id, over-long texts) is refused, and so is a picture entry that is no
// picture; each refusal is one log line, and a list longer than kMaxPacks is read to that length.
// Nullopt when the answer as a whole is no list (logged).
std::optional<PackList> readPackList(const std::string& answer);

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

// Moves (or puts) the id to the front of a stored string array; false when it was first already.
bool putIdFirst(std::vector<std::string>& ids, const std::string& id);

}  // namespace qm
