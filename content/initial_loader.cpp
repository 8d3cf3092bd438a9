// InitialLoader: start-up of a launch — stored state into globals, analytics, content loader, authors, lootbox files.
#include "content/initial_loader.h"

#include <algorithm>

#include "content/content_requests.h"
#include "content/game_asset_loader.h"
#include "content/level_files.h"
#include "content/pack_catalogue.h"
#include "platform/element.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "state/global_state.h"
#include "state/json_helper.h"
#include "state/prefs.h"
#include "state/startup_copy.h"
#include "state/store_keys.h"

namespace qm {

// Reports an analytics activation, copies stored state into the globals and starts two sequences
// that run side by side. One starts the asset loader, then fetches the authors and the pack
// catalogue; the other downloads lootbox files in a shuffled order kept in the prefs. A lootbox
// download that fails stops its walk and hands over to the re-check loop. A generation counter
// tells a stopped walk to go no further.
AppEventsService& appEventsService() {
  static AppEventsService service;
  return service;
}

// Shuffles the numbers 1 to count, then swaps 1 into first place: {3, 2, 1} becomes {1, 2, 3}. A
// count of zero gives an empty order, and the search for 1 then finds nothing to swap.
std::vector<int> makeLootboxOrder(Random& random, int count) {
  std::vector<int> order;
  for (int i = 1; i <= count; ++i) order.push_back(i);
  random.shuffle(order);
  // Exchanging rather than moving keeps it a permutation while putting level 1 first.
  auto one = std::find(order.begin(), order.end(), 1);
  if (one != order.end()) std::iter_swap(order.begin(), one);
  return order;
}

Json InitialLoader::inspect() const {
  const auto& authors = InitialLoaderStatics::authorsInfoArray;
  Json ids = Json::array();
  if (authors)
    for (const auto& a : *authors) ids.push_back(a ? a->id : "");
  // Null means no author list has been set yet, as distinct from a list that is empty.
  return Json{{"authorsInfoArray", authors ? Json(ids) : Json(nullptr)},
              {"loadingLootbox", isLoadingLootbox()},
              {"lootboxDone", lootboxDone_},
              {"rechecking", isRechecking()}};
}

// Has no single-instance check, unlike start(), so a later copy can report an activation too. The
// service's hooks are optional and each is tested before it is called; offline, nothing is
// reported.
void InitialLoader::awake() {
  if (!isOnline(engine())) return;
  AppEventsService& service = appEventsService();
  if (service.isInitialized && service.isInitialized()) {
    if (service.reportAppActivation) service.reportAppActivation();
    return;
  }
  if (!service.initialize) return;
  service.initialize(
      [] {
        AppEventsService& s = appEventsService();
        // Being called back does not prove success, so the state is asked again before reporting.
        if (s.isInitialized && s.isInitialized()) {
          if (s.reportAppActivation) s.reportAppActivation();
        } else {
          logLine("app events analytics could not be initialised");
        }
      },
      // The service may call this long after start-up: the engine is looked up, not captured.
      [](bool shown) {
        // Time stops while shown is false and runs at normal speed once it is true.
        if (Engine* e = currentEngine()) e->setTimeScale(shown ? 1.f : 0.f);
      });
}

void InitialLoader::start() {
  // Every return to the main menu brings a copy; only the first one runs start-up.
  if (!engine().keepSingleInstance(*this)) return;
  Prefs prefs(engine().store());
  // Done before the sequences start, because the code they run reads globals, such as syncEnabled
  // in StartLoading.
  copyStoredStateIntoGlobals(prefs);
  packsSequence_ = startSequence(GetPacks());
  LoadLootboxLevels();
}

// The asset loader is started even when offline, since the shapes come from the package. The
// author list is skipped then, but the catalogue is still asked for, so that noAnswer can lead to
// a later attempt.
Sequence InitialLoader::GetPacks() {
  const bool reachable = isOnline(engine());
  if (GameAssetLoader* loader = GameAssetLoader::find(engine()))
    loader->StartLoading();
  else
    logLine("no GameAssetLoader in the scene: shapes and levels are not loaded");
  if (reachable) co_await GetAuthorsInfo();
  bool noAnswer = false;
  co_await fetchPackCatalogue(engine(), &noAnswer);
  if (noAnswer) startSequence(fetchPackCatalogueWhenOnline(engine(), kRecheckIntervalSec));
}

Sequence InitialLoader::GetAuthorsInfo() {
  std::optional<std::string> text;
  co_await fetchContentText(engine(), "files/AuthorsInfo.json", &text);
  if (!text) co_return;
  auto parsed = JsonHelper::FromJson<AuthorInfo>(fixJson(*text));
  if (!parsed) co_return;  // logged by the reader; the list stays as it was
  AuthorList authors = shareAll(std::move(*parsed));
  const AuthorSetting& configured = engine().settings().builtInAuthor;
  auto builtIn = std::make_shared<AuthorInfo>(configured.id, configured.name, "");
  builtIn->name = configured.name;
  // The built-in author goes in front of the fetched ones. The global list is replaced only after
  // a successful parse, so a failed request leaves the earlier list in place.
  authors.insert(authors.begin(), std::move(builtIn));
  InitialLoaderStatics::authorsInfoArray = std::move(authors);
}

void InitialLoader::LoadLootboxLevels() {
  stopLootboxSequence();
  lootboxSequence_ = startSequence(CheckLootboxImages());
}

// Also called from inside the walk it stops, through DownloadLevel's failure step. Raising the
// generation makes that walk return as soon as it regains control. The flush makes files already
// kept durable before the download in flight is cancelled.
void InitialLoader::stopLootboxSequence() {
  ++lootboxGeneration_;
  stopSequence(lootboxSequence_);
  if (batch_) batch_->flush();
  cancelDownload(request);
}

Sequence InitialLoader::CheckLootboxImages() {
  // Remembered at the start, so that a difference later means this walk has been stopped.
  const uint64_t generation = lootboxGeneration_;
  if (!isOnline(engine())) {
    startRecheck();
    co_return;
  }
  Prefs prefs(engine().store());
  std::vector<int> order = prefs.getIntArray(keys::myLootboxOrderArray);
  // The order is drawn once and saved, so later walks and launches follow the same one.
  if (order.empty()) {
    order = makeLootboxOrder(engine().random(), kLootboxLevels);
    prefs.setIntArray(keys::myLootboxOrderArray, order);
    prefs.save();
  }

  std::vector<std::string> list;
  {
    std::optional<std::string> text;
    co_await fetchContentText(engine(), "api/getLootboxFilenames/", &text);
    std::optional<std::vector<std::string>> parsed;
    if (text) parsed = JsonHelper::FromJson<std::string>(fixJson(*text));
    if (!parsed) {
      co_await nextFrame();
      co_return;  // no retry in this launch
    }
    list = std::move(*parsed);
  }

  for (int k : order) {
    // Level k's two files stand at 2k−2 and 2k−1; a list without both skips the level rather than
    // pairing the wrong files or reading past its end.
    if (k < 1 || static_cast<size_t>(2 * k - 1) >= list.size()) {
      logLine("lootbox level " + std::to_string(k) + " is not in the lootbox list; skipped");
      continue;
    }
    // For level 3 these are entries 4 and 5, so the list needs at least six entries.
    co_await DownloadLevel(list[static_cast<size_t>(2 * k - 2)]);
    if (generation != lootboxGeneration_) co_return;
    co_await DownloadLevel(list[static_cast<size_t>(2 * k - 1)]);
    if (generation != lootboxGeneration_) co_return;
  }
  if (batch_) batch_->flush();
  // Means the walk reached its end, not that every file is there: skipped levels and refused
  // pictures do not stop it.
  lootboxDone_ = true;
}

Sequence InitialLoader::DownloadLevel(std::string levelFilename) {
  if (levelFilename.empty()) co_return;
  auto entry = splitListedEntry(levelFilename, EntryKind::Lootbox);
  // A refused entry skips just this file; the walk goes on with the next.
  if (!entry) co_return;
  const std::string name = entry->name;
  // The first step is empty because a file already on the disk needs no record here;
  // fetchListedFile tests it before calling.
  const ListedFileSteps steps{{},
                              [this, name](const Bytes& body) { SaveSprite(body, name); },
                              [this] {
                                // Stopping comes first, so the old walk is out of the way before a
                                // loop that may start a new one.
                                stopLootboxSequence();
                                startRecheck();
                              }};
  co_await fetchListedFile(engine(), *entry, request, steps);
}

}  // namespace qm
