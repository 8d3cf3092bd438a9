// Sprite drawings. Coordinates are pixels, y down; every edge comes from a distance function for anti-aliasing.
#include "tools/artgen/sprites.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/artgen/geometry.h"

namespace qm::artgen {
namespace {

// Draws the interface sprites by painting layered shapes into an RGBA canvas and returning it as
// an image. renderSprite looks a name up in the painters table and calls the painter found with
// the scale. Every length is multiplied by that scale, so a sprite keeps its proportions at any
// size. Most painters wrap their canvas in a Pen and fill distance functions, which are negative
// inside a shape and positive outside. Fills run from back to front, so their order decides what
// stays visible.
const Vec3 kAccent = hexColor(0xFF7A3D);
const Vec3 kSecondary = hexColor(0x4C6FFF);
const Vec3 kDisabled = hexColor(0x9A98A6);
const Vec3 kCard = hexColor(0xFFFDF7);
const Vec3 kInk = hexColor(0x1E1B2E);
const Vec3 kGold = hexColor(0xF4D064);
const Vec3 kGoldShade = hexColor(0xC99A1E);
const Vec3 kFreeze = hexColor(0x82D5F3);
const Vec3 kSizeGreen = hexColor(0x6EE036);
const Vec3 kCompassRed = hexColor(0xFF5050);
const Vec3 kWhite{1, 1, 1};

using Sdf = std::function<float(Vec2)>;
using Shader = std::function<Vec3(Vec2)>;

// Holds the canvas by reference, so a Pen must not outlive it. Stroke and rim widths follow the
// scale: at 0.5 a stroke is 5 px wide and the rim 1.5 px.
struct Pen {
  Canvas& canvas;
  float s;  // scale
  float stroke() const { return 10.0f * s; }
  float outline() const { return 3.0f * s; }

  void fill(const Sdf& sdf, Vec3 color, float alpha = 1.0f) const { fillShaded(sdf, [color](Vec2) { return color; }, alpha); }
  // Tests every pixel of the canvas, however small the shape, so each fill costs the whole canvas
  // area. The shader runs only where the shape has some coverage.
  void fillShaded(const Sdf& sdf, const Shader& shader, float alpha = 1.0f) const {
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        // Samples at the pixel's centre. This keeps shapes symmetric: on a 128 px canvas the
        // middle, 64, lies halfway between the samples 63.5 and 64.5.
        Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        float cov = coverage(sdf(p), 1.0f);
        if (cov > 0.0f) canvas.blend(x, y, shader(p), cov * alpha);
      }
    }
  }
  // An icon shape with a thin ink rim, so white icons read on any picture.
  void icon(const Sdf& sdf, Vec3 color) const {
    float o = outline();
    // Subtracting from a distance grows the shape by that much on all sides. The grown ink shape
    // goes down first and the colour then covers its middle, leaving just the rim.
    fill([&](Vec2 p) { return sdf(p) - o; }, kInk, 0.85f);
    fill(sdf, color);
  }
  // A segment with round ends, so two lines that share an end point join without a notch. It
  // captures by value because the returned function is called after this one has ended.
  Sdf line(Vec2 a, Vec2 b) const {
    float half = stroke() * 0.5f;
    return [a, b, half](Vec2 p) { return sdSegment(p, a, b) - half; };
  }
};

// The smallest distance wins, which merges the parts into one shape, and icon() then draws one rim
// round the whole instead of rims across the joints. An empty list yields 1e9, far outside, and so
// paints nothing.
Sdf unite(std::vector<Sdf> parts) {
  return [parts = std::move(parts)](Vec2 p) {
    float d = 1e9f;
    for (const Sdf& f : parts) d = std::min(d, f(p));
    return d;
  };
}

RgbaImage button(Vec3 color, float s) {
  const float w = 256 * s, h = 112 * s, r = 40 * s;
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  Pen pen{c, s};
  Vec2 centre{w / 2, h / 2};
  auto body = [=](Vec2 p) { return sdRoundBox(p - centre, {w / 2, h / 2}, r); };
  pen.fill(body, color * 0.8f);  // the darker lower rim shows below the face
  const float rim = 8 * s;
  // The face is 8 px shorter than the body at scale 1 and touches the top edge: it spans y 0 to
  // 104 of 112, and the darker body shows in the last 8 rows.
  auto face = [=](Vec2 p) { return sdRoundBox(p - Vec2{w / 2, (h - rim) / 2}, {w / 2, (h - rim) / 2}, r); };
  Vec3 light = mix(color, kWhite, 0.35f);
  // The highlight fades from the top edge to the plain colour within 18 px at scale 1.
  pen.fillShaded(face, [=](Vec2 p) { return mix(light, color, smoothstep(0.0f, 18.0f * s, p.y)); });
  return c.toImage();
}

