// Pack preview videos end to end: the card's surface, the loader and the real content server on
// loopback. Downloads, refusals, the last card asked, a card that goes first, playing from the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/pack_card.h"
#include "content/stream_video.h"
#include "content/video_loader.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/video_player.h"
#include "tests/support/listening_process.h"
#include "tests/video/video_fixture.h"
#include "tools/artgen/profile.h"
#include "tools/artgen/video.h"

using namespace qm;
using namespace qm::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMinName = "vidpack_preview_min.mp4";
constexpr const char* kBigName = "vidpack_preview.mp4";

// A card as the catalogue's cells are: told when its video is saved, it asks its surface again.
struct TestCard : Component, PackCard {
  const char* className() const override { return "TestCard"; }
  StreamVideo* video = nullptr;
  Pack pack;
  // Counts the calls. The test owns the number, and several cards may share one, so it has to
  // outlive them.
  int* told = nullptr;
  void finishLoadingVideo(bool isBigVideo) override {
    ++*told;
    // The video is on disk by now, so asking again with the same size finds the file and starts no
    // second download.
    video->StartPlayVideo(pack, isBigVideo, this, true);
  }
};

// A content tree with one pack whose small preview is a real video and a second without one.
void writeTree(const std::string& root, const std::vector<uint8_t>& video) {
  fs::create_directories(root + "/files");
  // Both names hold the same bytes; only the requested address and the saved file name tell a
  // small preview from a big one.
  writeFile(root + "/files/" + kMinName, video);
  writeFile(root + "/files/" + kBigName, video);
  // The second pack has no promoVideoMinUrl key at all, so its small address parses as empty.
  // Tests pick the packs by position, 0 and 1, so the order matters.
  Json packs = Json::array({
      Json{{"packPurchaseId", "vidpack"}, {"packTitle", "Video pack"}, {"promoVideoUrl", kBigName},
           {"promoVideoMinUrl", kMinName}},
      Json{{"packPurchaseId", "stillpack"}, {"packTitle", "Still pack"}, {"promoVideoUrl", kBigName}},
  });
  std::string text = packs.dump();
  writeFile(root + "/packs.json", {text.begin(), text.end()});
}

struct Server : ListeningProcess {
  // Port 0 lets the system pick a free port, so test runs side by side do not collide; the real
  // one comes back through base(). The faults option is passed only when it is given.
  Server(const std::string& root, const std::string& faults = {})
      : ListeningProcess(faults.empty() ? std::vector<std::string>{QM_CONTENT_SERVER_BIN, "--root", root, "--port", "0"}
                                        : std::vector<std::string>{QM_CONTENT_SERVER_BIN, "--root", root, "--port", "0",
                                                                   "--faults", faults}) {}
};

