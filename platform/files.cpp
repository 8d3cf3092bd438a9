/*
 * Reads and writes files by name inside two folders, one for app data and one for packaged assets.
 * The shared reader runs each folder's own name check before it touches the disk. A write fills a
 * temp file, syncs it and renames it over the target, so a reader finds the old contents or the
 * new ones, not a mix. Leftover temp files are hidden from list() and cleared by
 * removeUnfinishedWrites. Disk failures come back as false, an empty optional or a shorter list.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace qm {

bool isSafeFileName(const std::string& name, bool log) {
  bool ok = !name.empty() && name != "." && name.find("..") == std::string::npos &&
            name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
  // Unsigned, so the bytes of UTF-8 letters count as 0x80 and up and pass, instead of turning
  // negative and looking like control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) ok = false;
  if (!ok && log) {
    std::string shown;
    for (unsigned char c : name) shown += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    logLine("refused unsafe file name \"" + shown + "\"");
  }
  return ok;
}

bool matchesPattern(const std::string& name, const std::string& pattern) {
  // Iterative glob with backtracking to the last star.
  size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      // Mismatch: let the last star swallow one more character and retry from there. For "aab"
      // against "*ab" the first try fails at the second "a"; the star then takes one "a" and "ab"
      // matches.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The signal's default action ends the process. Ignored, the write call fails instead and
// writeQuietly reports it. The setting is process-wide.
void treatFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

std::optional<Bytes> readWholeFile(const std::string& path, size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  // tellg gives -1 on failure, so the sign is tested before the cast. An empty file passes and
  // yields empty bytes, not nullopt.
  if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return std::nullopt;
  Bytes out(static_cast<size_t>(size));
  in.seekg(0);
  if (size > 0) in.read(reinterpret_cast<char*>(out.data()), size);
  if (!in) return std::nullopt;
  return out;
}

bool FolderReader::exists(const std::string& name) const {
  if (!accepts_(name, false)) return false;
  std::error_code ec;
  return fs::is_regular_file(pathOf(name), ec);
}

std::optional<Bytes> FolderReader::read(const std::string& name) const {
  if (!accepts_(name, true)) return std::nullopt;
  return readWholeFile(pathOf(name));
}

AppDataFolder::AppDataFolder(std::string dir) : FolderReader(std::move(dir), isSafeFileName) {
  if (!dir_.empty()) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
  }
}

// A file shorter than n is no failure: the result shrinks to the bytes actually read.
std::optional<Bytes> AppDataFolder::readHead(const std::string& name, size_t n) const {
  if (!isSafeFileName(name)) return std::nullopt;
  std::ifstream in(pathOf(name), std::ios::binary);
  if (!in) return std::nullopt;
  Bytes out(n);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n));
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

std::optional<std::string> AppDataFolder::readText(const std::string& name) const {
  auto b = read(name);
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

bool AppDataFolder::write(const std::string& name, const Bytes& bytes) {
  if (!isSafeFileName(name)) return false;
  std::string why;
  // The name was checked above with logging on, since writeQuietly refuses a bad one silently.
  if (writeQuietly(name, bytes, &why)) return true;
  logLine("could not write " + name + ": " + why);
  return false;
}

bool AppDataFolder::writeQuietly(const std::string& name, const Bytes& bytes, std::string* why) {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (!isSafeFileName(name, false)) return fail("not a plain file name");
  std::string target = pathOf(name);
  std::string temp = pathOf(tempNameFor(name));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create temp file");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w <= 0) {
      // Saved before close and unlink can change errno. A write of 0 bytes sets no errno, so it is
      // reported as a full disk.
      const int err = w < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temp.c_str());
      return fail(std::strerror(err));
    }
    done += static_cast<size_t>(w);
  }
  // The contents must reach the disk before the rename, or a power cut could leave the new name on
  // incomplete data.
  bool ok = ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return fail("rename failed");
  }
  // Until the folder is synced a power cut can still take the new name away.
  std::string syncWhy;
  // Failure here comes after the rename, so false does not mean the old contents are still in
  // place.
  if (!syncFolder(dir_, &syncWhy)) return fail(syncWhy);
  return true;
}

bool syncFolder(const std::string& dir, std::string* why) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Unlike in writeQuietly, `why` must not be null.
  if (fd < 0 || ::fsync(fd) != 0) {
    *why = std::string("could not sync the app data folder: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

bool AppDataFolder::writeText(const std::string& name, const std::string& text) {
  return write(name, Bytes(text.begin(), text.end()));
}

bool AppDataFolder::remove(const std::string& name) {
  if (!isSafeFileName(name)) return false;
  std::error_code ec;
  return fs::remove(pathOf(name), ec);
}

std::vector<std::string> AppDataFolder::list(const std::string& pattern) const {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing folder sets ec at once and gives an empty list. A successful increment clears ec, so
  // one unreadable entry does not end the loop.
  for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string n = it->path().filename().string();
    if (n.rfind(".tmp-", 0) == 0) continue;  // unfinished atomic writes are not files yet
    if (matchesPattern(n, pattern)) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string AppDataFolder::tempNameFor(const std::string& name) const {
  // The process id keeps two running copies apart. Writes of the same name within one process
  // share a temp file, so they must not overlap.
  return ".tmp-" + name + "-" + std::to_string(::getpid());
}

// Matches the prefix whatever the process id, so it would also delete a write still in progress;
// call it before writing starts.
int AppDataFolder::removeUnfinishedWrites() {
  int removed = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (n.rfind(".tmp-", 0) != 0 || !it->is_regular_file(ec)) continue;
    std::error_code rm;
    if (fs::remove(it->path(), rm)) ++removed;
  }
  if (removed > 0) logLine("removed " + std::to_string(removed) + " unfinished downloads left by an earlier run");
  return removed;
}

namespace {
// Slashes are allowed here, unlike in app data names, so assets can sit in subfolders.
bool isInsidePackage(const std::string& relative, bool log) {
  if (relative.find("..") == std::string::npos) return true;
  if (log) logLine("refused asset path \"" + relative + "\"");
  return false;
}
}  // namespace

AssetFolder::AssetFolder(std::string dir) : FolderReader(std::move(dir), isInsidePackage) {}

std::vector<std::string> AssetFolder::listJpg(const std::string& folder) const {
  // Keyed by the exact string passed: "a" and "a/" are listed and stored separately, though both
  // give paths like "a/x.jpg". An empty result is kept too.
  for (auto& [f, names] : listCache_)
    if (f == folder) return names;
  std::vector<std::string> out;
  std::error_code ec;
  std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (auto it = fs::directory_iterator(pathOf(folder), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    auto ext = it->path().extension().string();
    if (ext == ".jpg" || ext == ".JPG") out.push_back(base + it->path().filename().string());
  }
  std::sort(out.begin(), out.end());
  listCache_.emplace_back(folder, out);  // the package never changes while the game runs
  return out;
}

std::string AssetFolder::findInFolder(const std::string& folder, const std::string& fileName) const {
  // An empty string is found in every path, so without this the first image would be returned.
  if (fileName.empty()) return {};
  for (auto& p : listJpg(folder))
    if (p.find(fileName) != std::string::npos) return p;
  return {};
}

}  // namespace qm
