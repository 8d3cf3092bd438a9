// The generator's run: stamp check, parallel jobs, atomic writes, per-folder log lines, manifest and stamp.
#include "tools/artgen/generator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/json.h"
#include "platform/log.h"
#include "tools/artgen/content_plan.h"
#include "tools/artgen/progress.h"

namespace qm::artgen {
namespace fs = std::filesystem;
namespace {

// Brings an output folder in line with a mode, profile and seed, or finds that it already is.
// runGenerator first compares the stamp on disk with stampText and checks the files against the
// manifest; if both hold, it stops there. Otherwise it plans the jobs and starts workers that draw
// them from a shared counter, write their files and fill one result slot per job. After the join a
// single thread merges the slots, logs them and, for a whole run without errors, writes the
// manifest and then the stamp.
const char* kStampName = ".artgen-stamp";
const char* kManifestName = "manifest.json";

// Touched only by the worker that claimed the job until the threads are joined, so it needs no
// lock. Both fields can be filled: if a job's second file fails to write, the first stays in
// written.
struct JobResult {
  std::vector<std::pair<std::string, uint64_t>> written;
  std::string error;
};

// Binary mode keeps the bytes exact, which the stamp comparison and the fingerprint rely on. If
// the file can't be opened, out is left as it was.
bool readText(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Temporary file and rename: a reader never sees half a file, and a broken run leaves no truncated output.
bool writeAtomic(const fs::path& path, const void* data, size_t size, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // Several workers may create the same folder at once, so an error counts only if the folder
  // still isn't there.
  if (ec && !fs::is_directory(path.parent_path())) {
    error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  fs::path tmp = path;
  // The suffix goes after the full name, so a.jpg and a.png get different temporary files, and
  // staying in the same folder keeps the rename within one file system.
  tmp += ".artgen-tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + tmp.string();
      return false;
    }
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, and an error such as a full disk may show only then, so the
    // stream is tested after it.
    out.close();
    if (!out) {
      error = "write failed for " + tmp.string();
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    // The message is built first because the remove below overwrites ec.
    error = "cannot rename " + tmp.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// The recorded tree is still all there with the recorded sizes; empty reason when it is.
std::string manifestProblem(const fs::path& dir) {
  std::string text;
  if (!readText(dir / kManifestName, text)) return "no manifest";
  // With exceptions turned off, broken JSON comes back as a discarded value and leads to a new run
  // instead of an abort.
  Json manifest = Json::parse(text, nullptr, false);
  if (manifest.is_discarded() || !manifest.contains("files") || !manifest["files"].is_array()) return "unreadable manifest";
  for (const Json& entry : manifest["files"]) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() || !entry.contains("size")) {
      return "unreadable manifest";
    }
    std::error_code ec;
    fs::path file = dir / entry["path"].get<std::string>();
    auto size = fs::file_size(file, ec);
    // The order matters: size means nothing when ec is set, and the type check keeps get from
    // throwing on a size that isn't a number.
    if (ec || !entry["size"].is_number_unsigned() || size != entry["size"].get<uint64_t>()) {
      return entry["path"].get<std::string>() + " is missing or changed";
    }
  }
  return "";
}

// Counts in units of 1024 * 1024: 1572864 bytes become "1.50 MB".
std::string megabytes(uint64_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return buf;
}

// A rebuilt generator may draw differently even when nobody raised the version, so its own bytes are in the stamp.
std::string executableFingerprint() {
  // A static local, so the executable is read and hashed once per process, however often a stamp
  // is built.
  static const std::string fingerprint = [] {
    std::string bytes;
    // Without a readable /proc/self/exe the stamp tells builds apart by kGeneratorVersion alone.
    if (!readText("/proc/self/exe", bytes)) return std::string("unknown");
    uint64_t h = 0xCBF29CE484222325ull;
    // Each byte is mixed in before the multiplication, so the order of the bytes counts too; the
    // unsigned product simply wraps at 64 bits.
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 0x100000001B3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(hex);
  }();
  return fingerprint;
}

// "a/b/c.jpg" gives "a/b"; a file at the top of the tree gives ".".
std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

// Compared as a whole string, so any change to the wording or line order makes existing trees
// count as outdated. The thread count is left out: a tree made with another number of jobs still
// matches.
std::string stampText(const RunOptions& options) {
  std::ostringstream s;
  s << "quillmoor-artgen " << kGeneratorVersion << " " << executableFingerprint() << "\n"
    << "mode " << (options.mode == Mode::Assets ? "assets" : "server-content") << "\n"
    << "profile " << options.profile.name << "\n"
    << "seed " << options.seed << "\n";
  return s.str();
}

int runGenerator(const RunOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  const fs::path& dir = options.dir;
  const std::string label = options.mode == Mode::Assets ? "assets" : "server content";
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
    logLine("artgen: " + dir.string() + " exists and is not a folder; nothing written");
    return 1;
  }
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    logLine("artgen: cannot create " + dir.string() + ": " + ec.message());
    return 1;
  }

  const std::string stamp = stampText(options);
  // A run limited to one folder skips the up-to-date check and writes neither manifest nor stamp.
  const bool whole = options.only.empty();
  if (whole) {
    std::string existing;
    if (readText(dir / kStampName, existing) && existing == stamp) {
      std::string problem = manifestProblem(dir);
      if (problem.empty()) {
        logLine("artgen: " + label + " in " + dir.string() + " are up to date (profile " + options.profile.name +
                ", seed " + std::to_string(options.seed) + ")");
        return 0;
      }
      logLine("artgen: " + dir.string() + ": " + problem + "; generating again");
    }
  }

