// "My pictures": the pack of the player's own photos. It is a pack like a downloaded one (a record
// in the catalogue list, its id in "downloadedBundles", its pictures among the pictures of classic
// play), except that its pictures are made on this device and nothing of it goes to the content
// server: its entries carry an address no request is ever made for.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/images.h"
#include "platform/picture_import.h"
#include "state/records.h"

namespace qm {

class Prefs;

inline constexpr const char* kMyPicturesPackId = "mypictures";
inline constexpr const char* kMyPicturesTitle = "My pictures";
inline constexpr const char* kMyPicturesAuthorId = "own";

// File names: a picture "Beach.jpg" becomes "Beach.mypicture.jpg" with "Beach.mypicture-thumb.jpg".
// The endings never match the season pictures' name patterns, which also search the app data folder.
inline constexpr const char* kLevelEnding = ".mypicture.jpg";
inline constexpr const char* kThumbEnding = ".mypicture-thumb.jpg";
std::string myPictureThumbFor(const std::string& levelName);
// A level file of this pack (by its ending).
bool isMyPicture(const std::string& name);
// What a player calls the picture: its name without the ending.
std::string myPictureTitle(const std::string& levelName);

struct MyPictureNames {
  std::string level, thumb;
  std::string note;  // why the name is not the file's own (renamed), else empty
};
// The names a picture from `sourceName` (a file name as found on the player's disk) is kept under.
// Control characters, separators and leading dots go; a long name is cut; a name in use (`taken`)
// gets " (2)", " (3)", ...; empty names when no free one is found.
MyPictureNames myPictureNames(const std::string& sourceName, const std::function<bool(const std::string&)>& taken);

// A pack picture entry as the catalogue lists them: author id, separator, an address of 30
// characters, then the file name from character 34.
std::string myPictureEntry(const std::string& levelName);

// The size the packaged level pictures have (the first season's first picture), so an imported
// picture plays like them; 2048 × 3072 when the package has none.
LevelShape levelShapeOf(const AssetFolder& assets);

// The pack's pictures, newest first: the stored list, less those whose file is gone, plus level
// files in the folder that the list lacks (a run that ended between writing a picture and storing
// the list). Stores the list when it changed.
std::vector<std::string> myPictureNamesOnDisk(Prefs& prefs, const AppDataFolder& folder);

// Puts the pack and its pictures into the global lists: the pictures first in
// GameAssetLoader.imagesArray, the pack record in InitialLoader.packsArray (made when absent), and
// the id in "downloadedBundles". Without pictures the pack is taken out of both lists. With images,
// the newest picture's thumbnail is the pack's poster. Returns the number of pictures.
int publishMyPictures(Prefs& prefs, const AppDataFolder& folder, ImageCache* images = nullptr, bool adoptUnlisted = true);

// Raised each time the pack's lists are rebuilt, so a screen listing packs can tell that its list
// went stale while it showed.
uint64_t myPicturesChanges();

// Records a new picture (first in the list) and puts the pack first in "randomEnabledPacks" on
// its first picture, as a finished download does. The caller saves the store.
void addMyPicture(Prefs& prefs, const std::string& levelName);

// Forgets a picture: its files, its place in the list, and every store key that names it (best
// score, favourite mark, ...). False when it is not one of the pack's pictures. Saves the store.
bool removeMyPicture(Prefs& prefs, AppDataFolder& folder, const std::string& levelName);

}  // namespace qm
