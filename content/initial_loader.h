// InitialLoader: start-up of a launch — stored state into globals, analytics, content loader, authors, lootbox files.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/batched_loader.h"
#include "platform/files.h"
#include "platform/http/http_client.h"

namespace qm {

class Random;

// The app-events analytics service as start-up sees it. The analytics subsystem fills these in;
// while they are empty there is no such service and start-up skips it.
struct AppEventsService {
  std::function<bool()> isInitialized;
  std::function<void()> reportAppActivation;
  // Starts the service; onComplete runs when it has finished starting (successfully or not),
  // onVisibilityChange whenever the game is shown (true) or hidden (false).
  std::function<void(std::function<void()> onComplete, std::function<void(bool shown)> onVisibilityChange)> initialize;
};
AppEventsService& appEventsService();

// The order in which lootbox levels are handed out: a shuffled permutation of 1..count with 1 first.
std::vector<int> makeLootboxOrder(Random& random, int count);

class InitialLoader : public BatchedLoader {
 public:
  static constexpr int kLootboxLevels = 43;

  // The lootbox file download in flight.
  static inline HttpRequestPtr request;

  const char* className() const override { return "InitialLoader"; }
  Json inspect() const override;
  void awake() override;
  void start() override;

  Sequence GetPacks();
  Sequence GetAuthorsInfo();
  // Restarts the lootbox sequence from the list fetch; never leaves two running.
  void LoadLootboxLevels();
  Sequence CheckLootboxImages();
  Sequence DownloadLevel(std::string levelFilename);

  bool isLoadingLootbox() const { return isRunning(lootboxSequence_); }
  bool isFetchingAuthors() const { return isRunning(packsSequence_); }

 private:
  void stopLootboxSequence();
  void restartDownloads() override { LoadLootboxLevels(); }

  SequenceHandle packsSequence_ = 0;
  SequenceHandle lootboxSequence_ = 0;
  uint64_t lootboxGeneration_ = 0;
  bool lootboxDone_ = false;
};

}  // namespace qm
