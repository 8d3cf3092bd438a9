// The pack catalogue as the content server lists it: a free pack unlocked in the details window,
// downloaded, moved to the owned packs and played on the classic screen.
#include <gtest/gtest.h>

#include "content/pack_loader.h"
#include "packs/purchase_window_setup.h"
#include "platform/http/http_client.h"
#include "platform/settings.h"
#include "state/global_state.h"
#include "state/store_keys.h"
#include "tests/menu/game_fixture.h"
#include "tests/support/listening_process.h"

namespace qm {
namespace {

using test::GameRun;

// Checks the condition before each frame, so one that already holds costs no frame, and once more
// after the last, so a change in the final frame still counts. Running out of frames returns
// false, which callers turn into a failure with ASSERT_TRUE.
bool stepUntil(GameRun& run, const std::function<bool()>& ready, int frames = 1200) {
  for (int i = 0; i < frames && !ready(); ++i) run.frames(1);
  return ready();
}

// The centre is read once, so the release lands on the pressed point even if the press moves the
// element.
void press(GameRun& run, Element& e) {
  Vec2 c = e.screenCenter();
  run.engine().pointerPress(c.x, c.y);
  run.frames(1);
  run.engine().pointerRelease(c.x, c.y);
  run.frames(1);
}

TEST(PackCatalogueFlow, AFreePackIsUnlockedDownloadedAndPlayed) {
  test::ListeningProcess server({QM_CONTENT_SERVER_BIN, "--root", QM_SERVER_CONTENT_SMALL_DIR, "--port", "0"});
  ASSERT_TRUE(server.ok()) << server.error();
  GameRun run;
  run.pastTutorial(2);
  run.prefs().setInt(keys::seasonCurrentLevel(1), 3);
  std::string error;
  run.engine().setSettings(Settings::parse("{\"contentServer\": \"" + server.base() + "\"}", &error));
  ASSERT_TRUE(error.empty()) << error;
  // The network and the server address are set before run.start(), so the catalogue fetch finds
  // both.
  run.game().http().setOffline(false);
  run.start();
  ASSERT_TRUE(stepUntil(run, [] { return InitialLoaderStatics::packsArray.has_value(); }));
  PackPtr free;
  for (const PackPtr& p : *InitialLoaderStatics::packsArray)
    if (p && p->isFree && !free) free = p;
  ASSERT_NE(free, nullptr) << "the sample catalogue has a free pack";
  const std::string id = free->packPurchaseId;
  run.openPackSelection();

  Element& cell = run.find("PackCell_" + id);
  ASSERT_TRUE(stepUntil(run, [&] { return free->poster != nullptr; })) << "the poster arrives";
  press(run, *cell.child(0));
  auto* window = run.component<PurchaseWindowSetup>();
  ASSERT_TRUE(window->element().activeSelf());
  EXPECT_EQ(window->inspect()["packTitleText"], free->packTitle);
  run.tap("purchaseButton");
  // The loader must be seen here first: without this check the wait below would pass at once if no
  // download had ever started.
  ASSERT_NE(PackLoader::find(run.engine(), id), nullptr);
  ASSERT_TRUE(stepUntil(run, [&] { return PackLoader::find(run.engine(), id) == nullptr; }));
  run.frames(2);

  EXPECT_EQ(run.prefs().getStringArray(keys::downloadedBundles).front(), id);
  EXPECT_EQ(run.engine().tryFind("PackCell_" + id), nullptr);
  Element* owned = run.engine().tryFind("OwnedPack_" + id);
  ASSERT_NE(owned, nullptr);
  press(run, *owned->findInChildren("PackButton"));
  // Waits for the picture as well as the scene, because the next line dereferences currentImage.
  ASSERT_TRUE(stepUntil(run, [&] { return run.engine().sceneName() == "GameScreen" && StaticFields::currentImage; }));
  // The picture's packTitle carries the pack's id, not the title shown in the details window.
  EXPECT_EQ(StaticFields::currentImage->packTitle, id);
}

}  // namespace
}  // namespace qm