RgbaImage card(Vec3 color, float s) {
  const float side = 256 * s, r = 48 * s;
  Canvas c(static_cast<int>(side), static_cast<int>(side));
  Pen pen{c, s};
  pen.fill([=](Vec2 p) { return sdRoundBox(p - Vec2{side / 2, side / 2}, {side / 2, side / 2}, r); }, color);
  return c.toImage();
}

RgbaImage toggle(bool on, float s) {
  const float w = 192 * s, h = 96 * s;
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  Pen pen{c, s};
  // A corner radius of half the height turns the box into a capsule.
  pen.fill([=](Vec2 p) { return sdRoundBox(p - Vec2{w / 2, h / 2}, {w / 2, h / 2}, h / 2); }, on ? kAccent : kDisabled);
  // The knob sits half a height from its end, concentric with the round cap. At scale 1 its x is
  // 144 when on and 48 when off.
  Vec2 knob{on ? w - h / 2 : h / 2, h / 2};
  float kr = h / 2 - 8 * s;
  // A faint disc, 2 px larger than the knob and 3 px lower at scale 1, serves as its shadow. It
  // must be painted before the knob, which hides all but its edge.
  pen.fill([=](Vec2 p) { return sdCircle(p - knob - Vec2{0, 3 * s}, kr) - 2 * s; }, kInk, 0.25f);
  pen.fill([=](Vec2 p) { return sdCircle(p - knob, kr); }, kWhite);
  return c.toImage();
}

// The polygon is built round the origin and then moved to the centre. With y down, an angle of
// -kPi / 2 points up.
std::vector<Vec2> starAt(Vec2 centre, float outer) {
  std::vector<Vec2> v = starPolygon(5, outer, outer * 0.47f, -kPi / 2);
  for (Vec2& p : v) p = p + centre;
  return v;
}

RgbaImage star(bool active, float s) {
  const float side = 128 * s;
  Canvas c(static_cast<int>(side), static_cast<int>(side));
  Pen pen{c, s};
  // A five-pointed star standing on two points reaches further above its centre than below it, so
  // the centre is moved down a little to balance the margins.
  auto shape = starAt({side / 2, side / 2 + 4 * s}, side * 0.46f);
  auto d = [shape](Vec2 p) { return sdPolygon(p, shape); };
  float half = pen.stroke() * 0.5f;
  if (active) {
    pen.fill(d, kGoldShade);
    // Adding to a distance shrinks the shape. Here the face is inset by 4 px at scale 1, which
    // leaves a darker border of that width.
    pen.fillShaded([&](Vec2 p) { return d(p) + half * 0.8f; },
                   [=](Vec2 p) { return mix(mix(kGold, kWhite, 0.2f), kGold, smoothstep(0.0f, side * 0.6f, p.y)); });
  } else {
    // The result is negative for distances between -2 * half and 0, so the 10 px band at scale 1
    // lies wholly inside the outline. The inactive star therefore has the same outer edge as the
    // active one.
    pen.fill([&](Vec2 p) { return std::fabs(d(p) + half) - half; }, kDisabled);
  }
  return c.toImage();
}

// Common set-up for the square icons. The canvas and pen live only for this call, so draw must
// finish with them before it returns. It also receives the side, which lets drawings place their
// parts as fractions of it.
RgbaImage iconCanvas(float s, const std::function<void(Pen&, float)>& draw) {
  const float side = 128 * s;
  Canvas c(static_cast<int>(side), static_cast<int>(side));
  Pen pen{c, s};
  draw(pen, side);
  return c.toImage();
}

