// The pack list: read entry by entry so one hostile pack or picture costs only itself.
#include "content/pack_list.h"

#include <algorithm>
#include <set>

#include "mypictures/my_pictures.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/picture_check.h"
#include "state/json_helper.h"
#include "state/string_lists.h"

namespace qm {

namespace {

// Past this many refusals in one list the rest are counted, not logged one by one.
constexpr int kMaxRefusalLines = 20;

// Outside text in a log line: printable ASCII only, and not too much of it.
std::string shown(const std::string& text) {
  std::string out;
  // The cut comes before the replacement, so the limit counts bytes: a 100-byte text gives 80
  // characters plus "...". The loop variable is unsigned so that bytes from 0x80 up compare as
  // large values; each byte of a multi-byte UTF-8 character becomes its own '?'.
  for (unsigned char c : text.substr(0, 80)) out += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
  return text.size() > 80 ? out + "..." : out;
}

bool isUrlSafeName(const std::string& name) {
  // The name becomes a file name in the app data folder. With no slash, backslash or ".." in it,
  // it cannot point outside that folder; "a..b" is refused as well.
  if (name.empty() || name.size() > kMaxPackPictureName || name == "." || name.find("..") != std::string::npos)
    return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  });
}

// Files of these endings in the app data folder are taken for the player's own pictures.
bool isOwnPictureName(const std::string& name) {
  // Matches anywhere in the name, not just at its end.
  return name.find(kLevelEnding) != std::string::npos || name.find(kThumbEnding) != std::string::npos;
}

bool endsWithJpeg(const std::string& name) {
  for (const char* tail : {".jpg", ".JPG", ".jpeg"}) {
    const size_t n = std::char_traits<char>::length(tail);
    // The length test comes first, as name.size() - n would wrap around for a name shorter than
    // the tail. Other spellings, such as ".JPEG", do not match, so splitPackPicture then asks for
    // a size in the name.
    if (name.size() >= n && name.compare(name.size() - n, n, tail) == 0) return true;
  }
  return false;
}

bool isHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

class Refusals {
 public:
  void refuse(const std::string& line) {
    // With 25 refusals, 20 are logged here and the destructor adds one line for the other 5, when
    // readPackList returns.
    if (++count_ <= kMaxRefusalLines) logLine("pack list: " + line);
  }
  ~Refusals() {
    if (count_ > kMaxRefusalLines)
      logLine("pack list: " + std::to_string(count_ - kMaxRefusalLines) + " more entries refused");
  }

 private:
  int count_ = 0;
};

// A pack's own checks; its picture entries are checked one by one afterwards.
std::string packProblem(const Pack& p, const std::set<std::string>& seen) {
  // Checked first because later log lines print the id of an accepted pack without passing it
  // through shown().
  if (!isUrlSafeName(p.packPurchaseId)) return "its id is not a plain name of letters, digits and \"-._~\"";
  if (seen.count(p.packPurchaseId)) return "its id is listed twice";
  // The player's own pack lives beside the listed ones under this id; a listed one would mix with it.
  if (p.packPurchaseId == kMyPicturesPackId) return "its id is the player's own pictures' id";
  for (const std::string* text : {&p.packTitle, &p.packDescription, &p.price, &p.posterId, &p.bigPosterId,
                                  &p.promoVideoUrl, &p.promoVideoMinUrl})
    if (text->size() > kMaxPackTextLength) return "a text longer than " + std::to_string(kMaxPackTextLength);
  return {};
}

// Posters and videos are saved under the address without its 30-character prefix, like the pictures.
bool isFileAddress(const std::string& url) {
  // The file name starts at character 34 - 4 = 30 of the address, so an address of exactly 30
  // characters has no name and fails. The length test must precede both substr calls. Empty
  // passes: a pack may lack a poster or video.
  return url.empty() || (isHttpUrl(url) && url.size() > kPackPictureNameStart - kPackPictureUrlStart &&
                         isUrlSafeName(url.substr(kPackPictureNameStart - kPackPictureUrlStart)) &&
                         !isOwnPictureName(url.substr(kPackPictureNameStart - kPackPictureUrlStart)));
}

}  // namespace

