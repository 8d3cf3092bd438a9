// Shape definitions as distance functions, fitted to the square and drawn with an anti-aliased edge.
#include "tools/artgen/masks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm::artgen {
namespace {

using Sdf = std::function<float(Vec2)>;

// The vertices are moved into the returned function, which then owns them for as long as it lives.
Sdf polygon(std::vector<Vec2> v) {
  return [v = std::move(v)](Vec2 p) { return sdPolygon(p, v); };
}

std::vector<Vec2> quadratic(Vec2 a, Vec2 control, Vec2 b, int steps) {
  std::vector<Vec2> out;
  // Starting at step 1 leaves out a and ends on b, so curves can be chained onto a list that
  // already holds a without a zero-length edge, which sdPolygon would divide by.
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    float u = 1.0f - t;
    out.push_back(a * (u * u) + control * (2.0f * u * t) + b * (t * t));
  }
  return out;
}

std::vector<Vec2> shieldOutline() {
  std::vector<Vec2> v = {{-0.8f, 0.9f}, {0.0f, 0.78f}, {0.8f, 0.9f}, {0.8f, 0.1f}};
  for (Vec2 p : quadratic({0.8f, 0.1f}, {0.75f, -0.6f}, {0.0f, -1.0f}, 12)) v.push_back(p);
  for (Vec2 p : quadratic({0.0f, -1.0f}, {-0.75f, -0.6f}, {-0.8f, 0.1f}, 12)) v.push_back(p);
  return v;
}

