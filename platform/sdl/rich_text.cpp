// Rich-text parsing and line breaking.
#include "platform/sdl/rich_text.h"

#include <algorithm>
#include <cctype>

namespace qm {

namespace {

// Turns tagged text into styled spans, breaks spans into lines, and searches for a font size whose
// layout fits a box. The spans from the parser are the layout's input, and each laid run refers
// back to its span by index, so a caller must keep the same span list, in order, for as long as it
// uses the lines. The size search knows nothing of tags or spans: it calls the layout callback it
// is given and compares the block's width and height with the box.
bool parseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  out = Color::hex(s.c_str());
  return true;
}

}  // namespace

std::vector<TextSpan> parseRichText(const std::string& text, Color baseColor, bool baseBold) {
  std::vector<TextSpan> spans;
  // The base colour stays at the bottom: a closing tag pops only when more than one colour is
  // held, so back() is valid throughout.
  std::vector<Color> colors{baseColor};
  // Counts open tags only, so a closing tag cannot switch off baseBold.
  int boldDepth = 0;
  std::string current;
  // Runs before each style change, so the text gathered so far keeps the style it was read under.
  // Empty text makes no span.
  auto flush = [&] {
    if (current.empty()) return;
    spans.push_back({std::move(current), colors.back(), baseBold || boldDepth > 0});
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        Color c;
        bool handled = true;
        if (tag == "b") {
          flush();
          ++boldDepth;
        } else if (tag == "/b" && boldDepth > 0) {
          flush();
          --boldDepth;
        } else if (tag.rfind("color=", 0) == 0 && parseHexColor(tag.substr(6), c)) {
          flush();
          colors.push_back(c);
        } else if (tag == "/color" && colors.size() > 1) {
          flush();
          colors.pop_back();
        } else {
          handled = false;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // Only the '<' of an unhandled tag is taken as text and scanning resumes right after it, so
    // "<x<b>" shows "<x" and still turns bold on.
    current += text[i++];
  }
  flush();
  return spans;
}

std::vector<LaidLine> layoutRichText(const std::vector<TextSpan>& spans, int maxWidth, const MeasureText& measure) {
  // Pieces: a word fragment within one span, one space, or a line break.
  struct Piece {
    size_t span;
    std::string text;
    enum Kind { Word, Space, Break } kind;
    int width = 0;
  };
  std::vector<Piece> pieces;
  for (size_t s = 0; s < spans.size(); ++s) {
    const std::string& t = spans[s].text;
    size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        pieces.push_back({s, "", Piece::Break});
        ++i;
      } else if (t[i] == ' ') {
        pieces.push_back({s, " ", Piece::Space});
        ++i;
      } else {
        size_t j = i;
        while (j < t.size() && t[j] != ' ' && t[j] != '\n') ++j;
        pieces.push_back({s, t.substr(i, j - i), Piece::Word});
        i = j;
      }
    }
  }
  for (auto& p : pieces)
    if (p.kind != Piece::Break) p.width = measure(p.text, spans[p.span].bold);

  // Lines as lists of pieces, then merged into runs of one span each.
  std::vector<std::vector<const Piece*>> lines(1);
  int lineWidth = 0;
  // These pointers, like those in lines, point into pieces, which must not grow from here on.
  // Spaces wait here until a word follows on the same line; those left at the end of the text are
  // dropped.
  std::vector<const Piece*> pendingSpaces;
  size_t i = 0;
  while (i < pieces.size()) {
    const Piece& p = pieces[i];
    if (p.kind == Piece::Break) {
      lines.emplace_back();
      lineWidth = 0;
      pendingSpaces.clear();
      ++i;
      continue;
    }
    if (p.kind == Piece::Space) {
      pendingSpaces.push_back(&p);
      ++i;
      continue;
    }
    // A word: consecutive fragments with no space between, possibly across spans.
    size_t j = i;
    int wordWidth = 0;
    while (j < pieces.size() && pieces[j].kind == Piece::Word) wordWidth += pieces[j++].width;
    int spaceWidth = 0;
    for (auto* s : pendingSpaces) spaceWidth += s->width;
    // The first word of a line is placed whatever its width, so an overlong word leaves no empty
    // line before it.
    bool lineHasWord = lineWidth > 0 || !lines.back().empty();
    // With maxWidth 100, a line of 60, a space of 5 and a word of 40 make 105: the word opens a
    // new line and the space is lost.
    if (maxWidth > 0 && lineHasWord && lineWidth + spaceWidth + wordWidth > maxWidth) {
      lines.emplace_back();
      lineWidth = 0;
    } else {
      for (auto* s : pendingSpaces) lines.back().push_back(s);
      lineWidth += spaceWidth;
    }
    pendingSpaces.clear();
    for (size_t k = i; k < j; ++k) lines.back().push_back(&pieces[k]);
    lineWidth += wordWidth;
    i = j;
  }

  std::vector<LaidLine> out;
  for (auto& pl : lines) {
    LaidLine line;
    for (const Piece* p : pl) {
      if (!line.runs.empty() && line.runs.back().span == p->span)
        line.runs.back().text += p->text;
      else
        line.runs.push_back({p->span, p->text, 0, 0});
    }
    int x = 0;
    for (auto& r : line.runs) {
      r.x = x;
      // Measured again as a whole, because the widths of the pieces need not add up to that of the
      // joined text.
      r.width = measure(r.text, spans[r.span].bold);
      x += r.width;
    }
    line.width = x;
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace qm

namespace qm {

FittedText fitText(int sizePx, int minPx, int boxW, int boxH, const LayoutAtSize& layoutAt) {
  sizePx = std::max(1, sizePx);
  minPx = std::clamp(minPx, 1, sizePx);
  auto inside = [&](const TextBlock& b) { return (boxW <= 0 || b.width <= boxW) && (boxH <= 0 || b.height <= boxH); };

  TextBlock b = layoutAt(sizePx, false);
  if (inside(b)) return {sizePx, std::move(b), true};
  if (minPx < sizePx) {
    double ratio = 1;
    if (boxW > 0 && b.width > boxW) ratio = std::min(ratio, static_cast<double>(boxW) / b.width);
    if (boxH > 0 && b.height > boxH) ratio = std::min(ratio, static_cast<double>(boxH) / b.height);
    // A 400 wide block at size 40 in a 300 wide box gives 0.75 and so size 30. The cap is sizePx -
    // 1 because sizePx itself has just failed.
    int s = std::clamp(static_cast<int>(sizePx * ratio), minPx, sizePx - 1);
    TextBlock at = layoutAt(s, false);
    if (inside(at)) {
      // The guess fits, so it grows pixel by pixel until the next size leaves the box or would
      // reach sizePx.
      for (TextBlock up; s + 1 < sizePx && inside(up = layoutAt(s + 1, false)); ++s) at = std::move(up);
      return {s, std::move(at), true};
    }
    for (--s; s >= minPx; --s)
      if (inside(at = layoutAt(s, false))) return {s, std::move(at), true};
  }

  b = layoutAt(minPx, true);
  if (inside(b)) return {minPx, std::move(b), true};
  // Largest wrapped size under the lower bound that fits; wrapping keeps this close to monotone.
  const int floorPx = std::max(1, minPx / 2);
  // For minPx 20 this searches 10 to 19. For minPx 1 the range is empty and best stays 0, which
  // means that nothing fitted.
  int lo = floorPx, hi = minPx - 1, best = 0;
  TextBlock bestBlock;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    TextBlock at = layoutAt(mid, true);
    if (inside(at)) {
      best = mid;
      bestBlock = std::move(at);
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (best > 0) return {best, std::move(bestBlock), true};
  return {floorPx, layoutAt(floorPx, true), false};
}

}  // namespace qm
