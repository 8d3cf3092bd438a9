// The store in one process: values across a reopen, type rules, foreign rows, corrupt files, failing
// saves, and the log synced beside the saves.
#include <signal.h>
#include <unistd.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <climits>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>

#include "platform/log.h"
#include "platform/store/store.h"
#include "tests/store/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Tests the store on a temporary folder: values and types across a reopen, rows and files left in
// a bad state, failing writes, and the syncing of the log. save() commits to the log and returns;
// the sync runs on another thread and collectSyncs() takes in its answer, so durableCommits() can
// trail commits(). flush(), or a save after a failed sync, folds the log into the database file.
// The helpers open a store, count log lines and reach the files directly; this one only records a
// failed open, so its result can be null.
std::unique_ptr<Store> openOrFail(const TempDir& dir) {
  std::string error;
  auto store = Store::open(dir.path, &error);
  EXPECT_TRUE(store) << error;
  return store;
}

// Each line adds 0 or 1, so a line counts once however often it holds the text.
int countLines(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const auto& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

// rfind with position 0 can match only at the front, which makes it a prefix test. The order of
// the result is whatever the directory gives.
std::vector<fs::path> asideFiles(const TempDir& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir.path))
    if (e.path().filename().string().rfind("progress.db.corrupt-", 0) == 0) out.push_back(e.path());
  return out;
}

void writeFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are handed over before
  // the caller goes on.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// ASSERT_EQ leaves only this helper, so a failed open is recorded but the calling test goes on.
void runSql(const std::string& dbPath, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  // SQLite allocated the message, so its own function must free it; after a success the pointer is
  // null, which sqlite3_free accepts.
  sqlite3_free(message);
  sqlite3_close(db);
}

// Pasted into a statement, this key would end the quoted text and drop the table. It must come
// back as an ordinary key.
const std::string kHostileKey = "x'); DROP TABLE entries; --";

TEST(Store, EveryTypeSurvivesAReopen) {
  TempDir dir;
  const std::string unicode = "Grüße \xF0\x9F\x8C\x99 \"quoted\"\nsecond line";
  {
    auto store = openOrFail(dir);
    store->setInt("max", INT_MAX);
    store->setInt("min", INT_MIN);
    store->setFloat("ratio", 0.7f);
    store->setFloat("negative", -12.5f);
    store->setString("text", unicode);
    store->setString("empty", "");
    // The length is needed: built from the literal alone, the string would end at the zero byte
    // and hold only "a".
    store->setString("nul", std::string("a\0b", 3));
    store->setInt(kHostileKey, 5);
    store->setInt("gone", 1);
    ASSERT_TRUE(store->save());
    // Deleted after the save, so this change too reaches the disk only when the store closes.
    store->deleteKey("gone");
    store->setInt("unsaved", 9);  // the store saves what is pending when it closes
  }
  auto store = openOrFail(dir);
  EXPECT_EQ(store->getInt("max", 0), INT_MAX);
  EXPECT_EQ(store->getInt("min", 0), INT_MIN);
  EXPECT_EQ(store->getFloat("ratio", 0), 0.7f);
  EXPECT_EQ(store->getFloat("negative", 0), -12.5f);
  EXPECT_EQ(store->getString("text", ""), unicode);
  EXPECT_TRUE(store->hasKey("empty"));
  // A stored empty text is a value, so the default must not replace it.
  EXPECT_EQ(store->getString("empty", "def"), "");
  EXPECT_EQ(store->getString("nul", ""), std::string("a\0b", 3));
  EXPECT_EQ(store->getInt(kHostileKey, 0), 5);
  EXPECT_FALSE(store->hasKey("gone"));
  EXPECT_EQ(store->getInt("gone", -3), -3);
  EXPECT_EQ(store->getInt("unsaved", 0), 9);

  auto entries = store->dump();
  // Ten keys were written and one was deleted, which leaves nine.
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; }));
  auto ratio = std::find_if(entries.begin(), entries.end(), [](const StoreEntry& e) { return e.key == "ratio"; });
  ASSERT_NE(ratio, entries.end());
  EXPECT_EQ(ratio->type, StoreType::Float);
  // The cast brings the dumped number back to float, so both sides carry the same rounding of 0.7.
  EXPECT_EQ(static_cast<float>(ratio->floatValue), 0.7f);
}

