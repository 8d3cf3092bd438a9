// The list envelope and the adapter that reads and writes server lists through it.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"
#include "state/records.h"

namespace qm {

// Server lists arrive as bare JSON arrays; every loader wraps them with this before parsing.
std::string fixJson(const std::string& value);

// A float written as its shortest 32-bit form, so 0.7f reads back as 0.7 rather than 0.699999988.
Json jsonFloat(float v);

struct JsonHelper {
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
  };

  // The Items of an envelope. Malformed text, an Items that is not a list, or an entry of the wrong
  // kind is an error: nullopt, one log line, and the reason in *error. Absent or null Items reads as
  // an empty list, like any absent field.
  template <class T>
  static std::optional<std::vector<T>> FromJson(const std::string& json, std::string* error = nullptr) {
    std::string why;
    try {
      std::string problem = jsonBoundsProblem(json);
      if (!problem.empty()) throw std::invalid_argument(problem);
      Json doc = Json::parse(json);
      if (!doc.is_object()) throw std::invalid_argument("the envelope is not an object");
      Wrapper<T> wrapper;
      auto items = doc.find("Items");
      if (items != doc.end() && !items->is_null()) {
        if (!items->is_array()) throw std::invalid_argument("Items is not a list");
        wrapper.Items.reserve(items->size());
        for (const Json& entry : *items) wrapper.Items.push_back(readEntry<T>(entry));
      }
      return std::move(wrapper.Items);
    } catch (const std::exception& e) {
      why = e.what();
    }
    logLine("cannot read a list answer: " + why);
    if (error) *error = why;
    return std::nullopt;
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& array) {
    return ToJson(array, false);
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
    Json doc = Json::object();
    doc["Items"] = Json(array);
    // Invalid UTF-8 in a text is replaced rather than thrown over.
    return doc.dump(prettyPrint ? 4 : -1, ' ', false, Json::error_handler_t::replace);
  }

 private:
  template <class T>
  static T readEntry(const Json& entry) {
    T out;
    if constexpr (std::is_same_v<T, std::string>) {
      // A null entry stays in its place as an empty text; the callers skip empty entries.
      if (entry.is_string()) {
        out = entry.get<std::string>();
      } else if (!entry.is_null()) {
        throw std::invalid_argument(std::string("a list entry is not a text but ") + entry.type_name());
      }
    } else {
      from_json(entry, out);
    }
    return out;
  }
};

}  // namespace qm
