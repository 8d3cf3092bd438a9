// File URLs with a fixed-length prefix: the game cuts a file's local name at a set position of its URL.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Characters before the local name in a level, pack or video URL, and in a daily picture URL.
inline constexpr std::size_t kFilePrefixLength = 30;
inline constexpr std::size_t kDailyPrefixLength = 34;

struct UrlLayout {
  std::string base;          // "http://127.0.0.1:8765/"; always ends in "/"
  std::string scheme;        // "http" or "https"
  std::string host;          // as written in the base; IPv6 literals keep their brackets
  int port = 0;              // explicit, or the scheme's default
  std::string mountPath;     // the base's path: "/" or "/content/"
  std::string fileSegment;   // "f" + padding, so that base + fileSegment + "/" is 30 characters
  std::string dailySegment;  // "d" + padding, to 34 characters

  std::string filePrefix() const { return base + fileSegment + "/"; }
  std::string dailyPrefix() const { return base + dailySegment + "/"; }
  std::string fileUrl(std::string_view name) const { return filePrefix() + std::string(name); }
  std::string dailyUrl(std::string_view name) const { return dailyPrefix() + std::string(name); }
};

// Parses "http(s)://host[:port][/path]/" (a missing final "/" is added). Empty and a reason in
// *error when it is no such address or is too long to leave room for the padded segments.
std::optional<UrlLayout> makeUrlLayout(std::string base, std::string* error);

// "http://HOST:PORT/" for a listening address; IPv6 hosts get brackets.
std::string baseForAddress(const std::string& host, int port);

// A name taken from a request: refused when empty or holding "/", "\\", "..", or a control character.
bool isPlainFileName(std::string_view name);

// A name of the content tree: plain, and only characters that a URL carries unescaped, because the
// server puts it into URLs verbatim and the game takes it back by position.
bool isUrlSafeFileName(std::string_view name);

// Text for a log line: control and non-ASCII bytes as \xNN, so an outside name cannot forge lines.
std::string printable(std::string_view text);

}  // namespace qm