// Sides in the order top, right, bottom, left: 'T' tab, 'B' blank, 'F' flat.
Sdf puzzle(const char* sides) {
  // sides must hold four characters, since both loops index 0 to 3. It is copied so the returned
  // function does not depend on the caller's pointer.
  std::string s(sides);
  return [s](Vec2 p) {
    const float half = 0.6f, radius = 0.21f;
    float d = sdBox(p, {half, half});
    const Vec2 dirs[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (int i = 0; i < 4; ++i) {
      // The tab circle is centred at 0.73 and reaches from 0.52 to 0.94, so it crosses the
      // square's edge at 0.6 where it is narrower than its full width; that forms the neck.
      if (s[i] == 'T') d = opSmoothUnion(d, sdCircle(p - dirs[i] * (half + 0.13f), radius), 0.06f);
    }
    for (int i = 0; i < 4; ++i) {
      // Negating both the input and the result turns the smooth union into a smooth cut. The
      // circle spans 0.29 to 0.71 along the side's direction and so breaks through the edge at
      // 0.6. Blanks come after the tabs, so they cut the finished outline.
      if (s[i] == 'B') d = -opSmoothUnion(-d, sdCircle(p - dirs[i] * (half - 0.1f), radius), 0.06f);
    }
    return d;
  };
}

Sdf polar(std::function<float(float)> radiusAt, float correction) {
  return [radiusAt = std::move(radiusAt), correction](Vec2 p) {
    // The gap along the ray from the centre is at least the true distance, and larger where the
    // edge runs at a slant; correction scales it down to make up for that.
    return (length(p) - radiusAt(std::atan2(p.y, p.x))) * correction;
  };
}

std::vector<MaskShape> buildCatalogue() {
  std::vector<MaskShape> c;
  auto add = [&](std::string name, int factor, Sdf sdf) { c.push_back({std::move(name), factor, std::move(sdf)}); };
  add("mask_roundsquare", 10, [](Vec2 p) { return sdRoundBox(p, {1, 1}, 0.18f); });
  add("mask_circle", 10, [](Vec2 p) { return sdCircle(p, 1); });
  add("mask_star5", 14, polygon(starPolygon(5, 1.0f, 0.45f, kPi / 2)));
  add("mask_heart", 11, [](Vec2 p) { return sdHeart(p); });
  add("mask_puzzle_tab_t", 8, puzzle("TFFF"));
  add("mask_hexagon", 10, polygon(regularPolygon(6, 1.0f, kPi / 6)));
  add("mask_triangle", 12, polygon(regularPolygon(3, 1.0f, kPi / 2)));
  add("mask_diamond", 11, polygon({{0, 1}, {0.75f, 0}, {0, -1}, {-0.75f, 0}}));
  add("mask_puzzle_tabs_lr", 8, puzzle("FTFT"));
  add("mask_star6", 13, polygon(starPolygon(6, 1.0f, 0.55f, kPi / 2)));
  add("mask_octagon", 10, polygon(regularPolygon(8, 1.0f, kPi / 8)));
  add("mask_cloud", 9, [](Vec2 p) {
    float d = sdRoundBox(p - Vec2{0, -0.3f}, {0.85f, 0.28f}, 0.26f);
    d = opSmoothUnion(d, sdCircle(p - Vec2{-0.45f, -0.05f}, 0.4f), 0.08f);
    d = opSmoothUnion(d, sdCircle(p - Vec2{0.05f, 0.18f}, 0.5f), 0.08f);
    return opSmoothUnion(d, sdCircle(p - Vec2{0.5f, -0.02f}, 0.36f), 0.08f);
  });
  add("mask_puzzle_blank_b", 9, puzzle("FFBF"));
  add("mask_drop", 11, [](Vec2 p) {
    float d = sdCircle(p - Vec2{0, -0.35f}, 0.62f);
    return opSmoothUnion(d, sdPolygon(p, {{0, 1}, {0.5f, -0.1f}, {-0.5f, -0.1f}}), 0.15f);
  });
  add("mask_leaf", 12, [](Vec2 p) {
    // Turned by 45 degrees, the lens shared by two unit circles 1.1 apart points to the upper
    // right and lower left.
    Vec2 q = rotate(p, kPi / 4);
    return opIntersect(sdCircle(q - Vec2{0.55f, 0}, 1.0f), sdCircle(q - Vec2{-0.55f, 0}, 1.0f));
  });
  add("mask_moon", 15, [](Vec2 p) { return opSubtract(sdCircle(p, 1.0f), sdCircle(p - Vec2{0.45f, 0.2f}, 0.85f)); });
  add("mask_puzzle_tabs_tb", 8, puzzle("TFTF"));
  add("mask_cross", 13, [](Vec2 p) {
    return opUnion(sdRoundBox(p, {0.34f, 1.0f}, 0.08f), sdRoundBox(p, {1.0f, 0.34f}, 0.08f));
  });
  add("mask_flower", 12, [](Vec2 p) {
    float d = sdCircle(p, 0.45f);
    for (int i = 0; i < 6; ++i) {
      float a = kPi / 2 + static_cast<float>(i) * kPi / 3;
      d = opSmoothUnion(d, sdCircle(p - Vec2{0.55f * std::cos(a), 0.55f * std::sin(a)}, 0.42f), 0.04f);
    }
    return d;
  });
  add("mask_shield", 10, polygon(shieldOutline()));
  add("mask_puzzle_tab_r", 8, puzzle("FTFF"));
  add("mask_pentagon", 10, polygon(regularPolygon(5, 1.0f, kPi / 2)));
  // The point is stretched to a unit circle and the result scaled back by the short half-axis, so
  // it never overstates the true distance.
  add("mask_ellipse", 11, [](Vec2 p) { return (length(Vec2{p.x, p.y / 0.7f}) - 1.0f) * 0.7f; });
  add("mask_arrow", 13,
      polygon({{-1, 0.3f}, {0.2f, 0.3f}, {0.2f, 0.75f}, {1, 0}, {0.2f, -0.75f}, {0.2f, -0.3f}, {-1, -0.3f}}));
  add("mask_puzzle_tab_t_blank_b", 8, puzzle("TFBF"));
  add("mask_bolt", 15,
      polygon({{-0.1f, 1}, {0.5f, 1}, {0.1f, 0.2f}, {0.55f, 0.2f}, {-0.35f, -1}, {-0.05f, -0.1f}, {-0.5f, -0.1f}}));
  add("mask_clover", 12, [](Vec2 p) {
    float d = sdCircle(p, 0.35f);
    for (int i = 0; i < 4; ++i) {
      float a = kPi / 4 + static_cast<float>(i) * kPi / 2;
      d = opSmoothUnion(d, sdCircle(p - Vec2{0.5f * std::cos(a), 0.5f * std::sin(a)}, 0.46f), 0.05f);
    }
    return d;
  });
  add("mask_gear", 13, [](Vec2 p) {
    float a = std::atan2(p.y, p.x);
    // Clamping the tripled cosine gives ten teeth with flat tops at radius 0.96 and flat gaps at
    // 0.68, joined by steep flanks.
    float tooth = std::clamp(std::cos(10.0f * a) * 3.0f, -1.0f, 1.0f);
    float d = (length(p) - (0.82f + 0.14f * tooth)) * 0.7f;
    return opSubtract(d, sdCircle(p, 0.25f));
  });
  add("mask_puzzle_tabs_all", 7, puzzle("TTTT"));
  add("mask_bubble", 10, [](Vec2 p) {
    float d = sdRoundBox(p - Vec2{0, 0.2f}, {0.95f, 0.68f}, 0.3f);
    return opSmoothUnion(d, sdPolygon(p, {{-0.55f, -0.3f}, {-0.1f, -0.3f}, {-0.7f, -0.95f}}), 0.05f);
  });
  add("mask_house", 11, polygon({{-0.8f, -1}, {0.8f, -1}, {0.8f, 0.2f}, {1, 0.2f}, {0, 1}, {-1, 0.2f}, {-0.8f, 0.2f}}));
  add("mask_puzzle_blanks_all", 9, puzzle("BBBB"));
  add("mask_fish", 13, [](Vec2 p) {
    float body = (length(Vec2{(p.x - 0.2f) / 0.75f, p.y / 0.5f}) - 1.0f) * 0.5f;
    return opSmoothUnion(body, sdPolygon(p, {{-0.45f, 0}, {-1, 0.55f}, {-1, -0.55f}}), 0.1f);
  });
  add("mask_egg", 10, [](Vec2 p) {
    float b = p.y > 0 ? 1.05f : 0.8f;
    return (length(Vec2{p.x / 0.75f, p.y / b}) - 1.0f) * 0.75f;
  });
  add("mask_puzzle_mix_a", 8, puzzle("TBTB"));
  add("mask_squircle", 10, [](Vec2 p) {
    float x4 = p.x * p.x * p.x * p.x, y4 = p.y * p.y * p.y * p.y;
    return (std::pow(x4 + y4, 0.25f) - 1.0f) * 0.9f;
  });
  add("mask_star4", 13, polygon(starPolygon(4, 1.0f, 0.4f, kPi / 2)));
  add("mask_puzzle_mix_b", 8, puzzle("BTBT"));
  // Offsetting by 0.15 rounds the corners and brings the 0.85 triangle's tips back to radius 1.
  add("mask_triangle_round", 11, [](Vec2 p) { return sdPolygon(p, regularPolygon(3, 0.85f, kPi / 2)) - 0.15f; });
  add("mask_wave", 9, [](Vec2 p) {
    Vec2 q{p.x + 0.07f * std::sin(p.y * kPi * 2.5f), p.y + 0.07f * std::sin(p.x * kPi * 2.5f)};
    return sdBox(q, {0.85f, 0.85f}) * 0.85f;
  });
  add("mask_puzzle_corner", 7, puzzle("FTTF"));
  add("mask_star8", 12, polygon(starPolygon(8, 1.0f, 0.65f, kPi / 2)));
  add("mask_blob", 9, polar([](float a) { return 0.85f * (1.0f + 0.12f * std::sin(3 * a + 1) + 0.08f * std::sin(5 * a + 2)); }, 0.8f));
  add("mask_kite", 12, polygon({{0, 1}, {0.6f, 0.3f}, {0, -1}, {-0.6f, 0.3f}}));
  add("mask_puzzle_three_tabs", 7, puzzle("TTTF"));
  add("mask_parallelogram", 11, polygon({{-1, -0.6f}, {0.5f, -0.6f}, {1, 0.6f}, {-0.5f, 0.6f}}));
  add("mask_square", 10, [](Vec2 p) { return sdBox(p, {1, 1}); });
  return c;
}

struct Fit {
  Vec2 centre;
  float unitsPerHalf = 1;  // shape units per half side of the square
};

Fit fitShape(const MaskShape& shape) {
  const int n = 256;
  // Shapes have to lie within 1.6 of the origin on each axis, or the bounds are cut off. The
  // samples are 0.0125 apart.
  const float range = 1.6f;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      Vec2 p{-range + 2 * range * (static_cast<float>(i) + 0.5f) / n, -range + 2 * range * (static_cast<float>(j) + 0.5f) / n};
      if (shape.distance(p) < 0) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
    }
  }
  const float cellHalf = range / n;  // the grid sees the bounds only to half a cell
  Fit fit;
  fit.centre = {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
  // The larger side sets a single scale, which keeps the proportions. For the unit circle the
  // outermost samples are at 0.99375; adding half a cell of 0.00625 gives 1, and unitsPerHalf
  // becomes 1 / 0.98, about 1.02.
  float extent = std::max(maxX - minX, maxY - minY) * 0.5f + cellHalf;
  fit.unitsPerHalf = extent / 0.98f;  // a hair of margin for the anti-aliased edge
  return fit;
}

}  // namespace