  std::vector<Job> jobs = options.mode == Mode::Assets ? planAssets(options.profile, options.seed)
                                                       : planServerContent(options.profile, options.seed);
  if (!whole) {
    // The slash keeps "art" from also matching "art2/x.jpg". Only primaryPath is tested, so a
    // job's other files come along with it.
    const std::string prefix = options.only + "/";
    std::erase_if(jobs, [&](const Job& j) { return j.primaryPath.rfind(prefix, 0) != 0; });
    if (jobs.empty()) {
      logLine("artgen: no output lies in folder \"" + options.only + "\"; nothing written");
      return 1;
    }
  }
  // Gone until a whole run completes, so a broken or partial run is never taken for a finished tree.
  fs::remove(dir / kStampName, ec);

  // Dearest first, so no long picture starts last while the other threads idle; results keep the plan's order.
  std::vector<size_t> order(jobs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices, not jobs: costs 1, 5, 3 give the order 1, 2, 0. Equal costs stay in plan order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return jobs[a].cost > jobs[b].cost; });

  // Sized before any thread starts and never resized, so the references the workers hold stay
  // valid.
  std::vector<JobResult> results(jobs.size());
  double totalCost = 0;
  for (const Job& j : jobs) totalCost += j.cost;
  Progress progress(label, jobs.size(), totalCost, stderr, stderrIsTerminal());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // fetch_add hands each position to exactly one worker; a worker ends once its number is past
    // the last job.
    for (size_t k = next.fetch_add(1); k < order.size(); k = next.fetch_add(1)) {
      const size_t i = order[k];
      std::vector<OutputFile> files;
      JobResult& r = results[i];
      try {
        if (!jobs[i].run(files, r.error)) {
          // An empty error marks success when the results are merged, so a job that failed
          // silently needs some text.
          if (r.error.empty()) r.error = "failed";
          continue;
        }
      } catch (const std::exception& e) {
        // An exception that left the thread function would end the whole process; here it fails
        // just this job.
        r.error = e.what();
        continue;
      }
      uint64_t bytes = 0;
      for (const OutputFile& f : files) {
        if (!writeAtomic(dir / f.path, f.bytes.data(), f.bytes.size(), r.error)) break;
        r.written.emplace_back(f.path, f.bytes.size());
        bytes += f.bytes.size();
      }
      progress.jobDone(jobs[i].cost, bytes);
    }
  };
  // Never more threads than jobs, and at least one: 16 allowed threads with 3 jobs give 3, and a
  // setting of 0 gives 1.
  const int threads = std::max(1, std::min<int>(options.jobs, static_cast<int>(jobs.size())));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  progress.finish();

  bool failed = false;
  std::vector<std::pair<std::string, uint64_t>> written;
  // Goes through the slots in plan order, so errors are logged in the same order whichever thread
  // finished first.
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (!results[i].error.empty()) {
      logLine("artgen: " + jobs[i].primaryPath + ": " + results[i].error);
      failed = true;
    }
    written.insert(written.end(), results[i].written.begin(), results[i].written.end());
  }
  std::sort(written.begin(), written.end());

  std::map<std::string, std::pair<size_t, uint64_t>> folders;
  uint64_t total = 0;
  for (const auto& [path, size] : written) {
    auto& f = folders[folderOf(path)];
    f.first += 1;
    f.second += size;
    total += size;
  }
  for (const auto& [folder, stats] : folders) {
    logLine("artgen: " + folder + "/: " + std::to_string(stats.first) + " files, " + megabytes(stats.second));
  }
  // Files already written stay in place, but with the stamp gone the next whole run generates
  // everything again.
  if (failed) {
    logLine("artgen: " + label + " in " + dir.string() + " are incomplete; no stamp written");
    return 1;
  }

  if (whole) {
    Json manifest;
    manifest["generator"] = kGeneratorVersion;
    manifest["profile"] = options.profile.name;
    manifest["seed"] = options.seed;
    manifest["files"] = Json::array();
    for (const auto& [path, size] : written) manifest["files"].push_back({{"path", path}, {"size", size}});
    std::string text = manifest.dump(2) + "\n";
    std::string error;
    // The stamp comes last and only if the manifest was written, because a matching stamp vouches
    // for the manifest beside it.
    if (!writeAtomic(dir / kManifestName, text.data(), text.size(), error) ||
        !writeAtomic(dir / kStampName, stamp.data(), stamp.size(), error)) {
      logLine("artgen: " + error);
      return 1;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char timing[64];
  std::snprintf(timing, sizeof timing, "%.2f s", seconds);
  // Reports the threads really started, which can be fewer than options.jobs.
  logLine("artgen: wrote " + std::to_string(written.size()) + " files (" + megabytes(total) + ") of " + label + " into " +
          dir.string() + " in " + timing + " on " + std::to_string(threads) + " threads (profile " +
          options.profile.name + ", seed " + std::to_string(options.seed) + (whole ? "" : ", only " + options.only) + ")");
  return 0;
}

}  // namespace qm::artgen