void drawLock(Pen& pen, float side) {
  float s = pen.s;
  Vec2 bodyCentre{side / 2, side * 0.66f};
  auto body = [=](Vec2 p) { return sdRoundBox(p - bodyCentre, {side * 0.34f, side * 0.25f}, 12 * s); };
  // This centre lies exactly on the top edge of the body, since 0.66 - 0.25 = 0.41 of the side.
  Vec2 arcCentre{side / 2, side * 0.41f};
  float arcR = side * 0.2f, half = pen.stroke() * 0.5f;
  // Above the arc's centre the shackle is half a ring, below it two straight legs that continue
  // the ring's ends. The legs run on into the body, so the union has no gap.
  auto shackle = [=](Vec2 p) {
    Vec2 q = p - arcCentre;
    if (q.y > 0) return std::min(sdSegment(q, {-arcR, 0}, {-arcR, side * 0.2f}), sdSegment(q, {arcR, 0}, {arcR, side * 0.2f})) - half;
    return std::fabs(length(q) - arcR) - half;
  };
  pen.icon([=](Vec2 p) { return std::min(body(p), shackle(p)); }, kDisabled);
  // The keyhole, a disc joined to a slot, goes on after the icon because the body would cover it
  // otherwise.
  pen.fill([=](Vec2 p) {
    return std::min(sdCircle(p - bodyCentre - Vec2{0, -4 * s}, 9 * s), sdBox(p - bodyCentre - Vec2{0, 10 * s}, {4 * s, 12 * s}));
  }, kInk);
}

void drawHand(Pen& pen, float side) {
  float s = pen.s;
  // Makes a capsule with its own radius instead of the pen's stroke, so fingers can differ in
  // thickness.
  auto finger = [](Vec2 a, Vec2 b, float r) { return [=](Vec2 p) { return sdSegment(p, a, b) - r; }; };
  Sdf palm = [=](Vec2 p) { return sdRoundBox(p - Vec2{side * 0.55f, side * 0.7f}, {side * 0.25f, side * 0.2f}, 18 * s); };
  // Each finger starts inside the palm, so the union reads as one hand with a single rim.
  Sdf shape = unite({palm,
                     finger({side * 0.42f, side * 0.62f}, {side * 0.42f, side * 0.14f}, 11 * s),   // pointing finger
                     finger({side * 0.56f, side * 0.55f}, {side * 0.56f, side * 0.44f}, 10 * s),
                     finger({side * 0.68f, side * 0.57f}, {side * 0.68f, side * 0.47f}, 10 * s),
                     finger({side * 0.78f, side * 0.6f}, {side * 0.78f, side * 0.52f}, 9 * s),
                     finger({side * 0.32f, side * 0.72f}, {side * 0.22f, side * 0.58f}, 10 * s)});  // thumb
  pen.icon(shape, kWhite);
}

// Builds a snowflake from six arms 60 degrees apart, each with two side branches. At scale 1 an
// arm reaches 51.2 px, and half a stroke and the rim bring that to 59.2, within the 64 px
// available.
void drawFreeze(Pen& pen, float side) {
  std::vector<Sdf> parts;
  Vec2 c{side / 2, side / 2};
  float arm = side * 0.4f;
  for (int i = 0; i < 6; ++i) {
    float a = static_cast<float>(i) * kPi / 3;
    Vec2 dir{std::cos(a), std::sin(a)};
    parts.push_back(pen.line(c, c + dir * arm));
    Vec2 mid = c + dir * (arm * 0.62f);
    for (float sgn : {-1.0f, 1.0f}) {
      // Turning the arm's direction by 45 degrees either way makes both branches lean outwards.
      Vec2 branch = rotate(dir, sgn * kPi / 4) * (arm * 0.3f);
      parts.push_back(pen.line(mid, mid + branch));
    }
  }
  pen.icon(unite(parts), kFreeze);
}

void drawSize(Pen& pen, float side) {
  std::vector<Sdf> parts;
  float a = side * 0.16f, b = side * 0.84f, l = side * 0.22f;
  for (Vec2 corner : {Vec2{a, a}, Vec2{b, a}, Vec2{a, b}, Vec2{b, b}}) {
    // The signs point from the corner towards the middle: +1, +1 at the top left and -1, -1 at the
    // bottom right. One set of formulas then serves all four corners.
    float sx = corner.x < side / 2 ? 1.0f : -1.0f, sy = corner.y < side / 2 ? 1.0f : -1.0f;
    parts.push_back(pen.line(corner, corner + Vec2{sx * l, 0}));
    parts.push_back(pen.line(corner, corner + Vec2{0, sy * l}));
    // The diagonal starts a little inside the bracket and stops before the middle, so the four
    // diagonals stay apart.
    parts.push_back(pen.line(corner + Vec2{sx * l * 0.35f, sy * l * 0.35f}, corner + Vec2{sx * l * 1.1f, sy * l * 1.1f}));
  }
  pen.icon(unite(parts), kSizeGreen);
}

