// The progress store over SQLite: load everything at open, write the dirty keys at save.
#include "platform/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/log.h"
#include "platform/store/wal_syncer.h"

namespace qm {

namespace fs = std::filesystem;

const char* storeTypeName(StoreType t) {
  switch (t) {
    case StoreType::Int: return "int";
    case StoreType::Float: return "float";
    case StoreType::String: return "string";
  }
  return "?";
}

struct Store::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  int walFrames = 0;  // in the log after the last commit

  ~Db() {
    for (sqlite3_stmt* s : {begin, commit, rollback, upsert, remove}) sqlite3_finalize(s);
    // Closing folds the log into the database file; synced, as every fold is.
    if (db) sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (db) sqlite3_close_v2(db);
  }
  std::string message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

namespace {

constexpr int kBusyTimeoutMs = 200;  // another tool reading the file; never long on the main thread
constexpr const char* kDbName = "progress.db";
constexpr const char* kLockName = "progress.lock";
// A log this long (about 16 MB) is folded into the database file at the next save, which then
// waits for the disk; the game's pauses and its quit fold it long before that.
constexpr int kFoldLogFrames = 4096;

int countWalFrames(void* db, sqlite3*, const char*, int frames) {
  *static_cast<int*>(db) = frames;
  return SQLITE_OK;
}

bool isCorruptCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs one statement to completion; the first column of the first row goes to *firstValue.
int runSql(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstValue) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *firstValue = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool step(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

std::string localTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Moves the unreadable file and its companions aside; returns the new name, or "" on failure.
std::string moveAside(const std::string& dbPath, std::string* why) {
  std::string base = dbPath + ".corrupt-" + localTimeStamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(dbPath, aside, ec);
  if (ec) {
    *why = ec.message();
    return "";
  }
  // A stale WAL beside a fresh database would be replayed into it, so the companions go too.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(dbPath + suffix, ec)) fs::rename(dbPath + suffix, aside + suffix, ec);
  }
  return aside;
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

std::unique_ptr<Store::Db> Store::openDb(const std::string& path, std::unordered_map<std::string, Value>* values,
                                         bool* corrupt, std::string* reason) {
  *corrupt = false;
  auto db = std::make_unique<Db>();
  auto failed = [&](int rc, bool notOurs = false) -> std::unique_ptr<Db> {
    *corrupt = notOurs || isCorruptCode(rc);
    *reason = db->message();
    return nullptr;
  };
  int rc = sqlite3_open_v2(path.c_str(), &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  sqlite3_extended_result_codes(db->db, 1);
  sqlite3_busy_timeout(db->db, kBusyTimeoutMs);

  std::string mode;
  if ((rc = runSql(db->db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failed(rc);
  if (mode != "wal") {
    *reason = "the file refuses the WAL journal (journal mode " + mode + ")";
    return nullptr;
  }
  // Commits are not synced by SQLite (the store's WalSyncer syncs the log beside the frame loop),
  // nor folded into the database file behind a commit: a fold syncs, so only flush() folds.
  if ((rc = runSql(db->db, "PRAGMA synchronous=OFF")) != SQLITE_OK) return failed(rc);
  sqlite3_wal_hook(db->db, countWalFrames, &db->walFrames);
  std::string check;
  if ((rc = runSql(db->db, "PRAGMA quick_check", &check)) != SQLITE_OK) return failed(rc);
  if (check != "ok") {
    *corrupt = true;
    *reason = "integrity check: " + check;
    return nullptr;
  }
  rc = runSql(db->db,
              "CREATE TABLE IF NOT EXISTS entries("
              "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
  if (rc != SQLITE_OK) return failed(rc);

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db->db, "SELECT key, type, value FROM entries", -1, &select, nullptr);
  // A table of that name in another layout means the file is not ours.
  if (rc != SQLITE_OK) return failed(rc, (rc & 0xff) == SQLITE_ERROR);
  values->clear();
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const unsigned char* keyText = sqlite3_column_text(select, 0);
    std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                    static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    Value v;
    switch (sqlite3_column_int(select, 1)) {
      case 0:
        v.type = StoreType::Int;
        v.i = sqlite3_column_int64(select, 2);
        break;
      case 1:
        v.type = StoreType::Float;
        v.f = sqlite3_column_double(select, 2);
        break;
      case 2: {
        v.type = StoreType::String;
        const unsigned char* text = sqlite3_column_text(select, 2);
        if (text) v.s.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        break;
      }
      default:
        logLine("progress store: key \"" + key + "\" has an unknown value type " +
                std::to_string(sqlite3_column_int(select, 1)) + "; ignoring it");
        continue;
    }
    (*values)[std::move(key)] = std::move(v);
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return failed(rc);

  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&db->begin, "BEGIN IMMEDIATE"},
      {&db->commit, "COMMIT"},
      {&db->rollback, "ROLLBACK"},
      {&db->upsert, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)"},
      {&db->remove, "DELETE FROM entries WHERE key = ?1"},
  };
  for (auto& s : statements) {
    if ((rc = sqlite3_prepare_v2(db->db, s.sql, -1, s.stmt, nullptr)) != SQLITE_OK) return failed(rc);
  }
  return db;
}

std::unique_ptr<Store> Store::open(const std::string& appDataDir, std::string* error) {
  auto fail = [&](const std::string& message) -> std::unique_ptr<Store> {
    logLine(message);
    if (error) *error = message;
    return nullptr;
  };
  std::error_code ec;
  fs::create_directories(appDataDir, ec);
  if (ec) return fail("progress store: cannot create the folder " + appDataDir + ": " + ec.message());

  std::string lockPath = (fs::path(appDataDir) / kLockName).string();
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd < 0) return fail("progress store: cannot open " + lockPath + ": " + std::strerror(errno));
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(lockFd);
    if (err == EWOULDBLOCK)
      return fail("progress store: " + appDataDir + " is in use by another running copy of the game");
    return fail("progress store: cannot lock " + lockPath + ": " + std::strerror(err));
  }

  std::string dbPath = (fs::path(appDataDir) / kDbName).string();
  std::unordered_map<std::string, Value> values;
  bool corrupt = false;
  std::string reason;
  auto db = openDb(dbPath, &values, &corrupt, &reason);
  if (!db && corrupt) {
    std::string why;
    std::string aside = moveAside(dbPath, &why);
    if (aside.empty()) {
      ::close(lockFd);
      return fail("progress store: " + dbPath + " is unreadable (" + reason + ") and cannot be moved aside: " + why);
    }
    logLine("progress store: " + dbPath + " is unreadable (" + reason + "); moved it aside as " + fileName(aside) +
            " and started a fresh store");
    db = openDb(dbPath, &values, &corrupt, &reason);
  }
  if (!db) {
    ::close(lockFd);
    return fail("progress store: cannot open " + dbPath + ": " + reason);
  }
  return std::unique_ptr<Store>(new Store(dbPath, lockFd, std::move(db), std::move(values)));
}

Store::Store(std::string path, int lockFd, std::unique_ptr<Db> db, std::unordered_map<std::string, Value> values)
    : path_(std::move(path)),
      lockFd_(lockFd),
      db_(std::move(db)),
      values_(std::move(values)),
      syncer_(std::make_unique<WalSyncer>(path_ + "-wal")) {}

Store::~Store() {
  flush();
  syncer_.reset();
  db_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the folder lock
}

const Store::Value* Store::find(const std::string& key, StoreType wanted) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (it->second.type != wanted) {
    logLine(std::string("progress store: key \"") + key + "\" holds " + storeTypeName(it->second.type) +
            ", read as " + storeTypeName(wanted) + "; using the default");
    return nullptr;
  }
  return &it->second;
}

int Store::getInt(const std::string& key, int def) const {
  const Value* v = find(key, StoreType::Int);
  if (!v) return def;
  if (v->i < INT_MIN || v->i > INT_MAX) {
    logLine("progress store: key \"" + key + "\" holds " + std::to_string(v->i) +
            ", outside the 32-bit range; using the default");
    return def;
  }
  return static_cast<int>(v->i);
}

float Store::getFloat(const std::string& key, float def) const {
  const Value* v = find(key, StoreType::Float);
  return v ? static_cast<float>(v->f) : def;
}

std::string Store::getString(const std::string& key, const std::string& def) const {
  const Value* v = find(key, StoreType::String);
  return v ? v->s : def;
}

void Store::put(const std::string& key, Value v) {
  values_[key] = std::move(v);
  dirty_.insert(key);
}

void Store::setInt(const std::string& key, int v) { put(key, Value{StoreType::Int, v, 0, {}}); }

void Store::setFloat(const std::string& key, float v) {
  // SQLite keeps NaN as NULL, which would read back as 0 after a restart.
  if (std::isnan(v)) {
    logLine("progress store: refusing NaN for key \"" + key + "\"; the old value stays");
    return;
  }
  put(key, Value{StoreType::Float, 0, v, {}});
}

void Store::setString(const std::string& key, const std::string& v) { put(key, Value{StoreType::String, 0, 0, v}); }

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

std::optional<StoreType> Store::typeOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second.type;
}

void Store::deleteKey(const std::string& key) {
  values_.erase(key);
  dirty_.insert(key);
}

bool Store::writeDirty(std::string* why) {
  Db& d = *db_;
  auto fail = [&] {
    *why = d.message();
    // "disk I/O error" alone does not say whether the disk is full or the file is read-only.
    if (int e = sqlite3_system_errno(d.db)) *why += std::string(": ") + std::strerror(e);
    return false;
  };
  if (!step(d.begin)) return fail();
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? d.remove : d.upsert;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != values_.end()) {
      const Value& v = it->second;
      sqlite3_bind_int(stmt, 2, static_cast<int>(v.type));
      switch (v.type) {
        case StoreType::Int: sqlite3_bind_int64(stmt, 3, v.i); break;
        case StoreType::Float: sqlite3_bind_double(stmt, 3, v.f); break;
        case StoreType::String:
          sqlite3_bind_text(stmt, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
          break;
      }
    }
    if (!step(stmt)) return fail();
  }
  if (!step(d.commit)) return fail();
  return true;
}

