// The generator as a program: same seed gives the same bytes whatever the thread count, the stamp skips finished
// trees and catches changed ones, and bad arguments are refused without writing anything.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/artgen/artgen_test_util.h"
#include "tools/artgen/progress.h"

namespace qm::artgen::test {
namespace {

// Files of two trees that differ in content, or exist in one only.
std::vector<std::string> differences(const fs::path& a, const fs::path& b) {
  std::vector<std::string> filesA = listFiles(a), filesB = listFiles(b), out;
  if (filesA != filesB) out.push_back("file lists differ");
  for (const std::string& f : filesA) {
    if (fs::exists(b / f) && readBytes(a / f) != readBytes(b / f)) out.push_back(f);
  }
  return out;
}

TEST(ArtgenRun, SameSeedGivesIdenticalBytesWhateverTheThreadCount) {
  // The fixtures were generated with one thread per core; these runs use other counts.
  TempDir tmp;
  ProcessResult assets = runArtgen({"--out", (tmp.path() / "assets").string(), "--profile", "small", "--jobs", "1"});
  ASSERT_EQ(assets.exitCode, 0) << assets.output;
  EXPECT_EQ(differences(kFixtureAssets, tmp.path() / "assets"), std::vector<std::string>{});

  ProcessResult server = runArtgen({"--server-content", (tmp.path() / "server").string(), "--profile", "small", "--jobs", "3"});
  ASSERT_EQ(server.exitCode, 0) << server.output;
  EXPECT_EQ(differences(kFixtureServer, tmp.path() / "server"), std::vector<std::string>{});
}

TEST(ArtgenRun, AnotherSeedGivesOtherPictures) {
  TempDir tmp;
  ProcessResult r = runArtgen({"--out", tmp.path().string(), "--profile", "small", "--seed", "2", "--only", "Hardcore"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> files = listFiles(tmp.path());
  ASSERT_EQ(files.size(), 10u);  // five pictures and their thumbnails, nothing else
  for (const std::string& f : files) EXPECT_NE(readBytes(tmp.path() / f), readBytes(kFixtureAssets / f)) << f;
}

TEST(ArtgenRun, StampSkipsAFinishedTreeAndRegeneratesAChangedOne) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "assets";
  fs::copy(kFixtureAssets, dir, fs::copy_options::recursive);
  const std::vector<std::string> args = {"--out", dir.string(), "--profile", "small"};
  const fs::path probe = dir / "Season1/001_adventureLevel.jpg";
  const auto before = fs::last_write_time(probe);

  ProcessResult again = runArtgen(args);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("up to date"), std::string::npos) << again.output;
  EXPECT_EQ(fs::last_write_time(probe), before);

  // A lost file under a matching stamp is noticed, and the tree is made whole again.
  fs::remove(dir / "UI/coin.png");
  ProcessResult repaired = runArtgen(args);
  ASSERT_EQ(repaired.exitCode, 0) << repaired.output;
  EXPECT_EQ(repaired.output.find("up to date"), std::string::npos) << repaired.output;
  EXPECT_EQ(differences(kFixtureAssets, dir), std::vector<std::string>{});

  // Another seed does not match the stamp: the pictures are made again.
  ProcessResult reseeded = runArtgen({"--out", dir.string(), "--profile", "small", "--seed", "9"});
  ASSERT_EQ(reseeded.exitCode, 0) << reseeded.output;
  EXPECT_NE(readBytes(probe), readBytes(kFixtureAssets / "Season1/001_adventureLevel.jpg"));
  EXPECT_NE(readBytes(dir / ".artgen-stamp"), readBytes(kFixtureAssets / ".artgen-stamp"));

  // A partial run with other settings leaves a mixed tree: the stamp goes, and the next whole run redoes it.
  const fs::path hardcore = dir / "Hardcore/001_hardcoreLevel.jpg";
  const std::vector<uint8_t> seedNine = readBytes(hardcore);
  ASSERT_EQ(runArtgen({"--out", dir.string(), "--profile", "small", "--seed", "3", "--only", "Hardcore"}).exitCode, 0);
  EXPECT_FALSE(fs::exists(dir / ".artgen-stamp"));
  ProcessResult whole = runArtgen({"--out", dir.string(), "--profile", "small", "--seed", "9"});
  ASSERT_EQ(whole.exitCode, 0) << whole.output;
  EXPECT_EQ(whole.output.find("up to date"), std::string::npos);
  EXPECT_EQ(readBytes(hardcore), seedNine);
}

TEST(ArtgenRun, BadArgumentsAreRefusedAndWriteNothing) {
  TempDir tmp;
  const std::string out = (tmp.path() / "out").string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--out", out},
      {"--out", out, "--profile", "medium"},
      {"--out", out, "--server-content", out + "2", "--profile", "small"},
      {"--out", out, "--profile", "small", "--seed", "-1"},
      {"--out", out, "--profile", "small", "--seed", "12abc"},
      {"--out", out, "--profile", "small", "--jobs", "0"},
      {"--out", out, "--profile", "small", "--only", "../etc"},
      {"--out", out, "--profile", "small", "--colour", "red"},
      {"--out", out, "--profile"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    ProcessResult r = runArtgen(args);
    EXPECT_EQ(r.exitCode, 2) << joined << "\n" << r.output;
    EXPECT_NE(r.output.find("usage:"), std::string::npos) << joined;
    EXPECT_FALSE(fs::exists(out)) << joined;
  }
}

TEST(ArtgenRun, OutputThatIsAFileOrAnEmptySubsetFailsSafely) {
  TempDir tmp;
  const fs::path file = tmp.path() / "plain.txt";
  { std::ofstream(file) << "keep me"; }
  ProcessResult onFile = runArtgen({"--out", file.string(), "--profile", "small"});
  EXPECT_EQ(onFile.exitCode, 1) << onFile.output;
  EXPECT_EQ(readBytes(file), (std::vector<uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));

  ProcessResult nothing = runArtgen({"--out", (tmp.path() / "x").string(), "--profile", "small", "--only", "NoSuchFolder"});
  EXPECT_EQ(nothing.exitCode, 1) << nothing.output;
  EXPECT_TRUE(listFiles(tmp.path() / "x").empty());
}

TEST(ArtgenProgress, TheLineCountsFilesAndMegabytesAndReckonsTheTimeLeftFromTheCosts) {
  EXPECT_EQ(Progress::line("assets", 0, 288, 0, 0, 0, 100), "artgen: assets 0/288 files (0 %), 0.0 MB");
  // A quarter of the cost in 10 s leaves 30 s, whatever share of the files that was.
  EXPECT_EQ(Progress::line("assets", 200, 288, 52428800, 10, 25, 100),
            "artgen: assets 200/288 files (69 %), 50.0 MB, about 0:30 left");
  EXPECT_EQ(Progress::line("server content", 895, 895, 1048576, 141, 100, 100),
            "artgen: server content 895/895 files (100 %), 1.0 MB");
}

}  // namespace
}  // namespace qm::artgen::test
