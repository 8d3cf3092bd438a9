// File names and the job lists of the package asset folder and the sample server content.
#include "tools/artgen/content_plan.h"

#include <array>
#include <cstdio>

#include "platform/json.h"
#include "tools/artgen/encoders.h"
#include "tools/artgen/masks.h"
#include "tools/artgen/packs.h"
#include "tools/artgen/video.h"
#include "tools/artgen/random.h"
#include "tools/artgen/sounds.h"
#include "tools/artgen/sprites.h"

namespace qm::artgen {
namespace {

// Plans the generated content as jobs, each holding a main path and a function that later fills
// output files in memory. File names tie the parts together: the name builders compose them, and
// layoutFor reads them back to choose style, orientation and variant, so a change to a name's form
// has to be made on both sides. The seed of a picture also comes from its name, so adding or
// reordering jobs doesn't change the others. The JSON lists repeat the number ranges of the
// picture jobs and must change with them.
constexpr std::array<Style, 5> kCycle = {Style::Fractal, Style::Terrain, Style::StainedGlass, Style::Soft, Style::Pattern};

struct Theme {
  // Four letters long in every entry: layoutFor recognises a season picture by characters at fixed
  // positions after the word.
  const char* word;
  Style style;
};
// Each season level is one theme; its five pictures are variations of it.
constexpr Theme kThemes[3][9] = {
    {{"lake", Style::Terrain}, {"pane", Style::StainedGlass}, {"coil", Style::Fractal},
     {"tile", Style::Pattern}, {"glow", Style::Soft}, {"peak", Style::Terrain},
     {"lead", Style::StainedGlass}, {"rose", Style::Pattern}, {"mist", Style::Soft}},
    {{"vale", Style::Terrain}, {"gems", Style::StainedGlass}, {"spin", Style::Fractal},
     {"hexa", Style::Pattern}, {"haze", Style::Soft}, {"hill", Style::Terrain},
     {"knot", Style::Pattern}, {"halo", Style::Fractal}, {"drop", Style::Soft}},
    {{"dune", Style::Terrain}, {"opal", Style::StainedGlass}, {"wisp", Style::Fractal},
     {"grid", Style::Pattern}, {"aura", Style::Soft}, {"cove", Style::Terrain},
     {"ruby", Style::StainedGlass}, {"maze", Style::Pattern}, {"nova", Style::Fractal}},
};

// Maps "001_adventureLevel_thumb.jpg" to "001_adventureLevel.jpg", so a thumbnail's name gets the
// layout and seed of its picture.
std::string withoutThumb(const std::string& name) {
  const std::string mark = "_thumb.jpg";
  if (name.size() > mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0) {
    return name.substr(0, name.size() - mark.size()) + ".jpg";
  }
  return name;
}

// %d reads decimal despite leading zeros, so "008_lootbox.jpg" gives 8. A name that starts with a
// letter gives 0.
int leadingNumber(const std::string& name) {
  int n = 0;
  return std::sscanf(name.c_str(), "%d", &n) == 1 ? n : 0;
}

// The length test comes first because the unsigned subtraction would wrap for a shorter s.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Style and orientation of a picture, from the rules of its kind.
void layoutFor(const std::string& name, Style& style, bool& landscape, int& variant) {
  // Portrait and variant 0 hold for the kinds below that don't set them.
  landscape = false;
  variant = 0;
  int n = leadingNumber(name);
  if (endsWith(name, "_adventureLevel.jpg")) {
    style = kCycle[static_cast<size_t>(n % 5)];
    // Gives 10, 17, 24, 31 and so on; 3 also leaves remainder 3 but is held back by n > 5.
    landscape = n > 5 && n % 7 == 3;  // levels 1 to 5 are the tutorial's and stay portrait
  } else if (endsWith(name, "_hardcoreLevel.jpg")) {
    // The shift gives the kinds different styles for the same number: 1 is Terrain as an adventure
    // level, Soft here and Fractal as a lootbox picture.
    style = kCycle[static_cast<size_t>((n + 2) % 5)];
  } else if (endsWith(name, "_lootbox.jpg")) {
    style = kCycle[static_cast<size_t>((n + 4) % 5)];
    landscape = n % 6 == 0;
  } else if (endsWith(name, "_testLevel.jpg")) {
    style = Style::Pattern;
  } else if (name.rfind("loadingback", 0) == 0) {
    style = Style::Soft;
  } else if (name.rfind("legendary_", 0) == 0) {
    // The number follows the word here, so leadingNumber found none and it is read again. For
    // "legendary_01.jpg" k is 1 and the style is kCycle[2], StainedGlass.
    int k = 0;
    std::sscanf(name.c_str(), "legendary_%d", &k);
    style = kCycle[static_cast<size_t>((k + 1) % 5)];
  } else if (name.rfind("daily_set", 0) == 0) {
    int set = 0, pic = 0;
    std::sscanf(name.c_str(), "daily_set%d_pic%d", &set, &pic);
    // Neighbouring pictures of a set get neighbouring styles: set 1 picture 2 takes kCycle[3],
    // Soft, and is landscape as every second picture of a set is.
    style = kCycle[static_cast<size_t>((set + pic) % 5)];
    landscape = pic == 2;
  } else if (name.size() == 14 && name[4] == 's' && name[6] == 'l' && name[8] == 'p') {
    // One digit each. "panes1l2p5.jpg" has 14 characters and gives season 1, level 2, picture 5:
    // the "pane" theme in StainedGlass, variant 5, and landscape because the level is even.
    int season = name[5] - '0', level = name[7] - '0', picture = name[9] - '0';
    // The range test guards the table index, as these characters need not be digits from 1 up.
    style = (season >= 1 && season <= 3 && level >= 1 && level <= 9) ? kThemes[season - 1][level - 1].style : Style::Soft;
    variant = picture;
    landscape = picture == 5 && level % 2 == 0;
  } else {
    // A name of no known kind still gets a picture: Soft and portrait.
    style = Style::Soft;
  }
}

// The file joins out only once it is encoded; on failure out is unchanged and the caller passes
// the false on with error.
bool addJpeg(std::vector<OutputFile>& out, std::string path, const RgbImage& img, int quality, std::string& error) {
  OutputFile f{std::move(path), {}};
  if (!encodeJpeg(img, quality, f.bytes, error)) return false;
  out.push_back(std::move(f));
  return true;
}

bool addPng(std::vector<OutputFile>& out, std::string path, const RgbaImage& img, std::string& error) {
  OutputFile f{std::move(path), {}};
  if (!encodePng(img, f.bytes, error)) return false;
  out.push_back(std::move(f));
  return true;
}

void addJson(std::vector<OutputFile>& out, std::string path, const Json& value) {
  std::string text = value.dump(2) + "\n";
  out.push_back({std::move(path), std::vector<uint8_t>(text.begin(), text.end())});
}

// A picture and, when thumbFolder is set, its thumbnail there, downscaled from the same pixels; with
// screenCopy, also its copy at the size it fills the profile's screen at (see screenCopyName).
Job pictureJob(const std::string& folder, const std::string& name, const std::string& thumbFolder, const Profile& profile,
               uint64_t seed, bool forServer, bool screenCopy = false) {
  std::string path = folder + name;
  Job job;
  job.primaryPath = path;
  {
    PictureLayout layout = pictureLayoutFor(name, profile, seed, forServer);
    // Seconds per megapixel of each style, as measured on one core.
    static constexpr double kStyleCost[kStyleCount] = {0.26, 0.24, 0.35, 0.11, 0.4};
    // Width times height over 1e6 is megapixels: 1000 × 2000 in a style rated 0.35 costs 0.7. The
    // product is computed in double from the left, so it can't overflow an int. Thumbnail and
    // screen copy are not counted.
    job.cost = kStyleCost[static_cast<int>(layout.style)] * layout.size.width * layout.size.height / 1e6;
  }
  // Captures by value, since the job runs after this function has returned and its reference
  // parameters may be gone. The layout is worked out again from the same inputs, so it agrees with
  // the one used for the cost.
  job.run = [=](std::vector<OutputFile>& out, std::string& error) {
    PictureLayout layout = pictureLayoutFor(name, profile, seed, forServer);
    RgbImage img = renderPicture(layout);
    if (!addJpeg(out, path, img, profile.jpegQuality, error)) return false;
    if (screenCopy) {
      PictureSize c = screenFillSize(profile.screen, layout.size);
      // The copy is made only when it is narrower than the picture; otherwise the test stops here
      // and the job goes on without one. That is not an error.
      if (c.width < layout.size.width &&
          !addJpeg(out, folder + screenCopyName(name, c), downscale(img, c.width, c.height), profile.jpegQuality, error))
        return false;
    }
    if (thumbFolder.empty()) return true;
    PictureSize t = thumbSize(profile, layout.size);
    // Cuts the four characters of ".jpg", so name must end in it. The result has to equal what the
    // name builders return with thumb set, because the lists use those.
    std::string thumbName = name.substr(0, name.size() - 4) + "_thumb.jpg";
    return addJpeg(out, thumbFolder + thumbName, downscale(img, t.width, t.height), profile.jpegQuality, error);
  };
  return job;
}

// build is copied into the job and called when the job runs, so whatever it captures must still be
// valid then.
Job jsonJob(const std::string& path, std::function<Json()> build) {
  return {path, [=](std::vector<OutputFile>& out, std::string&) {
            addJson(out, path, build());
            return true;
          }};
}

}  // namespace

// Pads to at least three digits: 7 gives "007", while 1000 would keep its four.
std::string levelNumber(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

std::string adventureName(int n, bool thumb) { return levelNumber(n) + (thumb ? "_adventureLevel_thumb.jpg" : "_adventureLevel.jpg"); }
std::string hardcoreName(int k, bool thumb) { return levelNumber(k) + (thumb ? "_hardcoreLevel_thumb.jpg" : "_hardcoreLevel.jpg"); }
std::string lootboxName(int k, bool thumb) { return levelNumber(k) + (thumb ? "_lootbox_thumb.jpg" : "_lootbox.jpg"); }
std::string testLevelName(int n) { return levelNumber(n) + "_testLevel.jpg"; }

// Levels outside the table give "none", also four letters, so the picture name keeps its form and
// layoutFor falls back to Soft.
std::string seasonTheme(int season, int level) {
  if (season < 1 || season > 3 || level < 1 || level > 9) return "none";
  return kThemes[season - 1][level - 1].word;
}

// Season 1, level 1, picture 1 gives "lakes1l1p1.jpg". The name is recognised by its length of 14,
// which holds only while season, level and picture are single digits.
std::string seasonPictureName(int season, int level, int picture, bool thumb) {
  return seasonTheme(season, level) + "s" + std::to_string(season) + "l" + std::to_string(level) + "p" +
         std::to_string(picture) + (thumb ? "_thumb.jpg" : ".jpg");
}

// layoutFor reads set and picture back with the same pattern through sscanf, so the two must stay
// in step.
std::string dailyName(int set, int picture) {
  return "daily_set" + std::to_string(set) + "_pic" + std::to_string(picture) + ".jpg";
}

std::string screenCopyName(const std::string& name, PictureSize copy) {
  return name.substr(0, name.rfind('.')) + "@" + std::to_string(copy.width) + "x" + std::to_string(copy.height) + ".jpg";
}

std::string legendaryName(int k) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "legendary_%02d.jpg", k);
  return buf;
}

