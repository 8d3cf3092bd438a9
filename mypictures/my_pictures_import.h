// MyPicturesImport: the import of the player's own pictures into "My pictures" while the game
// runs. The work is on a worker thread; each frame this takes what it finished, records it, logs
// one line for every picture refused or renamed, and shows the progress bar at the bottom of the
// screen. It lives across scenes, so a drop on any screen imports.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/picture_importer.h"

namespace qm {

class MyPicturesImport : public Component {
 public:
  // How long the summary stays up once the import is done.
  static constexpr double kSummarySec = 4.0;
  // While an import runs, the pack's lists are rebuilt at most this often.
  static constexpr double kPublishSpacingSec = 0.5;

  const char* className() const override { return "MyPicturesImport"; }
  Json inspect() const override;
  void start() override;
  void update() override;

  // Files and folders to import; a second call while one runs joins it.
  void Import(std::vector<std::string> paths);
  // Forgets one of the pack's pictures (its files and its keys); false when it is none of them.
  bool RemovePicture(const std::string& levelName);
  bool busy() const;
  // Blocks until the worker finished another file (or is idle), at most `max`.
  void waitForWorker(std::chrono::milliseconds max);

  // Told after every file, with the count done and the count found so far (the terminal's line).
  std::function<void(int done, int total, const std::string& line)> onProgress;

  int added = 0, refused = 0;  // in the current (or last) import
  std::string lastLine;       // the last refusal or renaming

  // The live one, when there is one.
  static MyPicturesImport* find(Engine& engine);

 private:
  void build();
  void show();
  void takeOutcomes();
  void republish(bool workerIdle);
  void republish() { republish(!busy()); }
  void finishStep();
  bool listed() const;
  int published_ = 0;
  int counted_ = 0;  // files done in this import, as the terminal's line counts them
  bool pendingPublish_ = false;
  double nextPublish_ = 0;
  // The end of an import is spread over frames so no one frame carries all of its bookkeeping.
  int finishStage_ = 0;
  std::unique_ptr<PictureImporter> importer_;
  PictureImporter::Progress lastProgress_;
  std::vector<std::vector<std::string>> waiting_;  // asked before the component started
  bool started_ = false, running_ = false;
  double summaryUntil_ = -1;
  Element* card_ = nullptr;
  Element* text_ = nullptr;
  Element* detail_ = nullptr;
  Element* barFill_ = nullptr;
  float barWidth_ = 0;
};

// The kept object "MyPicturesImport" with its progress card, hidden until an import starts.
void addMyPicturesImport(Element& sceneRoot);

}  // namespace qm
