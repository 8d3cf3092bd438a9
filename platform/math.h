// Small value types shared by the engine and the game: points, sizes, colours, rectangles.
#pragma once
#include <algorithm>
#include <cmath>

namespace qm {

struct Vec2 {
  float x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float k) const { return {x * k, y * k}; }
  // Compares the components exactly, so results that differ only by rounding are unequal.
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
  bool operator==(const Vec3&) const = default;
  Vec2 xy() const { return {x, y}; }
};

inline float length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Colour with components 0..1.
struct Color {
  // The defaults make opaque white, which hex relies on when it returns {} for malformed text.
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  // Nothing is clamped: 255 gives 1, 128 about 0.502, and 510 would give 2.
  static Color rgb255(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
  // "#RRGGBB" or "#RRGGBBAA"; white when malformed.
  static Color hex(const char* text);
};

// Axis-aligned rectangle; x, y is the lower left corner.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // All four edges count as inside, so a point on a border shared by two rectangles is in both.
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  // Strict comparisons: rectangles that only touch, such as x 0 to 10 beside x 10 to 20, do not
  // overlap.
  bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const Rect&) const = default;
};

// t is not clamped: lerp(10, 20, 0.5) is 15, and t = 1.5 runs on to 25; clamp01 keeps t in range.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace qm
