// Record constructors, the shape factor rule and the records' JSON form.
#include "state/records.h"

#include <cstdint>
#include <stdexcept>

#include "platform/log.h"
#include "state/json_helper.h"

namespace qm {

ImageModel::ImageModel(std::string tit, std::string fullPath, int width, int height, std::string authorId_,
                       std::string packTitle_, bool isLocal_, std::string originalTitle_)
    : title(std::move(tit)),
      packTitle(std::move(packTitle_)),
      authorId(std::move(authorId_)),
      fullPathOrUrl(std::move(fullPath)),
      imgWidth(width),
      imgHeight(height),
      isLocal(isLocal_),
      originalTitle(std::move(originalTitle_)) {}

float maskFactorFromName(const std::string& name) {
  constexpr size_t kFactorAt = 29;
  if (name.size() < kFactorAt + 2) {
    logLine("shape name \"" + name + "\" is too short to carry a size factor; factor 0");
    return 0;
  }
  char tens = name[kFactorAt], ones = name[kFactorAt + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  return static_cast<float>((tens - '0') * 10 + (ones - '0')) / 10.0f;
}

MaskModel::MaskModel(std::string tit) : title(std::move(tit)), factor(maskFactorFromName(title)) {}

Pack::Pack(std::string id, std::string titleParam, std::string /*tit: unused*/)
    : packPurchaseId(std::move(id)),
      packTitle(std::move(titleParam)),
      isAvailable(true),
      posterPlaceholderName(kPlaceholderPosterName) {}

AuthorInfo::AuthorInfo(std::string id_, std::string nickname_, std::string url_)
    : id(std::move(id_)), nickname(std::move(nickname_)), url(std::move(url_)) {}

PromocodeInfo::PromocodeInfo(std::string id_, std::string publicId_, std::string privateId_)
    : id(std::move(id_)), publicId(std::move(publicId_)), privateId(std::move(privateId_)) {}

namespace {

[[noreturn]] void wrongKind(const char* key, const char* wanted) {
  throw std::invalid_argument(std::string("field \"") + key + "\" is not " + wanted);
}

// Absent and null keep the default, as an absent text or list is simply empty.
const Json* field(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  return &*it;
}

void read(const Json& j, const char* key, std::string& out) {
  if (const Json* v = field(j, key)) {
    if (!v->is_string()) wrongKind(key, "a text");
    out = v->get<std::string>();
  }
}

void read(const Json& j, const char* key, bool& out) {
  if (const Json* v = field(j, key)) {
    if (!v->is_boolean()) wrongKind(key, "true or false");
    out = v->get<bool>();
  }
}

void read(const Json& j, const char* key, int& out) {
  if (const Json* v = field(j, key)) {
    if (!v->is_number_integer()) wrongKind(key, "a whole number");
    bool fits = v->is_number_unsigned() ? v->get<uint64_t>() <= INT32_MAX
                                        : v->get<int64_t>() >= INT32_MIN && v->get<int64_t>() <= INT32_MAX;
    if (!fits) wrongKind(key, "a 32-bit whole number");
    out = v->get<int>();
  }
}

void read(const Json& j, const char* key, float& out) {
  if (const Json* v = field(j, key)) {
    if (!v->is_number()) wrongKind(key, "a number");
    out = v->get<float>();
  }
}

void read(const Json& j, const char* key, std::vector<std::string>& out) {
  if (const Json* v = field(j, key)) {
    if (!v->is_array()) wrongKind(key, "a list of texts");
    std::vector<std::string> items;
    for (const Json& e : *v) {
      if (e.is_null()) {
        items.emplace_back();
      } else if (e.is_string()) {
        items.push_back(e.get<std::string>());
      } else {
        wrongKind(key, "a list of texts");
      }
    }
    out = std::move(items);
  }
}

void requireObject(const Json& j, const char* record) {
  if (!j.is_object()) throw std::invalid_argument(std::string("a ") + record + " entry is not an object");
}

}  // namespace

void to_json(Json& j, const ImageModel& r) {
  j = Json{{"title", r.title},
           {"packTitle", r.packTitle},
           {"packPurchaseId", r.packPurchaseId},
           {"authorId", r.authorId},
           {"fullPathOrUrl", r.fullPathOrUrl},
           {"imgWidth", r.imgWidth},
           {"imgHeight", r.imgHeight},
           {"isLocal", r.isLocal},
           {"originalTitle", r.originalTitle}};
}

void from_json(const Json& j, ImageModel& r) {
  requireObject(j, "picture");
  read(j, "title", r.title);
  read(j, "packTitle", r.packTitle);
  read(j, "packPurchaseId", r.packPurchaseId);
  read(j, "authorId", r.authorId);
  read(j, "fullPathOrUrl", r.fullPathOrUrl);
  read(j, "imgWidth", r.imgWidth);
  read(j, "imgHeight", r.imgHeight);
  read(j, "isLocal", r.isLocal);
  read(j, "originalTitle", r.originalTitle);
}

void to_json(Json& j, const MaskModel& r) {
  j = Json{{"title", r.title}, {"packTitle", r.packTitle}, {"factor", jsonFloat(r.factor)}};
}

void from_json(const Json& j, MaskModel& r) {
  requireObject(j, "shape");
  read(j, "title", r.title);
  read(j, "packTitle", r.packTitle);
  read(j, "factor", r.factor);
}

void to_json(Json& j, const Pack& r) {
  j = Json{{"packPurchaseId", r.packPurchaseId},
           {"packTitle", r.packTitle},
           {"packDescription", r.packDescription},
           {"imagesIds", r.imagesIds},
           {"posterId", r.posterId},
           {"bigPosterId", r.bigPosterId},
           {"promoVideoUrl", r.promoVideoUrl},
           {"promoVideoMinUrl", r.promoVideoMinUrl},
           {"price", r.price},
           {"isFree", r.isFree},
           {"isAvailable", r.isAvailable},
           {"isHidden", r.isHidden}};
}

void from_json(const Json& j, Pack& r) {
  requireObject(j, "pack");
  read(j, "packPurchaseId", r.packPurchaseId);
  read(j, "packTitle", r.packTitle);
  read(j, "packDescription", r.packDescription);
  read(j, "imagesIds", r.imagesIds);
  read(j, "posterId", r.posterId);
  read(j, "bigPosterId", r.bigPosterId);
  read(j, "promoVideoUrl", r.promoVideoUrl);
  read(j, "promoVideoMinUrl", r.promoVideoMinUrl);
  read(j, "price", r.price);
  read(j, "isFree", r.isFree);
  read(j, "isAvailable", r.isAvailable);
  read(j, "isHidden", r.isHidden);
}

void to_json(Json& j, const AuthorInfo& r) {
  j = Json{{"id", r.id}, {"nickname", r.nickname}, {"name", r.name}, {"url", r.url}};
}

void from_json(const Json& j, AuthorInfo& r) {
  requireObject(j, "author");
  read(j, "id", r.id);
  read(j, "nickname", r.nickname);
  read(j, "name", r.name);
  read(j, "url", r.url);
}

void to_json(Json& j, const PromocodeInfo& r) {
  j = Json{{"id", r.id}, {"publicId", r.publicId}, {"privateId", r.privateId}};
}

void from_json(const Json& j, PromocodeInfo& r) {
  requireObject(j, "code answer");
  read(j, "id", r.id);
  read(j, "publicId", r.publicId);
  read(j, "privateId", r.privateId);
}

}  // namespace qm