std::vector<int> serverAdventureLevels() {
  std::vector<int> levels;
  for (int n = 51; n <= 350; ++n) {
    // Drops the tens up to 320 and keeps 330, 340 and 350. That leaves 273 of the 300 numbers.
    if (n % 10 != 0 || n > 320) levels.push_back(n);
  }
  return levels;
}

PictureLayout pictureLayoutFor(const std::string& fileName, const Profile& profile, uint64_t seed, bool forServer) {
  std::string name = withoutThumb(fileName);
  PictureLayout layout;
  bool landscape = false;
  layoutFor(name, layout.style, landscape, layout.variant);
  // Uses the name without its thumbnail mark, so the result depends on the picture's name and the
  // run's seed, not on the job's place in the plan.
  layout.seed = hashName(name, seed);
  layout.size = orient(forServer ? profile.serverPortrait : profile.packagePortrait, landscape);
  return layout;
}

std::vector<Job> planAssets(const Profile& profile, uint64_t seed) {
  std::vector<Job> jobs;
  for (int n = 1; n <= 50; ++n) {
    // The package has no picture for 10, 20, 30, 40 or 50, which leaves 45; the server's levels
    // carry on from 51.
    if (n % 10 == 0) continue;
    jobs.push_back(pictureJob("Season1/", adventureName(n, false), "Season1/Thumbs/", profile, seed, false));
  }
  for (int level = 1; level <= 9; ++level) {
    for (int p = 1; p <= 5; ++p) {
      jobs.push_back(pictureJob("Season1/", seasonPictureName(1, level, p, false), "Season1/Thumbs/", profile, seed, false));
    }
  }
  // Numbers 1 to 5 ship in the package; planServerContent continues at 6, so the two ranges must
  // not overlap or leave a gap.
  for (int k = 1; k <= 5; ++k) jobs.push_back(pictureJob("Hardcore/", hardcoreName(k, false), "Hardcore/Thumbs/", profile, seed, false));
  // An empty thumbnail folder means that no thumbnail is made.
  for (int k = 1; k <= kLegendaryPictures; ++k) jobs.push_back(pictureJob("Legendary/", legendaryName(k), "", profile, seed, false));
  jobs.push_back(pictureJob("TestLevels/", testLevelName(1), "", profile, seed, false));
  for (int i = 1; i <= 3; ++i) {
    // The last argument asks for the extra copy at screen size; no other picture planned here has
    // one.
    jobs.push_back(pictureJob("LoadingImages/", "loadingback" + std::to_string(i) + ".jpg", "", profile, seed, false, true));
  }
  jobs.push_back({"Textures/candy.jpg", [profile](std::vector<OutputFile>& out, std::string& error) {
                    return addJpeg(out, "Textures/candy.jpg", renderCandyTexture(profile.textureSizePx), profile.jpegQuality, error);
                  }});
  jobs.push_back({"Helpers/BasicMask.png", [profile](std::vector<OutputFile>& out, std::string& error) {
                    return addPng(out, "Helpers/BasicMask.png", renderBasicMask(profile.maskSizePx), error);
                  }});
  const auto& shapes = maskCatalogue();
  for (size_t i = 0; i < shapes.size(); ++i) {
    std::string path = "iOS/masks/" + maskAssetName(shapes[i]) + ".png";
    // Captures the index and a copy of the path, because both loop variables are gone when the job
    // runs; the shape is looked up again in the catalogue.
    jobs.push_back({path, [path, i, profile](std::vector<OutputFile>& out, std::string& error) {
                      return addPng(out, path, renderMask(maskCatalogue()[i], profile.maskSizePx), error);
                    }});
  }
  // Lists the mask names in catalogue order, without folder or extension, from the same
  // maskAssetName that names the PNG files.
  jobs.push_back(jsonJob("iOS/masks/index.json", [] {
    Json names = Json::array();
    for (const MaskShape& s : maskCatalogue()) names.push_back(maskAssetName(s));
    return names;
  }));
  for (const std::string& name : soundNames()) {
    std::string path = "Sounds/" + name + ".wav";
    jobs.push_back({path, [path, name, profile](std::vector<OutputFile>& out, std::string& error) {
                      std::vector<int16_t> pcm = renderSound(name, profile);
                      // Empty samples mean the name is listed in soundNames but has no sound to
                      // render; the job then fails rather than writing a silent file.
                      if (pcm.empty()) {
                        error = "no synthesis for " + name;
                        return false;
                      }
                      out.push_back({path, wavBytes(pcm, profile.audioRateHz)});
                      return true;
                    }});
  }
  for (const std::string& name : spriteNames()) {
    std::string path = "UI/" + name + ".png";
    jobs.push_back({path, [path, name, profile](std::vector<OutputFile>& out, std::string& error) {
                      return addPng(out, path, renderSprite(name, profile.uiScale), error);
                    }});
  }
  return jobs;
}

