// Start values and the driver's by-name access to the global state.
#include "state/global_state.h"

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

#include "platform/texture.h"
#include "state/json_helper.h"

namespace qm {

// Expands the header's field tables twice: into assignments that put each field back to its start
// value, and into a map from field names to accessors. A read goes from the name through the map
// to the toJson overload for the field's type, a write to the matching fromJson overload, so a
// field of a new type needs one of each. A fromJson overload throws on a bad value, and
// setGlobalField turns that into false and a message. Both paths work on the live statics, so the
// next reader of a field sees a write or a reset.
void resetGlobalState() {
#define QM_RESET_FIELD(owner, type, name, start) owner::name = start;
#define QM_RESET_SF(type, name, start) QM_RESET_FIELD(StaticFields, type, name, start)
#define QM_RESET_IL(type, name, start) QM_RESET_FIELD(InitialLoaderStatics, type, name, start)
#define QM_RESET_GA(type, name, start) QM_RESET_FIELD(GameAssetLoaderStatics, type, name, start)
#define QM_RESET_CM(type, name, start) QM_RESET_FIELD(ChooseMaskStatics, type, name, start)
#define QM_RESET_HH(type, name, start) QM_RESET_FIELD(HandHandlerStatics, type, name, start)
#define QM_RESET_LP(type, name, start) QM_RESET_FIELD(LevelProgressBarStatics, type, name, start)
  QM_STATIC_FIELDS(QM_RESET_SF)
  QM_INITIAL_LOADER_STATICS(QM_RESET_IL)
  QM_GAME_ASSET_LOADER_STATICS(QM_RESET_GA)
  QM_CHOOSE_MASK_STATICS(QM_RESET_CM)
  QM_HAND_HANDLER_STATICS(QM_RESET_HH)
  QM_LEVEL_PROGRESS_BAR_STATICS(QM_RESET_LP)
}

namespace {

// ---- values to JSON ----

Json toJson(int v) { return v; }
// An infinite or NaN value answers null, since JSON has no number for it.
Json toJson(float v) { return jsonFloat(v); }
Json toJson(bool v) { return v; }
Json toJson(const std::string& v) { return v; }
Json toJson(const std::vector<std::string>& v) { return v; }
Json toJson(Vec2 v) { return Json::array({jsonFloat(v.x), jsonFloat(v.y)}); }
Json toJson(Element* v) { return v ? Json(true) : Json(nullptr); }
Json toJson(const TexturePtr& t) { return t ? Json(t->name) : Json(nullptr); }
// The sprite's own name wins; an unnamed sprite answers with its texture's name, and one with
// neither gives an empty text rather than null.
Json toJson(const SpritePtr& s) {
  if (!s) return nullptr;
  if (!s->name.empty() || !s->texture) return s->name;
  return s->texture->name;
}
Json toJson(const ImageModelPtr& r) {
  if (!r) return nullptr;
  Json j = *r;
  // Written after the record's own conversion, so the picture's name replaces anything that
  // conversion put under this key.
  j["poster"] = toJson(r->poster);
  return j;
}
Json toJson(const MaskModelPtr& r) {
  if (!r) return nullptr;
  Json j = *r;
  j["poster"] = toJson(r->poster);
  return j;
}
Json toJson(const PackPtr& r) {
  if (!r) return nullptr;
  Json j = *r;
  j["poster"] = toJson(r->poster);
  j["bigPoster"] = toJson(r->bigPoster);
  j["posterPlaceholderName"] = r->posterPlaceholderName;
  return j;
}
Json toJson(const AuthorInfoPtr& r) { return r ? Json(*r) : Json(nullptr); }
// The overloads for the items must be declared above this template, and this one above the
// optional one: they sit in an unnamed namespace, where argument-dependent lookup does not find
// later ones.
template <class T>
Json toJson(const std::vector<T>& list) {
  Json j = Json::array();
  for (const auto& item : list) j.push_back(toJson(item));
  return j;
}
template <class T>
Json toJson(const std::optional<T>& v) {
  return v ? toJson(*v) : Json(nullptr);
}

// ---- JSON to values; a wrong kind throws std::invalid_argument with the reason ----

[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument(why); }

void fromJson(const Json& j, int& out) {
  if (!j.is_number_integer()) refuse("expects a whole number, got " + j.dump());
  // Unsigned values are compared as unsigned: read as int64_t, 18446744073709551615 would turn
  // into -1 and pass the range check. A number such as 3.0 is stored as a float and was already
  // refused above.
  bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= INT32_MAX
                                     : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
  if (!fits) refuse("expects a 32-bit whole number, got " + j.dump());
  out = j.get<int>();
}
void fromJson(const Json& j, float& out) {
  if (!j.is_number()) refuse("expects a number, got " + j.dump());
  out = j.get<float>();
}
void fromJson(const Json& j, bool& out) {
  if (!j.is_boolean()) refuse("expects true or false, got " + j.dump());
  out = j.get<bool>();
}
void fromJson(const Json& j, std::string& out) {
  if (j.is_null()) {
    out.clear();
    return;
  }
  if (!j.is_string()) refuse("expects a text, got " + j.dump());
  out = j.get<std::string>();
}
void fromJson(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    refuse("expects [x, y], got " + j.dump());
  out = {j[0].get<float>(), j[1].get<float>()};
}
void fromJson(const Json& j, Element*& out) {
  if (!j.is_null()) refuse("holds a scene object; a script can only clear it (null)");
  out = nullptr;
}
void fromJson(const Json& j, TexturePtr& out) {
  if (!j.is_null()) refuse("holds a picture; a script can only clear it (null)");
  out = nullptr;
}
void fromJson(const Json& j, SpritePtr& out) {
  if (!j.is_null()) refuse("holds a picture; a script can only clear it (null)");
  out = nullptr;
}
// Fills a new record and only then swaps the pointer. If from_json throws, the field keeps its old
// record, and other holders of that record never see it change.
template <class T>
void fromJson(const Json& j, std::shared_ptr<T>& out) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  auto record = std::make_shared<T>();
  from_json(j, *record);  // the record's own rules; pictures stay empty
  out = std::move(record);
}
template <class T>
void fromJson(const Json& j, std::vector<T>& out) {
  if (!j.is_array()) refuse("expects a list, got " + j.dump());
  // Items are converted into a separate list, so one bad entry throws before the field is touched.
  // Null entries follow the item type's rule: a null pointer for a record, an empty text for a
  // string.
  std::vector<T> items(j.size());
  for (size_t i = 0; i < j.size(); ++i) fromJson(j[i], items[i]);
  out = std::move(items);
}
// Null and an empty list stay apart here: null makes the field absent, while [] gives a present
// list with no items.
template <class T>
void fromJson(const Json& j, std::optional<T>& out) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  T value;
  fromJson(j, value);
  out = std::move(value);
}

