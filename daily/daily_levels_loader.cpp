// DailyLevelsLoader: downloads never overlap; a picture counts towards the progress whatever its fate.
#include "daily/daily_levels_loader.h"

#include "content/content_requests.h"
#include "content/random_pool_watch.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/picture_check.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

namespace {

// "scheme://host[:port]" of an address, or "" when it has none.
std::string originOf(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  size_t end = url.find('/', scheme + 3);
  return url.substr(0, end == std::string::npos ? url.size() : end);
}

}  // namespace

std::string utcDateText(std::time_t t) { return formatSystemTime(t, "%Y-%m-%d", true); }

std::string todayUtcText() { return utcDateText(std::time(nullptr)); }

std::string dailyFileName(int index) { return "dailyLevel_" + std::to_string(index) + ".jpg"; }

DailyList readDailyList(const std::string& text, const std::string& contentServer) {
  DailyList list;
  if (text.size() > kMaxDailyListBytes) {
    logLine("daily: the list answer is " + std::to_string(text.size()) + " bytes, more than a list can be; ignored");
    return list;
  }
  // A list of names nests two deep, with the envelope.
  if (jsonNestingDepth(text, 2) > 2) {
    logLine("daily: the list answer nests deeper than a list of names; ignored");
    return list;
  }
  // fixJson wraps the bare array as {"Items":[...]}, and the last argument makes a syntax error
  // yield a discarded value instead of an exception, which the next test picks up.
  Json j = Json::parse(DailyLevelsLoader::fixJson(text), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("Items") || !j["Items"].is_array()) {
    logLine("daily: the list answer is not a JSON array; nothing to download");
    return list;
  }
  // Set before the entries are judged: ok speaks for the shape of the answer, so an empty array is
  // still a valid list.
  list.ok = true;
  const std::string origin = originOf(contentServer);
  size_t dropped = 0;
  for (const Json& item : j["Items"]) {
    bool good = item.is_string();
    std::string url = good ? item.get<std::string>() : std::string();
    // The length test must stay ahead of substr, which throws when its start lies past the end; a
    // 34-character address is refused because its name would be empty. The test for an empty
    // origin is needed because two addresses without a scheme would otherwise both give "" and
    // match.
    good = good && url.size() > kDailyUrlPrefix && url.size() <= kMaxDailyUrlLength && !origin.empty() &&
           originOf(url) == origin && isSafeFileName(url.substr(kDailyUrlPrefix), false);
    // Entries past the limit are counted along with the bad ones: of twelve good addresses the
    // first ten are kept and dropped becomes 2.
    if (!good || list.urls.size() >= kMaxDailyPictures) {
      ++dropped;
      continue;
    }
    list.urls.push_back(url);
  }
  if (dropped)
    logLine("daily: " + std::to_string(dropped) + " listed entries dropped (not a picture address of " + origin +
            ", or more than " + std::to_string(kMaxDailyPictures) + ")");
  return list;
}

// The size is compared first, so an oversized body never reaches the JPEG check.
bool isDailyPicture(const Bytes& b) {
  // The shared check also refuses bodies cut short and headers beyond the picture size limit.
  return b.size() <= kMaxDailyPictureBytes && jpegProblem(b.data(), b.size()).empty();
}

ImageModelPtr dailyRecord(int index, const std::string& originalTitle) {
  std::string name = dailyFileName(index);
  return std::make_shared<ImageModel>(name, name, 1, 1, "Author", kDailyPackId, false, originalTitle);
}

// The position in the stored names is the picture's index, so gaps are skipped without
// renumbering: {"a.jpg", "", "c.jpg"} gives records for dailyLevel_0.jpg and dailyLevel_2.jpg, if
// both files exist.
ImageList restoreDailyList(const Prefs& prefs, const AppDataFolder& appData) {
  ImageList list;
  std::vector<std::string> names = prefs.getStringArray(keys::todayDailyOriginalNames);
  for (size_t i = 0; i < names.size() && i < kMaxDailyPictures; ++i)
    if (!names[i].empty() && appData.exists(dailyFileName(static_cast<int>(i))))
      list.push_back(dailyRecord(static_cast<int>(i), names[i]));
  return list;
}

DailyLevelsLoader* DailyLevelsLoader::find(Engine& engine) { return engine.findComponent<DailyLevelsLoader>(); }

void DailyLevelsLoader::awake() {
  // A refused instance leaves before the sequence starts, so two walks do not write the same
  // files.
  if (!engine().keepSingleInstance(*this)) return;
  startSequence(StartLoadLevels());
}

bool DailyLevelsLoader::SaveSprite(const Bytes& bytes, const std::string& fileName) {
  // The folder writes through a temporary file and a rename: a cut write never leaves half a picture.
  if (engine().appData().write(fileName, bytes)) return true;
  logLine("daily: could not write \"" + fileName + "\"");
  return false;
}

