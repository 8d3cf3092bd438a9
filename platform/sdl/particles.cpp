// Confetti, sparkles, snow and trails; every particle's path comes from a hash of the seed and its
// index, so a frame depends only on the effect's state.
#include "platform/sdl/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui_kit.h"

namespace qm {

namespace {

constexpr float kPi = 3.14159265f;

// Hashes its three inputs to a number from 0 up to but not including 1. Only the top 24 bits are
// kept, which a float holds exactly, so the division cannot round up to 1. Each style numbers its
// channels from 0, one per random property; reusing a number would tie two properties together.
float unit(uint32_t seed, int index, int channel) {
  uint64_t z = (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(index) * 0x9E3779B97F4A7C15ull) ^
               (static_cast<uint64_t>(channel) * 0xBF58476D1CE4E5B9ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

Color tint(Color a, Color b, float alpha) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha}; }

const Color kConfetti[] = {look::kGold,    look::kAccent, look::kSecondary, look::kSize,
                           look::kCompass, look::kFreeze, look::kCard};

}  // namespace

// Works out every shape afresh from the effect's time, keeping nothing between calls. The y axis
// points up, so falling subtracts from top. Trail uses neither count nor time, only the points
// passed in.
std::vector<ParticleShape> particleShapes(const ParticleInfo& p, Rect area, float canvasScale,
                                          const std::vector<Vec2>& trail) {
  std::vector<ParticleShape> out;
  if (!p.playing) return out;
  const int n = std::clamp(p.count, 0, 2000);
  const float t = std::max(0.f, p.t);
  // 0 stands for an endless effect in the branches below.
  const float dur = p.durationSec > 0 ? p.durationSec : 0;
  const float top = area.y + area.h;
  const float span = std::max(area.w, area.h);

  switch (p.style) {
    case ParticleStyle::Confetti: {
      float life = dur > 0 ? dur : 3.f;
      // With the 3 second default, t = 7 shows the same picture as t = 1.
      float tl = dur > 0 ? t : std::fmod(t, life);  // endless confetti keeps falling
      // Fades over the last quarter of its life, gone when it ends.
      float alpha = clamp01((life - tl) / (0.25f * life));
      if (alpha <= 0) break;
      for (int i = 0; i < n; ++i) {
        float x0 = area.x + unit(p.seed, i, 0) * area.w;
        float y0 = top + unit(p.seed, i, 1) * 0.2f * area.h;
        // A piece falls 0.7 to 1.2 area heights in its life, so some are still in view at the end
        // and the fade has to remove them.
        float fall = area.h * (0.7f + 0.5f * unit(p.seed, i, 2)) / life;
        float drift = (unit(p.seed, i, 3) - 0.5f) * 0.3f * area.w / life;
        float sway = std::sin(tl * (2 + 3 * unit(p.seed, i, 4)) + unit(p.seed, i, 5) * 2 * kPi) * 0.03f * area.w;
        float spin = (180 + 360 * unit(p.seed, i, 6)) * (unit(p.seed, i, 7) < 0.5f ? -1 : 1);
        float flip = std::abs(std::cos(tl * (3 + 4 * unit(p.seed, i, 8)) + unit(p.seed, i, 9) * kPi));
        float sz = canvasScale * (14 + 14 * unit(p.seed, i, 10));
        ParticleShape s;
        s.kind = ParticleShape::Rect;
        s.center = {x0 + drift * tl + sway, y0 - fall * tl};
        // The width swings between a quarter and the whole of sz, which looks like a flat piece
        // tumbling.
        s.size = {sz * (0.25f + 0.75f * flip), sz * 0.6f};
        s.rotationDeg = unit(p.seed, i, 11) * 360 + spin * tl;
        // 7 is the length of kConfetti and must change with it; a draw below 1 gives index 0 to 6.
        s.color = tint(kConfetti[static_cast<int>(unit(p.seed, i, 12) * 7) % 7], p.color, alpha);
        out.push_back(s);
      }
      break;
    }
    case ParticleStyle::Sparkles: {
      float life = dur > 0 ? dur : 1.f;
      for (int i = 0; i < n; ++i) {
        // Each star starts a little later than the one before and lives most of the effect.
        float start = unit(p.seed, i, 0) * 0.3f * life;
        // Progress from 0 to 1. Starts fall within the first 0.3 of the life and each star lasts
        // 0.7 of it, so none outlives the effect: with a life of 2 s and a draw of 0.5, a star
        // runs from 0.3 s to 1.7 s.
        float own = (t - start) / (0.7f * life);
        // An endless star repeats its own cycle; before its start it is held at progress 0, where
        // its size is 0.
        if (dur <= 0) own = std::fmod(std::max(0.f, t - start), 0.7f * life) / (0.7f * life);
        if (own < 0 || own >= 1) continue;
        float ang = unit(p.seed, i, 1) * 2 * kPi;
        // Flies out fast and slows down: halfway through, it has covered three quarters of its
        // distance.
        float dist = (0.15f + 0.85f * unit(p.seed, i, 2)) * span * 0.5f * (1 - (1 - own) * (1 - own));
        // Reaches full size in the first quarter of its progress, then keeps it.
        float sz = canvasScale * (16 + 24 * unit(p.seed, i, 3)) * std::sin(std::min(own * 4, 1.f) * kPi * 0.5f);
        ParticleShape s;
        s.kind = ParticleShape::Star;
        s.center = {area.x + area.w * 0.5f + std::cos(ang) * dist, area.y + area.h * 0.5f + std::sin(ang) * dist};
        s.size = {sz, sz};
        s.rotationDeg = unit(p.seed, i, 4) * 90 + own * 90;
        Color base = unit(p.seed, i, 5) < 0.5f ? Color{1, 1, 1, 1} : look::kGold;
        s.color = tint(base, p.color, 1 - own * own);
        out.push_back(s);
      }
      break;
    }
    case ParticleStyle::Snow: {
      float fadeIn = clamp01(t / 0.5f);
      float fadeOut = dur > 0 ? clamp01((dur - t) / 0.5f) : 1.f;
      float alpha = 0.85f * fadeIn * fadeOut;
      if (alpha <= 0) break;
      for (int i = 0; i < n; ++i) {
        float speed = 0.08f + 0.08f * unit(p.seed, i, 0);  // heights per second
        float fy = unit(p.seed, i, 1) + t * speed;
        // Keeps the fraction, so a flake leaving the bottom comes back at the top: 1.3 becomes
        // 0.3.
        fy -= std::floor(fy);
        float fx = unit(p.seed, i, 2) + 0.04f * std::sin(t * (0.5f + unit(p.seed, i, 3)) + unit(p.seed, i, 4) * 2 * kPi);
        // The sway can push fx below 0, and floor wraps that correctly too: -0.02 becomes 0.98.
        fx -= std::floor(fx);
        float r = canvasScale * (6 + 10 * unit(p.seed, i, 5));
        ParticleShape s;
        s.kind = ParticleShape::Circle;
        s.center = {area.x + fx * area.w, top - fy * area.h};
        s.size = {r, r};
        s.color = tint({1, 1, 1, 1}, p.color, alpha);
        out.push_back(s);
      }
      break;
    }
    case ParticleStyle::Trail: {
      size_t m = trail.size();
      // A quarter of the shorter side, but at least 10 canvas units so a small area still shows a
      // trail.
      float base = std::max(canvasScale * 10, std::min(area.w, area.h) * 0.25f);
      for (size_t i = 0; i < m; ++i) {
        // Points must come oldest first. With four of them k is 0.25, 0.5, 0.75 and 1, so the
        // oldest is drawn at about half of base and alpha 0.15, the newest at full base and 0.6.
        float k = static_cast<float>(i + 1) / static_cast<float>(m);  // newest is 1
        ParticleShape s;
        s.kind = ParticleShape::Circle;
        s.center = trail[i];
        float d = base * (0.35f + 0.65f * k);
        s.size = {d, d};
        s.color = tint({1, 1, 1, 1}, p.color, 0.6f * k);
        out.push_back(s);
      }
      break;
    }
  }
  return out;
}

}  // namespace qm