void Store::reopenAfterReadOnly() {
  // SQLite keeps a file it found read-only read-only for the life of the connection, and a new
  // connection opened beside it takes over its descriptor; only one opened after it is closed sees
  // the file writable again. What it reads is dropped: the values in memory are the newer ones.
  std::unordered_map<std::string, Value> onDisk;
  bool corrupt = false;
  std::string reason;
  db_.reset();
  db_ = openDb(path_, &onDisk, &corrupt, &reason);
  if (!db_) {
    logLine("progress store: cannot open " + path_ + " again: " + reason);
    return;
  }
  // The file may not be the one last written (replaced or restored meanwhile): whatever it holds
  // that differs from memory is written again.
  auto sameValue = [](const Value& a, const Value& b) {
    return a.type == b.type && a.i == b.i && a.f == b.f && a.s == b.s;  // no NaN is ever stored
  };
  for (const auto& [key, value] : values_)
    if (!onDisk.count(key) || !sameValue(onDisk.at(key), value)) dirty_.insert(key);
  for (const auto& [key, value] : onDisk)
    if (!values_.count(key)) dirty_.insert(key);
}

bool Store::save() {
  collectSyncs();
  if (dirty_.empty() && !foldNeeded_) return true;
  if (dirty_.empty() || commitDirty()) {
    if (!foldNeeded_ && db_->walFrames < kFoldLogFrames) return true;
    std::string why;
    if (foldLog(&why)) {
      saveFailure_.clear();
      return true;
    }
    failSave(why);
    return false;
  }
  return false;
}

