// The piece's basic shape stays decoded across screens; other pictures go when nothing uses them.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/images.h"

namespace qm {
namespace {

TEST(ImageCacheKept, TheShapeSurvivesReleasesWhileUnusedPicturesGo) {
  AssetFolder assets(QM_ASSETS_SMALL);
  AppDataFolder data(::testing::TempDir());
  ImageCache cache(assets, data);
  const uint64_t shape = cache.assetKept("Helpers/BasicMask")->id;
  const uint64_t other = cache.asset("UI/button.png")->id;
  EXPECT_EQ(cache.releaseUnused(), 1);
  EXPECT_EQ(cache.asset("Helpers/BasicMask")->id, shape) << "not decoded again";
  EXPECT_NE(cache.asset("UI/button.png")->id, other) << "decoded afresh";
  EXPECT_EQ(cache.releaseUnused(), 1);
  EXPECT_EQ(cache.count(), 1u);
}

}  // namespace
}  // namespace qm
