// Script driver commands for the player's own pictures.
#include "mypictures/my_pictures_driver.h"

#include <chrono>

#include "mypictures/my_pictures_import.h"
#include "platform/engine.h"

namespace qm {

namespace {

// A picture takes a fraction of a second; a worker this slow is stuck, and the run says so.
constexpr std::chrono::seconds kWorkerPatience{30};
// The driver's bound on what one command may simulate: 600 s of frames.
constexpr long kMaxFrames = 36000;

std::optional<Json> finish(MyPicturesImport& import, const std::function<void()>& frame) {
  for (long n = 0; n < kMaxFrames; ++n) {
    frame();
    if (!import.busy()) {
      frame();  // screens that list the pack see it on the frame after
      return Json{{"imported", import.added}, {"refused", import.refused}};
    }
    // One frame for each file done, so a transcript does not depend on the machine's speed.
    import.waitForWorker(kWorkerPatience);
  }
  return Json{{"error", "the import did not finish within 600 s of frames"}};
}

}  // namespace

std::vector<std::string> splitPaths(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false, have = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      have = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (have) out.push_back(word);
      word.clear();
      have = false;
    } else {
      word += c;
      have = true;
    }
  }
  if (have) out.push_back(word);
  return out;
}

std::optional<Json> myPicturesDriverCommand(Engine& engine, const std::vector<std::string>& words,
                                            const std::string& rest, const std::function<void()>& frame) {
  if (words.empty() || (words[0] != "import" && words[0] != "remove-picture")) return std::nullopt;
  // Before `start` there is no menu yet; a frame brings the kept object to life.
  MyPicturesImport* import = MyPicturesImport::find(engine);
  if (!import) return Json{{"error", "no live MyPicturesImport (start the game first)"}};
  std::vector<std::string> args = splitPaths(rest);
  if (words[0] == "remove-picture") {
    if (args.size() != 1) return Json{{"error", "expects one picture name"}};
    if (!import->RemovePicture(args[0])) return Json{{"error", "no picture \"" + args[0] + "\" in My pictures"}};
    return Json::object();
  }
  if (args.size() == 1 && args[0] == "wait") return finish(*import, frame);
  bool wait = true;
  if (!args.empty() && args[0] == "--no-wait") {
    wait = false;
    args.erase(args.begin());
  }
  if (args.empty()) return Json{{"error", "expects one or more paths"}};
  import->Import(std::move(args));
  if (!wait) return Json::object();
  return finish(*import, frame);
}

}  // namespace qm