std::optional<PackPicture> splitPackPicture(const std::string& entry, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::optional<PackPicture> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // An entry of 34 characters would have an empty name; 35 is the shortest accepted. This also
  // keeps the substr calls below in range.
  if (entry.size() <= kPackPictureNameStart) return fail("too short to hold author id, separator and address");
  if (entry.size() > kMaxPackPictureEntry) return fail("longer than " + std::to_string(kMaxPackPictureEntry));
  PackPicture p;
  p.authorId = entry.substr(0, 3);
  p.url = entry.substr(kPackPictureUrlStart);
  p.name = entry.substr(kPackPictureNameStart);
  if (!isHttpUrl(p.url)) return fail("the address is not http(s)");
  if (!isUrlSafeName(p.name)) return fail("its file name is not a plain name of letters, digits and \"-._~\"");
  if (isOwnPictureName(p.name)) return fail("its file name is one the player's own pictures use");
  // A JPEG leaves width and height at 0, which makes isAstc() false.
  if (!endsWithJpeg(p.name)) {
    const PictureSize size = astcSizeFromName(p.name);
    if (size.width <= 0) return fail("a raw ASTC name that does not end in _WIDTHxHEIGHT and an ending");
    p.width = size.width;
    p.height = size.height;
  }
  return p;
}

std::optional<std::vector<PackPtr>> readPackList(const std::string& answer) {
  std::string error;
  auto doc = parseJson(fixJson(answer), &error);
  // An empty array is still a list and gives an empty result, not nullopt.
  if (!doc || !doc->is_object() || !doc->contains("Items") || !(*doc)["Items"].is_array()) {
    logLine("cannot read the pack list: " + (error.empty() ? std::string("not a list") : error));
    return std::nullopt;
  }
  const Json& items = (*doc)["Items"];
  Refusals refusals;
  if (items.size() > kMaxPacks)
    logLine("pack list: " + std::to_string(items.size()) + " packs listed; the first " + std::to_string(kMaxPacks) +
            " are read");
  std::vector<PackPtr> packs;
  std::set<std::string> seen;
  // The index counts refused packs too, so a refusal does not let a pack past the limit in.
  for (size_t i = 0; i < items.size() && i < kMaxPacks; ++i) {
    Pack pack;
    try {
      from_json(items[i], pack);
    } catch (const std::exception& e) {
      refusals.refuse("pack " + std::to_string(i) + " refused: " + e.what());
      continue;
    }
    if (std::string why = packProblem(pack, seen); !why.empty()) {
      refusals.refuse("pack " + std::to_string(i) + " (\"" + shown(pack.packPurchaseId) + "\") refused: " + why);
      continue;
    }
    // A bad address costs the pack just that poster or video, not its place in the list.
    for (std::string* url : {&pack.posterId, &pack.bigPosterId, &pack.promoVideoUrl, &pack.promoVideoMinUrl}) {
      if (isFileAddress(*url)) continue;
      refusals.refuse("pack \"" + pack.packPurchaseId + "\": address \"" + shown(*url) + "\" dropped");
      url->clear();
    }
    if (pack.imagesIds.size() > kMaxPackPictures) {
      refusals.refuse("pack \"" + pack.packPurchaseId + "\" lists " + std::to_string(pack.imagesIds.size()) +
                      " pictures; the first " + std::to_string(kMaxPackPictures) + " are read");
      // Cut before the entries are checked, so refused ones use up places among the 500.
      pack.imagesIds.resize(kMaxPackPictures);
    }
    std::vector<std::string> kept;
    std::set<std::string> names;
    for (const std::string& entry : pack.imagesIds) {
      std::string why;
      auto picture = splitPackPicture(entry, &why);
      // Names are compared, not addresses: two addresses differing only in their first 30
      // characters would share one local file. The first entry wins.
      if (picture && !names.insert(picture->name).second) why = "its file name is listed twice";
      if (!picture || !why.empty()) {
        refusals.refuse("pack \"" + pack.packPurchaseId + "\": picture \"" + shown(entry) + "\" refused: " + why);
        continue;
      }
      // The entry is kept whole, since PackLoader::LoadPack splits it again.
      kept.push_back(entry);
    }
    pack.imagesIds = std::move(kept);
    // Must come before the move below empties the pack. Refused packs never get here, so a later
    // valid pack may still use the same id.
    seen.insert(pack.packPurchaseId);
    packs.push_back(std::make_shared<Pack>(std::move(pack)));
  }
  return packs;
}

bool putIdFirst(std::vector<std::string>& ids, const std::string& id) {
  std::vector<std::string> first = prependOnce(ids, id);
  // With {a, b}, putting b first gives {b, a} and true; a second call changes nothing and returns
  // false.
  if (first == ids) return false;
  ids = std::move(first);
  return true;
}

}  // namespace qm
