// GameAssetLoader: loads the piece shapes and downloads the adventure and pro level files in the background.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/batched_loader.h"
#include "platform/files.h"
#include "platform/http/http_client.h"

namespace qm {

class GameAssetLoader : public BatchedLoader {
 public:
  // Where the shape collection lives in the package ("Android/masks" on Android).
  static constexpr const char* kMasksFolder = "iOS/masks";
  // Adventure levels 51 to 350, two files each.
  static constexpr int kDownloadEntries = 600;

  // The file download in flight.
  static inline HttpRequestPtr request;

  const char* className() const override { return "GameAssetLoader"; }
  Json inspect() const override;
  void start() override;
  void onDestroy() override;

  // Resets the picture lists, loads the shapes, and starts the downloads when sync is on.
  void StartLoading();
  // Restarts the downloads from the list fetch.
  void LoadSomeLevels();
  // Back to idle at once: no list sequence, no file download, no re-check loop.
  void StopLoading();

  Sequence LoadAllLevels();
  Sequence DownloadLevel(std::string levelFilename, bool isHardcore);
  Sequence GetMasksAssets();

  bool isDownloading() const { return isRunning(listSequence_); }

  // The live loader: the one kept across scenes when there is one, else any in the scene.
  static GameAssetLoader* find(Engine& engine);

 private:
  Sequence fetchList(std::string path, std::vector<std::string>* out);
  void stopListSequence();
  void restartDownloads() override { LoadSomeLevels(); }
  // Raises the stored level in memory, never lowers it; saved with the batch or at the walk's end.
  void recordLastDownloaded(int level);
  // A level number is recorded only once its file is durable: one recorded for a file that is not
  // yet on the disk would point the adventure screens at a picture that is not there.
  void onDurable(const std::vector<std::string>& names) override;
  // Makes the pending files durable, records them and saves the store once.
  void flushDownloads();

  SequenceHandle listSequence_ = 0;
  SequenceHandle masksSequence_ = 0;
  // Raised whenever the list sequence is stopped, so a sequence that is mid-step when it is stopped
  // sees it and goes no further.
  uint64_t listGeneration_ = 0;
  bool kept_ = false;
  int lastListLengths_[2] = {0, 0};
};

}  // namespace qm