void drawCompass(Pen& pen, float side) {
  Vec2 c{side / 2, side / 2};
  float r = side * 0.4f, half = pen.stroke() * 0.5f;
  pen.icon([=](Vec2 p) { return std::fabs(length(p - c) - r) - half; }, kCompassRed);
  std::vector<Vec2> north = {c + Vec2{0, -r * 0.75f}, c + Vec2{r * 0.22f, 0}, c + Vec2{-r * 0.22f, 0}};
  // This is the north half turned by 180 degrees, so its vertices run the same way round.
  std::vector<Vec2> south = {c + Vec2{0, r * 0.75f}, c + Vec2{-r * 0.22f, 0}, c + Vec2{r * 0.22f, 0}};
  // The two halves are separate icon() calls, so each has its own rim; the southern one, drawn
  // later, lies on top where they meet.
  pen.icon([=](Vec2 p) { return sdPolygon(p, north); }, kCompassRed);
  pen.icon([=](Vec2 p) { return sdPolygon(p, south); }, kWhite);
}

void drawGift(Pen& pen, float side) {
  float s = pen.s;
  Sdf box = [=](Vec2 p) { return sdRoundBox(p - Vec2{side / 2, side * 0.66f}, {side * 0.34f, side * 0.24f}, 8 * s); };
  Sdf lid = [=](Vec2 p) { return sdRoundBox(p - Vec2{side / 2, side * 0.39f}, {side * 0.4f, side * 0.08f}, 8 * s); };
  float half = pen.stroke() * 0.5f;
  // Two rings form the loops. At scale 1 their centres are 30.72 px apart and each reaches 16.52
  // px outwards, so they just overlap in the middle.
  Sdf bow = [=](Vec2 p) {
    float l = std::fabs(length(p - Vec2{side * 0.38f, side * 0.22f}) - side * 0.09f);
    float r = std::fabs(length(p - Vec2{side * 0.62f, side * 0.22f}) - side * 0.09f);
    return std::min(l, r) - half;
  };
  pen.icon(unite({box, lid, bow}), kAccent);
  // Taking the maximum of two distances intersects the shapes, which clips the ribbon to the box
  // and the lid.
  pen.fill([=](Vec2 p) { return std::max(sdBox(p - Vec2{side / 2, side * 0.6f}, {side * 0.07f, side * 0.3f}), std::min(box(p), lid(p))); }, kGold);
  // The bow is repainted in gold without icon(), as its rim was already drawn with the whole gift.
  pen.fill(bow, kGold);
}

void drawChest(Pen& pen, float side) {
  float s = pen.s;
  Sdf body = [=](Vec2 p) { return sdRoundBox(p - Vec2{side / 2, side * 0.64f}, {side * 0.4f, side * 0.22f}, 8 * s); };
  Sdf lid = [=](Vec2 p) {
    Vec2 q = p - Vec2{side / 2, side * 0.42f};
    // The maximum with q.y cuts off the lower half of the rounded box. The flat edge left at 0.42
    // of the side is also where the body begins.
    return std::max(sdRoundBox(q, {side * 0.4f, side * 0.2f}, side * 0.16f), q.y);
  };
  pen.icon(unite({body, lid}), kGoldShade);
  pen.fill([=](Vec2 p) {
    float bands = std::min(std::fabs(p.x - side * 0.25f), std::fabs(p.x - side * 0.75f)) - 5 * s;
    // Clips the bands to the chest shrunk by 3 px at scale 1, so a darker edge remains round their
    // ends.
    return std::max(bands, std::min(body(p), lid(p)) + 3 * s);
  }, kGold);
  pen.fill([=](Vec2 p) { return sdRoundBox(p - Vec2{side / 2, side * 0.48f}, {side * 0.08f, side * 0.1f}, 4 * s); }, kGold);
  pen.fill([=](Vec2 p) { return sdCircle(p - Vec2{side / 2, side * 0.47f}, 4 * s); }, kInk);
}

