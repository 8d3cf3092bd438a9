// The preview videos on the real pack cells: a catalogue cell and an owned-pack cell in the pack
// selection window play their pack's small preview from the app data folder.
#include <gtest/gtest.h>

#include "content/stream_video.h"
#include "platform/video_player.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/game_fixture.h"
#include "tests/video/video_fixture.h"

namespace qm {
namespace {

// A content server URL: 30 characters before the local name.
std::string fileUrl(const std::string& name) { return "http://127.0.0.1:9/" + std::string(10, 'f') + "/" + name; }

PackPtr videoPack(const std::string& id) {
  auto p = std::make_shared<Pack>(id, "Pack " + id, "");
  p->isFree = true;
  p->imagesIds.push_back("aut/" + fileUrl(id + "_0.jpg"));
  p->promoVideoMinUrl = fileUrl(id + "_preview_min.mp4");
  p->promoVideoUrl = fileUrl(id + "_preview.mp4");
  return p;
}

TEST(PackCellVideo, CatalogueAndOwnedCellsPlayTheirPreview) {
  test::GameRun run;
  run.pastTutorial(2);
  run.prefs().setInt(keys::seasonCurrentLevel(1), 3);
  InitialLoaderStatics::packsArray = PackList{videoPack("owned"), videoPack("offered")};
  run.prefs().setStringArray(keys::downloadedBundles, {"owned"});
  const std::vector<uint8_t> video = test::panVideo(60, 6);
  for (const char* id : {"owned", "offered"}) test::writeFile(run.dataDir() + "/" + id + "_preview_min.mp4", video);

  run.start();
  run.openPackSelection();
  for (const char* cell : {"OwnedPack_owned", "PackCell_offered"}) {
    SCOPED_TRACE(cell);
    StreamVideo* stream = nullptr;
    run.find(cell).visit([&](Element& e) {
      if (!stream) stream = e.getComponent<StreamVideo>();
    });
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(stream->videoPlayer, nullptr);
    EXPECT_GT(stream->videoPlayer->frame(), 0);
    ASSERT_TRUE(stream->rawImage && stream->rawImage->sprite());
    EXPECT_EQ(stream->rawImage->sprite()->texture, stream->videoPlayer->texture());
  }
}

}  // namespace
}  // namespace qm
