/*
 * Copies text byte by byte, keeping the harmless characters and writing the rest as %XX; the two
 * encoders differ only in how they treat a space and a dot.
 */
#include "platform/url_text.h"

namespace qm {

namespace {

bool isAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The byte must be unsigned so that both halves index within kHex: 0xC3 gives "%C3".
void appendHex(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string escapeUrl(const std::string& text) {
  std::string out;
  // Three characters per byte is the most the loop can write.
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
      out += static_cast<char>(c);
    else if (c == ' ')
      out += '+';
    else
      appendHex(out, c);
  }
  return out;
}

std::string encodePathSegment(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (isAlnum(c) || c == '-' || c == '_' || c == '~')
      out += static_cast<char>(c);
    else
      appendHex(out, c);
  }
  return out;
}

}  // namespace qm
