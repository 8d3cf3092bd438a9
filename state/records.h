// The plain records that carry pictures, shapes, packs, authors and code answers between screens.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/texture_fwd.h"

namespace qm {

// Strings that may be absent are empty: no reader tells an absent text from an empty one.

struct ImageModel {
  std::string title;
  std::string packTitle;
  std::string packPurchaseId;
  std::string authorId;
  std::string fullPathOrUrl;
  int imgWidth = 0;
  int imgHeight = 0;
  bool isLocal = false;
  std::string originalTitle = "";
  TexturePtr poster;

  ImageModel() = default;
  ImageModel(std::string tit, std::string fullPath, int width, int height, std::string authorId,
             std::string packTitle, bool isLocal, std::string originalTitle = "");
  void SetTexture(TexturePtr texture) { poster = std::move(texture); }
};

struct MaskModel {
  std::string title;
  std::string packTitle;
  float factor = 0;
  SpritePtr poster;

  MaskModel() = default;
  explicit MaskModel(std::string tit);
  void SetTexture(SpritePtr sprite) { poster = std::move(sprite); }
};

// Score multiplier carried in a shape's name: characters 29 and 30 as two decimal digits ÷ 10;
// anything else gives 0.
float maskFactorFromName(const std::string& name);

struct Pack {
  // The placeholder poster every constructed pack shows until its own arrives; there is no image
  // loader at this layer, so the name is kept here and the image code resolves it when poster is null.
  static constexpr const char* kPlaceholderPosterName = "Textures/candy";

  std::string packPurchaseId;
  std::string packTitle;
  std::string packDescription;
  std::vector<std::string> imagesIds;
  std::string posterId;
  std::string bigPosterId;
  std::string promoVideoUrl;
  std::string promoVideoMinUrl;
  std::string price;
  bool isFree = false;
  bool isAvailable = false;
  bool isHidden = false;
  TexturePtr poster;
  TexturePtr bigPoster;
  std::string posterPlaceholderName;  // not part of the JSON form

  Pack() = default;
  Pack(std::string id, std::string titleParam, std::string tit);
  void SetTexture(TexturePtr texture) { poster = std::move(texture); }
  void SetBigTexture(TexturePtr texture) { bigPoster = std::move(texture); }
};

struct AuthorInfo {
  std::string id;
  std::string nickname;
  std::string name;
  std::string url;

  AuthorInfo() = default;
  AuthorInfo(std::string id, std::string nickname, std::string url);
};

struct PromocodeInfo {
  std::string id;
  std::string publicId;
  std::string privateId;

  PromocodeInfo() = default;
  PromocodeInfo(std::string id, std::string publicId, std::string privateId);
};

using ImageModelPtr = std::shared_ptr<ImageModel>;
using MaskModelPtr = std::shared_ptr<MaskModel>;
using PackPtr = std::shared_ptr<Pack>;
using AuthorInfoPtr = std::shared_ptr<AuthorInfo>;
using PromocodeInfoPtr = std::shared_ptr<PromocodeInfo>;

// Turns parsed records into the shared form the global lists hold.
template <class T>
std::vector<std::shared_ptr<T>> shareAll(std::vector<T> items) {
  std::vector<std::shared_ptr<T>> out;
  out.reserve(items.size());
  for (auto& item : items) out.push_back(std::make_shared<T>(std::move(item)));
  return out;
}

// JSON form: keys are the field names; absent or null keys keep the field's default; a key of the
// wrong kind throws std::invalid_argument naming it. Textures never appear.
void to_json(Json& j, const ImageModel& r);
void from_json(const Json& j, ImageModel& r);
void to_json(Json& j, const MaskModel& r);
void from_json(const Json& j, MaskModel& r);
void to_json(Json& j, const Pack& r);
void from_json(const Json& j, Pack& r);
void to_json(Json& j, const AuthorInfo& r);
void from_json(const Json& j, AuthorInfo& r);
void to_json(Json& j, const PromocodeInfo& r);
void from_json(const Json& j, PromocodeInfo& r);

}  // namespace qm
