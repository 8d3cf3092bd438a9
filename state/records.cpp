// Record constructors, the shape factor rule and the records' JSON form.
#include "state/records.h"

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "platform/log.h"
#include "state/json_helper.h"

namespace qm {

// Builds the records and turns them into JSON and back through a single field list. eachField
// hands a visitor each JSON key with its member; writeRecord's visitor stores the value under the
// key, while readRecord's visitor calls the read overload that matches the member's type. Those
// overloads check the JSON kind before converting, so a bad value raises an error that names its
// key. The to_json and from_json functions at the end are the hooks the JSON library looks up by
// argument type, so they have to stay in the records' own namespace.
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

// The offsets are zero-based. A name with '1' at index 29 and '2' at index 30 gives 1.2, and the
// result lies between 0 and 9.9. A short name is logged, while non-digits give 0 without a
// message.
float maskFactorFromName(const std::string& name) {
  constexpr size_t kFactorAt = 29;
  // Index 30 must exist too, so the shortest accepted name has 31 characters.
  if (name.size() < kFactorAt + 2) {
    logLine("shape name \"" + name + "\" is too short to carry a size factor; factor 0");
    return 0;
  }
  char tens = name[kFactorAt], ones = name[kFactorAt + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  // Dividing by a float keeps the fraction: 12 becomes 1.2, where integer division would give 1.
  return static_cast<float>((tens - '0') * 10 + (ones - '0')) / 10.0f;
}

// The factor is read from the member title, because tit has already been moved from. This relies
// on title being declared before factor in MaskModel, as members are initialised in declaration
// order.
MaskModel::MaskModel(std::string tit) : title(std::move(tit)), factor(maskFactorFromName(title)) {}

// A pack built here starts available and has a placeholder poster name. A default-constructed one
// starts unavailable with an empty name, so a pack filled from JSON is available only if its key
// says so.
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

// Never returns, so the read overloads can go straight on to the typed get after calling it.
[[noreturn]] void wrongKind(const char* key, const char* wanted) {
  throw std::invalid_argument(std::string("field \"") + key + "\" is not " + wanted);
}

// Absent and null keep the default, as an absent text or list is simply empty.
const Json* field(const Json& j, const char* key) {
  // The returned pointer refers into j, so it must not outlive j or a change to it.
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
    // A number with a decimal point is refused even when it is whole, such as 3.0.
    if (!v->is_number_integer()) wrongKind(key, "a whole number");
    // Unsigned values are compared as unsigned. Read as int64_t, 18446744073709551615 would turn
    // into -1 and pass the range check.
    bool fits = v->is_number_unsigned() ? v->get<uint64_t>() <= INT32_MAX
                                        : v->get<int64_t>() >= INT32_MIN && v->get<int64_t>() <= INT32_MAX;
    if (!fits) wrongKind(key, "a 32-bit whole number");
    out = v->get<int>();
  }
}

void read(const Json& j, const char* key, float& out) {
  if (const Json* v = field(j, key)) {
    // Whole numbers are accepted as well, so 2 reads as 2.0.
    if (!v->is_number()) wrongKind(key, "a number");
    out = v->get<float>();
  }
}

void read(const Json& j, const char* key, std::vector<std::string>& out) {
  if (const Json* v = field(j, key)) {
    if (!v->is_array()) wrongKind(key, "a list of texts");
    // The texts are gathered aside, so a bad element throws before out has changed.
    std::vector<std::string> items;
    for (const Json& e : *v) {
      // A null element becomes an empty text rather than being dropped, so the later elements keep
      // their positions.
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

// Must run before the key lookups: find on a non-object reports every key as missing, and the
// record would silently keep its defaults.
void requireObject(const Json& j, const char* record) {
  if (!j.is_object()) throw std::invalid_argument(std::string("a ") + record + " entry is not an object");
}

// Each record's fields, listed once for both directions: the key a field is stored under and the
// member. `R` is the record, const when it is written.
template <class R>
concept RecordOf = std::same_as<std::remove_const_t<R>, ImageModel> || std::same_as<std::remove_const_t<R>, MaskModel> ||
                   std::same_as<std::remove_const_t<R>, Pack> || std::same_as<std::remove_const_t<R>, AuthorInfo> ||
                   std::same_as<std::remove_const_t<R>, PromocodeInfo>;

// The branch is chosen at compile time. The last one takes whatever the earlier tests did not
// match, so a new record type needs its own branch above it. A new member needs a line here and a
// type that both read and written can handle.
template <class R, class Visit>
void eachField(R& r, Visit&& v) {
  using Record = std::remove_const_t<R>;
  if constexpr (std::same_as<Record, ImageModel>) {
    v("title", r.title);
    v("packTitle", r.packTitle);
    v("packPurchaseId", r.packPurchaseId);
    v("authorId", r.authorId);
    v("fullPathOrUrl", r.fullPathOrUrl);
    v("imgWidth", r.imgWidth);
    v("imgHeight", r.imgHeight);
    v("isLocal", r.isLocal);
    v("originalTitle", r.originalTitle);
  } else if constexpr (std::same_as<Record, MaskModel>) {
    v("title", r.title);
    v("packTitle", r.packTitle);
    v("factor", r.factor);
  } else if constexpr (std::same_as<Record, Pack>) {
    v("packPurchaseId", r.packPurchaseId);
    v("packTitle", r.packTitle);
    v("packDescription", r.packDescription);
    v("imagesIds", r.imagesIds);
    v("posterId", r.posterId);
    v("bigPosterId", r.bigPosterId);
    v("promoVideoUrl", r.promoVideoUrl);
    v("promoVideoMinUrl", r.promoVideoMinUrl);
    v("price", r.price);
    v("isFree", r.isFree);
    v("isAvailable", r.isAvailable);
    v("isHidden", r.isHidden);
  } else if constexpr (std::same_as<Record, AuthorInfo>) {
    v("id", r.id);
    v("nickname", r.nickname);
    v("name", r.name);
    v("url", r.url);
  } else {
    v("id", r.id);
    v("publicId", r.publicId);
    v("privateId", r.privateId);
  }
}

// A float member goes to the plain overload below instead, since a non-template wins over a
// template on an equal match.
template <class T>
Json written(const T& value) {
  return Json(value);
}
// A float is written as its shortest decimal, so 1.2f is stored as 1.2.
Json written(float value) { return jsonFloat(value); }

template <RecordOf R>
Json writeRecord(const R& r) {
  Json j = Json::object();
  // Fields at their defaults are written too, so an empty text is stored as "" and not left out.
  eachField(r, [&j](const char* key, const auto& value) { j[key] = written(value); });
  return j;
}

// `record` names the kind in the error for a non-object.
template <RecordOf R>
void readRecord(const Json& j, R& r, const char* record) {
  requireObject(j, record);
  // Fields are filled in list order, so when one throws, those before it have already been changed
  // in r.
  eachField(r, [&j](const char* key, auto& value) { read(j, key, value); });
}

}  // namespace

void to_json(Json& j, const ImageModel& r) { j = writeRecord(r); }
void from_json(const Json& j, ImageModel& r) { readRecord(j, r, "picture"); }
void to_json(Json& j, const MaskModel& r) { j = writeRecord(r); }
void from_json(const Json& j, MaskModel& r) { readRecord(j, r, "shape"); }
void to_json(Json& j, const Pack& r) { j = writeRecord(r); }
void from_json(const Json& j, Pack& r) { readRecord(j, r, "pack"); }
void to_json(Json& j, const AuthorInfo& r) { j = writeRecord(r); }
void from_json(const Json& j, AuthorInfo& r) { readRecord(j, r, "author"); }
void to_json(Json& j, const PromocodeInfo& r) { j = writeRecord(r); }
void from_json(const Json& j, PromocodeInfo& r) { readRecord(j, r, "code answer"); }

}  // namespace qm
