// The driver's store commands: typed set and get, delete, dump, and refusals that change nothing.
#include <gtest/gtest.h>
#include <sstream>

#include "state/store_commands.h"
#include "tests/store/temp_dir.h"

namespace qm {
namespace {

// Feeds command lines to runStoreCommand as lists of words and compares the JSON it answers. The
// split drops runs of white space, so a value with spaces arrives as several words and is joined
// again with single spaces. run() serves commands that must succeed, while the refusal test calls
// runStoreCommand itself to see the error. A successful set or delete gives no answer and is saved
// at once, which the tests prove by reopening the store.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class StoreCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { reopen(); }
  // Both objects go before the open, the adapter first, because the folder cannot be held by two
  // stores at once.
  void reopen() {
    prefs_.reset();
    store_.reset();
    store_ = Store::open(dir_.path, nullptr);
    ASSERT_TRUE(store_);
    prefs_ = std::make_unique<Prefs>(*store_);
  }
  // Runs a command that must succeed.
  std::optional<Json> run(const std::string& line) {
    // Starts with a text, so the check below also proves that a successful command clears the
    // error.
    std::string error = "stale";
    auto answer = runStoreCommand(*prefs_, words(line), &error);
    EXPECT_EQ(error, "") << line;
    return answer;
  }
  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Prefs> prefs_;
};

TEST_F(StoreCommandsTest, SetIsSavedAndGetAnswersTheTypedValue) {
  // The value is the rest of the line, so three spaces inside a text come back as one, while
  // spaces inside an array do not matter. -2147483648 is the lowest int and must not be refused as
  // out of range.
  struct Case {
    const char* type;
    const char* value;
    Json expected;
  } cases[] = {
      {"int", "42", 42},
      {"int", "-2147483648", -2147483648LL},
      {"float", "0.7", 0.7},
      {"string", "hello   big world", "hello big world"},
      {"bool", "true", true},
      {"bool", "0", false},
      {"intarray", "[3, 1,  2]", Json::array({3, 1, 2})},
      {"intarray", "[]", Json::array()},
      {"stringarray", "[\"a b\", \"\", \"c\"]", Json::array({"a b", "", "c"})},
  };
  for (const auto& c : cases) {
    // Cases of one type share a key, so a later case must also replace the earlier value: after
    // true, 0 has to read as false.
    std::string key = std::string("key_") + c.type;
    EXPECT_FALSE(run("store set " + key + " " + c.type + " " + c.value)) << c.value;
    reopen();  // set has saved
    auto answer = run("store get " + key + " " + c.type);
    ASSERT_TRUE(answer) << c.value;
    EXPECT_EQ(*answer, (Json{{"key", key}, {"value", c.expected}})) << c.value;
  }
  // Read without the command layer: the text was joined before it was stored, and false is kept as
  // the integer 0.
  EXPECT_EQ(store_->getString("key_string", ""), "hello big world");
  EXPECT_EQ(store_->getInt("key_bool", -1), 0);
}

TEST_F(StoreCommandsTest, MissingKeysAnswerNullOrAnEmptyArray) {
  // A missing key is not an error. Single values answer null, but for arrays a missing key looks
  // the same as a stored empty list.
  EXPECT_EQ((*run("store get nothing int"))["value"], nullptr);
  EXPECT_EQ((*run("store get nothing bool"))["value"], nullptr);
  EXPECT_EQ((*run("store get nothing intarray"))["value"], Json::array());
  EXPECT_EQ((*run("store get nothing stringarray"))["value"], Json::array());
}

TEST_F(StoreCommandsTest, DumpShowsEveryKeyAsStoredAndDeleteIsSaved) {
  run("store set coinsCount int 120");
  run("store set passedTime float 12.5");
  run("store set dailyDate string 2026-12-23");
  run("store set soundOn bool false");
  run("store set downloadedSeasons stringarray [\"2\",\"3\"]");
  // The dump does not know the types used in the commands, so false appears as 0 and the array as
  // its JSON text.
  EXPECT_EQ(*run("store dump"), (Json{{"store",
                                       {{"coinsCount", 120},
                                        {"passedTime", 12.5},
                                        {"dailyDate", "2026-12-23"},
                                        {"soundOn", 0},
                                        {"downloadedSeasons", "[\"2\",\"3\"]"}}}}));
  EXPECT_FALSE(run("store delete dailyDate"));
  reopen();
  EXPECT_FALSE(store_->hasKey("dailyDate"));
  EXPECT_EQ((*run("store dump"))["store"].size(), 4u);
}

TEST_F(StoreCommandsTest, BadCommandsAreRefusedAndChangeNothing) {
  // One integer and one text give the reads with the wrong type below something to clash with.
  run("store set coinsCount int 5");
  run("store set name string Ann");
  // The lines cover an unknown type, values that do not fit their type, reads as another type,
  // wrong word counts and unknown commands. 99999999999 is above INT_MAX, and 12abc must not pass
  // as 12.
  const char* bad[] = {
      "store set coinsCount money 5",
      "store set coinsCount int 4.5",
      "store set coinsCount int 99999999999",
      "store set coinsCount int 12abc",
      "store set coinsCount int",
      "store set coinsCount float nan",
      "store set coinsCount float abc",
      "store set coinsCount bool yes",
      "store set coinsCount intarray [1,\"x\"]",
      "store set coinsCount intarray [1.5]",
      "store set coinsCount stringarray {\"a\":1}",
      "store set coinsCount stringarray [1]",
      "store get name int",
      "store get coinsCount string",
      "store get coinsCount",
      "store delete",
      "store dump extra",
      "store rename a b",
      "store",
      "stash get a int",
  };
  Json before = *run("store dump");
  for (const char* line : bad) {
    // A fresh text each round, so the message from the line before cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(runStoreCommand(*prefs_, words(line), &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
  EXPECT_EQ(*run("store dump"), before);
  // A refused command must not leave a queued change behind, which a later save would write.
  EXPECT_EQ(store_->pendingChanges(), 0u);
}

}  // namespace
}  // namespace qm
