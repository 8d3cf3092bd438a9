// Test support for the adventure screens: an in-process launch, level files, the piece dragged home, the content server.
#include "adventure_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "adventure/adventure_image_loader.h"
#include "adventure/adventure_levels_screen_handler.h"
#include "adventure/adventure_piece_image_loader.h"
#include "content/level_files.h"
#include "content/startup_objects.h"
#include "platform/http/http_client.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/services/analytics.h"
#include "platform/services/platform_services.h"
#include "state/global_state.h"
#include "state/prefs.h"

namespace fs = std::filesystem;

namespace qm::test {

// mkdtemp overwrites the six X characters in place, so the pattern goes into a writable,
// null-terminated buffer. A failure throws, so a constructed TempDir has a real folder behind
// path_.
TempDir::TempDir(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("qm-" + tag + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// Order matters here: the statics are reset before the Game is built, and offline mode, the server
// setting and the store are settled before start(). Throws when the Game reports an error, so a
// constructed Play has a game that passed ok().
Play::Play(const std::string& dataDir, int screenW, int screenH, uint64_t seed, const std::string& contentServer,
           const std::function<void(Prefs&)>& beforeStart) {
  setLogToStderr(false);
  // Each launch starts from the process's start values, as a new run of the game would.
  resetGlobalState();
  resetContentStatics();
  GameOptions o;
  o.dataDir = dataDir;
  o.assetsDir = QM_ASSETS_SMALL_DIR;
  o.configPath = dataDir + "/no-config.json";
  o.seed = seed;
  o.screenW = screenW;
  o.screenH = screenH;
  game_ = std::make_unique<Game>(o);
  if (!game_->ok()) throw std::runtime_error(game_->error());
  // Without a server of its own the run is offline, so the start-up downloads only wait to retry.
  if (contentServer.empty()) game_->http().setOffline(true);
  // Settings are fetched, changed and set back as a whole; an empty contentServer leaves the
  // server setting as it was.
  Settings s = engine().settings();
  if (!contentServer.empty()) s.contentServer = contentServer;
  engine().setSettings(s);
  if (beforeStart) {
    beforeStart(game_->prefs());
    game_->prefs().save();
  }
  game_->start();
  // The start-up starts analytics only online; these runs are offline, yet report what they play.
  PlatformServices::of(engine()).events().start();
  frames(2);
}

Play::~Play() { game_.reset(); }

void Play::setInt(const std::string& key, int v) {
  game_->prefs().setInt(key, v);
  game_->prefs().save();
}

int Play::getInt(const std::string& key, int def) { return game_->prefs().getInt(key, def); }

void Play::openLevel(int level) {
  // The level number travels through this static, not through loadScene, so it is set first.
  StaticFields::currentZenLevel = level;
  engine().loadScene("AdventureGameplayScreen");
  frames(2);
}

// Time is simulated: each step advances the game by 1/60 s however long it takes to run.
void Play::frames(long n) {
  for (long i = 0; i < n; ++i) game_->frame(1.0 / 60);
}

// Rounds to whole frames: 0.4 s is 24 frames.
void Play::runFor(double seconds) { frames(std::lround(seconds * 60)); }

// The predicate is tested before each frame and once more after the last, so one that already
// holds costs no frame. With maxSeconds 3 that is at most 180 frames and 181 tests.
bool Play::runUntil(const std::function<bool()>& pred, double maxSeconds) {
  long n = std::lround(maxSeconds * 60);
  for (long i = 0; i < n; ++i) {
    if (pred()) return true;
    frames(1);
  }
  return pred();
}

AdventurePieceImageLoader* Play::piece() { return engine().findComponent<AdventurePieceImageLoader>(); }
AdventureImageLoader* Play::images() { return engine().findComponent<AdventureImageLoader>(); }
AdventureLevelsScreenHandler* Play::levelMap() { return engine().findComponent<AdventureLevelsScreenHandler>(); }

// False both for an element that does not exist and for one hidden by itself or a parent.
bool Play::isShown(const std::string& name) {
  Element* e = find(name);
  return e && e->activeInHierarchy();
}

void Play::tap(const std::string& name) {
  Element* e = find(name);
  if (!e || !e->activeInHierarchy()) throw std::runtime_error("cannot tap \"" + name + "\": not shown");
  // The centre is taken once, so the release lands where the press did even if the element moves
  // in the frame between them.
  Vec2 c = e->screenCenter();
  engine().pointerPress(c.x, c.y);
  frames(1);
  engine().pointerRelease(c.x, c.y);
  frames(1);
}

void Play::dragPieceHome() {
  // piece() is looked up anew on each test, and a missing piece counts as not landed yet.
  if (!runUntil([&] { return piece() && !piece()->isMovingPuzzle; }, 3)) throw std::runtime_error("the piece never landed");
  Element* mask = find("Mask");
  Vec2 from = mask->screenCenter();
  Vec3 to = piece()->truePosition;
  engine().pointerPress(from.x, from.y);
  frames(1);
  engine().pointerMove(to.x, to.y);
  runFor(0.4);  // the piece eases after the finger
  engine().pointerRelease(to.x, to.y);
  frames(1);
}

// isSolved is read one frame after the release, before the glide and the pause that follow it have
// run.
void Play::solve() {
  dragPieceHome();
  if (!piece() || !piece()->isSolved) throw std::runtime_error("the drop was not taken");
  runFor(AdventurePieceImageLoader::kSuccessGlideSec + AdventurePieceImageLoader::kAfterSuccessSec + 0.2);
}

std::vector<AnalyticsEvent> Play::events() { return PlatformServices::of(engine()).analytics().takeFeed(); }

void putLevelFile(const std::string& dataDir, const std::string& fileName, const std::string& fromAsset) {
  fs::copy_file(fs::path(QM_ASSETS_SMALL_DIR) / fromAsset, fs::path(dataDir) / fileName,
                fs::copy_options::overwrite_existing);
}

void writeSmallServerTree(const std::string& root, int lastLevel) {
  const fs::path from(QM_SERVER_CONTENT_SMALL_DIR), to(root);
  // Neither copy_file nor ofstream creates parent folders, so both must exist before the loop.
  fs::create_directories(to / "files");
  fs::create_directories(to / "lists");
  Json adventure = Json::array();
  for (int n = 51; n <= lastLevel; ++n) {
    // With lastLevel 60 this leaves 51 to 59, hence 18 files and 18 list entries; from 330 on,
    // multiples of ten are kept.
    if (n % 10 == 0 && n < 330) continue;  // those are pro levels, which this tree leaves out
    for (bool thumb : {false, true}) {
      std::string name = adventureFileName(n, thumb);
      fs::copy_file(from / "files" / name, to / "files" / name, fs::copy_options::overwrite_existing);
      adventure.push_back(name);
    }
  }
  std::ofstream(to / "lists/adventure.json") << adventure.dump();
  // These lists are written empty, still as valid JSON arrays.
  std::ofstream(to / "lists/hardcore.json") << "[]";
  std::ofstream(to / "lists/lootbox.json") << "[]";
  fs::copy_file(from / "AuthorsInfo.json", to / "AuthorsInfo.json", fs::copy_options::overwrite_existing);
}


// If a pipe or the fork fails, pid_ stays -1 and ok() is false. A failed exec happens in the child
// after the fork, so ok() is still true and finish() returns 127.
DriverProcess::DriverProcess(const std::string& bin, const std::vector<std::string>& args) {
  ::signal(SIGPIPE, SIG_IGN);  // a child that died shows as a failed write, not a killed test
  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0) return;
  if (::pipe(fromChild) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) ::dup2(devnull, STDERR_FILENO);
    // The child must drop its copy of the write end of its own input, or it would never see end of
    // file when the parent closes in_.
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    std::vector<std::string> all = {bin};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer to the strings in all, which must therefore be complete before the loop
    // and outlive the execv call.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
}

DriverProcess::~DriverProcess() {
  if (pid_ > 0) finish();
}

void DriverProcess::send(const std::string& line) {
  std::string l = line + "\n";
  // A pipe may accept only part of the line, so writing resumes at done. A failed write returns
  // silently.
  size_t done = 0;
  while (done < l.size()) {
    ssize_t n = ::write(in_, l.data() + done, l.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string DriverProcess::ask(const std::string& line) {
  send(line);
  // Bounded wait for the child's answer; the game itself runs on simulated time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // One read may bring part of a line or several. From "a\nb\n" this returns "a" and keeps "b\n"
    // for the next call.
    if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
      std::string answer = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return answer;
    }
    pollfd p{out_, POLLIN, 0};
    // Waiting in slices of 100 ms lets the loop recheck the deadline while the child is silent.
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) break;
    buffered_.append(buf, static_cast<size_t>(n));
  }
  return {};
}

// Closing the input gives the child end of file; waitpid then blocks until it exits. Clearing pid_
// makes a second call, or the destructor after an explicit one, harmless.
int DriverProcess::finish() {
  if (pid_ <= 0) return -1;
  if (in_ >= 0) ::close(in_);
  in_ = -1;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  if (out_ >= 0) ::close(out_);
  out_ = -1;
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace qm::test
