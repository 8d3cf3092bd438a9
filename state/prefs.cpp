// Array encoding of the store adapter: JSON text, checked element by element on the way back.
#include "state/prefs.h"

#include <cstdint>

#include "platform/json.h"
#include "platform/log.h"

namespace qm {

namespace {

// The stored JSON array, or nullopt (with one log line) when it is missing or unreadable.
std::optional<Json> storedArray(const Store& store, const std::string& key) {
  auto type = store.typeOf(key);
  if (!type) return std::nullopt;
  if (*type != StoreType::String) {
    logLine("progress store: array key \"" + key + "\" holds " + storeTypeName(*type) + "; reading it as empty");
    return std::nullopt;
  }
  Json j = parseJson(store.getString(key, "")).value_or(Json());
  if (!j.is_array()) {
    logLine("progress store: array key \"" + key + "\" is not a readable array; reading it as empty");
    return std::nullopt;
  }
  return j;
}

void unreadable(const std::string& key, const char* kind) {
  logLine("progress store: array key \"" + key + "\" holds something other than " + kind + "; reading it as empty");
}

}  // namespace

void Prefs::setIntArray(const std::string& key, const std::vector<int>& v) { store_.setString(key, Json(v).dump()); }

std::vector<int> Prefs::getIntArray(const std::string& key) const {
  auto j = storedArray(store_, key);
  if (!j) return {};
  std::vector<int> out;
  out.reserve(j->size());
  for (const Json& e : *j) {
    bool fits = e.is_number_unsigned()  ? e.get<uint64_t>() <= INT32_MAX
                : e.is_number_integer() ? e.get<int64_t>() >= INT32_MIN && e.get<int64_t>() <= INT32_MAX
                                        : false;
    if (!fits) {
      unreadable(key, "32-bit whole numbers");
      return {};
    }
    out.push_back(e.get<int>());
  }
  return out;
}

void Prefs::setStringArray(const std::string& key, const std::vector<std::string>& v) {
  // Invalid UTF-8 would make dump() throw; replacing it keeps the rest of the array.
  store_.setString(key, Json(v).dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::vector<std::string> Prefs::getStringArray(const std::string& key) const {
  auto j = storedArray(store_, key);
  if (!j) return {};
  std::vector<std::string> out;
  out.reserve(j->size());
  for (const Json& e : *j) {
    if (!e.is_string()) {
      unreadable(key, "texts");
      return {};
    }
    out.push_back(e.get<std::string>());
  }
  return out;
}

}  // namespace qm
