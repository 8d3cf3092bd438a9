// The pack catalogue: read entry by entry so one hostile pack or picture costs only itself.
#include "content/pack_catalogue.h"

#include <algorithm>
#include <set>

#include "content/content_requests.h"
#include "content/level_files.h"
#include "content/pack_loader.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/picture_check.h"
#include "platform/store/store.h"
#include "state/json_helper.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// Past this many refusals in one list the rest are counted, not logged one by one.
constexpr int kMaxRefusalLines = 20;

// Outside text in a log line: printable ASCII only, and not too much of it.
std::string shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text.substr(0, 80)) out += (c < 0x20 || c >= 0x7f) ? '?' : static_cast<char>(c);
  return text.size() > 80 ? out + "..." : out;
}

bool isUrlSafeName(const std::string& name) {
  if (name.empty() || name.size() > kMaxPackPictureName || name == "." || name.find("..") != std::string::npos)
    return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  });
}

bool endsWithJpeg(const std::string& name) {
  for (const char* tail : {".jpg", ".JPG", ".jpeg"}) {
    const size_t n = std::char_traits<char>::length(tail);
    if (name.size() >= n && name.compare(name.size() - n, n, tail) == 0) return true;
  }
  return false;
}

bool isHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

class Refusals {
 public:
  void refuse(const std::string& line) {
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
  if (!isUrlSafeName(p.packPurchaseId)) return "its id is not a plain name of letters, digits and \"-._~\"";
  if (seen.count(p.packPurchaseId)) return "its id is listed twice";
  for (const std::string* text : {&p.packTitle, &p.packDescription, &p.price, &p.posterId, &p.bigPosterId,
                                  &p.promoVideoUrl, &p.promoVideoMinUrl})
    if (text->size() > kMaxPackTextLength) return "a text longer than " + std::to_string(kMaxPackTextLength);
  return {};
}

// Posters and videos are saved under the address without its 30-character prefix, like the pictures.
bool isFileAddress(const std::string& url) {
  return url.empty() || (isHttpUrl(url) && url.size() > kPackPictureNameStart - kPackPictureUrlStart &&
                         isUrlSafeName(url.substr(kPackPictureNameStart - kPackPictureUrlStart)));
}

}  // namespace

std::optional<PackPicture> splitPackPicture(const std::string& entry, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::optional<PackPicture> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (entry.size() <= kPackPictureNameStart) return fail("too short to hold author id, separator and address");
  if (entry.size() > kMaxPackPictureEntry) return fail("longer than " + std::to_string(kMaxPackPictureEntry));
  PackPicture p;
  p.authorId = entry.substr(0, 3);
  p.url = entry.substr(kPackPictureUrlStart);
  p.name = entry.substr(kPackPictureNameStart);
  if (!isHttpUrl(p.url)) return fail("the address is not http(s)");
  if (!isUrlSafeName(p.name)) return fail("its file name is not a plain name of letters, digits and \"-._~\"");
  if (!endsWithJpeg(p.name)) {
    const PictureSize size = astcSizeFromName(p.name);
    if (size.width <= 0) return fail("a raw ASTC name that does not end in _WIDTHxHEIGHT and an ending");
    p.width = size.width;
    p.height = size.height;
  }
  return p;
}

std::optional<PackList> readPackList(const std::string& answer) {
  std::string error;
  auto doc = parseJson(fixJson(answer), &error);
  if (!doc || !doc->is_object() || !doc->contains("Items") || !(*doc)["Items"].is_array()) {
    logLine("cannot read the pack list: " + (error.empty() ? std::string("not a list") : error));
    return std::nullopt;
  }
  const Json& items = (*doc)["Items"];
  Refusals refusals;
  if (items.size() > kMaxPacks)
    logLine("pack list: " + std::to_string(items.size()) + " packs listed; the first " + std::to_string(kMaxPacks) +
            " are read");
  PackList packs;
  std::set<std::string> seen;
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
    for (std::string* url : {&pack.posterId, &pack.bigPosterId, &pack.promoVideoUrl, &pack.promoVideoMinUrl}) {
      if (isFileAddress(*url)) continue;
      refusals.refuse("pack \"" + pack.packPurchaseId + "\": address \"" + shown(*url) + "\" dropped");
      url->clear();
    }
    if (pack.imagesIds.size() > kMaxPackPictures) {
      refusals.refuse("pack \"" + pack.packPurchaseId + "\" lists " + std::to_string(pack.imagesIds.size()) +
                      " pictures; the first " + std::to_string(kMaxPackPictures) + " are read");
      pack.imagesIds.resize(kMaxPackPictures);
    }
    std::vector<std::string> kept;
    std::set<std::string> names;
    for (const std::string& entry : pack.imagesIds) {
      std::string why;
      auto picture = splitPackPicture(entry, &why);
      if (picture && !names.insert(picture->name).second) why = "its file name is listed twice";
      if (!picture || !why.empty()) {
        refusals.refuse("pack \"" + pack.packPurchaseId + "\": picture \"" + shown(entry) + "\" refused: " + why);
        continue;
      }
      kept.push_back(entry);
    }
    pack.imagesIds = std::move(kept);
    seen.insert(pack.packPurchaseId);
    packs.push_back(std::make_shared<Pack>(std::move(pack)));
  }
  return packs;
}

