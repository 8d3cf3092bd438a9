// Parsing and checking of the driver's store commands; nothing reaches the store unchecked.
#include "state/store_commands.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "state/json_helper.h"

namespace qm {

namespace {

// Runs one store command, given as a list of words, against the progress store. The type word
// becomes a ValueKind, which decides how writeValue parses the text and which stored type
// readValue will accept. writeValue calls a setter only after the whole text has passed its check,
// and a set or delete is then followed by a save. The helpers report failure through the shared
// error pointer, which the entry point makes non-null before calling them.
enum class ValueKind { Int, Float, String, Bool, IntArray, StringArray };

// The match is exact and case-sensitive, so "Int" is unknown. The caller words the error, since
// set and get name themselves in it.
std::optional<ValueKind> parseKind(const std::string& word) {
  if (word == "int") return ValueKind::Int;
  if (word == "float") return ValueKind::Float;
  if (word == "string") return ValueKind::String;
  if (word == "bool") return ValueKind::Bool;
  if (word == "intarray") return ValueKind::IntArray;
  if (word == "stringarray") return ValueKind::StringArray;
  return std::nullopt;
}

// Six kinds share three stored types: a bool counts as Int and both arrays as String. The type
// check in readValue therefore cannot tell an int key from a bool key, or a text from an array.
StoreType storedAs(ValueKind k) {
  switch (k) {
    case ValueKind::Int:
    case ValueKind::Bool: return StoreType::Int;
    case ValueKind::Float: return StoreType::Float;
    default: return StoreType::String;
  }
}

// The unsigned case comes first so that a huge value is not read as a negative one. 3000000000 is
// over the limit of 2147483647 and fails, and 1.5 fails because it is not an integer.
bool fitsInt32(const Json& e) {
  if (e.is_number_unsigned()) return e.get<uint64_t>() <= INT32_MAX;
  return e.is_number_integer() && e.get<int64_t>() >= INT32_MIN && e.get<int64_t>() <= INT32_MAX;
}

// When from is at or past the end the result is empty, which is how "store set KEY string" with no
// value stores an empty text.
std::string join(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

// Writes one checked value; false with *error when the text is not a value of that kind.
bool writeValue(Prefs& prefs, const std::string& key, ValueKind kind, const std::string& text, std::string* error) {
  auto bad = [&](const char* wanted) {
    *error = "store set " + key + ": \"" + text + "\" is not " + wanted;
    return false;
  };
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  switch (kind) {
    case ValueKind::Int: {
      int v = 0;
      auto [p, ec] = std::from_chars(begin, end, v);
      // Parsing stops at the first character that does not fit, so p is compared with end: "12abc"
      // yields 12 but is refused. 2147483648 fails through ec, and so does an empty text.
      if (ec != std::errc() || p != end) return bad("a 32-bit whole number");
      prefs.setInt(key, v);
      return true;
    }
    case ValueKind::Float: {
      float v = 0;
      auto [p, ec] = std::from_chars(begin, end, v);
      // from_chars also accepts "inf" and "nan", so the finite check has to be separate.
      if (ec != std::errc() || p != end || !std::isfinite(v)) return bad("a finite number");
      prefs.setFloat(key, v);
      return true;
    }
    case ValueKind::String: prefs.setString(key, text); return true;
    case ValueKind::Bool:
      if (text == "true" || text == "1") {
        prefs.setBool(key, true);
      } else if (text == "false" || text == "0") {
        prefs.setBool(key, false);
      } else {
        return bad("true, false, 1 or 0");
      }
      return true;
    case ValueKind::IntArray: {
      // Text that does not parse becomes a null value, which then fails the array test with the
      // same message.
      Json j = parseJson(text).value_or(Json());
      if (!j.is_array()) return bad("a JSON array of whole numbers");
      std::vector<int> v;
      for (const Json& e : j) {
        // Elements are collected before the setter runs, so one bad number leaves the key as it
        // was.
        if (!fitsInt32(e)) return bad("a JSON array of 32-bit whole numbers");
        v.push_back(e.get<int>());
      }
      prefs.setIntArray(key, v);
      return true;
    }
    case ValueKind::StringArray: {
      Json j = parseJson(text).value_or(Json());
      if (!j.is_array()) return bad("a JSON array of texts");
      std::vector<std::string> v;
      for (const Json& e : j) {
        // A null element is refused here, so ["a", null] stores nothing.
        if (!e.is_string()) return bad("a JSON array of texts");
        v.push_back(e.get<std::string>());
      }
      prefs.setStringArray(key, v);
      return true;
    }
  }
  return false;
}

std::optional<Json> readValue(const Prefs& prefs, const std::string& key, ValueKind kind, std::string* error) {
  auto type = prefs.store().typeOf(key);
  bool isArray = kind == ValueKind::IntArray || kind == ValueKind::StringArray;
  // A missing key is an answer and not a failure: the optional holds a JSON null or an empty
  // array, which differs from the nullopt returned on an error.
  if (!type) return isArray ? Json::array() : Json(nullptr);
  // Asking for the wrong type is an error rather than a fallback to the getter's default.
  if (*type != storedAs(kind)) {
    *error = std::string("store get ") + key + ": the key holds " + storeTypeName(*type);
    return std::nullopt;
  }
  switch (kind) {
    case ValueKind::Int: return Json(prefs.getInt(key, 0));
    case ValueKind::Float: return jsonFloat(prefs.getFloat(key, 0));
    case ValueKind::String: return Json(prefs.getString(key, ""));
    case ValueKind::Bool: return Json(prefs.getBool(key));
    case ValueKind::IntArray: return Json(prefs.getIntArray(key));
    case ValueKind::StringArray: return Json(prefs.getStringArray(key));
  }
  return std::nullopt;
}

// A dump has no type word to go by, so a bool comes out as a number and an array as text.
Json entryValue(const StoreEntry& e) {
  switch (e.type) {
    case StoreType::Int: return e.intValue;
    // Passing a float lets 1.2 print as 1.2; the same value widened to double would show as
    // 1.2000000476837158.
    case StoreType::Float: return jsonFloat(static_cast<float>(e.floatValue));
    case StoreType::String: return e.stringValue;
  }
  return nullptr;
}

}  // namespace

std::optional<Json> runStoreCommand(Prefs& prefs, const std::vector<std::string>& words, std::string* error) {
  // Stands in for a null error pointer, because the code below writes through it without checking.
  std::string scratch;
  if (!error) error = &scratch;
  error->clear();
  auto fail = [&](std::string message) -> std::optional<Json> {
    *error = std::move(message);
    return std::nullopt;
  };
  // Returns nullopt either way; only the error text tells a failed save from a success. A failed
  // save does not undo the change in memory.
  auto saved = [&](const std::string& what) -> std::optional<Json> {
    if (!prefs.save()) return fail(what + ": the store could not save; the value is kept in memory");
    return std::nullopt;
  };
  if (words.size() < 2 || words[0] != "store") return fail("not a store command");
  const std::string& verb = words[1];

  if (verb == "set") {
    // Four words are enough, since the value may be empty.
    if (words.size() < 4) return fail("usage: store set KEY TYPE VALUE");
    auto kind = parseKind(words[3]);
    if (!kind) return fail("store set: unknown type \"" + words[3] + "\" (int float string bool intarray stringarray)");
    // writeValue has already set the error, and returning here skips the save.
    if (!writeValue(prefs, words[2], *kind, join(words, 4), error)) return std::nullopt;
    return saved("store set " + words[2]);
  }
  if (verb == "get") {
    if (words.size() != 4) return fail("usage: store get KEY TYPE");
    auto kind = parseKind(words[3]);
    if (!kind) return fail("store get: unknown type \"" + words[3] + "\" (int float string bool intarray stringarray)");
    auto value = readValue(prefs, words[2], *kind, error);
    if (!value) return std::nullopt;
    return Json{{"key", words[2]}, {"value", std::move(*value)}};
  }
  if (verb == "delete") {
    if (words.size() != 3) return fail("usage: store delete KEY");
    prefs.deleteKey(words[2]);
    return saved("store delete " + words[2]);
  }
  if (verb == "dump") {
    if (words.size() != 2) return fail("usage: store dump");
    // Starting from an object makes an empty store dump as {} and not as null.
    Json all = Json::object();
    for (const StoreEntry& e : prefs.store().dump()) all[e.key] = entryValue(e);
    return Json{{"store", std::move(all)}};
  }
  return fail("unknown store command \"" + verb + "\" (set get delete dump)");
}

}  // namespace qm