TEST(Store, ReadingAsAnotherTypeGivesTheDefaultAndOneLogLine) {
  TempDir dir;
  auto store = openOrFail(dir);
  store->setInt("i", 3);
  store->setFloat("f", 2.5f);
  store->setString("s", "7");
  // Each default differs from the stored value, so getting it back proves that nothing was
  // converted: the integer 3 does not read as 3.0, nor the text "7" as 7.
  struct Case {
    const char* key;
    std::function<bool()> readsDefault;
  } cases[] = {
      {"i", [&] { return store->getFloat("i", -1.f) == -1.f; }},
      {"i", [&] { return store->getString("i", "def") == "def"; }},
      {"f", [&] { return store->getInt("f", -1) == -1; }},
      {"f", [&] { return store->getString("f", "def") == "def"; }},
      {"s", [&] { return store->getInt("s", -1) == -1; }},
      {"s", [&] { return store->getFloat("s", -1.f) == -1.f; }},
  };
  for (auto& c : cases) {
    clearLogLines();
    EXPECT_TRUE(c.readsDefault()) << c.key;
    auto lines = takeLogLines();
    EXPECT_EQ(lines.size(), 1u) << c.key;
    // The quotes belong to the search, because a bare i, f or s would also turn up inside ordinary
    // words.
    EXPECT_EQ(countLines(lines, std::string("\"") + c.key + "\""), 1) << c.key;
  }
  // Writing with another type replaces the value and its type.
  store->setString("i", "now text");
  EXPECT_EQ(store->getString("i", ""), "now text");
  EXPECT_EQ(store->typeOf("i"), StoreType::String);
}

TEST(Store, NanIsRefusedAndTheOldValueStays) {
  TempDir dir;
  auto store = openOrFail(dir);
  store->setFloat("timer", 4.f);
  clearLogLines();
  store->setFloat("timer", std::nanf(""));
  EXPECT_EQ(countLines(takeLogLines(), "NaN"), 1);
  EXPECT_EQ(store->getFloat("timer", 0), 4.f);
}

TEST(Store, RowsWrittenByAnotherToolAreReadSafely) {
  TempDir dir;
  { auto store = openOrFail(dir); store->setInt("seed", 1); }
  // The second column is the type. The store reads 0 back as an integer and does not know 7, so it
  // leaves that row out and logs it on opening.
  runSql(dir.file("progress.db"),
         "INSERT INTO entries VALUES('soundOn', 0, 2);"
         "INSERT INTO entries VALUES('huge', 0, 1099511627776);"
         "INSERT INTO entries VALUES('strange', 7, 'x');");
  clearLogLines();
  auto store = openOrFail(dir);
  EXPECT_EQ(countLines(takeLogLines(), "\"strange\""), 1);
  EXPECT_FALSE(store->hasKey("strange"));
  EXPECT_EQ(store->getInt("soundOn", 0), 2);
  // The stored number is 2 to the power 40. Cut to 32 bits it would read as 0, so the default 5
  // shows that the range is checked, and the line below that the read is logged.
  EXPECT_EQ(store->getInt("huge", 5), 5);
  EXPECT_EQ(countLines(takeLogLines(), "\"huge\""), 1);
  EXPECT_EQ(store->getInt("seed", 0), 1);
}

