// The pack catalogue and its jobs: each picture is drawn once and written as JPEG and as raw ASTC.
#include "tools/artgen/packs.h"

#include <cstdio>

#include "platform/json.h"
#include "tools/artgen/content_plan.h"
#include "tools/artgen/encoders.h"
#include "tools/artgen/random.h"

namespace qm::artgen {
namespace {

// Turns a fixed table of picture packs into jobs that write the pictures, the posters and the
// catalogue. packCatalogue copies the table into PackPlan records, cut short for the small
// profile, and the PackPlan naming methods supply the paths used by the jobs, by packs.json and by
// packOutputs. Each picture's seed is hashed from its name, so renaming a slug changes the artwork
// as well as the paths. The jobs hold copies of what they need and can run after planPackContent
// has returned.
struct PackText {
  const char* slug;
  const char* title;
  const char* description;
  const char* authorId;
  const char* price;
  int pictures;
  Style style;
  bool hidden;
};

constexpr PackText kPacks[] = {
    {"tidepools", "Tide Pools", "Shallow water, bright stones and the shapes the tide leaves behind.", "a02", "", 24,
     Style::Terrain, false},
    {"emberglass", "Ember Glass", "Warm leaded panes in amber, rust and gold.", "a03", "300", 30, Style::StainedGlass,
     false},
    {"lanterns", "Paper Lanterns", "Soft lights drifting over an evening fair.", "a01", "", 20, Style::Soft, false},
    {"spirals", "Golden Spirals", "Curls that never end, however close you look.", "a05", "450", 36, Style::Fractal,
     false},
    {"mosaic", "Garden Mosaic", "Tiles laid out like a summer garden.", "a03", "", 28, Style::Pattern, false},
    {"frostline", "Frostline Peaks", "Cold ridges under a thin winter sun.", "a04", "250", 22, Style::Terrain, false},
    {"nebula", "Quiet Nebulae", "Slow clouds of far-away light.", "a05", "", 40, Style::Fractal, false},
    {"meadow", "Meadow Haze", "Morning mist over long grass.", "a01", "200", 26, Style::Soft, false},
    {"kilim", "Kilim Weaves", "Woven rows of diamonds and hooks. (please update app)", "a02", "", 32, Style::Pattern,
     false},
    {"stayawhile", "Stay Awhile", "Pictures to rest your eyes on.", "a04", "150", 20, Style::Soft, false},
    {"archive", "Archive Prints", "Older pictures kept for players who already have them.", "a01", "", 20,
     Style::StainedGlass, true},
};

// The small profile keeps a few pictures of the first packs, so the tests run quickly.
constexpr int kSmallPacks = 3;
// Indexed by position in kPacks, so it needs one entry for each of the kSmallPacks packs.
constexpr int kSmallPictures[kSmallPacks] = {4, 3, 3};

// Pads to at least two digits; 100 and above simply come out longer.
std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

RgbImage render(Style style, const std::string& name, uint64_t seed, PictureSize size, int variant) {
  PictureLayout layout;
  layout.style = style;
  // Size is not part of the hash, so a picture keeps its random seed at any resolution.
  layout.seed = hashName(name, seed);
  layout.size = size;
  layout.variant = variant;
  return renderPicture(layout);
}

bool addEncoded(std::vector<OutputFile>& out, std::string path, const RgbImage& img, bool astc, int quality,
                std::string& error) {
  OutputFile f{std::move(path), {}};
  // A failed encode returns before the push, so out gets no half-made file. quality is used only
  // for JPEG.
  if (!(astc ? encodeAstc10x10(img, f.bytes, error) : encodeJpeg(img, quality, f.bytes, error))) return false;
  out.push_back(std::move(f));
  return true;
}

// Lists each picture once: odd numbers as JPEG, even ones as ASTC. For the full profile, tidepools
// starts with a02_tidepools_01.jpg and a02_tidepools_02_1280x1920.astc. The video paths have their
// files/ prefix cut off, because picture and poster names do not carry it either.
Json packRecord(const PackPlan& p, PictureSize size) {
  Json ids = Json::array();
  // Author id, one separator, then the file's name; the server puts the file's address in its place.
  for (int i = 1; i <= p.pictureCount; ++i) ids.push_back(p.authorId + "_" + p.pictureName(i, p.listedAsAstc(i), size));
  return Json{{"packPurchaseId", p.id},
              {"packTitle", p.title},
              {"packDescription", p.description},
              {"imagesIds", ids},
              {"posterId", p.posterName(false)},
              {"bigPosterId", p.posterName(true)},
              {"promoVideoUrl", p.videoPath(false).substr(std::string(kPackFilesFolder).size())},
              {"promoVideoMinUrl", p.videoPath(true).substr(std::string(kPackFilesFolder).size())},
              {"price", p.price},
              {"isFree", p.isFree()},
              {"isAvailable", true},
              {"isHidden", p.isHidden}};
}

}  // namespace

std::string PackPlan::pictureName(int i, bool astc, PictureSize size) const {
  // Raw ASTC has no header, so its name carries the size the decoder needs.
  if (astc) return slug + "_" + twoDigits(i) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".astc";
  return slug + "_" + twoDigits(i) + ".jpg";
}

std::string PackPlan::posterName(bool big) const { return slug + (big ? "_bigposter.jpg" : "_poster.jpg"); }

// Built from the pack id, not the slug, and already includes the folder, unlike the picture and
// poster names.
std::string PackPlan::videoPath(bool shortVersion) const {
  return std::string(kPackFilesFolder) + id + (shortVersion ? "_preview_min.mp4" : "_preview.mp4");
}

RgbImage renderPackPicture(const PackPlan& pack, int i, uint64_t seed, PictureSize size) {
  // The name hashed here has neither size nor extension, so the JPEG and ASTC files of a picture
  // come from one seed. i doubles as the layout's variant.
  return render(pack.style, pack.slug + "_" + twoDigits(i), seed, size, i);
}

std::vector<PackPlan> packCatalogue(const Profile& profile) {
  const bool small = profile.name == "small";
  std::vector<PackPlan> packs;
  for (const PackText& t : kPacks) {
    // kPacks order decides which packs the small profile keeps: tidepools, emberglass and
    // lanterns.
    if (small && static_cast<int>(packs.size()) == kSmallPacks) break;
    PackPlan p;
    p.slug = t.slug;
    p.id = std::string("com.velmora.qlm.pack.") + t.slug;
    p.title = t.title;
    p.description = t.description;
    p.authorId = t.authorId;
    p.price = t.price;
    p.isHidden = t.hidden;
    // Read before the push, so packs.size() is this pack's own index.
    p.pictureCount = small ? kSmallPictures[packs.size()] : t.pictures;
    p.style = t.style;
    packs.push_back(std::move(p));
  }
  return packs;
}

std::vector<PackOutput> packOutputs(const Profile& profile) {
  std::vector<PackOutput> out;
  for (const PackPlan& p : packCatalogue(profile)) out.push_back({p.id, kPackFilesFolder, p.videoPath(false), p.videoPath(true)});
  return out;
}

PictureSize packPictureSize(const Profile& profile) {
  // Not whole blocks on either side in the small profile, so the partial edge blocks get tested.
  return profile.name == "small" ? PictureSize{124, 186} : PictureSize{1280, 1920};
}

PictureSize packPosterSize(const Profile& profile, bool big) {
  if (profile.name == "small") return big ? PictureSize{120, 160} : PictureSize{96, 96};
  return big ? PictureSize{1080, 1440} : PictureSize{512, 512};
}

std::vector<Job> planPackContent(const Profile& profile, uint64_t seed) {
  std::vector<Job> jobs;
  const PictureSize size = packPictureSize(profile);
  const int quality = profile.jpegQuality;
  const std::vector<PackPlan> packs = packCatalogue(profile);
  for (const PackPlan& p : packs) {
    for (int i = 1; i <= p.pictureCount; ++i) {
      const std::string jpeg = kPackFilesFolder + p.pictureName(i, false, size);
      const std::string astc = kPackFilesFolder + p.pictureName(i, true, size);
      Job job;
      job.primaryPath = jpeg;
      // Drawing, plus the ASTC search, which costs about as much again.
      job.cost = 0.5 * size.width * size.height / 1e6;
      // Captured by value, including the whole PackPlan behind the reference p, because the loop
      // variables are gone when the job runs.
      job.run = [=](std::vector<OutputFile>& out, std::string& error) {
        RgbImage img = renderPackPicture(p, i, seed, size);
        // One drawing feeds both encoders. The && stops at the first failure, so no ASTC is made
        // once the JPEG has failed.
        return addEncoded(out, jpeg, img, false, quality, error) && addEncoded(out, astc, img, true, quality, error);
      };
      jobs.push_back(std::move(job));
    }
    // The hashed name differs between the two posters, so each is drawn from its own seed and the
    // small one is not a scaled copy of the big one.
    for (bool big : {false, true}) {
      const std::string path = kPackFilesFolder + p.posterName(big);
      const PictureSize posterSize = packPosterSize(profile, big);
      jobs.push_back({path, [=](std::vector<OutputFile>& out, std::string& error) {
                        return addEncoded(out, path, render(p.style, p.posterName(big), seed, posterSize, 0), false,
                                          quality, error);
                      }});
    }
  }
  // Hidden packs are listed too, marked by isHidden, and the records keep the order of kPacks.
  // This job has no failure path.
  jobs.push_back({"packs.json", [packs, size](std::vector<OutputFile>& out, std::string&) {
                    Json list = Json::array();
                    for (const PackPlan& p : packs) list.push_back(packRecord(p, size));
                    std::string text = list.dump(2) + "\n";
                    out.push_back({"packs.json", std::vector<uint8_t>(text.begin(), text.end())});
                    return true;
                  }});
  return jobs;
}

}  // namespace qm::artgen
