// Small vector maths and signed distance functions shared by the pictures, shapes and sprites.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

namespace qm::artgen {

// Supplies the plane geometry and colour arithmetic that the shape, palette and picture code
// builds on. The sd functions for closed shapes return a signed distance, negative inside and zero
// on the edge, and the op functions merge two such distances into one. coverage then turns a
// distance into the share of a pixel that is filled, which works only if both use the same unit.
// Nothing here keeps state, so calls may come in any order.
constexpr float kPi = 3.14159265358979323846f;

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vec2 rotate(Vec2 p, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

struct Vec3 {
  float r = 0, g = 0, b = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Vec3 operator*(Vec3 a, Vec3 b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 hexColor(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f};
}

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smoothstep(float e0, float e1, float x) {
  // e0 and e1 must differ, or this divides by zero.
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Area covered by the inside (d < 0) of a pixel whose side is pixelSize, from a distance in the same units.
inline float coverage(float d, float pixelSize) { return clamp01(0.5f - d / pixelSize); }

inline float sdCircle(Vec2 p, float r) { return length(p) - r; }

inline float sdBox(Vec2 p, Vec2 halfSize) {
  float dx = std::fabs(p.x) - halfSize.x, dy = std::fabs(p.y) - halfSize.y;
  float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
  // Outside, only the square root counts; inside, only the negative term does. With halfSize (1,
  // 1), point (2, 0) gives 1 and (0.5, 0) gives -0.5.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f);
}

inline float sdRoundBox(Vec2 p, Vec2 halfSize, float radius) {
  // The box is shrunk by radius before being grown by it, so the outer size stays halfSize.
  return sdBox(p, {halfSize.x - radius, halfSize.y - radius}) - radius;
}

inline float sdSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  // The floor under the divisor handles a == b: h becomes 0 and the result is the distance to a.
  float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f));
  return length(pa - ba * h);
}

// Exact distance to a closed polygon (either winding).
inline float sdPolygon(Vec2 p, const std::vector<Vec2>& v) {
  // Squared distances are compared, with one square root at the end; v must hold at least one
  // point.
  float d = dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i];
    Vec2 w = p - v[i];
    Vec2 b = w - e * clamp01(dot(w, e) / dot(e, e));
    d = std::min(d, dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // An edge that crosses the ray from p flips the sign, so an odd number of crossings leaves it
    // negative.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

inline std::vector<Vec2> regularPolygon(int sides, float radius, float startAngle) {
  std::vector<Vec2> v;
  for (int i = 0; i < sides; ++i) {
    float a = startAngle + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
    v.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return v;
}

inline std::vector<Vec2> starPolygon(int points, float outer, float inner, float startAngle) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2 == 0) ? outer : inner;
    // Outer and inner corners alternate, half a point apart: 36 degrees for five points.
    float a = startAngle + kPi * static_cast<float>(i) / static_cast<float>(points);
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}

// Exact heart (unit-ish, point at the bottom, y up).
inline float sdHeart(Vec2 p) {
  p.x = std::fabs(p.x);
  if (p.y + p.x > 1.0f) {
    Vec2 q = p - Vec2{0.25f, 0.75f};
    return std::sqrt(dot(q, q)) - std::sqrt(2.0f) / 4.0f;
  }
  Vec2 a = p - Vec2{0.0f, 1.0f};
  float m = 0.5f * std::max(p.x + p.y, 0.0f);
  Vec2 b = p - Vec2{m, m};
  // At (0, 0.5) the nearer candidate is (0.25, 0.25), so the result is -0.354.
  return std::sqrt(std::min(dot(a, a), dot(b, b))) * (p.x - p.y > 0.0f ? 1.0f : -1.0f);
}

inline float opUnion(float a, float b) { return std::min(a, b); }
inline float opSubtract(float a, float b) { return std::max(a, -b); }
inline float opIntersect(float a, float b) { return std::max(a, b); }
inline float opSmoothUnion(float a, float b, float k) {
  // Once a and b differ by k or more, h is 0 or 1 and this equals opUnion; at a == b it dips k / 4
  // lower.
  float h = clamp01(0.5f + 0.5f * (b - a) / k);
  return lerp(b, a, h) - k * h * (1.0f - h);
}

}  // namespace qm::artgen
