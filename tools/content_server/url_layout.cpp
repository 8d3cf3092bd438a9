// Padded URL prefixes and the name rules for names that go into or come out of URLs.
#include "tools/content_server/url_layout.h"

#include <cstdio>

namespace qm {
namespace {

// Parses a base address into a UrlLayout and checks or escapes the names that go with it.
// makeUrlLayout takes off the scheme, hands host and port to parseAuthority, checks the path, and
// computes the padded segments last, since they depend on the length of the finished base. The
// scheme must be set before parseAuthority runs, because it decides the default port. The
// functions keep no state between calls.
bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Returns false so that a caller can store the reason and leave in one statement; error may be
// null.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Splits "host[:port]" into its parts; IPv6 literals must be bracketed.
bool parseAuthority(std::string_view authority, UrlLayout& layout, std::string* error) {
  std::string_view hostPart = authority;
  std::string_view portPart;
  // Brackets are handled first because an IPv6 address holds colons itself. "[::1]:8080" gives the
  // host "[::1]" and the port text "8080".
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return fail(error, "unclosed \"[\" in the host");
    hostPart = authority.substr(0, close + 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return fail(error, "unexpected text after the IPv6 host");
      portPart = rest.substr(1);
    }
    for (char c : hostPart.substr(1, hostPart.size() - 2)) {
      bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return fail(error, "bad character in the IPv6 host");
    }
  } else {
    auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
      hostPart = authority.substr(0, colon);
      portPart = authority.substr(colon + 1);
      if (portPart.empty()) return fail(error, "empty port after \":\"");
    }
    // Refuses "@" as well, so a user name before the host does not get through. A second colon
    // ends up in the port text and fails there as not a number.
    for (char c : hostPart) {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.';
      if (!ok) return fail(error, "bad character in the host");
    }
  }
  if (hostPart.empty() || hostPart == "[]") return fail(error, "no host");
  layout.host = std::string(hostPart);
  layout.port = layout.scheme == "https" ? 443 : 80;
  if (!portPart.empty()) {
    // Five digits reach at most 99999, so the sum below cannot overflow an int; the range check
    // after the loop does the rest.
    if (portPart.size() > 5) return fail(error, "port out of range");
    int port = 0;
    for (char c : portPart) {
      if (c < '0' || c > '9') return fail(error, "port is not a number");
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return fail(error, "port out of range");
    layout.port = port;
  }
  return true;
}

}  // namespace

std::optional<UrlLayout> makeUrlLayout(std::string base, std::string* error) {
  UrlLayout layout;
  std::string why;
  auto refuse = [&](const std::string& reason) -> std::optional<UrlLayout> {
    if (error) *error = "base address \"" + printable(base) + "\": " + reason;
    return std::nullopt;
  };
  std::string_view rest;
  if (base.rfind("http://", 0) == 0) {
    layout.scheme = "http";
    rest = std::string_view(base).substr(7);
  } else if (base.rfind("https://", 0) == 0) {
    layout.scheme = "https";
    rest = std::string_view(base).substr(8);
  } else {
    return refuse("must start with http:// or https://");
  }
  // Without a slash the position is npos; substr then takes the whole rest as the authority and
  // the path becomes "/".
  auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (!parseAuthority(authority, layout, &why)) return refuse(why);
  for (char c : path) {
    if (c != '/' && !isUnreserved(c)) return refuse("the path may hold only letters, digits, \"-._~\" and \"/\"");
  }
  if (path.find("//") != std::string::npos) return refuse("empty segment in the path");
  // Only whole segments are refused, so "/a..b/" passes. The ends are tested separately because
  // the closing "/" is added further down.
  if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos ||
      path.ends_with("/..") || path.ends_with("/.")) {
    return refuse("the path may not hold \".\" or \"..\" segments");
  }
  if (!path.ends_with("/")) path += '/';
  layout.mountPath = path;
  layout.base = layout.scheme + "://" + std::string(authority) + path;
  // The segment needs one letter and the closing "/", so the base may take at most prefix − 2.
  if (layout.base.size() + 2 > kFilePrefixLength) {
    return refuse("is " + std::to_string(layout.base.size()) + " characters long; file URLs need a prefix of exactly " +
                  std::to_string(kFilePrefixLength) + " characters, so the base may have at most " +
                  std::to_string(kFilePrefixLength - 2));
  }
  layout.fileSegment = "f" + std::string(kFilePrefixLength - layout.base.size() - 2, '_');
  layout.dailySegment = "d" + std::string(kDailyPrefixLength - layout.base.size() - 2, '_');
  return layout;
}

std::string baseForAddress(const std::string& host, int port) {
  bool ipv6 = host.find(':') != std::string::npos && host.front() != '[';
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

// ".." is refused anywhere in the name, so "a..b" fails too. Bytes from 0x80 up pass here but not
// in isUrlSafeFileName.
bool isPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool isUrlSafeFileName(std::string_view name) {
  if (!isPlainFileName(name)) return false;
  for (char c : name) {
    if (!isUnreserved(c)) return false;
  }
  return true;
}

// The backslash is escaped as well, so the output is unambiguous: a newline becomes \x0A, while
// those four characters typed literally become \x5Cx0A.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      // An escape takes four characters and the closing zero; c is unsigned, so %02X prints
      // exactly two digits.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace qm