RgbaImage cardBack(float s) {
  const float w = 160 * s, h = 224 * s, r = 24 * s;
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  Pen pen{c, s};
  Vec2 centre{w / 2, h / 2};
  auto body = [=](Vec2 p) { return sdRoundBox(p - centre, {w / 2, h / 2}, r); };
  pen.fill(body, kSecondary);
  Vec3 light = mix(kSecondary, kWhite, 0.25f);
  float cell = 20 * s;
  pen.fill([=](Vec2 p) {
    float a = (p.x + p.y) / cell, b = (p.x - p.y) / cell;
    // The distance to the nearest whole number, times the cell, is measured along an axis; 0.7071,
    // or 1/√2, turns it into the distance across the slanted line. With a cell of 20 and p.x + p.y
    // = 50, a is 2.5 and the nearest line is 7.07 px away.
    float da = std::fabs(a - std::round(a)) * cell * 0.7071f, db = std::fabs(b - std::round(b)) * cell * 0.7071f;
    // The lattice starts 12 px inside the edge at scale 1. The border drawn next covers 6.5 to
    // 11.5 px, so the two do not overlap.
    return std::max(std::min(da, db) - 1.5f * s, body(p) + 12 * s);
  }, light);
  float half = pen.stroke() * 0.5f;
  pen.fill([=](Vec2 p) { return std::fabs(body(p) + 9 * s) - half * 0.5f; }, mix(kSecondary, kWhite, 0.6f));
  auto shape = starAt(centre, w * 0.28f);
  pen.fill([shape](Vec2 p) { return sdPolygon(p, shape); }, kGold);
  return c.toImage();
}

RgbaImage coin(float s) {
  const float side = 128 * s;
  Canvas c(static_cast<int>(side), static_cast<int>(side));
  Pen pen{c, s};
  Vec2 centre{side / 2, side / 2};
  float r = side * 0.46f, half = pen.stroke() * 0.5f;
  pen.fill([=](Vec2 p) { return sdCircle(p - centre, r); }, kGoldShade);
  // The inset of one whole stroke leaves a dark border 10 px wide at scale 1.
  pen.fillShaded([=](Vec2 p) { return sdCircle(p - centre, r - half * 2); },
                 [=](Vec2 p) { return mix(mix(kGold, kWhite, 0.25f), kGold, smoothstep(0.0f, side * 0.7f, p.y)); });
  pen.fill([=](Vec2 p) { return std::fabs(length(p - centre) - r * 0.68f) - 2.0f * s; }, kGoldShade);
  auto shape = starAt(centre + Vec2{0, 2 * s}, r * 0.5f);
  pen.fill([shape](Vec2 p) { return sdPolygon(p, shape); }, kGoldShade);
  return c.toImage();
}

RgbaImage softDisc(float s) {
  const float side = 64 * s;
  Canvas c(static_cast<int>(side), static_cast<int>(side));
  Vec2 centre{side / 2, side / 2};
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      float r = length(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - centre) / (side / 2);
      float a = 1.0f - smoothstep(0.0f, 1.0f, r);
      // Squaring makes the glow fall off faster: halfway out a is 0.5 and the opacity 0.25. From
      // the inscribed circle outwards it is zero, so the corners stay untouched.
      c.blend(x, y, kWhite, a * a);
    }
  }
  return c.toImage();
}

RgbaImage ring(float s) {
  const float side = 128 * s;
  Canvas c(static_cast<int>(side), static_cast<int>(side));
  Pen pen{c, s};
  Vec2 centre{side / 2, side / 2};
  float half = pen.stroke() * 0.5f;
  // At scale 1 the ring's middle radius is 57 px and its outer edge 62, which leaves 2 px for the
  // smoothed edge before the canvas ends.
  pen.fill([=](Vec2 p) { return std::fabs(length(p - centre) - (side / 2 - half - 2 * s)) - half; }, kWhite);
  return c.toImage();
}

RgbaImage shadow(float s) {
  const float side = 256 * s, blur = 24 * s, r = 48 * s;
  Canvas c(static_cast<int>(side), static_cast<int>(side));
  Vec2 centre{side / 2, side / 2};
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      // The box is inset by the blur width so that the fade ends at the canvas edge. At scale 1
      // the opacity is 0.5 deep inside, 0.25 on the box's outline and 0 at 24 px beyond it.
      float d = sdRoundBox(p - centre, {side / 2 - blur, side / 2 - blur}, r);
      c.blend(x, y, Vec3{0, 0, 0}, 0.5f * (1.0f - smoothstep(-blur, blur, d)));
    }
  }
  return c.toImage();
}

using Painter = std::function<RgbaImage(float)>;

