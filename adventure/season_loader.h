// SeasonLoader: downloads one bought season's pictures. It lives on its own object, named N +
// "_seasonLoader", across scene loads until the season is fetched, so a card that opens later finds
// it by that name and shows its progress instead of starting a second download.
#pragma once
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/http/http_client.h"

namespace qm {

class DownloadBatch;
class Engine;
class SeasonButtonHandler;

class SeasonLoader : public Component {
 public:
  static constexpr const char* kNameSuffix = "_seasonLoader";
  // A season list has 90 entries (45 pictures and their thumbnails); anything far longer is not one.
  static constexpr size_t kMaxListEntries = 400;
  static constexpr double kRecheckIntervalSec = 1.0;

  static std::string objectName(const std::string& seasonId) { return seasonId + kNameSuffix; }
  // The running loader of a season, or null.
  static SeasonLoader* find(Engine& engine, const std::string& seasonId);
  // Creates the loader object for the season, kept across scenes, notifying `card`, and starts GetSeason.
  static SeasonLoader& start(Engine& engine, const std::string& seasonId, SeasonButtonHandler* card);

  SeasonLoader();
  ~SeasonLoader() override;
  const char* className() const override { return "SeasonLoader"; }
  Json inspect() const override;
  void onDestroy() override;

  Sequence GetSeason();
  Sequence DownloadLevel(std::string entry);
  float progress() const { return seasonLength > 0 ? static_cast<float>(seasonLoadingProgress) / seasonLength : 0.f; }

  std::string seasonId;
  int seasonLength = 1;
  int seasonLoadingProgress = 0;
  HttpRequestPtr request;
  SeasonButtonHandler* seasonGameobject = nullptr;  // the card to notify; it detaches itself when it goes
  bool listFailed = false;
  int filesFailed = 0;

 private:
  Sequence waitUntilOnline();
  // The season counts as downloaded only once its files are on the disk.
  std::unique_ptr<DownloadBatch> batch_;
};

}  // namespace qm
