// SeasonLoader: the season list, then each listed picture in turn, then the season counts as downloaded.
#include "adventure/season_loader.h"

#include "adventure/season_button_handler.h"
#include "adventure/season_rules.h"
#include "content/content_requests.h"
#include "content/download_batch.h"
#include "content/level_files.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "state/json_helper.h"
#include "state/prefs.h"
#include "state/store_keys.h"

namespace qm {

// Defined here, where DownloadBatch is a complete type, as destroying the unique_ptr in batch_
// requires.
SeasonLoader::SeasonLoader() = default;
SeasonLoader::~SeasonLoader() = default;

// Looks the loader up by the object name built from the season, so a card on a newly opened screen
// can find a download begun on an earlier one.
SeasonLoader* SeasonLoader::find(Engine& engine, const std::string& seasonId) {
  return engine.componentOn<SeasonLoader>(objectName(seasonId));
}

// Does not look for a loader already running; callers check with find first. The holder goes under
// the persistent root, so the download carries on when the screen changes.
SeasonLoader& SeasonLoader::start(Engine& engine, const std::string& seasonId, SeasonButtonHandler* card) {
  Element& holder = engine.persistentRoot().addChild(objectName(seasonId));
  auto& loader = holder.addComponent<SeasonLoader>();
  // The fields are set before the sequence starts, because GetSeason uses seasonId from its first
  // step.
  loader.seasonId = seasonId;
  loader.seasonGameobject = card;
  loader.startSequence(loader.GetSeason());
  return loader;
}

Json SeasonLoader::inspect() const {
  return Json{{"seasonId", seasonId},
              {"seasonLength", seasonLength},
              {"seasonLoadingProgress", seasonLoadingProgress},
              {"listFailed", listFailed},
              {"filesFailed", filesFailed},
              {"notifiesCard", seasonGameobject != nullptr}};
}

// Cancels a request still in flight and unhooks the card, which would otherwise keep polling a
// loader that is gone.
void SeasonLoader::onDestroy() {
  if (request && !request->done)
    if (HttpClient* http = engine().httpPtr()) http->cancel(request);
  if (seasonGameobject) seasonGameobject->detachLoader(this);
  seasonGameobject = nullptr;
}

// Returns at once when online, otherwise checks again after each wait for as long as it takes.
Sequence SeasonLoader::waitUntilOnline() {
  while (!isOnline(engine())) {
    logLine("season " + seasonId + ": no network, checking again in a second");
    co_await waitRealtime(kRecheckIntervalSec);  // a paused screen does not hold the download back
  }
}

// Runs the whole download in order: record the unlock, fetch the list, fetch the files one by one,
// tell the card, record the download, remove the loader.
Sequence SeasonLoader::GetSeason() {
  Engine& e = engine();
  {
    // Bought before anything is fetched, so a download broken off here resumes without paying.
    Prefs prefs(e.store());
    prefs.setStringArray(keys::unlockedSeasons, prependOnce(prefs.getStringArray(keys::unlockedSeasons), seasonId));
    if (!prefs.save()) logLine("season " + seasonId + ": the unlock could not be saved");
  }

  co_await waitUntilOnline();
  std::vector<std::string> list;
  {
    HttpClient& http = e.http();
    HttpRequestPtr r = http.get(contentUrl(e, "api/getSeasonFilenames/" + seasonId));
    PendingRequest pending(http, r);
    // Kept in the member so that onDestroy can cancel the list request while this sequence waits
    // on it.
    request = r;
    co_await untilDone(r);
    // Stays empty both when the answer failed and when its text could not be parsed, so the two
    // share one way out.
    std::optional<std::vector<std::string>> parsed;
    if (!isCompleteAnswer(*r))
      logLine("season " + seasonId + " list: " + failureText(*r));
    else
      parsed = JsonHelper::FromJson<std::string>(fixJson(r->text()));
    if (!parsed) {
      // The object stays: the card keeps its loading look, and the next launch starts again.
      listFailed = true;
      // downloadedSeasons is left unwritten, so the season still counts as unfinished. As the
      // object remains, find keeps returning it and a press counts as attached.
      co_return;
    }
    list = std::move(*parsed);
  }
  if (list.size() > kMaxListEntries) {
    logLine("season " + seasonId + " list has " + std::to_string(list.size()) + " entries; only the first " +
            std::to_string(kMaxListEntries) + " are read");
    list.resize(kMaxListEntries);
  }
  // Counts the listed entries, including any that DownloadLevel goes on to refuse.
  seasonLength = static_cast<int>(list.size());
  logLine("season " + seasonId + " files: " + std::to_string(seasonLength));

  batch_ = std::make_unique<DownloadBatch>(e.appData(), nullptr);
  for (const std::string& entry : list) co_await DownloadLevel(entry);
  // Must come before the two steps below: finishLoading loads the cover right away, and
  // downloadedSeasons tells later launches that the files are there.
  batch_->flush();

  if (seasonGameobject) seasonGameobject->finishLoading();
  Prefs prefs(e.store());
  prefs.setStringArray(keys::downloadedSeasons, prependOnce(prefs.getStringArray(keys::downloadedSeasons), seasonId));
  if (!prefs.save()) logLine("season " + seasonId + ": the finished download could not be saved");
  // Last on purpose: it removes the object this sequence belongs to, so no member may be used
  // after it.
  element().destroy();
}

// The entry is taken by value, so the coroutine holds its own copy while it is suspended.
Sequence SeasonLoader::DownloadLevel(std::string entryText) {
  if (entryText.empty()) co_return;
  // Raised before the entry is checked, so refused or failed files still move the progress: with
  // 45 names listed and 2 refused, it ends at 45.
  seasonLoadingProgress += 1;
  auto entry = splitListedEntry(entryText, EntryKind::Season);
  if (!entry) co_return;  // too short, or not a plain file name (logged)
  // The names come from the server, so one that does not belong to this season is dropped before
  // anything is requested.
  if (!isSeasonPictureName(entry->name, seasonId)) {
    logLine("season " + seasonId + ": \"" + entry->name + "\" is not one of its pictures; refused");
    co_return;
  }
  // Checked again for each file, so a connection lost halfway makes the season wait instead of
  // skipping the files that remain.
  co_await waitUntilOnline();
  Engine& e = engine();
  const std::string name = entry->name;
  // The callbacks capture the name by value and the loader by pointer; a failed write and a failed
  // fetch both add to filesFailed.
  const ListedFileSteps steps{{},
                              [this, name](const Bytes& body) {
                                if (!batch_->keep(name, body)) {
                                  logLine("season " + seasonId + ": " + name + " could not be written");
                                  ++filesFailed;
                                }
                              },
                              [this, name] {
                                // Logged by the fetch; the season goes on with its next file.
                                logLine("season " + seasonId + ": " + name + " skipped");
                                ++filesFailed;
                              }};
  // entry and steps live in this coroutine's frame, so they last until the awaited fetch is over.
  co_await fetchListedFile(e, *entry, request, steps);
}

}  // namespace qm