// One launch: a headless engine with the HTTP client over the data folder; frames wait for requests.
struct Launch {
  explicit Launch(const std::string& dataDir) : game(dataDir) {
    game.engine.setHttp(&http);
    // Answers are delivered from inside the engine's step. The hook keeps a pointer to the http
    // member, so a Launch has to stay where it was built.
    game.engine.frameHooks.push_back([h = &http] { h->poll(); });
  }
  ~Launch() { game.engine.loadScene("VideoTest"); }  // the cards end before the client goes
  // Waiting before the step means a request started in one frame is already answered when the next
  // one polls, so tests can count frames instead of sleeping. The addresses asked for pile up in
  // requests.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      http.waitForInFlight();
      game.engine.step(1.0 / 60);
      for (auto& t : http.takeTranscript()) requests.push_back(t.url);
    }
  }
  template <class Pred>
  bool framesUntil(Pred pred, int most) {
    for (int i = 0; i < most; ++i) {
      frames(1);
      if (pred()) return true;
    }
    return false;
  }
  // Waits and polls by hand, without stepping the engine. Call it before a card asks for its
  // video, since the transcript dropped here would take that request with it.
  std::vector<Pack> fetchPacks(const std::string& base) {
    HttpRequestPtr r = http.get(base + "files/packs.json");
    http.waitForInFlight();
    http.poll();
    http.takeTranscript();  // the catalogue is not what the tests count
    std::vector<Pack> packs;
    for (const Json& j : Json::parse(r->text())) packs.push_back(j.get<Pack>());
    return packs;
  }
  struct Card {
    TestCard* card;
    StreamVideo* video;
    Element* surface;
  };
  // The surface gets the placeholder before its StreamVideo exists, so a test can tell an
  // untouched surface by comparing sprite pointers. The scene owns what the returned pointers
  // refer to; destroying the card's element makes them stale.
  Card addCard(const std::string& name, const Pack& pack, int* told) {
    Element& e = game.root().addChild(name);
    Element& surface = e.addChild(name + "Video");
    surface.setSprite(placeholder);
    auto& card = e.addComponent<TestCard>();
    auto& video = surface.addComponent<StreamVideo>();
    card.video = &video;
    card.pack = pack;
    card.told = told;
    return {&card, &video, &surface};
  }
  // Compares texture identity: a player that exists while the placeholder is still on the surface
  // does not count as showing.
  bool showsVideo(const Card& c) const {
    return c.video->videoPlayer && c.surface->sprite() &&
           c.surface->sprite()->texture == c.video->videoPlayer->texture();
  }

  // Declared before the engine, which holds a pointer to it: members are destroyed in reverse
  // order, so the client outlives the engine.
  HttpClient http;
  HeadlessEngine game;
  std::vector<std::string> requests;
  SpritePtr placeholder = Sprite::whole(std::make_shared<Texture>(), "placeholder");
};

// gtest builds a new fixture for each test, so both folders start fresh. Within a test the data
// folder outlasts a Launch, which lets a second one stand for a restart with the files kept.
struct StreamVideoTest : ::testing::Test {
  ScratchDir tree{"video-tree"};
  ScratchDir data{"video-data"};
  std::vector<uint8_t> video = panVideo(44, 6);
  void SetUp() override {
    setLogToStderr(false);
    // Log lines left by an earlier test would upset the tests that count how often a file name was
    // logged.
    clearLogLines();
    writeTree(tree.path(), video);
  }
};

TEST_F(StreamVideoTest, FirstShowDownloadsAndPlaysThenTheFileIsPlayedWithNoRequest) {
  Server server(tree.path());
  ASSERT_TRUE(server.ok()) << server.error();
  {
    Launch launch(data.path());
    const Pack pack = launch.fetchPacks(server.base()).at(0);
    int told = 0;
    auto c = launch.addCard("Card", pack, &told);
    c.video->StartPlayVideo(pack, false, c.card);
    // Checked before a frame has run: the loader is there as soon as the card asks, and the
    // surface is unchanged.
    ASSERT_NE(VideoLoader::find(launch.game.engine, pack.promoVideoMinUrl), nullptr);
    EXPECT_EQ(c.surface->sprite(), launch.placeholder);

    // Saved, the card is told and plays it without being shown again.
    ASSERT_TRUE(launch.framesUntil([&] { return launch.showsVideo(c); }, 30));
    // Exactly one call shows that asking again from finishLoadingVideo did not set off another
    // download and another call.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(readFile(data.file(kMinName)), video);
    EXPECT_EQ(VideoLoader::find(launch.game.engine, pack.promoVideoMinUrl), nullptr);
    EXPECT_EQ(launch.requests, std::vector<std::string>{pack.promoVideoMinUrl});
    EXPECT_EQ(c.surface->sprite()->texture->width, 44);
  }
  {
    Launch again(data.path());
    const Pack pack = again.fetchPacks(server.base()).at(0);
    int told = 0;
    auto c = again.addCard("Card", pack, &told);
    c.video->StartPlayVideo(pack, false, c.card);
    // With the file saved by the first launch no loader is made, so later the card plays without
    // being told.
    EXPECT_EQ(VideoLoader::find(again.game.engine, pack.promoVideoMinUrl), nullptr);
    ASSERT_TRUE(again.framesUntil([&] { return again.showsVideo(c); }, 5));
    EXPECT_TRUE(again.requests.empty());
    EXPECT_EQ(told, 0);
  }
}

