// Test support: the content server as a child process, tiny content trees, and an in-process headless launch.
#include "content_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "content/game_asset_loader.h"
#include "content/initial_loader.h"
#include "content/level_files.h"
#include "content/startup_objects.h"
#include "platform/log.h"
#include "tools/artgen/encoders.h"
#include "platform/store/store.h"
#include "state/global_state.h"
#include "state/prefs.h"

namespace fs = std::filesystem;

namespace qm::test {

// mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated buffer
// and not the string itself. The finished path is then read back from that buffer.
TempDir::TempDir(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("qm-" + tag + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

// Uses the error code form because an exception must not leave a destructor; a failed removal is
// ignored.
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

namespace {
std::vector<std::string> serverArgs(const std::string& root, const std::string& faults, int seed) {
  // Port 0 asks the system for a free port, so several servers can run at the same time.
  std::vector<std::string> args = {QM_CONTENT_SERVER_BIN, "--root", root, "--port", "0", "--seed",
                                   std::to_string(seed)};
  if (!faults.empty()) {
    args.push_back("--faults");
    args.push_back(faults);
  }
  return args;
}
}  // namespace

ServerProcess::ServerProcess(const std::string& root, const std::string& faults, int seed)
    : ListeningProcess(serverArgs(root, faults, seed)) {}

// The order adventure, hardcore, lootbox matters to writeTinyTree: it draws sizes and seeds from
// one generator while walking this list, so another order would give the files other bytes.
std::vector<std::string> TreeNames::all() const {
  std::vector<std::string> out = adventure;
  out.insert(out.end(), hardcore.begin(), hardcore.end());
  out.insert(out.end(), lootbox.begin(), lootbox.end());
  return out;
}

namespace {

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A missing file or invalid JSON gives an empty list, because parsing runs with exceptions off.
// Entries must be strings; get throws on others.
std::vector<std::string> readNames(const fs::path& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  if (!in) return out;
  Json j = Json::parse(in, nullptr, false);
  if (j.is_array())
    for (auto& n : j) out.push_back(n.get<std::string>());
  return out;
}

}  // namespace

// Encodes a 16 by 16 picture of random pixels and pads it to the wanted size. A picture that is
// already larger is returned unpadded, and the result can end up to 4 bytes short, since a segment
// needs 4 bytes of header and at least one of content.
std::string tinyJpeg(size_t bytes, uint32_t seed) {
  std::mt19937 gen(seed);
  artgen::RgbImage image(16, 16);
  for (auto& p : image.pixels) p = static_cast<uint8_t>(gen());
  std::vector<uint8_t> jpeg;
  std::string error;
  if (!artgen::encodeJpeg(image, 90, jpeg, error)) throw std::runtime_error(error);
  // Comment segments of random bytes after the start marker give each file its size and its own bytes.
  std::string out(jpeg.begin(), jpeg.begin() + 2);
  while (out.size() + (jpeg.size() - 2) + 4 < bytes) {
    // The length field has 16 bits and counts its own two bytes, so a segment carries at most
    // 65535 - 2 = 65533 bytes. The other limit is what is left after the rest of the picture and
    // this header.
    size_t room = std::min<size_t>(65533, bytes - out.size() - (jpeg.size() - 2) - 4);
    out += '\xFF';
    out += '\xFE';
    // The length is written high byte first: a room of 300 gives 302, which is 0x012E, so the
    // bytes 01 and 2E.
    out += static_cast<char>((room + 2) >> 8);
    out += static_cast<char>((room + 2) & 0xFF);
    for (size_t i = 0; i < room; ++i) out += static_cast<char>(gen());
  }
  out.append(jpeg.begin() + 2, jpeg.end());
  return out;
}

// Writes files, lists and authors in the layout the server reads. Each level adds its full-size
// name and then its thumbnail, so pairs stay next to each other in the lists.
TreeNames writeTinyTree(const std::string& root, const TinyTree& layout) {
  fs::create_directories(fs::path(root) / "files");
  fs::create_directories(fs::path(root) / "lists");
  TreeNames names;
  for (int n : layout.adventure)
    for (bool thumb : {false, true}) names.adventure.push_back(adventureFileName(n, thumb));
  for (int k : layout.hardcore)
    for (bool thumb : {false, true}) names.hardcore.push_back(hardcoreFileName(k, thumb));
  for (int k : layout.lootbox)
    for (bool thumb : {false, true}) names.lootbox.push_back(lootboxFileName(k, thumb));
  // The fixed seed keeps the tree the same from run to run. Sizes vary from fileBytes to fileBytes
  // + 511.
  std::mt19937 gen(7);
  for (const std::string& name : names.all())
    writeBytes(fs::path(root) / "files" / name, tinyJpeg(layout.fileBytes + (gen() % 512), gen()));
  writeBytes(fs::path(root) / "lists/adventure.json", Json(names.adventure).dump());
  writeBytes(fs::path(root) / "lists/hardcore.json", Json(names.hardcore).dump());
  writeBytes(fs::path(root) / "lists/lootbox.json", Json(names.lootbox).dump());
  Json authors = Json::array({Json{{"id", "a01"}, {"nickname", "ana"}, {"name", "Ana"}, {"url", "https://a.example/"}},
                              Json{{"id", "b02"}, {"nickname", "bo"}, {"name", "Bo"}, {"url", "https://b.example/"}}});
  writeBytes(fs::path(root) / "AuthorsInfo.json", authors.dump());
  return names;
}

TreeNames readTreeNames(const std::string& root) {
  TreeNames names;
  names.adventure = readNames(fs::path(root) / "lists/adventure.json");
  names.hardcore = readNames(fs::path(root) / "lists/hardcore.json");
  names.lootbox = readNames(fs::path(root) / "lists/lootbox.json");
  return names;
}

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened reads
// as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives relative paths in sorted order, so that two listings can be compared directly. An error
// ends the walk and keeps what was found so far.
std::vector<std::string> listTree(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    out.push_back(fs::relative(it->path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

Launch::Launch(const std::string& dataDir, const std::string& assetsDir, const std::string& contentServer,
               bool offline) {
  setLogToStderr(false);
  // Globals outlive a Launch within the test process, so they are reset before anything is built;
  // otherwise a second launch would start with the values of the first.
  resetGlobalState();
  resetContentStatics();
  std::string err;
  store_ = Store::open(dataDir, &err);
  if (!store_) throw std::runtime_error("store: " + err);
  prefs_ = std::make_unique<Prefs>(*store_);
  http_ = std::make_unique<HttpClient>();
  http_->setOffline(offline);
  engine_ = std::make_unique<Engine>(1080, 2340, AssetFolder(assetsDir), AppDataFolder(dataDir));
  Settings settings;
  settings.contentServer = contentServer;
  engine_->setSettings(settings);
  // The engine gets plain pointers to the store and the client. This object owns both and must
  // keep them alive until the engine is gone.
  engine_->setStore(store_.get());
  engine_->setHttp(http_.get());
  engine_->frameHooks.push_back([h = http_.get()] { h->poll(); });
  engine_->registerScene({"MainMenu", 0, [](Element& root) { addStartupObjects(root); }});
  engine_->registerScene({"AdventureGameplayScreen", 1, [](Element&) {}});
}

Launch::~Launch() {
  engine_.reset();  // controllers end (and cancel their requests) before the client and store go
  http_.reset();
  if (store_) store_->save();
}

void Launch::start() { engine_->loadScene(0); }

void Launch::frame() {
  // Waits in real time for open requests before game time moves on, so a slow machine does not
  // change how many frames a download takes.
  http_->waitForInFlight();
  engine_->step(1.0 / 60);
  for (auto& t : http_->takeTranscript()) transcript_.push_back(t);
}

// Rounds to whole frames of 1/60 second: 0.2 seconds are 12 frames.
void Launch::runFor(double seconds) {
  long n = std::lround(seconds * 60);
  for (long i = 0; i < n; ++i) frame();
}

// Tests the predicate after each frame, so at least one frame runs even if it already holds. 30
// seconds allow 1800 frames.
bool Launch::runUntil(const std::function<bool()>& pred, double maxSeconds) {
  long n = std::lround(maxSeconds * 60);
  for (long i = 0; i < n; ++i) {
    frame();
    if (pred()) return true;
  }
  return false;
}

GameAssetLoader* Launch::assetLoader() { return GameAssetLoader::find(*engine_); }
InitialLoader* Launch::initialLoader() { return engine_->findComponent<InitialLoader>(); }

bool Launch::settled() {
  // In the first frames idle flags may just mean that the loaders have not begun yet.
  if (engine_->frameCount() < 3) return false;
  GameAssetLoader* g = assetLoader();
  InitialLoader* i = initialLoader();
  return g && i && StaticFields::isLoaded && !g->isDownloading() && !g->isRechecking() && !i->isLoadingLootbox() &&
         !i->isFetchingAuthors() && !i->isRechecking() && http_->inFlight() == 0;
}

const std::vector<HttpClient::TranscriptEntry>& Launch::transcript() {
  // Collects what has come in since the last frame, so the list is complete between frames too.
  // The returned reference is to a list that keeps growing.
  for (auto& t : http_->takeTranscript()) transcript_.push_back(t);
  return transcript_;
}

std::vector<std::string> Launch::urlsContaining(const std::string& part) {
  std::vector<std::string> out;
  for (auto& t : transcript())
    if (t.url.find(part) != std::string::npos) out.push_back(t.url);
  return out;
}

}  // namespace qm::test