std::vector<Job> planServerContent(const Profile& profile, uint64_t seed) {
  std::vector<Job> jobs;
  // Pictures and their thumbnails share this one folder, so file names must be unique across all
  // kinds; the suffixes and the season digits keep them apart.
  const std::string files = "files/";
  for (int n : serverAdventureLevels()) jobs.push_back(pictureJob(files, adventureName(n, false), files, profile, seed, true));
  for (int k = 6; k <= 32; ++k) jobs.push_back(pictureJob(files, hardcoreName(k, false), files, profile, seed, true));
  for (int k = 1; k <= 43; ++k) jobs.push_back(pictureJob(files, lootboxName(k, false), files, profile, seed, true));
  for (int season = 2; season <= 3; ++season) {
    for (int level = 1; level <= 9; ++level) {
      for (int p = 1; p <= 5; ++p) jobs.push_back(pictureJob(files, seasonPictureName(season, level, p, false), files, profile, seed, true));
    }
  }
  // Daily pictures get no thumbnails, and daily.json accordingly names the pictures alone.
  for (int set = 1; set <= kDailySets; ++set) {
    for (int p = 1; p <= kDailyPicturesPerSet; ++p) jobs.push_back(pictureJob(files, dailyName(set, p), "", profile, seed, true));
  }

  jobs.push_back(jsonJob("lists/adventure.json", [] {
    Json list = Json::array();
    // Each picture is followed directly by its thumbnail. Both names must match files the picture
    // jobs write, which is why the levels come from the same function.
    for (int n : serverAdventureLevels()) {
      list.push_back(adventureName(n, false));
      list.push_back(adventureName(n, true));
    }
    return list;
  }));
  jobs.push_back(jsonJob("lists/hardcore.json", [] {
    Json list = Json::array();
    // The same bounds as the hardcore picture jobs above; widening just one of them would list
    // files that don't exist or leave files unlisted.
    for (int k = 6; k <= 32; ++k) {
      list.push_back(hardcoreName(k, false));
      list.push_back(hardcoreName(k, true));
    }
    return list;
  }));
  jobs.push_back(jsonJob("lists/lootbox.json", [] {
    Json list = Json::array();
    for (int k = 1; k <= 43; ++k) {
      list.push_back(lootboxName(k, false));
      list.push_back(lootboxName(k, true));
    }
    return list;
  }));
  for (int season = 2; season <= 3; ++season) {
    // season is captured by value because the loop variable has moved on by the time the job runs.
    jobs.push_back(jsonJob("lists/season" + std::to_string(season) + ".json", [season] {
      Json list = Json::array();
      for (int level = 1; level <= 9; ++level) {
        for (int p = 1; p <= 5; ++p) {
          list.push_back(seasonPictureName(season, level, p, false));
          list.push_back(seasonPictureName(season, level, p, true));
        }
      }
      return list;
    }));
  }
  jobs.push_back(jsonJob("daily.json", [] {
    Json sets = Json::array();
    for (int set = 1; set <= kDailySets; ++set) {
      // One inner array for each set, so a set's position in the file is its number less one.
      Json names = Json::array();
      for (int p = 1; p <= kDailyPicturesPerSet; ++p) names.push_back(dailyName(set, p));
      sets.push_back(names);
    }
    return sets;
  }));
  jobs.push_back(jsonJob("AuthorsInfo.json", [] {
    struct Author {
      const char *id, *nickname, *name;
    };
    static const Author authors[] = {{"a01", "fernwhistle", "Ada Fernwhistle"},
                                     {"a02", "tidecaller", "Bram Tidecaller"},
                                     {"a03", "glassmith", "Cora Glassmith"},
                                     {"a04", "peakwalker", "Dov Peakwalker"},
                                     {"a05", "spiralist", "Esme Spiralist"}};
    Json list = Json::array();
    for (const Author& a : authors) {
      list.push_back({{"id", a.id}, {"nickname", a.nickname}, {"name", a.name},
                      {"url", std::string("https://example.org/authors/") + a.nickname}});
    }
    return list;
  }));
  jobs.push_back(jsonJob("codes.json", [] {
    // Sample promotion codes: lower case with "@", as the code window sends them; the number follows the public id.
    auto answer = [](const char* id, const char* publicId, const char* privateId) {
      // The answer is an array holding a single object, not the bare object.
      return Json::array({{{"id", id}, {"publicId", publicId}, {"privateId", privateId}}});
    };
    Json codes = Json::object();
    codes["coins@500"] = answer("1", "coins@", "givecoins");
    codes["stars@30"] = answer("2", "stars@", "givestars");
    codes["reset@tutorial"] = answer("3", "reset@", "resetonboarding");
    codes["season@lvl25"] = answer("4", "season@lvl", "setseasonlevel");
    codes["wipe@seasons"] = answer("5", "wipe@", "deleteseasonsdata");
    return codes;
  }));
  // The returned vector lives until the loop ends, so its jobs can be moved out instead of copied
  // with their closures.
  for (Job& job : planPackContent(profile, seed)) jobs.push_back(std::move(job));
  for (Job& job : planPreviewVideos(profile, seed)) jobs.push_back(std::move(job));
  return jobs;
}

}  // namespace qm::artgen
