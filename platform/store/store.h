// The progress store: typed key-value pairs kept in memory and made durable in SQLite at save().
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qm {

class WalSyncer;

enum class StoreType { Int, Float, String };

struct StoreEntry {
  std::string key;
  StoreType type = StoreType::Int;
  long long intValue = 0;
  double floatValue = 0;
  std::string stringValue;
};

// Design note. Reads never touch SQLite: every value lives in a map loaded at open, so a get is a
// hash lookup. Writes only mark their key dirty; save() writes the dirty keys and commits them in
// one transaction. A failed commit rolls back, so keeping the dirty set until a commit succeeds is
// what lets the next save() retry without losing anything.
//
// The journal is WAL. A commit writes its pages into the log without waiting for the disk, and a
// thread of the store's own (WalSyncer) then syncs the log, so a save costs the frame loop the
// writes, never a sync. What a save that returned true guarantees: its values survive the process
// ending at any moment after, killed or crashed; they survive a power cut or a system crash once
// the log's sync has run (durableCommits() >= the commit's number, a few milliseconds later on an
// idle disk); flush() waits for that and folds the log into the database file, and is what quit,
// the window being hidden and the store's close call. A failing sync reaches saveFailure() like a
// failing commit, and the next save folds the log into the database file while it waits.
//
// One process owns a store folder at a time (an flock on progress.lock); a second open fails at
// once instead of racing the first for the file.
class Store {
 public:
  // Opens (creating) <appDataDir>/progress.db. On failure returns nullptr and sets *error.
  // A file that is not a readable database is moved aside as progress.db.corrupt-YYYYMMDD-HHMMSS
  // (with its -wal/-shm companions), logged in one line, and a fresh store starts.
  static std::unique_ptr<Store> open(const std::string& appDataDir, std::string* error);
  ~Store();  // saves what is pending and flushes, as the game does when it ends
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A key reads only as the type it was written with; another type yields def and one log line.
  int getInt(const std::string& key, int def) const;
  float getFloat(const std::string& key, float def) const;
  std::string getString(const std::string& key, const std::string& def) const;
  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);
  void setString(const std::string& key, const std::string& v);
  bool hasKey(const std::string& key) const;
  std::optional<StoreType> typeOf(const std::string& key) const;
  void deleteKey(const std::string& key);

  // Commits the writes since the last successful save. On failure: one log line, false, and the
  // values stay in memory and pending for the next save.
  bool save();
  // Saves, then waits until every commit is on the disk and the log is folded into the database
  // file. False (and one log line) when any of it failed.
  bool flush();
  // Takes in what the log's syncs found since the last call (a failure sets saveFailure()).
  void collectSyncs();
  size_t pendingChanges() const { return dirty_.size(); }
  // Why the last save failed ("database or disk is full"); empty once a save has succeeded.
  const std::string& saveFailure() const { return saveFailure_; }
  // Successful commits since open, and how many of them are known to be on the disk.
  uint64_t commits() const { return commits_; }
  uint64_t durableCommits() const { return durable_; }
  // How the log is synced (fdatasync unless a test makes the disk fail or stall).
  void setSyncFunction(int (*sync)(int fd));

  // Every entry, sorted by key.
  std::vector<StoreEntry> dump() const;

  const std::string& path() const { return path_; }

 private:
  struct Value {
    StoreType type = StoreType::Int;
    long long i = 0;
    double f = 0;
    std::string s;
  };
  struct Db;
  Store(std::string path, int lockFd, std::unique_ptr<Db> db, std::unordered_map<std::string, Value> values);
  // Opens the database and reads every entry. *corrupt says the file itself is unreadable (not a
  // database, damaged, or not our layout) as opposed to busy, I/O or permission failures.
  static std::unique_ptr<Db> openDb(const std::string& path, std::unordered_map<std::string, Value>* values,
                                    bool* corrupt, std::string* reason);
  const Value* find(const std::string& key, StoreType wanted) const;
  void put(const std::string& key, Value v);
  bool writeDirty(std::string* why);
  void reopenAfterReadOnly();
  bool commitDirty();
  bool foldLog(std::string* why);
  void failSave(const std::string& why);

  std::string path_;
  int lockFd_ = -1;
  std::unique_ptr<Db> db_;
  std::unordered_map<std::string, Value> values_;
  std::unordered_set<std::string> dirty_;  // keys written or deleted since the last commit
  std::string saveFailure_;
  bool readOnly_ = false;  // the last save was refused as read-only
  uint64_t commits_ = 0;
  uint64_t durable_ = 0;
  uint64_t foldedUpTo_ = 0;   // commits in the database file itself, synced
  uint64_t failureSeen_ = 0;  // the syncer's last failure already taken in
  bool foldNeeded_ = false;   // a sync failed: the log is not to be trusted until folded
  ino_t walInode_ = 0;  // the log whose folder entry the main thread has synced
  std::unique_ptr<WalSyncer> syncer_;
};

const char* storeTypeName(StoreType t);

}  // namespace qm
