// File access: the flat app data folder (read/write) and the read-only package asset folder.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

using Bytes = std::vector<uint8_t>;

// A name that arrives from outside must be a plain file name: no path separator, no "..",
// no control character, not empty. Logs one line when it refuses.
bool isSafeFileName(const std::string& name, bool log = true);

// "*" matches any run of characters; everything else matches itself.
bool matchesPattern(const std::string& name, const std::string& pattern);

// A file-size limit (ulimit -f) would otherwise kill the process with SIGXFSZ; with the signal
// ignored the write fails with EFBIG and takes the ordinary write-error path.
void treatFileSizeLimitAsWriteError();

// Makes the folder's entries (names created or renamed in it) durable; false with the reason when
// the system refuses.
bool syncFolder(const std::string& dir, std::string* why);

// The whole file in one read; nothing when it cannot be read or holds more than maxBytes.
std::optional<Bytes> readWholeFile(const std::string& path, size_t maxBytes = SIZE_MAX);

// What both folders share: a root and reading the files below it. Each folder brings its own rule
// for the names it accepts (`log` asks for a line when it refuses); a refused name reads as absent.
class FolderReader {
 public:
  const std::string& dir() const { return dir_; }
  std::string pathOf(const std::string& name) const { return dir_ + "/" + name; }
  bool exists(const std::string& name) const;
  std::optional<Bytes> read(const std::string& name) const;

 protected:
  using NameRule = bool (*)(const std::string& name, bool log);
  FolderReader(std::string dir, NameRule accepts) : dir_(std::move(dir)), accepts_(accepts) {}
  std::string dir_;

 private:
  NameRule accepts_;
};

class AppDataFolder : public FolderReader {
 public:
  explicit AppDataFolder(std::string dir = {});
  std::optional<std::string> readText(const std::string& name) const;
  // At most the first n bytes.
  std::optional<Bytes> readHead(const std::string& name, size_t n) const;
  // Atomic: written to a temp file in the same folder, flushed, then renamed over the target, so a
  // reader sees the old file or the whole new one, never a part.
  bool write(const std::string& name, const Bytes& bytes);
  // The same without a log line, for threads other than the main one: *why says what failed.
  bool writeQuietly(const std::string& name, const Bytes& bytes, std::string* why);
  bool writeText(const std::string& name, const std::string& text);
  bool remove(const std::string& name);
  // Names (not paths) of the folder's files matching the pattern, sorted.
  std::vector<std::string> list(const std::string& pattern) const;
  // Removes the temp files of writes that a killed run left unfinished; returns how many. Only the
  // process that owns the folder (holds the store's lock) may call it.
  int removeUnfinishedWrites();
  // The temp name a write of `name` by this process uses; unfinished ones start with ".tmp-".
  std::string tempNameFor(const std::string& name) const;
};

// Names are paths relative to the package root; none may climb out of it with "..".
class AssetFolder : public FolderReader {
 public:
  explicit AssetFolder(std::string dir = {});
  // Relative paths ("Season1/001_adventureLevel.jpg") of the ".jpg" files at the top of a folder, sorted.
  std::vector<std::string> listJpg(const std::string& folder) const;
  // The first listed ".jpg" path of the folder that contains fileName; empty when none.
  std::string findInFolder(const std::string& folder, const std::string& fileName) const;

 private:
  mutable std::vector<std::pair<std::string, std::vector<std::string>>> listCache_;
};

}  // namespace qm