Sequence DailyLevelsLoader::StartLoadLevels() {
  Engine& e = engine();
  Prefs prefs(e.store());
  todayFilesOriginalNames.clear();
  InitialLoaderStatics::dailyLevelsArray.clear();
  // Read before the walk, because finish overwrites this key; LoadLevel compares against this copy
  // to tell which pictures it can keep.
  previousNames_ = prefs.getStringArray(keys::todayDailyOriginalNames);

  DailyList list;
  if (HttpClient* http = e.httpPtr()) {
    HttpRequestPtr r = http->get(contentUrl(e, "api/getdaily"));
    PendingRequest pending(*http, r);
    co_await untilDone(r);
    if (isCompleteAnswer(*r)) list = readDailyList(r->text(), e.settings().contentServer);
    else logLine("daily: " + failureText(*r));
  } else {
    logLine("daily: no network client; the daily pictures wait for the next opening");
  }

  levelsCount = static_cast<int>(list.urls.size());
  // One empty slot per address lets LoadLevel write by index, and a picture that fails leaves its
  // "" in place.
  todayFilesOriginalNames.assign(list.urls.size(), "");
  for (size_t i = 0; i < list.urls.size(); ++i) co_await LoadLevel(list.urls[i], static_cast<int>(i));
  // Without list.ok, a failed request would pass as a complete set, since no pictures arrived out
  // of none listed.
  finish(list.ok && arrived_ == levelsCount);
}

// The address is taken by value so that the coroutine frame owns it across the waits. It must be
// longer than kDailyUrlPrefix, which readDailyList has already ensured.
Sequence DailyLevelsLoader::LoadLevel(std::string levelUrl, int levelIndex) {
  Engine& e = engine();
  const std::string name = dailyFileName(levelIndex);
  const std::string original = levelUrl.substr(kDailyUrlPrefix);
  const auto index = static_cast<size_t>(levelIndex);
  // A picture is reused when the same server name was stored at the same index and its file
  // exists. If the list moves from {a, b} to {b, c}, both are fetched again, because b was stored
  // at index 1 and is now wanted at 0.
  bool have = index < previousNames_.size() && previousNames_[index] == original && e.appData().exists(name);
  if (!have) {
    HttpClient& http = e.http();
    HttpRequestPtr r = http.get(levelUrl);
    PendingRequest pending(http, r);
    co_await untilDone(r);
    if (!isCompleteAnswer(*r)) {
      logLine("daily: picture " + std::to_string(levelIndex) + ": " + failureText(*r));
    } else if (!isDailyPicture(r->body)) {
      logLine("daily: picture " + std::to_string(levelIndex) + " is not a JPEG picture (" +
              std::to_string(r->body.size()) + " bytes); not kept");
    } else {
      // The poster goes first: a kept picture always has its poster when it is picture 0.
      have = (levelIndex != 0 || SaveSprite(r->body, kDailyPosterFile)) && SaveSprite(r->body, name);
    }
  }
  levelsLoadingProgress += 1;
  if (!have) co_return;
  // This array has no gaps, unlike the names: when pictures 0 and 2 arrive out of three, it holds
  // two records while todayFilesOriginalNames keeps three slots.
  InitialLoaderStatics::dailyLevelsArray.push_back(dailyRecord(levelIndex, original));
  todayFilesOriginalNames[index] = original;
  arrived_ += 1;
}

void DailyLevelsLoader::finish(bool complete) {
  Engine& e = engine();
  Prefs prefs(e.store());
  // Written for a partial set too, since these names let the next loader recognise the pictures
  // that did arrive.
  prefs.setStringArray(keys::todayDailyOriginalNames, todayFilesOriginalNames);
  StaticFields::dailyLevelsLoaded = true;
  if (complete) {
    prefs.setString(keys::dailyDate, todayUtcText());
    prefs.setString(keys::addedDailyFavoriteName, "");
    prefs.setBool(keys::isAddDailyToRandom, false);
    StaticFields::isAddDailyToRandom = false;
    StaticFields::dailyNeedsUpdate = false;
    // File names repeat from day to day, so an old best score would otherwise show up on the new
    // picture with the same index. The full range is cleared even when today's list is shorter.
    for (int i = 0; i < static_cast<int>(kMaxDailyPictures); ++i) prefs.deleteKey(keys::highscore(dailyFileName(i), kDailyPackId));
  } else {
    logLine("daily: " + std::to_string(arrived_) + " of " + std::to_string(levelsCount) +
            " pictures are here; the rest is fetched on the next opening of the daily window");
  }
  prefs.save();
  // Today's set (and whether random play draws from it) changed under any count on screen.
  tellRandomPoolChanged(e);
  // Kept last, as the loader belongs to this element; StartLoadLevels touches no member once
  // finish returns.
  element().destroy();
}

Json DailyLevelsLoader::inspect() const {
  return Json{{"levelsLoadingProgress", levelsLoadingProgress},
              {"levelsCount", levelsCount},
              {"progress", GetProgress()},
              {"todayFilesOriginalNames", todayFilesOriginalNames}};
}

}  // namespace qm
