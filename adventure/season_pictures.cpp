// Where a season's pictures are, and how a frame shows one.
#include "adventure/season_pictures.h"

#include "adventure/adventure_rules.h"
#include "adventure/season_rules.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/texture.h"
#include "platform/ui_kit.h"

namespace qm {

// A picture reaches the screen in two steps: loadSeasonPicture resolves season, level and number
// to a path through findSeasonPicture and asks the image cache for a texture, then fillWithPicture
// cuts that texture to a frame. A missing picture travels as an empty path, then as a null
// texture, and ends as a cleared sprite. showStarRow stands apart and only sets star sprites.
SeasonPictureFile findSeasonPicture(Engine& engine, const std::string& season, int level, int picture, bool thumb) {
  const std::string pattern = seasonPicturePattern(season, level, picture, thumb);
  if (season == "1") {
    // The package search takes a plain name, so substr(1) drops the pattern's leading "*": level
    // 2, picture 3 gives "s1l2p3.jpg".
    std::string path = engine.assets().findInFolder(thumb ? "Season1/Thumbs/" : "Season1/", pattern.substr(1));
    return {path, true};
  }
  std::vector<std::string> names = engine.appData().list(pattern);
  return {names.empty() ? std::string() : names.front(), false};
}

TexturePtr loadSeasonPicture(Engine& engine, const std::string& season, int level, int picture, bool thumb,
                             bool later) {
  SeasonPictureFile f = findSeasonPicture(engine, season, level, picture, thumb);
  if (!f.found()) {
    logLine("season " + season + ": no file for " + seasonPicturePattern(season, level, picture, thumb));
    return nullptr;
  }
  logLine("season " + season + " picture: " + f.path);
  ImageCache& images = engine.images();
  // The path alone does not say which root it belongs to; inPackage has to travel with it to pick
  // the right cache call.
  TexturePtr t = later ? (f.inPackage ? images.assetLater(f.path) : images.appDataLater(f.path))
                       : (f.inPackage ? images.asset(f.path) : images.appData(f.path));
  if (!t) logLine("season " + season + ": " + f.path + " could not be read");
  return t;
}

void fillWithPicture(Element* frame, const TexturePtr& picture) {
  if (!frame) return;
  if (!picture || picture->width <= 0 || picture->height <= 0) {
    frame->setSprite(nullptr);
    return;
  }
  Vec2 box = frame->size();
  // Height over width, so a 400 by 300 frame gives 0.75; a frame without width uses 1 instead of
  // dividing by zero.
  float aspect = box.x > 0 ? box.y / box.x : 1;
  frame->setSprite(Sprite::cut(picture, originCropToAspect(static_cast<float>(picture->width),
                                                           static_cast<float>(picture->height), aspect)));
}

// A null slot still counts as a position, so the stars after it keep their index.
void showStarRow(Engine& engine, const std::vector<Element*>& stars, int active) {
  SpritePtr on = ui::packageSprite(engine, "UI/star_active", "star_active");
  SpritePtr off = ui::packageSprite(engine, "UI/star_inactive", "star_inactive");
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->setSprite(static_cast<int>(i) < active ? on : off);
}

}  // namespace qm