// Built on the first call and shared afterwards. An entry here is all a new sprite needs, as both
// public functions read this table.
const std::map<std::string, Painter>& painters() {
  static const std::map<std::string, Painter> table = {
      {"button", [](float s) { return button(kAccent, s); }},
      {"button_secondary", [](float s) { return button(kSecondary, s); }},
      {"button_disabled", [](float s) { return button(kDisabled, s); }},
      {"card", [](float s) { return card(kCard, s); }},
      {"switch_on", [](float s) { return toggle(true, s); }},
      {"switch_off", [](float s) { return toggle(false, s); }},
      {"star_active", [](float s) { return star(true, s); }},
      {"star_inactive", [](float s) { return star(false, s); }},
      {"lock", [](float s) { return iconCanvas(s, drawLock); }},
      {"pause", [](float s) {
         return iconCanvas(s, [](Pen& pen, float side) {
           // This is half a bar's width: at scale 1 the bars are 24 px wide with a gap of about 12
           // px.
           float w = 12 * pen.s;
           pen.icon(unite({[=](Vec2 p) { return sdRoundBox(p - Vec2{side * 0.36f, side / 2}, {w, side * 0.32f}, 5 * pen.s); },
                           [=](Vec2 p) { return sdRoundBox(p - Vec2{side * 0.64f, side / 2}, {w, side * 0.32f}, 5 * pen.s); }}),
                    kWhite);
         });
       }},
      {"cross", [](float s) {
         return iconCanvas(s, [](Pen& pen, float side) {
           float a = side * 0.24f, b = side * 0.76f;
           pen.icon(unite({pen.line({a, a}, {b, b}), pen.line({b, a}, {a, b})}), kWhite);
         });
       }},
      {"tick", [](float s) {
         return iconCanvas(s, [](Pen& pen, float side) {
           Vec2 a{side * 0.22f, side * 0.52f}, b{side * 0.42f, side * 0.72f}, c{side * 0.78f, side * 0.3f};
           pen.icon(unite({pen.line(a, b), pen.line(b, c)}), kWhite);
         });
       }},
      {"sliders", [](float s) {
         return iconCanvas(s, [](Pen& pen, float side) {
           std::vector<Sdf> parts;
           const float knobs[] = {0.34f, 0.66f, 0.46f};
           for (int i = 0; i < 3; ++i) {
             float y = side * (0.28f + 0.22f * static_cast<float>(i));
             parts.push_back(pen.line({side * 0.18f, y}, {side * 0.82f, y}));
             Vec2 knob{side * knobs[i], y};
             float r = side * 0.085f;
             // The knob's radius, about 11 px at scale 1, exceeds the line's half width of 5, so
             // it stands out from the track.
             parts.push_back([knob, r](Vec2 p) { return length(p - knob) - r; });
           }
           pen.icon(unite(parts), kWhite);
         });
       }},
      {"arrow", [](float s) {
         return iconCanvas(s, [](Pen& pen, float side) {
           std::vector<Vec2> head = {{side * 0.9f, side / 2}, {side * 0.58f, side * 0.22f}, {side * 0.58f, side * 0.78f}};
           // The shaft ends at 0.62 of the side, just inside the head that starts at 0.58, so the
           // two merge.
           pen.icon(unite({pen.line({side * 0.12f, side / 2}, {side * 0.62f, side / 2}),
                           [head](Vec2 p) { return sdPolygon(p, head); }}),
                    kWhite);
         });
       }},
      {"hand", [](float s) { return iconCanvas(s, drawHand); }},
      {"freeze", [](float s) { return iconCanvas(s, drawFreeze); }},
      {"size", [](float s) { return iconCanvas(s, drawSize); }},
      {"compass", [](float s) { return iconCanvas(s, drawCompass); }},
      {"gift", [](float s) { return iconCanvas(s, drawGift); }},
      {"chest", [](float s) { return iconCanvas(s, drawChest); }},
      {"card_back", [](float s) { return cardBack(s); }},
      {"coin", [](float s) { return coin(s); }},
      {"circle", [](float s) { return softDisc(s); }},
      {"ring", [](float s) { return ring(s); }},
      {"shadow", [](float s) { return shadow(s); }},
  };
  return table;
}

}  // namespace

// The names come out in sorted order because the table is a std::map. The list is made once, and
// the reference stays valid while the program runs.
const std::vector<std::string>& spriteNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, painter] : painters()) out.push_back(name);
    return out;
  }();
  return names;
}

// The name must match a key exactly. Nothing is cached, so each call draws the sprite again.
RgbaImage renderSprite(const std::string& name, double scale) {
  auto it = painters().find(name);
  if (it == painters().end()) return {};
  return it->second(static_cast<float>(scale));
}

}  // namespace qm::artgen
