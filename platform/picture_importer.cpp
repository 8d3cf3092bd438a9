// The import worker: finding the files, reading them within bounds, writing each picture whole.
#include "platform/picture_importer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace qm {

namespace {

// A name as it may be shown on one line: control characters would break the line or the terminal.
std::string shown(const std::string& name) {
  std::string out;
  // The unsigned char matters: bytes of 0x80 and up, as in UTF-8 names, would be negative in a
  // signed char and turn into '?'.
  for (unsigned char c : name) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  return out;
}

// Both paths must already be canonical, since this compares text. The slash test keeps /a/pics2
// from counting as inside /a/pics, and the root itself does not count as inside.
bool inside(const fs::path& p, const fs::path& root) {
  const std::string a = p.string(), r = root.string();
  return a.size() > r.size() && a.compare(0, r.size(), r) == 0 && a[r.size()] == '/';
}

PictureImporter::Outcome note(const std::string& source, std::string line, bool counted = true) {
  PictureImporter::Outcome o;
  o.source = source;
  o.line = std::move(line);
  o.counted = counted;
  return o;
}

}  // namespace

PictureImporter::PictureImporter(AppDataFolder folder, LevelShape shape, NameRule names, Limits limits)
    : folder_(std::move(folder)), shape_(shape), names_(std::move(names)), limits_(limits) {
  // Started in the body, after the initialisers, because run() uses the members at once.
  thread_ = std::thread([this] { run(); });
}

PictureImporter::~PictureImporter() {
  {
    // Set under the lock so the worker cannot check stop_, miss the change and then sleep through
    // the wake-up.
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  // Waits for the walk or picture in hand to finish; whatever is still queued is dropped.
  if (thread_.joinable()) thread_.join();
}

// Just queues the paths; the disk is touched later on the worker, so the caller waits for no file
// access.
void PictureImporter::add(std::vector<std::string> paths) {
  if (paths.empty()) return;
  {
    std::lock_guard<std::mutex> lock(m_);
    requests_.push_back(std::move(paths));
  }
  wake_.notify_all();
}

PictureImporter::Progress PictureImporter::progress() const {
  std::lock_guard<std::mutex> lock(m_);
  // The busy flag covers a request whose files are not counted yet, when done and total may both
  // still be 0.
  return {done_, total_, working_ || !requests_.empty() || !queue_.empty()};
}

std::vector<PictureImporter::Outcome> PictureImporter::take() {
  std::lock_guard<std::mutex> lock(m_);
  return std::exchange(outcomes_, {});
}

void PictureImporter::waitForOutcome(std::chrono::milliseconds max) {
  std::unique_lock<std::mutex> lock(m_);
  // Returns on an outcome, on idle or on the timeout without saying which, so the caller has to
  // look with take() or progress().
  changed_.wait_for(lock, max, [&] { return !outcomes_.empty() || (!working_ && requests_.empty() && queue_.empty()); });
}

void PictureImporter::waitIdle() {
  std::unique_lock<std::mutex> lock(m_);
  changed_.wait(lock, [&] { return !working_ && requests_.empty() && queue_.empty(); });
}

// The worker loop holds m_ except while it walks folders, imports a picture or frees buffers, so
// the other methods wait only for short list updates.
void PictureImporter::run() {
  // Below the frame loop: on a phone's few cores a decode must never hold back a frame.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !requests_.empty() || !queue_.empty(); });
    if (stop_) return;
    // Set under the same lock that empties the lists below, otherwise waitIdle() could see empty
    // lists while a job is still in hand.
    working_ = true;
    // Requests go before queued pictures, so the total takes in newly added files before more
    // decoding starts.
    if (!requests_.empty()) {
      std::vector<std::string> paths = std::move(requests_.front());
      requests_.pop_front();
      lock.unlock();
      std::vector<Candidate> found;
      std::vector<Outcome> notes;
      for (const auto& p : paths) collect(p, found, notes);
      lock.lock();
      for (auto& n : notes) {
        // A path that failed during the walk is finished already, so it raises both counts: 10
        // files found and 2 counted notes give a total of 12 with 2 done.
        if (n.counted) {
          ++total_;
          ++done_;
        }
        outcomes_.push_back(std::move(n));
      }
      total_ += static_cast<int>(found.size());
      for (auto& c : found) queue_.push_back(std::move(c));
    } else {
      Candidate c = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      Outcome o = importOne(c);
      lock.lock();
      if (queue_.empty() && requests_.empty()) {
        // Done for now: the photo-sized buffers go here, so the frame loop never pays for them.
        lock.unlock();
        // Has to run on this thread, as the buffers are thread_local. The lock is dropped
        // meanwhile, and a request added in that gap is picked up on the next pass.
        releaseImportBuffers();
        lock.lock();
      }
      ++done_;
      outcomes_.push_back(std::move(o));
    }
    // Cleared only after the outcomes and counts are stored, so a waiter woken by the notify finds
    // them complete.
    working_ = false;
    changed_.notify_all();
  }
}