TEST_F(StreamVideoTest, APackWithoutASmallPreviewShowsOnlyThePlaceholder) {
  Server server(tree.path());
  ASSERT_TRUE(server.ok()) << server.error();
  Launch launch(data.path());
  const Pack still = launch.fetchPacks(server.base()).at(1);
  // Guards the premise: if the missing key parsed as something else, the rest would test another
  // case.
  ASSERT_TRUE(still.promoVideoMinUrl.empty());
  int told = 0;
  auto c = launch.addCard("Card", still, &told);
  c.video->StartPlayVideo(still, false, c.card);
  launch.frames(30);
  EXPECT_EQ(c.surface->sprite(), launch.placeholder);
  EXPECT_TRUE(launch.requests.empty());
  EXPECT_EQ(c.video->videoPlayer, nullptr);
}

TEST_F(StreamVideoTest, ABrokenFileOnTheDeviceKeepsThePlaceholder) {
  Server server(tree.path());
  ASSERT_TRUE(server.ok()) << server.error();
  // The first half of a real video, put under the name a finished download would have, so the
  // surface takes it for its saved file.
  writeFile(data.file(kMinName), {video.begin(), video.begin() + video.size() / 2});
  Launch launch(data.path());
  const Pack pack = launch.fetchPacks(server.base()).at(0);
  int told = 0;
  auto c = launch.addCard("Card", pack, &told);
  c.video->StartPlayVideo(pack, false, c.card);
  launch.frames(20);
  EXPECT_EQ(c.surface->sprite(), launch.placeholder);
  EXPECT_TRUE(launch.requests.empty());
  int lines = 0;
  for (const std::string& l : takeLogLines()) lines += l.find(kMinName) != std::string::npos;
  // One line over 20 frames: the failure is logged once and not again on later frames.
  EXPECT_EQ(lines, 1);
}

TEST_F(StreamVideoTest, TheLastCardAskedIsToldAndACardThatWentIsNever) {
  Server server(tree.path());
  ASSERT_TRUE(server.ok()) << server.error();
  Launch launch(data.path());
  const Pack pack = launch.fetchPacks(server.base()).at(0);
  int toldFirst = 0, toldSecond = 0, toldThird = 0;
  auto first = launch.addCard("First", pack, &toldFirst);
  auto second = launch.addCard("Second", pack, &toldSecond);
  first.video->StartPlayVideo(pack, true, first.card);
  second.video->StartPlayVideo(pack, true, second.card);
  VideoLoader* loader = VideoLoader::find(launch.game.engine, pack.promoVideoUrl);
  ASSERT_NE(loader, nullptr);
  // Both cards asked for the same address and share one loader, which keeps only the latest card.
  EXPECT_EQ(loader->packPrefab, second.card);
  // The second card goes before the answer arrives: nobody is told, the file is still saved.
  second.card->element().destroy();
  launch.frames(3);
  // The sum covers both cards: with the second gone, the loader does not fall back to the first.
  EXPECT_EQ(toldFirst + toldSecond, 0);
  EXPECT_TRUE(fs::exists(data.file(kBigName)));
  EXPECT_EQ(launch.requests.size(), 1u);
  // A card made now plays from the file.
  auto third = launch.addCard("Third", pack, &toldThird);
  third.video->StartPlayVideo(pack, true, third.card);
  EXPECT_TRUE(launch.framesUntil([&] { return launch.showsVideo(third); }, 5));
  EXPECT_EQ(launch.requests.size(), 1u);
}

