// The static export served by Debian's nginx gives the same answers and files as the live server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/content_server/test_support.h"

namespace qm::test {
namespace {

// Runs the content server once with --export, lets a real nginx serve the resulting folder, and
// compares it over HTTP with a live server on the same sample tree. The port is picked first,
// because the base URL built from it goes into the export, the nginx configuration and the live
// server alike. The answers are compared next, then the files behind the URLs they list, and last
// the paths that must give 404. A second test checks that the exporter refuses to write into the
// tree it reads.
constexpr const char* kNginx = "/usr/sbin/nginx";

// mountPath: the base's path, "/" or a folder such as "/qm/".
void expectNginxServesTheExport(const std::string& mountPath) {
  SampleTree tree;
  TempDir work;
  const std::string out = work.path() + "/export";
  const int port = freeLoopbackPort();
  ASSERT_GT(port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + mountPath;

  // The exporter runs to its end before anything is served. ASSERT stops here on a failure, since
  // the later steps need its nginx.conf.
  ChildProcess exporter({QM_CONTENT_SERVER_EXE, "--root", tree.root(), "--export", out, "--base", base},
                        work.path() + "/export.err");
  ASSERT_EQ(exporter.waitForExit(std::chrono::seconds(30)), 0) << exporter.stderrText();
  const std::string config = readFile(out + "/nginx.conf");
  // With the daemon switched off, nginx stays the direct child of this test. Otherwise the started
  // process would exit at once and stop() would have no server to signal.
  EXPECT_NE(config.find("daemon off;"), std::string::npos);
  EXPECT_NE(config.find("listen 127.0.0.1:" + std::to_string(port) + ";"), std::string::npos);
  EXPECT_NE(config.find("try_files $uri $uri/index.json =404;"), std::string::npos);
  EXPECT_NE(config.find("api/checkcode/"), std::string::npos) << "the config must say where the code check went";

  ChildProcess nginx({kNginx, "-c", out + "/nginx.conf", "-p", out}, work.path() + "/nginx.err");
  ASSERT_TRUE(waitForPort(port, std::chrono::seconds(10))) << nginx.stderrText() << readFile(out + "/logs/error.log");
  // The live server lists the same base, so its answers must match nginx's byte for byte.
  RunningServer server = startContentServer(tree.root(), {"--base", base}, work.path() + "/server.err");
  ASSERT_GT(server.port, 0) << server.error;

  for (const std::string path : {"api/getAdventureFilenames/", "api/getHardcoreFilenames/", "api/getLootboxFilenames/",
                                 "api/getSeasonFilenames/2", "api/getSeasonFilenames/3", "files/AuthorsInfo.json",
                                 "files/packs.json", "api/getdaily"}) {
    SCOPED_TRACE(path);
    HttpAnswer fromNginx = httpGet(base + path);
    // server.address already ends in a slash, so the leading one of mountPath is dropped: "/qm/"
    // adds "qm/" and "/" adds nothing.
    HttpAnswer fromServer = httpGet(server.address + mountPath.substr(1) + path);  // served below the base's path
    ASSERT_EQ(fromNginx.status, 200) << readFile(out + "/logs/error.log");
    EXPECT_EQ(fromNginx.contentType, "application/json");
    EXPECT_EQ(fromNginx.body, fromServer.body);
  }

  // The listed URLs point at nginx and give the tree's files.
  std::vector<std::string> urls;
  for (const std::string path : {"api/getAdventureFilenames/", "api/getSeasonFilenames/2"}) {
    for (const auto& entry : Json::parse(httpGet(base + path).body)) {
      const std::string text = entry;
      // Level entries carry text before a '|' and the URL after it. Without a '|', find gives
      // npos, and npos + 1 wraps to 0, which keeps the whole text.
      urls.push_back(text.substr(text.find('|') + 1));
    }
  }
  for (const auto& url : Json::parse(httpGet(base + "api/getdaily").body)) urls.push_back(url);
  // The tree's packs.json holds the bare name pack1_video.mp4, while the served copy must hold a
  // full URL that can be fetched.
  const std::string video = Json::parse(httpGet(base + "files/packs.json").body)[0]["promoVideoUrl"];
  urls.push_back(video);
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    HttpAnswer file = httpGet(url);
    ASSERT_EQ(file.status, 200);
    // The part after the last slash is the file's name in the tree, which is all bytesOf needs to
    // rebuild the expected body.
    const std::string name = url.substr(url.rfind('/') + 1);
    EXPECT_EQ(file.body, tree.bytesOf(name));
    EXPECT_EQ(file.contentType, name.ends_with(".jpg") ? "image/jpeg" : "application/octet-stream");
  }

  // Only the API is public: not the configuration, the logs, the code check or stray paths.
  for (const std::string path : {"nginx.conf", "logs/error.log", "logs/nginx.pid", "api/checkcode/COINS@100",
                                 "api/resetdaily", "f_____/../nginx.conf", "secret.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(httpGet(base + path).status, 404);
    // Asked again from the server's root: for "/qm/" this is a different URL outside the mount
    // path, for "/" it is the same one.
    EXPECT_EQ(httpGet("http://127.0.0.1:" + std::to_string(port) + "/" + path).status, 404);
  }
  EXPECT_EQ(nginx.stop(), 0) << readFile(out + "/logs/error.log");
}

TEST(StaticExport, NginxServesTheSameAnswersAsTheServer) {
  // A machine without nginx skips the comparison instead of failing it.
  if (access(kNginx, X_OK) != 0) GTEST_SKIP() << kNginx << " is not installed (Debian package nginx)";
  for (const std::string mountPath : {"/", "/qm/"}) {
    SCOPED_TRACE("base path " + mountPath);
    expectNginxServesTheExport(mountPath);
  }
}

TEST(StaticExport, RefusesAnExportFolderInsideTheTree) {
  SampleTree tree;
  ChildProcess exporter({QM_CONTENT_SERVER_EXE, "--root", tree.root(), "--export", tree.root() + "/files/out", "--base",
                         "http://127.0.0.1:8080/"},
                        tree.root() + "/export.err");
  // Exit code 1 tells a refusal from a timeout or a death by signal, which waitForExit reports as
  // -1.
  EXPECT_EQ(exporter.waitForExit(std::chrono::seconds(30)), 1);
  EXPECT_NE(exporter.stderrText().find("inside the content tree"), std::string::npos) << exporter.stderrText();
}

}  // namespace
}  // namespace qm::test
