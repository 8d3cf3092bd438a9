// The pack list as the content server sends it, read entry by entry: the pure rules, no engine.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "state/records.h"

namespace qm {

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
std::optional<std::vector<PackPtr>> readPackList(const std::string& answer);

// Moves (or puts) the id to the front of a stored string array; false when it was first already.
bool putIdFirst(std::vector<std::string>& ids, const std::string& id);

}  // namespace qm