// What was there is kept aside byte for byte, one line says so, and the fresh store works.
TEST(Store, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> damage;
  } cases[] = {
      {"garbage bytes beside a garbage WAL",
       [](const TempDir& dir) {
         std::string garbage;
         // A fixed formula instead of random bytes, so each run writes the same damage.
         for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
         writeFile(dir.file("progress.db"), garbage);
         writeFile(dir.file("progress.db-wal"), garbage.substr(0, 100));
       }},
      {"truncated database",
       [](const TempDir& dir) {
         {
           auto store = Store::open(dir.path, nullptr);
           // The values alone take 300,000 bytes, so cutting the file in half removes pages that
           // are in use.
           for (int i = 0; i < 3000; ++i) store->setString("key" + std::to_string(i), std::string(100, 'v'));
         }  // closing checkpoints everything into the main file
         fs::resize_file(dir.file("progress.db"), fs::file_size(dir.file("progress.db")) / 2);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.damage(dir);
    // Read before the store opens, because opening is what moves the file.
    std::string before = readFile(dir.file("progress.db"));
    clearLogLines();
    auto store = openOrFail(dir);
    // openOrFail goes on after a failure, so this stops before a null store is used.
    ASSERT_TRUE(store);
    auto lines = takeLogLines();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(countLines(lines, "moved it aside"), 1);
    EXPECT_TRUE(store->dump().empty());

    fs::path main;
    // Other files moved aside may share the prefix. The full pattern, with nothing after the last
    // six digits, picks the database itself.
    for (auto& p : asideFiles(dir))
      if (std::regex_match(p.filename().string(), std::regex(R"(progress\.db\.corrupt-\d{8}-\d{6})"))) main = p;
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(readFile(main), before);

    store->setInt("fresh", 1);
    ASSERT_TRUE(store->save());
    // The first store must close before the next line can open the folder again.
    store.reset();
    EXPECT_EQ(openOrFail(dir)->getInt("fresh", 0), 1);
  }
}

// Root ignores permission bits, so a chmod cannot stop the writes here. The file size limit is
// enforced by the kernel for every user: with RLIMIT_FSIZE below what the commit must write, SQLite's
// write of the WAL fails with EFBIG, the same path a full or read-only medium takes.
TEST(Store, FailedSaveKeepsValuesAndALaterSaveSucceeds) {
  TempDir dir;
  auto store = openOrFail(dir);
  store->setInt("coinsCount", 10);
  ASSERT_TRUE(store->save());

  // 2 << 20 is 2 MiB, far above the limit of 256 << 10, or 256 KiB, set below, so this commit
  // cannot fit.
  const std::string big(2 << 20, 'b');
  store->setInt("coinsCount", 25);
  store->setString("bigValue", big);
  // Deleting a key that was never stored still counts as a change; with the two sets it makes the
  // 3 pending changes expected below.
  store->deleteKey("nothing");

  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
  // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = original;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  limited.rlim_cur = 256 << 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  clearLogLines();
  // The result is kept and checked later, so the limit and the handler are restored before a
  // failing check could write its output.
  bool saved = store->save();
  setrlimit(RLIMIT_FSIZE, &original);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  auto lines = takeLogLines();
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(countLines(lines, "save failed"), 1);
  EXPECT_EQ(store->getInt("coinsCount", 0), 25);
  EXPECT_EQ(store->getString("bigValue", ""), big);
  EXPECT_EQ(store->pendingChanges(), 3u);

  EXPECT_TRUE(store->save());
  EXPECT_EQ(store->pendingChanges(), 0u);
  store.reset();
  auto reopened = openOrFail(dir);
  EXPECT_EQ(reopened->getInt("coinsCount", 0), 25);
  EXPECT_EQ(reopened->getString("bigValue", ""), big);
  // A failed save must not make the next open take the file for a corrupt one.
  EXPECT_TRUE(asideFiles(dir).empty());
}

TEST(Store, SecondOpenInTheSameProcessIsRefused) {
  TempDir dir;
  auto first = openOrFail(dir);
  std::string error;
  // The lock must also clash between two opens in one process, which fcntl record locks, being
  // held per process, would not do by themselves.
  EXPECT_FALSE(Store::open(dir.path, &error));
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  first.reset();
  EXPECT_TRUE(Store::open(dir.path, &error)) << error;
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A disk whose syncs the test holds and lets go of, or makes fail; no thread sleeps on the clock.
struct TestDisk {
  // Guards the fields below, which the store's sync thread and the test's thread both use.
  std::mutex m;
  // Announces both that a sync has begun and that the hold is over. Each waiter checks its own
  // condition, so all are woken.
  std::condition_variable cv;
  bool held = false;
  int entered = 0;     // syncs begun
  int failuresLeft = 0;
  // sync() receives nothing but a file descriptor, so it has to find its state through this one
  // object, which the tests share.
  static TestDisk& get() {
    static TestDisk d;
    return d;
  }
  // Counts itself first, so a test can see that it has begun, and then waits while the disk is
  // held. The wait gives up the mutex, which lets release() get in. After that it either uses up
  // one planned failure or does the real sync.
  static int sync(int fd) {
    TestDisk& d = get();
    std::unique_lock l(d.m);
    ++d.entered;
    d.cv.notify_all();
    d.cv.wait(l, [&] { return !d.held; });
    if (d.failuresLeft > 0) {
      --d.failuresLeft;
      // The store's failure text is expected to name this error, so errno must be set before
      // returning.
      errno = EIO;
      return -1;
    }
    return ::fdatasync(fd);
  }
  void hold() {
    std::lock_guard l(m);
    held = true;
    // The object outlives a single test, so the count starts over and waitEntered(1) means the
    // first sync after this call.
    entered = 0;
  }
  void release() {
    std::lock_guard l(m);
    held = false;
    cv.notify_all();
  }
  void waitEntered(int n) {
    std::unique_lock l(m);
    // The condition is checked before sleeping, so a sync that began before this call is not
    // missed.
    cv.wait(l, [&] { return entered >= n; });
  }
};

// Until the syncs requested so far have been answered, as seen from the store's own thread.
void collectUntil(Store& store, const std::function<bool()>& done) {
  // Answers are taken in only by collectSyncs(), so it runs before each look at done(). There is
  // no time limit: a condition that never comes true keeps the test here.
  for (store.collectSyncs(); !done(); store.collectSyncs()) std::this_thread::yield();
}

TEST(StoreSyncs, ASaveReturnsWhileTheDiskIsStillSyncingAndLaterSavesShareOneSync) {
  TempDir dir;
  TestDisk& disk = TestDisk::get();
  {
    auto store = openOrFail(dir);
    store->setSyncFunction(TestDisk::sync);
    // Held before the first save, so its sync cannot finish before the later saves are made.
    disk.hold();
    store->setInt("coinsCount", 1);
    ASSERT_TRUE(store->save());
    disk.waitEntered(1);  // the sync of the first save is under way, and stays there
    for (int coins = 2; coins <= 4; ++coins) {
      store->setInt("coinsCount", coins);
      ASSERT_TRUE(store->save());
    }
    EXPECT_EQ(store->getInt("coinsCount", 0), 4) << "reads see the latest value";
    EXPECT_EQ(store->commits(), 4u);
    // The only sync begun so far is still held, so collecting finds no answer and the durable
    // count stays at 0.
    store->collectSyncs();
    EXPECT_EQ(store->durableCommits(), 0u);

    disk.release();
    collectUntil(*store, [&] { return store->durableCommits() == store->commits(); });
    {
      // The store's thread changes the counter under this mutex, so the read takes it too.
      std::lock_guard l(disk.m);
      EXPECT_EQ(disk.entered, 2) << "one sync for the first save, one for the three made meanwhile";
    }
    EXPECT_TRUE(store->saveFailure().empty());
    store->setSyncFunction(nullptr);
  }
  EXPECT_EQ(openOrFail(dir)->getInt("coinsCount", 0), 4);
}

// A failed sync is a failed save for the player: it shows in saveFailure(), and the next save folds
// the log into the database file (synced) instead of trusting the log.
TEST(StoreSyncs, AFailedSyncIsReportedAndTheNextSaveFoldsTheLog) {
  TempDir dir;
  TestDisk& disk = TestDisk::get();
  auto store = openOrFail(dir);
  store->setSyncFunction(TestDisk::sync);
  {
    std::lock_guard l(disk.m);
    // The first sync uses up this failure, so those after it reach the real disk call.
    disk.failuresLeft = 1;
  }
  clearLogLines();
  store->setInt("coinsCount", 7);
  ASSERT_TRUE(store->save()) << "the commit itself is in the log";
  collectUntil(*store, [&] { return !store->saveFailure().empty(); });
  EXPECT_NE(store->saveFailure().find(std::strerror(EIO)), std::string::npos) << store->saveFailure();
  EXPECT_EQ(countLines(takeLogLines(), "not safe on the disk"), 1);
  EXPECT_LT(store->durableCommits(), store->commits());

  EXPECT_TRUE(store->save()) << "nothing dirty, but the log is folded";
  EXPECT_TRUE(store->saveFailure().empty());
  EXPECT_EQ(store->durableCommits(), store->commits());
  EXPECT_EQ(fs::file_size(dir.file("progress.db-wal")), 0u) << "folded and emptied";
  store->setSyncFunction(nullptr);
  store.reset();
  EXPECT_EQ(openOrFail(dir)->getInt("coinsCount", 0), 7);
}

TEST(StoreSyncs, FlushWaitsForTheDiskAndLeavesTheLogEmpty) {
  TempDir dir;
  auto store = openOrFail(dir);
  // Each round saves one new key, which gives the 50 durable commits and the 50 rows counted
  // below.
  for (int i = 0; i < 50; ++i) {
    store->setString("key" + std::to_string(i), std::string(500, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(store->save());
  }
  EXPECT_GT(fs::file_size(dir.file("progress.db-wal")), 0u);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->durableCommits(), 50u);
  EXPECT_EQ(fs::file_size(dir.file("progress.db-wal")), 0u);
  // The database file alone holds every value now.
  sqlite3* db = nullptr;
  // A separate read-only connection while the store is still open. The log is empty by now, so the
  // rows it counts come from the database file.
  ASSERT_EQ(sqlite3_open_v2(dir.file("progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM entries", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 50);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

}  // namespace
}  // namespace qm