struct FieldAccess {
  std::function<Json()> get;
  std::function<void(const Json&)> set;  // throws std::invalid_argument
};

// Built on the first call and never changed after, so pointers to its entries stay valid. The
// accessors capture nothing and name the static itself, so they still work after
// resetGlobalState().
const std::map<std::string, FieldAccess>& fields() {
  static const std::map<std::string, FieldAccess> table = [] {
    std::map<std::string, FieldAccess> t;
// The prefix keeps equal field names apart: "currentPack" is the pack record in StaticFields,
// "InitialLoader.currentPack" a text.
#define QM_ENTRY(prefix, owner, name)                                                     \
  t[std::string(prefix) + #name] = FieldAccess{[] { return toJson(owner::name); },        \
                                               [](const Json& j) { fromJson(j, owner::name); }};
#define QM_ENTRY_SF(type, name, start) QM_ENTRY("", StaticFields, name)
#define QM_ENTRY_IL(type, name, start) QM_ENTRY("InitialLoader.", InitialLoaderStatics, name)
#define QM_ENTRY_GA(type, name, start) QM_ENTRY("GameAssetLoader.", GameAssetLoaderStatics, name)
#define QM_ENTRY_CM(type, name, start) QM_ENTRY("ChooseMask.", ChooseMaskStatics, name)
#define QM_ENTRY_HH(type, name, start) QM_ENTRY("HandHandler.", HandHandlerStatics, name)
#define QM_ENTRY_LP(type, name, start) QM_ENTRY("LevelProgressBar.", LevelProgressBarStatics, name)
    QM_STATIC_FIELDS(QM_ENTRY_SF)
    QM_INITIAL_LOADER_STATICS(QM_ENTRY_IL)
    QM_GAME_ASSET_LOADER_STATICS(QM_ENTRY_GA)
    QM_CHOOSE_MASK_STATICS(QM_ENTRY_CM)
    QM_HAND_HANDLER_STATICS(QM_ENTRY_HH)
    QM_LEVEL_PROGRESS_BAR_STATICS(QM_ENTRY_LP)
    return t;
  }();
  return table;
}

const FieldAccess* lookup(const std::string& name) {
  static const std::string kStaticFields = "StaticFields.";
  // rfind with position 0 matches only at the start, so "StaticFields.currentZenLevel" becomes
  // "currentZenLevel". The conditional yields a temporary string, which the const reference keeps
  // alive until the function returns.
  const std::string& key = name.rfind(kStaticFields, 0) == 0 ? name.substr(kStaticFields.size()) : name;
  auto it = fields().find(key);
  return it == fields().end() ? nullptr : &it->second;
}

}  // namespace

// No value means the name is unknown; a known field that is absent answers a JSON null inside the
// optional.
std::optional<Json> getGlobalField(const std::string& name) {
  const FieldAccess* f = lookup(name);
  if (!f) return std::nullopt;
  return f->get();
}

bool setGlobalField(const std::string& name, const Json& value, std::string* error) {
  const FieldAccess* f = lookup(name);
  if (!f) {
    if (error) *error = "unknown state field \"" + name + "\"";
    return false;
  }
  // Each fromJson overload checks and converts before it assigns, so a failed write leaves the
  // field as it was. Setting currentZenLevel to 2.5 gives: state field "currentZenLevel" expects a
  // whole number, got 2.5. The catch takes std::exception because a record's from_json may throw
  // other types than refuse() does.
  try {
    f->set(value);
  } catch (const std::exception& e) {
    if (error) *error = "state field \"" + name + "\" " + e.what();
    return false;
  }
  return true;
}

// Names come in the map's sorted order, not table order, and StaticFields names carry no prefix;
// each can be passed back to the getter and setter as it is.
std::vector<std::string> globalFieldNames() {
  std::vector<std::string> names;
  for (const auto& [name, access] : fields()) names.push_back(name);
  return names;
}

}  // namespace qm