const std::vector<MaskShape>& maskCatalogue() {
  // Built on the first call and kept for the rest of the program, so references to its entries
  // stay valid.
  static const std::vector<MaskShape> catalogue = buildCatalogue();
  return catalogue;
}

std::string maskAssetName(const MaskShape& shape) {
  std::string name = shape.baseName;
  // mask_circle has 11 characters and gets 18 underscores. baseName must not be longer than
  // kFactorPosition, because a longer name is not cut and would push the digits on.
  if (name.size() < kFactorPosition) name.append(kFactorPosition - name.size(), '_');
  // The clamp to 0..99 keeps the text at two digits, which with the terminator fills the buffer.
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02d", std::clamp(shape.factorTenths, 0, 99));
  return name + digits;
}

RgbaImage renderMask(const MaskShape& shape, int sizePx) {
  Fit fit = fitShape(shape);
  RgbaImage img(sizePx, sizePx);
  const float pixelUnits = 2.0f * fit.unitsPerHalf / static_cast<float>(sizePx);
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x) {
      float sx = -1.0f + 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(sizePx);
      // Image rows run down while shape space has y up, hence the flipped sign.
      float sy = 1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(sizePx);
      Vec2 p = fit.centre + Vec2{sx, sy} * fit.unitsPerHalf;
      uint8_t* px = img.at(x, y);
      // Transparent pixels are white too, so scaling or filtering the image does not draw a dark
      // rim into the edge.
      px[0] = px[1] = px[2] = 255;
      px[3] = toByte(coverage(shape.distance(p), pixelUnits));
    }
  }
  return img;
}

RgbaImage renderBasicMask(int sizePx) {
  RgbaImage img(sizePx, sizePx);
  const float half = static_cast<float>(sizePx) * 0.5f, radius = static_cast<float>(sizePx) * 0.06f;
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x) {
      // Here distances are in pixels, so the pixel size is 1. The centre of a border pixel lies
      // half a pixel inside, which gives full coverage away from the corners.
      Vec2 p{static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half};
      uint8_t* px = img.at(x, y);
      px[0] = px[1] = px[2] = 255;
      px[3] = toByte(coverage(sdRoundBox(p, {half, half}, radius), 1.0f));
    }
  }
  return img;
}

}  // namespace qm::artgen
