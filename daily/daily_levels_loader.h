// Today's daily pictures: the list from "api/getdaily", each picture downloaded in turn into the app
// data folder, the poster, and the records of the daily pack. One loader at a time; it outlives
// screen changes and ends itself when its walk is over.
//
// Design note. A set counts as loaded for the day ("dailyDate" written) only when every listed
// picture arrived. A list that failed, was malformed, or a picture that failed leaves the date
// unwritten, so the next opening of the daily window fetches the list again and downloads only the
// pictures that are not already on the device under the same server name.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/files.h"
#include "state/global_state.h"

namespace qm {

class Prefs;

inline constexpr const char* kDailyPackId = "com.velmora.qlm.dailypack";
inline constexpr const char* kDailyPosterFile = "dailyLevelsPoster.jpg";
inline constexpr size_t kDailyUrlPrefix = 34;  // characters before a daily picture's server name
inline constexpr size_t kMaxDailyPictures = 10;  // the best scores of indices 0 … 9 are reset
inline constexpr size_t kMaxDailyListBytes = 64 * 1024;
inline constexpr size_t kMaxDailyUrlLength = 2048;
inline constexpr size_t kMaxDailyPictureBytes = 32 * 1024 * 1024;

// "YYYY-MM-DD" of the UTC day that holds t; the one format that writes and reads "dailyDate".
std::string utcDateText(std::time_t t);
std::string todayUtcText();
std::string dailyFileName(int index);

// The daily list as the game accepts it: a JSON array of strings, at most kMaxDailyPictures of
// them, each an address on the content server's own origin whose name (after the prefix) is a
// plain file name. Everything else is dropped with one log line; `ok` is false when the text is
// not such an array at all.
struct DailyList {
  std::vector<std::string> urls;
  bool ok = false;
};
DailyList readDailyList(const std::string& text, const std::string& contentServer);
// Whether a download is a picture the game can keep: JPEG bytes within the size bound.
bool isDailyPicture(const Bytes& bytes);

// The daily pack's record of picture `index`.
ImageModelPtr dailyRecord(int index, const std::string& originalTitle);
// After a restart the list is empty though today's pictures are on the device: the records come back
// from the stored server names and the files that are there.
ImageList restoreDailyList(const Prefs& prefs, const AppDataFolder& appData);

class DailyLevelsLoader : public Component {
 public:
  const char* className() const override { return "DailyLevelsLoader"; }
  Json inspect() const override;
  void awake() override;

  float GetProgress() const { return levelsCount <= 0 ? 0.f : static_cast<float>(levelsLoadingProgress) / levelsCount; }
  static std::string fixJson(const std::string& value) { return "{\"Items\":" + value + "}"; }
  bool SaveSprite(const Bytes& bytes, const std::string& fileName);
  Sequence StartLoadLevels();
  Sequence LoadLevel(std::string levelUrl, int levelIndex);

  static DailyLevelsLoader* find(Engine& engine);

  int levelsLoadingProgress = 0;
  int levelsCount = 1;
  // Aligned with the list: "" where a picture has not arrived.
  std::vector<std::string> todayFilesOriginalNames;

 private:
  void finish(bool complete);
  std::vector<std::string> previousNames_;
  int arrived_ = 0;
};

}  // namespace qm