ImageModelPtr packPictureRecord(const PackPicture& picture, const std::string& entry, const std::string& packId) {
  // A JPEG says its own size; the 1 × 1 only marks it as known.
  const int w = picture.isAstc() ? picture.width : 1;
  const int h = picture.isAstc() ? picture.height : 1;
  return std::make_shared<ImageModel>(picture.name, entry, w, h, picture.authorId, packId, false, "");
}

void putPictureFirst(const ImageModelPtr& picture) {
  auto& images = GameAssetLoaderStatics::imagesArray;
  if (std::any_of(images.begin(), images.end(), [&](const ImageModelPtr& m) { return m && m->title == picture->title; }))
    return;
  images.insert(images.begin(), picture);
}

void addDownloadedPackPictures(Engine& engine, const PackList& packs) {
  Prefs prefs(engine.store());
  const std::vector<std::string> downloaded = prefs.getStringArray(keys::downloadedBundles);
  // Newest first in the store; replayed oldest first, each pack's pictures put first in turn.
  for (auto id = downloaded.rbegin(); id != downloaded.rend(); ++id) {
    auto pack = std::find_if(packs.begin(), packs.end(), [&](const PackPtr& p) { return p && p->packPurchaseId == *id; });
    if (pack == packs.end()) continue;
    for (const std::string& entry : (*pack)->imagesIds) {
      auto picture = splitPackPicture(entry);
      if (picture && engine.appData().exists(picture->name))
        putPictureFirst(packPictureRecord(*picture, entry, *id));
    }
  }
}

bool putIdFirst(std::vector<std::string>& ids, const std::string& id) {
  if (!ids.empty() && ids.front() == id && std::count(ids.begin(), ids.end(), id) == 1) return false;
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
  ids.insert(ids.begin(), id);
  return true;
}

void resumeOwnedPacks(Engine& engine, const PackList& packs) {
  Prefs prefs(engine.store());
  const std::vector<std::string> owned = prefs.getStringArray(keys::purchasedBundles);
  const std::vector<std::string> downloaded = prefs.getStringArray(keys::downloadedBundles);
  for (const PackPtr& pack : packs) {
    const std::string& id = pack->packPurchaseId;
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) continue;
    if (std::find(downloaded.begin(), downloaded.end(), id) != downloaded.end()) continue;
    if (PackLoader::find(engine, id)) continue;
    logLine("pack " + id + " was not downloaded to its end; downloading it again");
    PackLoader::start(engine, pack, nullptr);
  }
}

namespace {

void keepCatalogue(Engine& engine, const PackList& packs) {
  Json list = Json::array();
  for (const PackPtr& p : packs) {
    Json j;
    to_json(j, *p);
    list.push_back(std::move(j));
  }
  const std::string text = list.dump();
  if (engine.appData().readText(kKeptCatalogueName) != text) engine.appData().writeText(kKeptCatalogueName, text);
}

// Without the server the downloaded packs still play: their pictures come back from the copy of
// the last list, while the catalogue itself stays missing until the server answers.
void restoreDownloadedPictures(Engine& engine) {
  auto text = engine.appData().readText(kKeptCatalogueName);
  if (!text) return;
  if (auto packs = readPackList(*text)) {
    addDownloadedPackPictures(engine, *packs);
    resumeOwnedPacks(engine, *packs);
  }
}

}  // namespace

Sequence fetchPackPosters(Engine& engine, PackList packs) {
  HttpRequestPtr inFlight;
  for (const PackPtr& pack : packs) {
    for (const std::string* url : {&pack->posterId, &pack->bigPosterId}) {
      if (url->empty() || !isOnline(engine)) continue;
      const ListedEntry entry{fileNameFromUrl(*url), *url, false};
      if (entry.name.empty()) continue;
      const std::string name = entry.name;
      const ListedFileSteps steps{{}, [&engine, name](const Bytes& body) { engine.appData().write(name, body); }, [] {}};
      co_await fetchListedFile(engine, entry, inFlight, steps);
    }
  }
}

TexturePtr packPoster(Engine& engine, Pack& pack, bool big) {
  TexturePtr& kept = big ? pack.bigPoster : pack.poster;
  if (kept) return kept;
  const std::string& url = big ? pack.bigPosterId : pack.posterId;
  if (url.size() <= kFileUrlPrefixLength) return nullptr;
  const std::string name = url.substr(kFileUrlPrefixLength);
  if (!isSafeFileName(name, false) || !engine.appData().exists(name)) return nullptr;
  kept = engine.images().appData(name);
  return kept;
}

Sequence fetchPackCatalogue(Engine& engine) {
  if (!isOnline(engine)) {
    restoreDownloadedPictures(engine);
    co_return;
  }
  HttpClient& http = engine.http();
  HttpRequestPtr r = http.get(contentUrl(engine, "files/packs.json"));
  PendingRequest pending(http, r);
  co_await untilDone(r);
  noteContentAnswer(*r);
  std::optional<PackList> packs;
  if (isCompleteAnswer(*r))
    packs = readPackList(r->text());
  else
    logContentFailure(engine, *r);
  if (!packs) {
    restoreDownloadedPictures(engine);
    co_return;
  }
  InitialLoaderStatics::packsArray = *packs;
  keepCatalogue(engine, *packs);
  addDownloadedPackPictures(engine, *packs);
  resumeOwnedPacks(engine, *packs);
  co_await fetchPackPosters(engine, *packs);
}

}  // namespace qm