TEST_F(StreamVideoTest, ABadAnswerIsNotKeptAndTheLoaderStaysForTheLaunch) {
  {
    // Each launch meets the next kind of junk: an empty body, an HTML page, garbage, half the file.
    Server junk(tree.path(), "junk");
    ASSERT_TRUE(junk.ok()) << junk.error();
    // One server serves the four launches, since its junk moves on with each. The data folder is
    // shared too, so a bad file kept by one launch would stop the next from fetching.
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(kind);
      Launch launch(data.path());
      const Pack pack = launch.fetchPacks(junk.base()).at(0);
      int told = 0;
      auto c = launch.addCard("Card", pack, &told);
      c.video->StartPlayVideo(pack, false, c.card);
      launch.frames(10);
      EXPECT_EQ(launch.game.engine.appData().list("*"), std::vector<std::string>{});
      EXPECT_EQ(c.surface->sprite(), launch.placeholder);
      EXPECT_EQ(told, 0);
      VideoLoader* loader = VideoLoader::find(launch.game.engine, pack.promoVideoMinUrl);
      ASSERT_NE(loader, nullptr);
      // Unlike after a good download, the loader is still there, and its failure text marks the
      // address as already tried.
      EXPECT_NE(loader->failure, "");
      int lines = 0;
      for (const std::string& l : takeLogLines()) lines += l.find(kMinName) != std::string::npos;
      EXPECT_EQ(lines, 1);
      // Shown again in the same launch: the loader is only pointed at the card, nothing is fetched.
      const size_t before = launch.requests.size();
      c.video->StartPlayVideo(pack, false, c.card);
      launch.frames(5);
      EXPECT_EQ(launch.requests.size(), before);
    }
  }
  // The next launch fetches it again.
  Server good(tree.path());
  // Same tree and data folder, but no faults: the earlier failures must leave nothing behind that
  // blocks a download.
  ASSERT_TRUE(good.ok()) << good.error();
  Launch next(data.path());
  const Pack pack = next.fetchPacks(good.base()).at(0);
  int told = 0;
  auto c = next.addCard("Card", pack, &told);
  c.video->StartPlayVideo(pack, false, c.card);
  EXPECT_TRUE(next.framesUntil([&] { return next.showsVideo(c); }, 30));
  EXPECT_EQ(told, 1);
}

TEST(GeneratedPreviews, EveryPackOfTheSampleTreeDownloadsAndPlaysBothPreviews) {
  setLogToStderr(false);
  Server server(QM_SERVER_CONTENT_SMALL_DIR);
  ASSERT_TRUE(server.ok()) << server.error();
  ScratchDir data("video-generated");
  Launch launch(data.path());
  const std::vector<Pack> packs = launch.fetchPacks(server.base());
  ASSERT_FALSE(packs.empty());
  const int side = artgen::previewSize(*artgen::profileByName("small")).sidePx;
  int told = 0;
  std::vector<std::pair<Launch::Card, int>> cards;
  for (const Pack& pack : packs)
    for (bool big : {false, true}) {
      auto c = launch.addCard("Card_" + pack.packPurchaseId + (big ? "_big" : ""), pack, &told);
      c.video->StartPlayVideo(pack, big, c.card);
      // The small preview is expected at half the big one's side, so a mix-up of the two addresses
      // shows up as a wrong width.
      cards.push_back({c, big ? side : side / 2});
    }
  launch.frames(10);
  // One counter serves all the cards. If two of them shared an address, they would share a loader
  // that tells only the last, and both counts would fall short of the number of cards.
  EXPECT_EQ(told, static_cast<int>(cards.size()));
  EXPECT_EQ(launch.requests.size(), cards.size());
  for (auto& [c, expectedSide] : cards) {
    SCOPED_TRACE(c.card->element().name());
    ASSERT_TRUE(launch.showsVideo(c));
    EXPECT_EQ(c.video->videoPlayer->texture()->width, expectedSide);
  }
}

}  // namespace
