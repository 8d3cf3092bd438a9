// The game's view of the progress store: truth values and arrays on top of int, float and text.
#pragma once
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace qm {

// Truth values are the ints 1 and 0; only 1 reads as true. An array is one text value holding a
// JSON array; a missing array reads as empty, and so does an unreadable one (with a log line).
class Prefs {
 public:
  explicit Prefs(Store& store) : store_(store) {}

  void setBool(const std::string& key, bool v) { store_.setInt(key, v ? 1 : 0); }
  bool getBool(const std::string& key) const { return getBool(key, false); }
  bool getBool(const std::string& key, bool def) const { return store_.getInt(key, def ? 1 : 0) == 1; }

  void setIntArray(const std::string& key, const std::vector<int>& v);
  std::vector<int> getIntArray(const std::string& key) const;
  void setStringArray(const std::string& key, const std::vector<std::string>& v);
  std::vector<std::string> getStringArray(const std::string& key) const;

  int getInt(const std::string& key, int def) const { return store_.getInt(key, def); }
  void setInt(const std::string& key, int v) { store_.setInt(key, v); }
  float getFloat(const std::string& key, float def) const { return store_.getFloat(key, def); }
  void setFloat(const std::string& key, float v) { store_.setFloat(key, v); }
  std::string getString(const std::string& key, const std::string& def) const { return store_.getString(key, def); }
  void setString(const std::string& key, const std::string& v) { store_.setString(key, v); }
  void deleteKey(const std::string& key) { store_.deleteKey(key); }
  bool hasKey(const std::string& key) const { return store_.hasKey(key); }
  bool save() { return store_.save(); }

  Store& store() { return store_; }
  const Store& store() const { return store_; }

 private:
  Store& store_;
};

}  // namespace qm
