// The import worker against hostile folders: what is imported, what is refused with one line each,
// and that the app data folder only ever gains whole pictures.
#include "platform/picture_importer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "mypictures/my_pictures.h"
#include "tests/mypictures/picture_fixtures.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using namespace fixtures;

const LevelShape kShape{64, 96, 16};

struct Scratch {
  fs::path root = fs::temp_directory_path() / ("qm-import-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
  fs::path photos = root / "photos", data = root / "data", outside = root / "outside";
  static inline int count = 0;
  Scratch() {
    fs::create_directories(photos);
    fs::create_directories(data);
    fs::create_directories(outside);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void put(const fs::path& p, const Bytes& b) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  std::vector<std::string> dataFiles() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

PictureImporter::Names ownNames(const std::string& source, const std::function<bool(const std::string&)>& taken) {
  MyPictureNames n = myPictureNames(source, taken);
  return {n.level, n.thumb, n.note};
}

std::vector<PictureImporter::Outcome> importAll(PictureImporter& importer, std::vector<std::string> paths) {
  importer.add(std::move(paths));
  importer.waitIdle();
  return importer.take();
}

// Every level has its thumbnail and nothing else is left: no temp file, no file of a refused picture.
void expectOnlyWholePictures(const Scratch& s, const std::vector<PictureImporter::Outcome>& outcomes) {
  std::vector<std::string> want;
  for (auto& o : outcomes)
    if (o.added) want.insert(want.end(), {o.level, o.thumb});
  std::sort(want.begin(), want.end());
  EXPECT_EQ(s.dataFiles(), want);
  for (auto& o : outcomes)
    if (o.added) {
      EXPECT_EQ(jpegSize(*AppDataFolder(s.data.string()).read(o.level)), std::make_pair(64, 96));
    }
}

TEST(PictureImporter, ImportsTheFolderAndRefusesEachBadFileWithOneLine) {
  Scratch s;
  s.put(s.photos / "beach.jpg", flatJpeg(300, 200));
  s.put(s.photos / "poster.png", pngOf(100, 150, [](int, int, uint8_t* p) { p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 255; }));
  s.put(s.photos / "trip" / "hill.jpg", flatJpeg(200, 300));
  s.put(s.photos / "notes.txt", Bytes{'h', 'i'});
  Bytes whole = flatJpeg(200, 300);
  s.put(s.photos / "cut.jpg", Bytes(whole.begin(), whole.begin() + whole.size() / 2));
  s.put(s.photos / "bomb.jpg", claimingSize(whole, 30000, 30000));
  s.put(s.photos / ".hidden.jpg", flatJpeg(100, 100));
  s.put(s.photos / std::string("tab\tand\x01" "bell.jpg"), flatJpeg(100, 100));
  // A real picture outside: following the link would import it.
  s.put(s.outside / "secret.jpg", flatJpeg(100, 100));
  fs::create_symlink(s.outside / "secret.jpg", s.photos / "away.jpg");
  fs::create_symlink(s.outside, s.photos / "away-folder");
  fs::create_symlink(s.photos / "beach.jpg", s.photos / "again.jpg");
  ASSERT_EQ(::mkfifo((s.photos / "pipe.jpg").c_str(), 0600), 0);

  PictureImporter importer(AppDataFolder(s.data.string()), kShape, ownNames);
  auto outcomes = importAll(importer, {s.photos.string()});

  std::map<std::string, std::string> refused;  // file name -> its line
  std::vector<std::string> added;
  for (auto& o : outcomes) {
    if (o.added) added.push_back(o.level);
    else refused[fs::path(o.source).filename().string()] = o.line;
  }
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::string>{"again.mypicture.jpg", "beach.mypicture.jpg", "hill.mypicture.jpg",
                                             "poster.mypicture.jpg", "tab_and_bell.mypicture.jpg"}));
  for (const char* bad : {"notes.txt", "cut.jpg", "bomb.jpg", "away.jpg", "away-folder", "pipe.jpg"}) {
    ASSERT_TRUE(refused.count(bad)) << bad << " has no line";
    EXPECT_NE(refused[bad].find(fs::path(bad).filename().string()), std::string::npos) << refused[bad];
    EXPECT_EQ(refused[bad].find('\n'), std::string::npos);
  }
  EXPECT_FALSE(refused.count(".hidden.jpg"));
  // The control characters are gone from the name and the player is told.
  auto renamed = std::find_if(outcomes.begin(), outcomes.end(), [](auto& o) { return o.level == "tab_and_bell.mypicture.jpg"; });
  ASSERT_NE(renamed, outcomes.end());
  EXPECT_NE(renamed->line.find("renamed"), std::string::npos);
  for (auto& o : outcomes)
    for (unsigned char c : o.line) EXPECT_GE(c, 0x20) << o.line;
  EXPECT_EQ(importer.progress().done, importer.progress().total);
  expectOnlyWholePictures(s, outcomes);
}

TEST(PictureImporter, CollidingNamesAreNumbered) {
  Scratch s;
  s.put(s.photos / "a.jpg", flatJpeg(100, 100));
  s.put(s.photos / "a.png", pngOf(100, 100, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; }));
  PictureImporter importer(AppDataFolder(s.data.string()), kShape, ownNames);
  auto first = importAll(importer, {(s.photos / "a.jpg").string(), (s.photos / "a.png").string()});
  auto second = importAll(importer, {(s.photos / "a.jpg").string()});
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].level, "a.mypicture.jpg");
  EXPECT_EQ(first[1].level, "a (2).mypicture.jpg");
  EXPECT_EQ(second[0].level, "a (3).mypicture.jpg");
  EXPECT_NE(first[1].line.find("renamed"), std::string::npos);
  first.insert(first.end(), second.begin(), second.end());
  expectOnlyWholePictures(s, first);
}

