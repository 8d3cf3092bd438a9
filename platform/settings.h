// Deployment settings: one JSON file; defaults point at the bundled content server on loopback.
#pragma once
#include <string>
#include <vector>

#include "platform/json.h"

namespace qm {

struct AuthorSetting {
  std::string id = "qlm";
  std::string name = "Quillmoor Studio";
};

struct Settings {
  std::string contentServer = "http://127.0.0.1:8765/";
  std::string adProvider = "none";  // "none" or "local"
  std::string rewardedAdUnitId = "quillmoor-rewarded";
  std::string analyticsCollector;    // empty: none
  std::string pushAppId = "quillmoor-local";
  std::string pushRestAddress = "http://127.0.0.1:8766/";
  std::string pushRestKey;           // a credential: never logged
  std::string supportEmail = "support@quillmoor.invalid";
  AuthorSetting builtInAuthor;
  std::string gradientsAuthorId = "qlm";
  Json codeWords = Json::object();   // maintenance command → code word

  // Reads the file; a missing file gives the defaults silently, a malformed one gives the defaults
  // and one error line naming where it broke (line and column). Unknown keys are ignored.
  static Settings load(const std::string& path, std::string* error = nullptr);
  static Settings parse(const std::string& text, std::string* error = nullptr);
  // Safe to log or show: the credential is masked.
  Json toJsonRedacted() const;
};

}  // namespace qm