// Turns one path into candidates and notes without touching the shared lists, which lets run()
// call it unlocked. A file named directly skips the hidden-name rule and the limits that apply
// inside a folder.
void PictureImporter::collect(const std::string& path, std::vector<Candidate>& out, std::vector<Outcome>& notes) {
  std::error_code ec;
  const std::string name = fs::path(path).filename().string();
  // What the player dropped or named is theirs to point at, links included.
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    notes.push_back(note(path, shown(name) + ": could not be read (" + (ec ? ec.message() : "not found") + ")"));
    return;
  }
  if (fs::is_regular_file(st)) {
    out.push_back({path, name});
    return;
  }
  if (!fs::is_directory(st)) {
    notes.push_back(note(path, shown(name) + ": not a picture file"));
    return;
  }
  // Resolved once so that inside() compares like with like: link targets below are canonical too.
  const fs::path root = fs::canonical(path, ec);
  if (ec) {
    notes.push_back(note(path, shown(name) + ": could not be read (" + ec.message() + ")"));
    return;
  }
  // Walked with a list of folders rather than by recursion, each folder's entries in name order.
  struct Dir {
    fs::path path;
    int depth;
  };
  std::vector<Dir> dirs{{root, 0}};
  // seen counts every listed entry over the whole walk, hidden ones included, while taken counts
  // just the files kept.
  size_t seen = 0, taken = 0;
  bool full = false, tooDeep = false;
  while (!dirs.empty() && !full) {
    // Taking from the back makes the walk depth-first: a folder's subfolders come before its next
    // sibling.
    Dir d = std::move(dirs.back());
    dirs.pop_back();
    std::vector<fs::directory_entry> entries;
    for (auto it = fs::directory_iterator(d.path, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      // Checked while listing, so one enormous folder cannot fill memory before the limit is
      // noticed. The entries already read are still handled.
      if (++seen > limits_.maxEntriesSeen) break;
      entries.push_back(*it);
    }
    if (ec) notes.push_back(note(d.path.string(), shown(d.path.filename().string()) + ": could not be read (" + ec.message() + ")"));
    // Directory order depends on the file system; sorting makes it predictable which files fall
    // within maxFiles.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.path().filename() < b.path().filename(); });
    std::vector<Dir> sub;
    for (auto& e : entries) {
      const std::string entryName = e.path().filename().string();
      if (entryName.empty() || entryName[0] == '.') continue;  // hidden files and the system's own
      std::error_code sec;
      // Looks at the link itself; a plain status would follow it and hide that it is one.
      fs::file_status ls = e.symlink_status(sec);
      fs::path target = e.path();
      if (fs::is_symlink(ls)) {
        // Resolves the whole chain of links, so the test below judges the final target and not
        // just the first hop.
        target = fs::canonical(e.path(), sec);
        if (sec) {
          notes.push_back(note(e.path().string(), shown(entryName) + ": a link that leads nowhere"));
          continue;
        }
        if (!inside(target, root)) {
          notes.push_back(note(e.path().string(), shown(entryName) + ": a link out of the folder, not followed"));
          continue;
        }
        ls = fs::status(target, sec);
        if (fs::is_directory(ls)) continue;  // its folder is inside and walked as itself
      }
      if (fs::is_directory(ls)) {
        // The root has depth 0, so with maxDepth 2 the files in root/a/b are taken and root/a/b/c
        // is not entered.
        if (d.depth < limits_.maxDepth)
          sub.push_back({target, d.depth + 1});
        else
          tooDeep = true;
        continue;
      }
      if (!fs::is_regular_file(ls)) {
        notes.push_back(note(e.path().string(), shown(entryName) + ": not a picture file"));
        continue;
      }
      // Tested before taking, so a folder with exactly maxFiles files is not reported as full; it
      // takes one more file to set the flag.
      if (taken == limits_.maxFiles) {
        full = true;
        break;
      }
      ++taken;
      // For a link this pairs the resolved path with the link's own name, which is the name the
      // level is later derived from.
      out.push_back({target.string(), entryName});
    }
    // The stack takes the last first; reversed, the folders are walked in name order.
    for (auto it = sub.rbegin(); it != sub.rend(); ++it) dirs.push_back(std::move(*it));
    if (seen > limits_.maxEntriesSeen) full = true;
  }
  // These two notes are about the folder and not about a picture, so they are passed as uncounted
  // and leave the progress numbers alone.
  if (full)
    notes.push_back(note(path, shown(name) + ": more than " + std::to_string(limits_.maxFiles) + " files; the first " +
                                   std::to_string(taken) + " are imported",
                         false));
  if (tooDeep)
    notes.push_back(note(path, shown(name) + ": folders more than " + std::to_string(limits_.maxDepth) +
                                   " deep are not looked in",
                         false));
}