TEST(PictureImporter, AFolderOfThousandsIsBoundedAndSaidSo) {
  Scratch s;
  const Bytes tiny = flatJpeg(64, 64);
  for (int i = 0; i < 1500; ++i) s.put(s.photos / ("p" + std::to_string(1000 + i) + ".jpg"), tiny);
  s.put(s.photos / "a" / "b" / "deep.jpg", tiny);
  PictureImporter::Limits limits;
  limits.maxFiles = 12;
  limits.maxDepth = 1;
  PictureImporter importer(AppDataFolder(s.data.string()), kShape, ownNames, limits);
  auto outcomes = importAll(importer, {s.photos.string()});
  int files = 0, notes = 0;
  for (auto& o : outcomes) (o.counted ? files : notes) += 1;
  EXPECT_EQ(files, 12);
  EXPECT_EQ(notes, 1);  // "more than 12 files": the walk stopped before it reached the deep folder
  EXPECT_EQ(importer.progress().total, 12);
  expectOnlyWholePictures(s, outcomes);

  Scratch deep;
  deep.put(deep.photos / "a" / "b" / "deep.jpg", tiny);
  PictureImporter shallow(AppDataFolder(deep.data.string()), kShape, ownNames, limits);
  auto skipped = importAll(shallow, {deep.photos.string()});
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_FALSE(skipped[0].counted);
  EXPECT_NE(skipped[0].line.find("deep"), std::string::npos);
  EXPECT_TRUE(deep.dataFiles().empty());
}

TEST(PictureImporter, UnreadablePathsAndFailedWritesLeaveNothing) {
  Scratch s;
  fs::create_symlink(s.root / "gone.jpg", s.photos / "dangling.jpg");
  s.put(s.photos / "big.jpg", flatJpeg(100, 100));
  PictureImporter::Limits limits;
  limits.maxFileBytes = 100;  // smaller than the picture
  PictureImporter importer(AppDataFolder(s.data.string()), kShape, ownNames, limits);
  auto outcomes = importAll(importer, {(s.photos / "dangling.jpg").string(), (s.root / "nowhere").string(),
                                       (s.photos / "big.jpg").string()});
  ASSERT_EQ(outcomes.size(), 3u);
  for (auto& o : outcomes) {
    EXPECT_FALSE(o.added);
    EXPECT_FALSE(o.line.empty());
  }

  // The thumbnail is written, the level fails (a name no file system takes): the thumbnail goes too.
  PictureImporter failing(AppDataFolder(s.data.string()), kShape,
                          [](const std::string&, const std::function<bool(const std::string&)>&) {
                            return PictureImporter::Names{std::string(300, 'x') + ".jpg", "t.jpg", ""};
                          });
  s.put(s.photos / "ok.jpg", flatJpeg(100, 100));
  auto failed = importAll(failing, {(s.photos / "ok.jpg").string()});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_FALSE(failed[0].added);
  EXPECT_NE(failed[0].line.find("could not be saved"), std::string::npos);
  EXPECT_TRUE(s.dataFiles().empty());
}

}  // namespace
}  // namespace qm
