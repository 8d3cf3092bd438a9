// Global state: start values, reset, and the driver's access by name.
#include <gtest/gtest.h>

#include <map>

#include "platform/texture.h"
#include "state/global_state.h"

namespace qm {
namespace {

// Exercises the by-name, JSON-valued access to the game's static fields from both sides: values
// set by name are read from the C++ statics, and values placed in the statics are read back by
// name. The statics live as long as the process, so the fixture resets them before and after each
// test and no test depends on the one before it.
class GlobalStateTest : public ::testing::Test {
 protected:
  void SetUp() override { resetGlobalState(); }
  void TearDown() override { resetGlobalState(); }
};

// A sample across every kind of field and owner; values as the driver answers them.
const std::vector<std::pair<std::string, Json>>& startValues() {
  // Names appear both bare and with their owner in front. A list held through a pointer starts as
  // null (masksArray), while one held directly starts as an empty array (imagesArray), so the two
  // must not be mixed up when a row is added.
  static const std::vector<std::pair<std::string, Json>> values = {
      {"currentZenLevel", 2},
      {"StaticFields.seasonsNumber", 3},
      {"CurrentMode", "Classic"},
      {"currentChosenSeason", "1"},
      {"currentPackTitle", ""},
      {"initialZenMarginX", -1},
      {"syncEnabled", false},
      {"isColodaDaily", true},
      {"availableMasksNumber", 0},
      {"secondsInTotalHardcore", 60},
      {"currentImage", nullptr},
      {"TextureToOpen", nullptr},
      {"ChosenMaskObject", nullptr},
      {"packsToUpdateIds", Json::array()},
      {"InitialLoader.packsArray", nullptr},
      {"InitialLoader.authorsInfoArray", nullptr},
      {"InitialLoader.dailyLevelsArray", Json::array()},
      {"InitialLoader.currentPack", ""},
      {"GameAssetLoader.masksArray", nullptr},
      {"GameAssetLoader.imagesArray", Json::array()},
      {"GameAssetLoader.filesLoading", false},
      {"ChooseMask.canPressButtons", true},
      {"HandHandler.startPoint", Json::array({0, 0})},
      {"HandHandler.endPoint", Json::array({0, 0})},
      {"LevelProgressBar.currentProgress", 0},
  };
  return values;
}

TEST_F(GlobalStateTest, StartValuesAnswerByName) {
  for (const auto& [name, value] : startValues()) {
    auto got = getGlobalField(name);
    ASSERT_TRUE(got) << name;
    EXPECT_EQ(*got, value) << name;
  }
}

// Change every field a script can set, then reset: every start value is back.
TEST_F(GlobalStateTest, ResetUndoesEveryChange) {
  std::map<std::string, Json> before;
  // SetUp has just reset the state, so this snapshot holds the start values that the last loop
  // compares with.
  for (const auto& name : globalFieldNames()) before[name] = *getGlobalField(name);
  size_t changed = 0;
  for (const auto& [name, v] : before) {
    // The start value picks the kind of the new one. A null, array or object does not tell what
    // the field accepts, so several shapes are tried in turn: a list of records, a record, a list
    // of strings, a pair of numbers. HandHandler.startPoint, for one, needs the pair.
    std::vector<Json> candidates;
    if (v.is_boolean()) candidates = {!v.get<bool>()};
    else if (v.is_number_integer()) candidates = {v.get<int>() + 5};
    else if (v.is_number()) candidates = {v.get<double>() + 2.5};
    else if (v.is_string()) candidates = {v.get<std::string>() + "x"};
    else candidates = {Json::array({Json::object()}), Json::object(), Json::array({"p"}), Json::array({1.5, -2})};
    for (const Json& other : candidates) {
      std::string error;
      // Being accepted is not enough: the value read back must differ from the start value, or the
      // reset below would prove nothing for this field.
      if (setGlobalField(name, other, &error) && *getGlobalField(name) != v) {
        ++changed;
        break;
      }
    }
  }
  // Only the picture fields and the scene object cannot be set from a script.
  EXPECT_EQ(changed, before.size() - 5);
  // These two are assigned directly because setting them by name is refused. The address is only a
  // non-null marker and no Element lives there, so nothing may dereference it before the reset.
  StaticFields::ChosenMaskObject = reinterpret_cast<Element*>(&changed);
  StaticFields::TextureToOpen = std::make_shared<Texture>();
  resetGlobalState();
  for (const auto& [name, v] : before) EXPECT_EQ(*getGlobalField(name), v) << name;
  EXPECT_EQ(StaticFields::ChosenMaskObject, nullptr);
  EXPECT_FALSE(StaticFields::TextureToOpen);
}

TEST_F(GlobalStateTest, SetReachesTheFieldTheScreensRead) {
  std::string error;
  ASSERT_TRUE(setGlobalField("currentZenLevel", 7, &error)) << error;
  EXPECT_EQ(StaticFields::currentZenLevel, 7);
  ASSERT_TRUE(setGlobalField("StaticFields.CurrentMode", "Hardcore", &error)) << error;
  EXPECT_EQ(StaticFields::CurrentMode, "Hardcore");
  ASSERT_TRUE(setGlobalField("GameAssetLoader.filesLoading", true, &error)) << error;
  EXPECT_TRUE(GameAssetLoaderStatics::filesLoading);
  ASSERT_TRUE(setGlobalField("HandHandler.startPoint", Json::array({1.5, -2}), &error)) << error;
  EXPECT_EQ(HandHandlerStatics::startPoint, (Vec2{1.5f, -2.f}));
  ASSERT_TRUE(setGlobalField("initialZenMarginY", 0.7, &error)) << error;
  // 0.7 has no exact float; widened to double it would read about 0.69999999 and fail this
  // comparison.
  EXPECT_EQ(*getGlobalField("initialZenMarginY"), 0.7);  // the short form of the float

  // Setting a record field that is null creates the record from the keys given; setting null drops
  // it again.
  ASSERT_TRUE(setGlobalField("currentImage", {{"title", "pic"}, {"imgWidth", 640}}, &error)) << error;
  ASSERT_TRUE(StaticFields::currentImage);
  EXPECT_EQ(StaticFields::currentImage->title, "pic");
  EXPECT_EQ(StaticFields::currentImage->imgWidth, 640);
  ASSERT_TRUE(setGlobalField("currentImage", nullptr, &error)) << error;
  EXPECT_FALSE(StaticFields::currentImage);

  ASSERT_TRUE(setGlobalField("GameAssetLoader.masksArray", Json::array({{{"title", "m"}, {"factor", 1.5}}}), &error));
  ASSERT_TRUE(GameAssetLoaderStatics::masksArray);
  ASSERT_EQ(GameAssetLoaderStatics::masksArray->size(), 1u);
  EXPECT_FLOAT_EQ((*GameAssetLoaderStatics::masksArray)[0]->factor, 1.5f);
  ASSERT_TRUE(setGlobalField("GameAssetLoader.masksArray", nullptr, &error));
  EXPECT_FALSE(GameAssetLoaderStatics::masksArray);
}

TEST_F(GlobalStateTest, RecordsAnswerWithTheirFieldsAndPictureNames) {
  auto texture = std::make_shared<Texture>();
  texture->name = "007_level.jpg";
  auto image = std::make_shared<ImageModel>("007_level", "Levels/007_level.jpg", 640, 960, "abc", "season1", true);
  image->SetTexture(texture);
  StaticFields::currentImage = image;
  // The null entry must keep its place in the answer, so that list positions match the array's.
  GameAssetLoaderStatics::legendaryArray = {image, nullptr};
  StaticFields::currentPack = std::make_shared<Pack>("p1", "Pack one", "");

  Json got = *getGlobalField("currentImage");
  EXPECT_EQ(got["title"], "007_level");
  EXPECT_EQ(got["imgHeight"], 960);
  EXPECT_EQ(got["isLocal"], true);
  // A picture is answered by its texture's name, not by its path or pixels.
  EXPECT_EQ(got["poster"], "007_level.jpg");
  Json list = *getGlobalField("GameAssetLoader.legendaryArray");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["fullPathOrUrl"], "Levels/007_level.jpg");
  EXPECT_TRUE(list[1].is_null());
  Json pack = *getGlobalField("currentPack");
  EXPECT_EQ(pack["isAvailable"], true);
  EXPECT_TRUE(pack["poster"].is_null());
  // Neither this name nor the availability is set above; both come from Pack itself.
  EXPECT_EQ(pack["posterPlaceholderName"], "Textures/candy");
  EXPECT_EQ(*getGlobalField("TextureToPlayNext"), nullptr);
}

TEST_F(GlobalStateTest, UnknownNamesAndWrongKindsAreRefusedAndChangeNothing) {
  std::string error;
  EXPECT_FALSE(getGlobalField("noSuchField"));
  // The owner is part of the lookup: the bare name exists, but it belongs to StaticFields.
  EXPECT_FALSE(getGlobalField("GameAssetLoader.currentZenLevel"));
  EXPECT_FALSE(setGlobalField("noSuchField", 1, &error));
  EXPECT_NE(error.find("noSuchField"), std::string::npos);

  // Most rows are near misses: text or a fraction for an integer, 2^40 where an int ends at 2^31 -
  // 1, 1 for a boolean, one coordinate instead of two. The nested rows put the wrong kind inside a
  // record or a list.
  struct Case {
    const char* name;
    Json value;
  } cases[] = {
      {"currentZenLevel", "3"},
      {"currentZenLevel", 1.5},
      {"currentZenLevel", 1LL << 40},
      {"soundOn", 1},
      {"CurrentMode", 5},
      {"HandHandler.startPoint", Json::array({1})},
      {"TextureToOpen", "picture.jpg"},
      {"ChosenMaskObject", true},
      {"currentImage", {{"imgWidth", "wide"}}},
      {"currentImage", 4},
      {"GameAssetLoader.imagesArray", {{"title", "not a list"}}},
      {"GameAssetLoader.masksArray", Json::array({1})},
  };
  for (const auto& c : cases) {
    Json before = *getGlobalField(c.name);
    // The string is shared by all cases, so a message left from the previous one would satisfy the
    // check below.
    error.clear();
    EXPECT_FALSE(setGlobalField(c.name, c.value, &error)) << c.name << " = " << c.value;
    EXPECT_FALSE(error.empty()) << c.name;
    // A refusal must leave no partial result: after the imgWidth of "wide", currentImage is still
    // null and not a half-filled record.
    EXPECT_EQ(*getGlobalField(c.name), before) << c.name;
  }
}

}  // namespace
}  // namespace qm
