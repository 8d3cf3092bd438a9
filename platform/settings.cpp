/*
 * Turns the deployment file's JSON into a Settings value that starts from the built-in defaults.
 * Loading reads the file and hands its text to the parser, which replaces a default only when the
 * key is present and has the right type. Text that cannot be used as a whole yields plain
 * defaults, while a bad single key costs only that key, and such complaints are gathered into one
 * message. Loading then puts the path before that message and logs it.
 */
#include "platform/settings.h"

#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace qm {
namespace {
// An absent key leaves the default in place without complaint. A value of another type also leaves
// it, but adds to the shared problem list, with a comma only from the second entry on.
void readString(const Json& j, const char* key, std::string& out, std::string& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else
    problems += std::string(problems.empty() ? "" : ", ") + "\"" + key + "\" is not a text";
}

std::string whereBroke(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
}  // namespace

Settings Settings::parse(const std::string& text, std::string* error) {
  Settings s;
  Json j;
  // Has to come before the parse, so text outside the bounds never reaches the parser.
  if (std::string problem = jsonBoundsProblem(text); !problem.empty()) {
    if (error) *error = "settings are not usable: " + problem + "; starting with the default settings";
    return s;
  }
  try {
    j = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The parser reports a one-based byte position; the test for 0 keeps the unsigned subtraction
    // from wrapping round.
    std::string msg = "settings are not valid JSON at " + whereBroke(text, e.byte > 0 ? e.byte - 1 : 0) +
                      "; starting with the default settings";
    if (error) *error = msg;
    return s;
  } catch (const Json::exception& e) {
    // A number too large for any type, and the like: still not settings we can use.
    if (error) *error = std::string("settings are not usable JSON (") + e.what() + "); starting with the default settings";
    return s;
  }
  if (!j.is_object()) {
    if (error) *error = "settings must be a JSON object; starting with the default settings";
    return s;
  }
  std::string problems;
  readString(j, "contentServer", s.contentServer, problems);
  readString(j, "adProvider", s.adProvider, problems);
  readString(j, "rewardedAdUnitId", s.rewardedAdUnitId, problems);
  readString(j, "analyticsCollector", s.analyticsCollector, problems);
  readString(j, "pushAppId", s.pushAppId, problems);
  readString(j, "pushRestAddress", s.pushRestAddress, problems);
  readString(j, "pushRestKey", s.pushRestKey, problems);
  readString(j, "supportEmail", s.supportEmail, problems);
  readString(j, "gradientsAuthorId", s.gradientsAuthorId, problems);
  if (auto it = j.find("builtInAuthor"); it != j.end()) {
    if (it->is_object()) {
      readString(*it, "id", s.builtInAuthor.id, problems);
      readString(*it, "name", s.builtInAuthor.name, problems);
    } else {
      problems += std::string(problems.empty() ? "" : ", ") + "\"builtInAuthor\" is not an object";
    }
  }
  if (auto it = j.find("codeWords"); it != j.end()) {
    if (it->is_object())
      s.codeWords = *it;
    else
      problems += std::string(problems.empty() ? "" : ", ") + "\"codeWords\" is not an object";
  }
  // Callers can append a relative path directly once the slash is there. An empty address stays
  // empty rather than becoming "/".
  if (!s.contentServer.empty() && s.contentServer.back() != '/') s.contentServer += '/';
  if (!s.pushRestAddress.empty() && s.pushRestAddress.back() != '/') s.pushRestAddress += '/';
  if (s.adProvider != "none" && s.adProvider != "local") {
    problems += std::string(problems.empty() ? "" : ", ") + "\"adProvider\" must be \"none\" or \"local\"";
    s.adProvider = "none";
  }
  if (!problems.empty() && error) *error = "settings: " + problems + "; those keys keep their defaults";
  return s;
}

Settings Settings::load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) return Settings{};
  std::stringstream ss;
  ss << in.rdbuf();
  std::string err;
  // Parsing into a local string lets the problem be logged even when the caller passed no error
  // pointer.
  Settings s = parse(ss.str(), &err);
  if (!err.empty()) {
    err = path + ": " + err;
    logLine(err);
    if (error) *error = err;
  }
  return s;
}

// The REST key shows as "(set)" or empty, enough to tell whether one is configured.
Json Settings::toJsonRedacted() const {
  return Json{{"contentServer", contentServer},
              {"adProvider", adProvider},
              {"rewardedAdUnitId", rewardedAdUnitId},
              {"analyticsCollector", analyticsCollector},
              {"pushAppId", pushAppId},
              {"pushRestAddress", pushRestAddress},
              {"pushRestKey", pushRestKey.empty() ? "" : "(set)"},
              {"supportEmail", supportEmail},
              {"builtInAuthor", {{"id", builtInAuthor.id}, {"name", builtInAuthor.name}}},
              {"gradientsAuthorId", gradientsAuthorId},
              {"codeWords", codeWords}};
}

}  // namespace qm