bool Store::commitDirty() {
  if (readOnly_ || !db_) reopenAfterReadOnly();
  std::string why = "the progress file cannot be opened";
  if (db_ && writeDirty(&why)) {
    readOnly_ = false;
    dirty_.clear();
    saveFailure_.clear();
    ++commits_;
    syncer_->request(commits_);
    return true;
  }
  if (db_) {
    readOnly_ = (sqlite3_extended_errcode(db_->db) & 0xff) == SQLITE_READONLY;
    if (!sqlite3_get_autocommit(db_->db)) step(db_->rollback);
  }
  saveFailure_ = why.empty() ? "unknown error" : why;
  logLine("progress store: save failed (" + why + "); " + std::to_string(dirty_.size()) +
          " changes kept in memory, retrying at the next save");
  return false;
}

void Store::setSyncFunction(int (*sync)(int fd)) { syncer_->setSync(sync); }

void Store::failSave(const std::string& why) {
  saveFailure_ = why;
  logLine("progress store: saved values are not safe on the disk yet (" + why + "); retrying at the next save");
}

void Store::collectSyncs() {
  const WalSyncer::Report r = syncer_->report();
  if (r.failedUpTo > failureSeen_) {
    failureSeen_ = r.failedUpTo;
    // A fold since then has put those commits in the database file, synced.
    if (r.failedUpTo > foldedUpTo_) {
      foldNeeded_ = true;
      failSave(r.failure);
    }
  }
  if (!foldNeeded_) durable_ = std::max(durable_, r.durableUpTo);
}

bool Store::foldLog(std::string* why) {
  if (!db_) {
    *why = "the progress file cannot be opened";
    return false;
  }
  sqlite3* db = db_->db;
  // Synced folds: the log before its pages are copied, the database file after.
  runSql(db, "PRAGMA synchronous=FULL");
  int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  runSql(db, "PRAGMA synchronous=OFF");
  if (rc != SQLITE_OK && !((rc & 0xff) == SQLITE_BUSY && !foldNeeded_)) {
    *why = db_->message();
    return false;
  }
  // Emptied, the log is synced too: old pages left in it could otherwise be read back after a power
  // cut. Not emptied (another reader held it), the sync makes its commits durable where they are.
  if (!syncFileAt(path_ + "-wal", syncer_->sync(), &walInode_, why)) return false;
  if (rc == SQLITE_OK) db_->walFrames = 0;
  durable_ = foldedUpTo_ = commits_;
  foldNeeded_ = false;
  return true;
}

bool Store::flush() {
  if (!save()) return false;
  if (durable_ >= commits_ && db_ && db_->walFrames == 0) return true;
  std::string why;
  if (!foldLog(&why)) {
    failSave(why);
    return false;
  }
  saveFailure_.clear();
  return true;
}

std::vector<StoreEntry> Store::dump() const {
  std::vector<StoreEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, v] : values_) out.push_back(StoreEntry{key, v.type, v.i, v.f, v.s});
  std::sort(out.begin(), out.end(), [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace qm
