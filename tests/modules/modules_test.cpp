// The modules loaded on first use: each built one loads, anything else is refused, the game links
// none of their libraries, and a game left without them still runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/http/http_transfers.h"
#include "platform/module_loader.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/services/desktop_notify.h"
#include "platform/video_codec.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

std::string output(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

struct ScratchDir {
  fs::path dir = fs::temp_directory_path() / ("qm-modules-" + std::to_string(::getpid()));
  ScratchDir() { fs::create_directories(dir); }
  ~ScratchDir() { fs::remove_all(dir); }
};

template <class M>
bool loads(const char* path, std::string* error) {
  return openModule<M>(path, error) != nullptr;
}

struct Kind {
  const char* name;
  bool (*load)(const char* path, std::string* error);
  const char* file;
  std::vector<const char*> libraries;  // what the module links and the game must not
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {"video", loads<VideoCodecModule>, QM_VIDEO_MODULE, {"libavcodec", "libavformat", "libswscale", "libavutil"}},
      {"HTTP", loads<HttpModule>, QM_HTTP_MODULE, {"libcurl"}},
      {"audio", loads<MixerAudioModule>, QM_AUDIO_MODULE, {"libSDL2_mixer"}},
      {"notifications", loads<DesktopNotifyModule>, QM_NOTIFY_MODULE, {"libnotify"}},
  };
  return k;
}

TEST(Modules, EachBuiltModuleLoadsAndTheGameLinksNoneOfTheirLibraries) {
  const std::string listed = output(std::string("LD_TRACE_LOADED_OBJECTS=1 ") + QM_GAME_BIN + " 2>&1");
  ASSERT_NE(listed.find("libturbojpeg"), std::string::npos) << listed;  // the listing itself worked
  for (const Kind& k : kinds()) {
    std::string error;
    EXPECT_TRUE(k.load(k.file, &error)) << k.name << ": " << error;
    EXPECT_EQ(fs::path(k.file).parent_path(), fs::path(QM_GAME_BIN).parent_path()) << k.name << ": beside the game";
    for (const char* lib : k.libraries) {
      EXPECT_EQ(listed.find(lib), std::string::npos) << k.name << ": the game links " << lib;
      EXPECT_NE(output(std::string("ldd ") + k.file).find(lib), std::string::npos) << k.name << ": the module has " << lib;
    }
  }
}

TEST(Modules, RefusesAnythingButAModuleOfThisBuild) {
  ScratchDir scratch;
  const std::string garbage = (scratch.dir / "garbage.so").string();
  std::ofstream(garbage) << "\x7f" "ELF not really";
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"missing", (scratch.dir / "none.so").string()},
      {"not a library", garbage},
      {"a bare name, which would go down the search path", "libqm_http_curl.so"},
      // The real module, reached from the current folder: where it loads from depends on who ran us.
      {"a path from the current folder", "./" + fs::relative(QM_HTTP_MODULE).string()},
      {"no path, the game's folder being unknown", ""},
      {"another kind of module", QM_VIDEO_MODULE},
      {"a module of another build", QM_OTHER_BUILD_MODULE},
  };
  for (const auto& [what, path] : refused) {
    std::string error;
    EXPECT_EQ(openModule<HttpModule>(path, &error), nullptr) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  std::string error;
  openModule<HttpModule>(QM_OTHER_BUILD_MODULE, &error);
  EXPECT_EQ(error, "a module of another build");
}

// A copy of the game with no module beside it: it starts, paints, its requests fail as errors and
// the log says once which module is missing.
TEST(Modules, TheGameRunsWithoutItsModules) {
  if (!fs::exists(fs::path(QM_ASSETS_SMALL_DIR) / "LoadingImages")) GTEST_SKIP() << "small assets not generated";
  ScratchDir scratch;
  const fs::path alone = scratch.dir / "bin" / "quillmoor";
  fs::create_directories(alone.parent_path());
  fs::copy_file(QM_GAME_BIN, alone);
  const fs::path data = scratch.dir / "data";
  fs::create_directories(data);
  // Nothing listens on port 1: with the module the requests would be refused by the network.
  std::ofstream(scratch.dir / "config.json") << R"({"contentServer": "http://127.0.0.1:1/"})";
  std::ofstream(scratch.dir / "s.qms") << "start\nframes 30\nhttp\nlog\n";
  for (const fs::path& bin : {fs::path(QM_GAME_BIN), alone}) {
    const std::string out = output(bin.string() + " --headless --draw-frames --data-dir " + data.string() +
                                   " --assets " + QM_ASSETS_SMALL_DIR + " --config " +
                                   (scratch.dir / "config.json").string() + " --script " +
                                   (scratch.dir / "s.qms").string() + " 2>/dev/null; echo exit=$?");
    const bool withModules = bin != alone;
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    EXPECT_NE(out.find("\"url\":\"http://127.0.0.1:1/"), std::string::npos) << "requests were made: " << out;
    EXPECT_EQ(out.find("\"status\":2"), std::string::npos) << "none answered: " << out;
    const bool logged = out.find("HTTP: cannot load " + (alone.parent_path() / "libqm_http_curl.so").string() +
                                 " (") != std::string::npos;
    EXPECT_EQ(logged, !withModules) << out;
    fs::remove_all(data);
    fs::create_directories(data);
  }
}

}  // namespace
