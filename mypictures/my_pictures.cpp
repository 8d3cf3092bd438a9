// "My pictures": names, the pack record and its place in the global lists, removal.
#include "mypictures/my_pictures.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/picture_check.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"
#include "state/store_keys.h"
#include "state/string_lists.h"

namespace qm {

namespace {

// Keeps the player's own pictures as a stored list of level file names, and rebuilds the pack
// record and picture models in the global lists from it. The thumbnail, title and catalogue entry
// are all derived from the level name, so that name is the picture's identity throughout. Adding
// or removing changes the stored list only; publishMyPictures has to run afterwards for the global
// lists to follow, and it first reconciles the stored names with the folder.
constexpr size_t kMaxStemBytes = 60;
constexpr int kMaxNumberedTries = 999;
constexpr size_t kEntryPrefix = 34;

// The size test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the ending.
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// At most n bytes, never ending inside a UTF-8 sequence.
std::string cutUtf8(const std::string& s, size_t n) {
  if (s.size() <= n) return s;
  // s[end] is the first byte dropped; while it is a continuation byte the cut moves back. With n =
  // 60 and a two-byte character at bytes 59 and 60, the cut lands at 59 and the whole character
  // goes.
  size_t end = n;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

// The keys kept for one picture: its favourite mark and its best score in any pack. A plain
// substring test would also take "MyBeach.mypicture.jpg"'s keys with "Beach.mypicture.jpg".
bool namesPicture(const std::string& key, const std::string& levelName) {
  if (key == keys::isFavorite(levelName)) return true;
  const std::string scorePrefix = keys::highscore(levelName, "");
  // A key with a level ending after the prefix belongs to another picture, so it is kept.
  return key.compare(0, scorePrefix.size(), scorePrefix) == 0 &&
         key.find(kLevelEnding, scorePrefix.size()) == std::string::npos;
}

}  // namespace

// Gives an empty string for a name without the level ending.
std::string myPictureThumbFor(const std::string& levelName) {
  if (!endsWith(levelName, kLevelEnding)) return {};
  return levelName.substr(0, levelName.size() - std::string(kLevelEnding).size()) + kThumbEnding;
}

bool isMyPicture(const std::string& name) { return endsWith(name, kLevelEnding); }

std::string myPictureTitle(const std::string& levelName) {
  if (!endsWith(levelName, kLevelEnding)) return levelName;
  return levelName.substr(0, levelName.size() - std::string(kLevelEnding).size());
}

MyPictureNames myPictureNames(const std::string& sourceName, const std::function<bool(const std::string&)>& taken) {
  MyPictureNames out;
  std::string stem = sourceName;
  // A dot in first place is not taken for an extension, so ".jpg" keeps its text and ends up as
  // "jpg" once leading dots are stripped.
  if (auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
  bool controls = false;
  std::string clean;
  for (unsigned char c : stem) {
    if (c < 0x20 || c == 0x7f) {
      controls = true;
      clean += '_';
    } else if (c == '/' || c == '\\') {
      clean += '_';
    } else {
      clean += static_cast<char>(c);
    }
  }
  // ".." anywhere is refused by the folder, a leading dot would hide the file.
  for (size_t at; (at = clean.find("..")) != std::string::npos;) clean.replace(at, 2, "_");
  while (!clean.empty() && (clean.front() == '.' || clean.front() == ' ')) clean.erase(clean.begin());
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  // The cut comes before numbering, so a suffix such as " (2)" is never cut off, though the final
  // name can exceed 60 bytes.
  clean = cutUtf8(clean, kMaxStemBytes);
  if (clean.empty()) clean = "picture";

  std::string chosen = clean;
  // Level and thumbnail must both be free, so the pair shares one number. If "Beach" is taken,
  // "Beach (2)" is tried next, and " (999)" is the last; after that both names stay empty and only
  // the note is set.
  for (int n = 2; taken(chosen + kLevelEnding) || taken(chosen + kThumbEnding); ++n) {
    if (n > kMaxNumberedTries) {
      out.note = "no free name left for \"" + clean + "\" in My pictures";
      return out;
    }
    chosen = clean + " (" + std::to_string(n) + ")";
  }
  out.level = chosen + kLevelEnding;
  out.thumb = chosen + kThumbEnding;
  // Only the first matching reason is reported. The last case compares with the stem, so losing
  // the extension alone does not count as a rename.
  if (controls)
    out.note = "renamed to \"" + chosen + "\" (its name held control characters)";
  else if (chosen != clean)
    out.note = "renamed to \"" + chosen + "\" (a picture of that name is in My pictures already)";
  else if (chosen != stem)
    out.note = "renamed to \"" + chosen + "\"";
  return out;
}

std::string myPictureEntry(const std::string& levelName) {
  std::string entry = std::string(kMyPicturesAuthorId) + "|mypictures:";
  // "own|mypictures:" is 15 characters, so 19 slashes pad it to 34 and the file name starts at
  // index 34.
  entry.resize(kEntryPrefix, '/');
  return entry + levelName;
}

LevelShape levelShapeOf(const AssetFolder& assets) {
  LevelShape shape;
  for (const auto& path : assets.listJpg("Season1")) {
    auto bytes = assets.read(path);
    PictureSize size;
    // An unreadable or invalid picture is passed over for the next one; if none is usable, the
    // default size of LevelShape stays.
    if (bytes && jpegProblem(bytes->data(), bytes->size(), &size).empty() && size.width > 0 && size.height > 0) {
      shape.width = size.width;
      shape.height = size.height;
      break;
    }
  }
  // The packaged thumbnails are an eighth of the picture, and never under 96 pixels wide.
  shape.thumbWidth = std::min(shape.width, std::max(96, shape.width / 8));
  return shape;
}

// Stored order is kept, while duplicates, unsafe names and names without a file drop out. Adopted
// files go after the listed ones.
std::vector<std::string> myPictureNamesOnDisk(Prefs& prefs, const AppDataFolder& folder, bool adoptUnlisted) {
  std::vector<std::string> stored = prefs.getStringArray(keys::myPictures);
  std::vector<std::string> names;
  for (const auto& n : stored)
    if (endsWith(n, kLevelEnding) && isSafeFileName(n, false) && folder.exists(n) && !listHas(names, n))
      names.push_back(n);
  if (adoptUnlisted)
    for (const auto& n : folder.list(std::string("*") + kLevelEnding))
      if (!listHas(names, n)) names.push_back(n);
  // Saving only on a difference keeps repeated publishing from writing the store each time.
  if (names != stored) {
    prefs.setStringArray(keys::myPictures, names);
    prefs.save();
  }
  return names;
}

namespace {
uint64_t changes = 0;  // main thread only, as the lists it stands for
}  // namespace

uint64_t myPicturesChanges() { return changes; }

int publishMyPictures(Prefs& prefs, const AppDataFolder& folder, ImageCache* images, bool adoptUnlisted) {
  std::vector<std::string> names = myPictureNamesOnDisk(prefs, folder, adoptUnlisted);
  // Counted before the early return below, so taking out the last picture is noticed too.
  ++changes;
  // The old pack is taken out of both lists first, so publishing again replaces it instead of
  // doubling it.
  ImageList& all = GameAssetLoaderStatics::imagesArray;
  all.erase(std::remove_if(all.begin(), all.end(), [](const ImageModelPtr& m) { return m && m->packTitle == kMyPicturesPackId; }),
            all.end());
  auto& packs = InitialLoaderStatics::packsArray;
  if (packs)
    packs->erase(std::remove_if(packs->begin(), packs->end(),
                                [](const PackPtr& p) { return p && p->packPurchaseId == kMyPicturesPackId; }),
                 packs->end());
  // The pack is already out of both lists here; its id in "downloadedBundles" is left as it was.
  if (names.empty()) return 0;

  ImageList mine;
  auto pack = std::make_shared<Pack>(kMyPicturesPackId, kMyPicturesTitle, "");
  pack->packDescription = "Your own photos";
  pack->isFree = true;
  for (const auto& n : names) {
    const std::string entry = myPictureEntry(n);
    pack->imagesIds.push_back(entry);
    // The whole entry as the address, as a downloaded pack's pictures carry it.
    mine.push_back(std::make_shared<ImageModel>(n, entry, 1, 1, kMyPicturesAuthorId, kMyPicturesPackId, false, ""));
  }
  if (images) pack->poster = images->appData(myPictureThumbFor(names.front()));
  // Inserting the whole range at the front keeps the newest picture first.
  all.insert(all.begin(), mine.begin(), mine.end());
  if (!packs) packs = PackList{};
  packs->push_back(pack);

  std::vector<std::string> downloaded = prefs.getStringArray(keys::downloadedBundles);
  if (!listHas(downloaded, kMyPicturesPackId)) {
    downloaded.insert(downloaded.begin(), kMyPicturesPackId);
    prefs.setStringArray(keys::downloadedBundles, downloaded);
    prefs.save();
  }
  return static_cast<int>(names.size());
}

void addMyPicture(Prefs& prefs, const std::string& levelName) {
  std::vector<std::string> names = prefs.getStringArray(keys::myPictures);
  // Judged before the new name goes in. Once all pictures have been removed, the next one counts
  // as first again and puts the pack back among the enabled ones.
  const bool first = names.empty();
  names = prependOnce(std::move(names), levelName);
  prefs.setStringArray(keys::myPictures, names);
  if (first) {
    std::vector<std::string> enabled = prefs.getStringArray(keys::randomEnabledPacks);
    enabled = prependOnce(std::move(enabled), kMyPicturesPackId);
    prefs.setStringArray(keys::randomEnabledPacks, enabled);
  }
}

bool removeMyPicture(Prefs& prefs, AppDataFolder& folder, const std::string& levelName) {
  std::vector<std::string> names = prefs.getStringArray(keys::myPictures);
  // A listed picture whose file is gone can still be removed, and so can a file the list lacks.
  const bool listed = listHas(names, levelName);
  if (!endsWith(levelName, kLevelEnding) || !isSafeFileName(levelName, false) || (!listed && !folder.exists(levelName)))
    return false;
  // The level goes first: a thumbnail without its level is never taken for a picture.
  folder.remove(levelName);
  folder.remove(myPictureThumbFor(levelName));
  removeAll(names, levelName);
  prefs.setStringArray(keys::myPictures, names);

  Store& store = prefs.store();
  // The favourite mark must be read before the loop below deletes its key, or the count would
  // never drop.
  if (prefs.getInt(keys::isFavorite(levelName), 0) == 1) {
    StaticFields::favoritesCount = std::max(0, prefs.getInt(keys::favoritesCount, 0) - 1);
    prefs.setInt(keys::favoritesCount, StaticFields::favoritesCount);
  }
  for (const auto& entry : store.dump())
    if (namesPicture(entry.key, levelName)) store.deleteKey(entry.key);
  // One save covers the list, the count and the deleted keys.
  prefs.save();
  logLine("My pictures: removed \"" + myPictureTitle(levelName) + "\"");
  return true;
}

}  // namespace qm