// Runs without m_. Each early return leaves a line that says why, and added is set only at the
// very end.
PictureImporter::Outcome PictureImporter::importOne(const Candidate& c) {
  Outcome o;
  o.source = c.path;
  const std::string name = shown(c.name);
  // Non-blocking, so a pipe put in place after the walk cannot hold the worker.
  int fd = ::open(c.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    o.line = name + ": could not be read (" + std::strerror(errno) + ")";
    return o;
  }
  struct stat st {};
  Bytes bytes;
  std::string readError;
  // Asks the open descriptor, not the path, so the answer is about the very file that is read even
  // if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    readError = "not a picture file";
  } else if (static_cast<unsigned long long>(st.st_size) > limits_.maxFileBytes) {
    // Shifting by 20 divides by 1048576: a limit of 67108864 bytes reads as 64 MB.
    readError = "larger than " + std::to_string(limits_.maxFileBytes >> 20) + " MB";
  } else {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // read() may return less than asked, so it is repeated until the size from fstat is reached.
    // An interrupted call is retried; an error or an early end of file leaves got short.
    while (got < bytes.size()) {
      ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    if (got < bytes.size()) readError = std::string("could not be read (") + (errno ? std::strerror(errno) : "it got shorter") + ")";
  }
  ::close(fd);
  if (!readError.empty()) {
    o.line = name + ": " + readError;
    return o;
  }
  if (bytes.empty()) {
    o.line = name + ": empty, not a picture";
    return o;
  }

  ImportedPicture pic = importPictureBytes(bytes, shape_);
  bytes = {};
  if (!pic.ok()) {
    o.line = name + ": " + pic.error;
    return o;
  }
  // Only this thread hands out names, so no lock: the frame loop never waits on a file look-up.
  Names n = names_(c.name, [&](const std::string& candidate) {
    // A name is taken if this importer has handed it out before or if the folder already holds it.
    return reserved_.count(candidate) > 0 || folder_.exists(candidate);
  });
  // Reserved before anything is written, and it stays so if the save below fails.
  if (!n.level.empty()) reserved_.insert(n.level);
  if (!n.thumb.empty()) reserved_.insert(n.thumb);
  if (n.level.empty() || n.thumb.empty()) {
    o.line = name + ": " + (n.note.empty() ? "no name could be found for it" : n.note);
    return o;
  }
  std::string why;
  // The level is written last: a level on the disk always has its thumbnail beside it.
  if (!folder_.writeQuietly(n.thumb, pic.thumb, &why) || !folder_.writeQuietly(n.level, pic.level, &why)) {
    std::error_code ec;
    // If the level could not be written, its thumbnail is removed so that none is left without a
    // level. The error code is ignored, as the thumbnail may not exist.
    fs::remove(folder_.pathOf(n.thumb), ec);
    o.line = name + ": could not be saved (" + why + ")";
    return o;
  }
  o.added = true;
  o.level = n.level;
  o.thumb = n.thumb;
  o.line = n.note;
  return o;
}

}  // namespace qm
