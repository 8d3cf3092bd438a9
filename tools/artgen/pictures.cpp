// Picture styles. Each style is a shader evaluated once per pixel centre, in units of the picture's short side,
// with its random choices made up front from the picture's seed.
#include "tools/artgen/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/artgen/noise.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/random.h"

namespace qm::artgen {
namespace {

// Draws a picture in one of five styles from a seed. renderPicture turns the size into a Frame,
// seeds one Rng and builds the shader of the chosen style, whose constructor makes its random
// choices; renderWith then calls beginRow and shade for the pixels. Coordinates u and v start at
// the top left with v running down, and the short side is 1 unit: 1280x1920 gives widthUnits 1,
// heightUnits 1.5 and pixel 1/1280. The order of the Rng draws is part of the result, so adding or
// moving one changes the pictures. renderCandyTexture stands apart and uses no randomness.
struct Frame {
  float widthUnits = 1, heightUnits = 1, pixel = 1;  // pixel = size of one pixel in units
  int widthPx = 1, heightPx = 1;
};

Frame frameFor(PictureSize size) {
  Frame f;
  // The shorter side must not be zero, since everything is divided by it.
  float shortSide = static_cast<float>(std::min(size.width, size.height));
  f.pixel = 1.0f / shortSide;
  f.widthUnits = static_cast<float>(size.width) / shortSide;
  f.heightUnits = static_cast<float>(size.height) / shortSide;
  f.widthPx = size.width;
  f.heightPx = size.height;
  return f;
}

// A shader has to offer beginRow(v) and shade(x, u, v). beginRow runs once before the pixels of
// its row, which is where SoftShader collects the shapes it will need; the shader is passed by
// non-const reference for that reason. shade gets both the column x, for tables kept per column,
// and the centre position.
template <class Shader>
RgbImage renderWith(const Frame& f, Shader& shader) {
  RgbImage img(f.widthPx, f.heightPx);
  for (int y = 0; y < f.heightPx; ++y) {
    float v = (static_cast<float>(y) + 0.5f) * f.pixel;
    shader.beginRow(v);
    uint8_t* row = img.row(y);
    for (int x = 0; x < f.widthPx; ++x) {
      float u = (static_cast<float>(x) + 0.5f) * f.pixel;
      Vec3 c = shader.shade(x, u, v);
      row[x * 3 + 0] = toByte(c.r);
      row[x * 3 + 1] = toByte(c.g);
      row[x * 3 + 2] = toByte(c.b);
    }
  }
  return img;
}

uint32_t subSeed(Rng& rng) { return static_cast<uint32_t>(rng.next() >> 32); }

// Pictures that share a theme pass their number as the variant, so no two of them get the same palette.
const Palette& pickPalette(Rng& rng, int variant) {
  // The sum may pass the end of the table, which paletteByIndex allows by wrapping: with 14
  // palettes, a draw of 12 and variant 3 give 27, so index 13.
  return paletteByIndex(static_cast<size_t>(rng.below(0, static_cast<int>(paletteCount())) + variant * 5));
}

// ---------------------------------------------------------------- fractals

// Boundary regions of the Mandelbrot set with detail at every scale (centre, width across the short side).
struct FractalView {
  double re, im, width;
};
const std::array<FractalView, 8> kMandelViews = {{{-0.743643887, 0.131825904, 0.006},
                                            {-0.7453, 0.1127, 0.004},
                                            {-0.16070135, 1.0375665, 0.012},
                                            {-1.25066, 0.02012, 0.0012},
                                            {-0.722, 0.246, 0.01},
                                            {-0.235125, 0.827215, 0.008},
                                            {0.360240443437614, -0.641313061064803, 0.006},
                                            {-0.0452407411, 0.9868162204352258, 0.006}}};
// Julia parameters whose sets are rich in spirals and filaments (the width is unused).
const std::array<FractalView, 8> kJuliaSeeds = {{{-0.8, 0.156, 1.0},
                                            {-0.7269, 0.1889, 1.0},
                                            {0.285, 0.01, 0.9},
                                            {-0.4, 0.6, 1.0},
                                            {-0.835, -0.2321, 1.0},
                                            {-0.7, 0.27015, 0.9},
                                            {-0.70176, -0.3842, 1.0},
                                            {-0.74543, 0.11301, 0.9}}};

// Mandelbrot and Julia pictures share the same iteration and colouring; julia decides what the
// pixel stands for in iterate. The constructor searches for a centre, width and angle that show
// enough detail, and shade uses those.
struct FractalShader {
  // Result of one iteration run. iterations equal to maxIter means the point did not escape, and
  // then r2 must not go into smoothCount. trap is the closest the orbit came to either axis.
  struct Orbit {
    int iterations;
    double r2, zr, zi;
    float trap;
  };

  Frame f;
  bool julia = false;
  double centerRe = 0, centerIm = 0, scale = 1, cosA = 1, sinA = 0, juliaRe = 0, juliaIm = 0;
  int maxIter = 250;
  Palette pal;
  float freq = 0.05f, offset = 0, hueU = 0, hueV = 0, trapMix = 0.3f, trapSharp = 40.0f, rays = 8, rayMix = 0.15f;

  FractalShader(const Frame& frame, Rng& rng, int variant) : f(frame) {
    julia = rng.chance(0.5);
    // Has to be set before searchFraming, which already runs iterate and compares against this
    // limit.
    maxIter = julia ? 220 : 300;
    if (julia) {
      // The draw and the variant share one index. 3 and 8 have no common factor, so for one and
      // the same draw eight consecutive variants reach eight different seeds.
      const FractalView& v = kJuliaSeeds[static_cast<size_t>(rng.below(0, static_cast<int>(kJuliaSeeds.size())) + variant * 3) % kJuliaSeeds.size()];
      juliaRe = v.re;
      juliaIm = v.im;
    }
    searchFraming(rng, variant);
    if (julia && bestScore < 0.3) {
      julia = false;  // no good framing of this Julia set: fall back to the Mandelbrot views
      maxIter = 300;
      searchFraming(rng, variant);
    }
    pal = pickPalette(rng, variant);
    freq = rng.rangef(0.04f, 0.09f);
    offset = rng.rangef(0.0f, 1.0f);
    // A slow drift of the palette across the picture tells similar-looking spirals apart.
    hueU = rng.rangef(-0.3f, 0.3f);
    hueV = rng.rangef(-0.25f, 0.25f);
    trapMix = rng.rangef(0.15f, 0.4f);
    trapSharp = rng.rangef(25.0f, 60.0f);
    // An even whole number from 6 to 16. Being whole, it lets the cosine in shade join smoothly
    // where atan2 jumps from pi to -pi.
    rays = static_cast<float>(rng.below(3, 9) * 2);
    rayMix = rng.rangef(0.1f, 0.22f);
  }

  double bestScore = -1e9;

  // Several framings are tried on a coarse grid and the one with the least flat area is kept: a piece cut from a
  // smooth halo or from the solid interior could not be told apart from its neighbours.
  void searchFraming(Rng& rng, int variant) {
    // Julia framings are centred on points near the set's edge: slow escape, yet escape.
    std::vector<std::pair<double, double>> edge;
    // Scans the square from -1.6 to 1.6 in steps of 0.08 and keeps the points that need at least
    // 15 iterations to escape. Points that do not escape are left out, as a framing centred there
    // could show mostly solid interior.
    if (julia) {
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
          double re = -1.6 + 3.2 * (x + 0.5) / 40, im = -1.6 + 3.2 * (y + 0.5) / 40;
          int n = iterate(re, im).iterations;
          if (n >= 15 && n < maxIter) edge.emplace_back(re, im);
        }
      }
    }
    // Far below the lowest possible score of -1.2, so the first attempt replaces it. The reset
    // also lets the constructor run the search a second time.
    bestScore = -1e9;
    for (int attempt = 0; attempt < 16 && bestScore < 0.65; ++attempt) {
      double re, im, width;
      if (julia) {
        if (edge.empty()) {
          re = rng.range(-0.7, 0.7);
          im = rng.range(-0.7, 0.7);
        } else {
          const auto& p = edge[static_cast<size_t>(rng.below(0, static_cast<int>(edge.size())))];
          re = p.first + rng.range(-0.03, 0.03);
          im = p.second + rng.range(-0.03, 0.03);
        }
        width = rng.range(0.12, 0.6);
      } else {
        // Variant 0 chooses between views 0 and 1, variant 1 between 3 and 4, and variant 3
        // between 1 and 2 after wrapping at 8.
        const FractalView& v = kMandelViews[static_cast<size_t>(rng.below(0, 2) + variant * 3) % kMandelViews.size()];
        width = v.width * rng.range(0.5, 1.4);
        re = v.re + rng.range(-0.3, 0.3) * width;
        im = v.im + rng.range(-0.3, 0.3) * width;
      }
      double angle = rng.range(0.0, 2.0 * kPi);
      double score = detailScore(re, im, width, std::cos(angle), std::sin(angle));
      if (score > bestScore) {
        bestScore = score;
        centerRe = re;
        centerIm = im;
        scale = width;
        cosA = std::cos(angle);
        sinA = std::sin(angle);
      }
    }
  }

  Orbit iterate(double pr, double pi) const {
    // For Julia the pixel is the starting value and the constant is fixed; for Mandelbrot the
    // start is zero and the pixel is the constant.
    double zr = julia ? pr : 0, zi = julia ? pi : 0;
    double cr = julia ? juliaRe : pr, ci = julia ? juliaIm : pi;
    double trap = 1e9, r2 = 0;
    int i = 0;
    for (; i < maxIter; ++i) {
      double zr2 = zr * zr, zi2 = zi * zi;
      r2 = zr2 + zi2;
      // Tested before the step, so zr, zi and r2 describe the same escaped value. The limit is a
      // radius of 16, well beyond the 2 needed for escape, because the logarithms in smoothCount
      // get more accurate with a larger radius.
      if (r2 > 256.0) break;
      // zi goes first because it needs the old zr; zr is then built from the squares saved above.
      zi = 2.0 * zr * zi + ci;
      zr = zr2 - zi2 + cr;
      trap = std::min(trap, std::min(std::fabs(zr), std::fabs(zi)));
    }
    return {i, r2, zr, zi, static_cast<float>(trap)};
  }

  // Turns the whole-number count into a continuous one, so colours do not change in steps. At a
  // radius of 16 the correction is log2(log2(16)) = 2, at 256 it is 3: squaring the value costs
  // one, just as an extra iteration adds one. Valid only for escaped orbits, whose r2 above 256
  // keeps both logarithms defined.
  static double smoothCount(const Orbit& o) {
    double logZn = std::log(o.r2) / 2.0;
    return o.iterations + 1 - std::log(logZn / std::log(2.0)) / std::log(2.0);
  }

  // Share of coarse cells (about half a piece across) whose own colour runs over several bands, less a penalty for
  // the interior: both smooth halos and solid insides make pieces that cannot be told apart.
  double detailScore(double re, double im, double width, double c, double s) const {
    // Rows follow the picture's shape to keep cells square: 12 by 18 for 1280x1920.
    const int nx = 12, ny = static_cast<int>(12 * f.heightUnits / f.widthUnits);
    int busy = 0, inside = 0;
    for (int y = 0; y < ny; ++y) {
      for (int x = 0; x < nx; ++x) {
        double lo = 1e9, hi = -1e9;
        int in = 0;
        // Four samples in a 2 by 2 pattern, at a quarter and three quarters of the cell; the
        // integer division k / 2 gives the row and k % 2 the column.
        for (int k = 0; k < 4; ++k) {
          double du = (x + (k % 2 + 0.5) / 2.0) / nx * f.widthUnits - f.widthUnits * 0.5;
          double dv = f.heightUnits * 0.5 - (y + (k / 2 + 0.5) / 2.0) / ny * f.heightUnits;
          Orbit o = iterate((c * du - s * dv) * width + re, (s * du + c * dv) * width + im);
          if (o.iterations == maxIter) {
            ++in;
            continue;
          }
          double nu = smoothCount(o);
          lo = std::min(lo, nu);
          hi = std::max(hi, nu);
        }
        inside += in;
        // A cell counts as busy if the set's edge passes through it or if its escape counts spread
        // by more than 4. A cell wholly inside is not busy.
        if ((in > 0 && in < 4) || (in == 0 && hi - lo > 4.0)) ++busy;
      }
    }
    // With 75% of the cells busy and 10% of the samples inside, the score is 0.75 - 0.12 = 0.63,
    // just short of the 0.65 that ends the search.
    return static_cast<double>(busy) / (nx * ny) - 1.2 * static_cast<double>(inside) / (nx * ny * 4);
  }

  void beginRow(float) {}

  Vec3 shade(int, float u, float v) const {
    // Same centring, flip and rotation as in detailScore, so the framing that was scored is the
    // one drawn.
    double du = u - f.widthUnits * 0.5, dv = f.heightUnits * 0.5 - v;
    Orbit o = iterate((cosA * du - sinA * dv) * scale + centerRe, (sinA * du + cosA * dv) * scale + centerIm);
    float t = o.trap;
    if (o.iterations == maxIter) {
      // Inside the set: colour by the orbit so the interior has texture too.
      float rings = std::log(t + 1e-7f);
      // rings is logarithmic so that orbits passing very close to an axis still spread over many
      // colours; the 1e-7 keeps the logarithm finite when t is 0. The brightness factor stays
      // between 0.38 and 0.62.
      Vec3 base = pal.cyclic(offset + 0.5f + 0.09f * rings + hueU * u) * (0.5f + 0.12f * std::sin(rings * 3.0f));
      return base + Vec3{0.03f, 0.03f, 0.05f};
    }
    float nu = static_cast<float>(smoothCount(o));
    Vec3 c = pal.cyclic(nu * freq + offset + hueU * u + hueV * v);
    // Bands of the escape angle texture the smooth halo between the filaments.
    float angle = static_cast<float>(std::atan2(o.zi, o.zr));
    c = c * (1.0f - rayMix + rayMix * 2.0f * (0.5f + 0.5f * std::cos(angle * rays)));
    // 1 for an orbit that touched an axis, falling off quickly with distance: at trapSharp 40, t =
    // 0.025 leaves 0.37. This draws the thin light filaments.
    float glow = std::exp(-t * trapSharp);
    return mix(c, Vec3{1.0f, 0.98f, 0.92f}, glow * trapMix);
  }
};

// ---------------------------------------------------------------- stained glass

struct GlassShader {
  Frame f;
  float cell = 0.07f, leadHalf = 0.004f;
  int cols = 0, rows = 0;
  std::vector<Vec2> points;      // seed point of each grid cell, in units
  std::vector<Vec3> cellColors;  // colour of each grid cell
  uint32_t texSeed = 0;
  Vec3 leadColor = hexColor(0x1F1B24);

  // Places one seed point in each cell of a grid and gives it a colour; shade then assigns a pixel
  // to the nearest seed around it, which makes the panes. The colours follow one of four fields
  // around focus, with a little noise added so that neighbours differ.
  GlassShader(const Frame& frame, Rng& rng, int variant) : f(frame) {
    cell = rng.rangef(0.055f, 0.09f);
    leadHalf = cell * rng.rangef(0.05f, 0.08f);
    // Three spare cells on every side: shade looks one cell around the pixel and then two around
    // the winner, so it reaches up to three beyond the picture.
    cols = static_cast<int>(std::ceil(f.widthUnits / cell)) + 6;
    rows = static_cast<int>(std::ceil(f.heightUnits / cell)) + 6;
    const Palette& pal = pickPalette(rng, variant);
    int motif = rng.below(0, 4);
    Vec2 focus{rng.rangef(0.2f, f.widthUnits - 0.2f), rng.rangef(0.2f, f.heightUnits - 0.2f)};
    float k1 = rng.rangef(1.5f, 3.5f), k2 = rng.rangef(2.0f, 6.0f);
    int sectors = rng.below(5, 13);
    float off = rng.rangef(0.0f, 1.0f);
    texSeed = subSeed(rng);
    points.resize(static_cast<size_t>(cols) * rows);
    cellColors.resize(points.size());
    for (int gy = 0; gy < rows; ++gy) {
      for (int gx = 0; gx < cols; ++gx) {
        // Each point keeps at least a tenth of a cell from its cell's border, so points in
        // neighbouring cells are at least 0.2 cells apart and do not coincide.
        Vec2 p{(static_cast<float>(gx - 3) + 0.1f + 0.8f * rng.rangef(0, 1)) * cell,
               (static_cast<float>(gy - 3) + 0.1f + 0.8f * rng.rangef(0, 1)) * cell};
        Vec2 d = p - focus;
        float r = length(d), a = std::atan2(d.y, d.x);
        float t = 0;
        switch (motif) {
          case 0: t = r * k1 + 0.15f * p.y; break;
          case 1: t = 0.5f * std::floor((a / (2 * kPi) + 0.5f) * sectors) / sectors + r * k1 * 0.7f; break;
          case 2: t = 0.35f * std::sin(p.x * k2 + 2.0f * std::sin(p.y * k1)) + 0.3f * p.y; break;
          default: t = std::fabs(std::cos(sectors * a * 0.5f)) / (1.0f + r * 2.0f) + r * 0.8f; break;
        }
        t += off + rng.rangef(-0.07f, 0.07f);
        float bright = rng.rangef(0.82f, 1.12f);
        points[static_cast<size_t>(gy) * cols + gx] = p;
        cellColors[static_cast<size_t>(gy) * cols + gx] = pal.cyclic(t) * bright;
      }
    }
  }

  const Vec2& point(int gx, int gy) const {
    gx = std::clamp(gx + 3, 0, cols - 1);
    gy = std::clamp(gy + 3, 0, rows - 1);
    return points[static_cast<size_t>(gy) * cols + gx];
  }

  void beginRow(float) {}

  Vec3 shade(int, float u, float v) const {
    int gx = static_cast<int>(std::floor(u / cell)), gy = static_cast<int>(std::floor(v / cell));
    Vec2 pos{u, v};
    float best = 1e9f;
    int bx = gx, by = gy;
    Vec2 mr;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        Vec2 r = point(gx + dx, gy + dy) - pos;
        float d = dot(r, r);
        if (d < best) {
          best = d;
          bx = gx + dx;
          by = gy + dy;
          mr = r;
        }
      }
    }
    // Distance to the nearest cell border: the closest bisector between this seed and a neighbour's.
    float edge = 1e9f;
    // This pass is centred on the winning cell, not on the pixel's cell, so that the neighbours on
    // all sides of the pane are seen.
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        if (dx == 0 && dy == 0) continue;
        Vec2 r = point(bx + dx, by + dy) - pos;
        Vec2 diff = r - mr;
        float len = length(diff);
        // Two points on the same spot have no bisector; skipping them avoids a division by zero.
        if (len < 1e-6f) continue;
        // The midpoint is projected on the direction to the neighbour. With mr = (-0.02, 0) and r
        // = (0.04, 0) the border is 0.01 away.
        edge = std::min(edge, dot((mr + r) * 0.5f, diff * (1.0f / len)));
      }
    }
    Vec3 c = cellColors[static_cast<size_t>(std::clamp(by + 3, 0, rows - 1)) * cols + std::clamp(bx + 3, 0, cols - 1)];
    float centre = std::sqrt(best) / cell;
    float ripple = fbm(u * 28.0f, v * 28.0f, 3, texSeed);
    float streak = 0.5f + 0.5f * std::sin((u + v) * 40.0f + ripple * 6.0f);
    float light = 1.08f - 0.3f * smoothstep(0.0f, 0.9f, centre) + 0.16f * (ripple - 0.5f) + 0.05f * streak;
    c = c * light;
    // The lead reaches leadHalf into both panes, so the drawn line is twice that wide.
    float lead = coverage(edge - leadHalf, f.pixel);
    float bevel = 1.0f - clamp01(edge / leadHalf);
    Vec3 leadShade = leadColor * (0.7f + 0.9f * bevel);
    return mix(c, leadShade, lead);
  }
};

// ---------------------------------------------------------------- landscapes

struct TerrainShader {
  static constexpr int kMaxLayers = 7;
  Frame f;
  int layers = 5;
  int backLayers = 5;  // layers that stand behind the water and show in it
  bool water = false;
  float waterLine = 0;
  std::vector<float> ridge[kMaxLayers];  // per column, in units from the top
  float amplitude[kMaxLayers] = {};
  Vec3 layerColor[kMaxLayers];
  uint32_t layerSeed[kMaxLayers] = {};
  float horizon = 0.6f;
  Vec3 skyTop, skyHorizon, sunColor, cloudColor, waterTint;
  Vec2 sun;
  float sunRadius = 0.06f, snowLimit = 0.5f, sunSide = 1.0f;
  uint32_t cloudSeed = 0, cirrusSeed = 0, waterSeed = 0;
  float cloudThreshold = 0.5f;

  TerrainShader(const Frame& frame, Rng& rng, int variant) : f(frame) {
    struct Sky {
      unsigned top, horizon, sun, cloud;
    };
    static const std::array<Sky, 4> skies = {{{0x2F6FD0, 0xBFE6FF, 0xFFF4C2, 0xFFFFFF},
                                              {0x2B1B4A, 0xF79D5C, 0xFFE08A, 0xFFC9A8},
                                              {0x1C2541, 0xE0B1CB, 0xFFF1D0, 0xF3D1E3},
                                              {0x0F4C75, 0xF6D186, 0xFFF8E1, 0xFFF1DA}}};
    const Sky& s = skies[rng.below(0, static_cast<int>(skies.size()))];
    skyTop = hexColor(s.top);
    skyHorizon = hexColor(s.horizon);
    sunColor = hexColor(s.sun);
    cloudColor = hexColor(s.cloud);
    const Palette& pal = pickPalette(rng, variant);
    layers = rng.below(5, kMaxLayers + 1);
    water = rng.chance(0.45);
    // With water, the two nearest layers are left out here and blended in at the end of shade.
    // layers is 5 to 7, so at least three back layers remain.
    backLayers = water ? layers - 2 : layers;
    float hu = f.heightUnits;
    horizon = hu * rng.rangef(0.36f, 0.5f);
    sun = {rng.rangef(0.15f, f.widthUnits - 0.15f), horizon * rng.rangef(0.35f, 0.85f)};
    sunRadius = rng.rangef(0.04f, 0.075f);
    sunSide = sun.x > f.widthUnits * 0.5f ? 1.0f : -1.0f;
    cloudSeed = subSeed(rng);
    cirrusSeed = subSeed(rng);
    waterSeed = subSeed(rng);
    cloudThreshold = rng.rangef(0.42f, 0.55f);
    waterLine = horizon + (hu - horizon) * rng.rangef(0.3f, 0.45f);
    waterTint = mix(skyHorizon, hexColor(0x1E4E79), 0.6f);
    snowLimit = horizon - hu * 0.08f;
    Vec3 dark = mix(pal.colors[0], hexColor(0x10141C), 0.5f);
    float pickBase = rng.rangef(0.0f, 1.0f);
    for (int l = 0; l < layers; ++l) {
      float depth = static_cast<float>(l) / static_cast<float>(layers - 1);  // 0 far, 1 near
      bool front = l >= backLayers;
      // v grows downward, so a larger base is lower in the picture. With water, the back layers
      // run from 20% of the way between horizon and waterLine down to waterLine itself, and the
      // front ones sit below it; otherwise they spread from 10% to 95% of the way to the bottom
      // edge.
      float base;
      if (water && front) {
        base = waterLine + (hu - waterLine) * (l == layers - 1 ? 0.75f : 0.45f);
      } else if (water) {
        base = horizon + (waterLine - horizon) * (0.2f + 0.8f * static_cast<float>(l) / std::max(1, backLayers - 1));
      } else {
        base = horizon + (hu - horizon) * (0.1f + 0.85f * std::pow(depth, 1.2f));
      }
      // Even the last possible layer, l = 6, keeps 0.068 of the height before the random factor,
      // so the amplitude stays positive.
      amplitude[l] = hu * (0.2f - 0.022f * static_cast<float>(l)) * rng.rangef(0.7f, 1.2f);
      if (front) amplitude[l] *= 0.35f;
      float freq = rng.rangef(1.2f, 2.0f) + static_cast<float>(l) * 0.7f;
      float phase = rng.rangef(0.0f, 100.0f);
      uint32_t seed = subSeed(rng);
      layerSeed[l] = subSeed(rng);
      float pick = pickBase + 0.37f * static_cast<float>(l);
      Vec3 c = pal.at(0.15f + 0.7f * (pick - std::floor(pick)));
      c = mix(c, dark, depth * 0.7f);
      layerColor[l] = mix(c, skyHorizon, (1.0f - depth) * 0.45f);
      ridge[l].resize(static_cast<size_t>(f.widthPx));
      for (int x = 0; x < f.widthPx; ++x) {
        float u = (static_cast<float>(x) + 0.5f) * f.pixel;
        // Computed once per column because the ridge does not depend on v. Subtracting moves it
        // up, so base is the lowest point a ridge can reach.
        ridge[l][x] = base - amplitude[l] * ridged(u * freq + phase, static_cast<float>(l) * 7.3f, 6, seed);
      }
      // Only after the ridge is filled, since addTrees raises the stored values.
      if (l >= layers - 2) addTrees(l, rng);
    }
  }

  // Pine silhouettes cut into a ridge: a row of triangles of random heights.
  void addTrees(int l, Rng& rng) {
    float spacing = rng.rangef(0.018f, 0.03f) * (l == layers - 1 ? 1.4f : 1.0f);
    uint32_t seed = subSeed(rng);
    for (int x = 0; x < f.widthPx; ++x) {
      float u = (static_cast<float>(x) + 0.5f) * f.pixel;
      int slot = static_cast<int>(std::floor(u / spacing));
      float lift = 0;
      // A tree's centre strays up to 0.3 of a slot and its half-width is 0.55, so it can spill
      // into neighbouring slots; those are checked as well.
      for (int s = slot - 2; s <= slot + 2; ++s) {
        if (hash2f(s, l, seed) < 0.25f) continue;  // gaps in the forest
        float centre = (static_cast<float>(s) + 0.5f + (hash2f(s, l + 9, seed) - 0.5f) * 0.6f) * spacing;
        float height = spacing * (1.6f + 2.4f * hash2f(s, l + 17, seed));
        float half = spacing * 0.55f;
        float d = std::fabs(u - centre);
        // Straight-sided tree: halfway from centre to edge it has half its height. max keeps the
        // taller one where trees overlap.
        if (d < half) lift = std::max(lift, height * (1.0f - d / half));
      }
      ridge[l][x] -= lift;
    }
  }

  void beginRow(float) {}

  Vec3 skyAt(float u, float v) const {
    float t = clamp01(v / horizon);
    Vec3 c = mix(skyTop, skyHorizon, std::pow(t, 1.6f));
    Vec2 d = Vec2{u, v} - sun;
    float r = length(d);
    c = c + sunColor * (0.45f * std::exp(-r / (sunRadius * 2.5f)));
    c = mix(c, sunColor, coverage(r - sunRadius, f.pixel));
    float n = fbm(u * 2.2f + 3.0f, v * 6.5f, 6, cloudSeed);
    float cloud = smoothstep(cloudThreshold, cloudThreshold + 0.22f, n) * (0.35f + 0.65f * clamp01(1.2f - v / horizon));
    float shadeN = fbm(u * 9.0f, v * 18.0f, 3, cloudSeed + 7);
    Vec3 cc = cloudColor * (0.82f + 0.3f * shadeN);
    c = mix(c, cc, cloud * 0.9f);
    float cirrus = fbm(u * 1.4f, v * 30.0f, 4, cirrusSeed);
    c = c + cloudColor * (0.12f * smoothstep(0.45f, 0.8f, cirrus));
    return c;
  }

  Vec3 layerAt(int l, float u, float v, int x) const {
    float depth = static_cast<float>(l) / static_cast<float>(layers - 1);
    float k = 9.0f + 16.0f * depth;
    float h = fbm(u * k, v * k * 1.5f, 6, layerSeed[l], 0.55f);
    // Lit from the sun's side: the slope of the rock texture across the picture.
    float hx = fbm((u + 0.004f * sunSide) * k, v * k * 1.5f, 6, layerSeed[l], 0.55f);
    // h - hx is positive where the texture falls toward the sun, which brightens the spot; the
    // clamp holds light between 0.6 and 1.2.
    float light = 0.9f + std::clamp((h - hx) * 7.0f, -0.3f, 0.3f);
    // 0 on the ridge and 1 at 1.3 amplitudes below it; the floor of 0.03 stops flat layers from
    // fogging over at once.
    float below = clamp01((v - ridge[l][x]) / std::max(amplitude[l] * 1.3f, 0.03f));
    float strata = 0.04f * std::sin(v * 260.0f + h * 14.0f);
    Vec3 c = layerColor[l] * ((0.7f + 0.6f * h + strata) * light);
    // Mist gathers in the valleys, deeper for the far layers.
    c = mix(c, skyHorizon, below * below * (0.55f - 0.35f * depth));
    // Snow needs a high ridge in one of the farther layers: with 5 layers and no water these are
    // 0, 1 and 2. A smaller v is higher up.
    if (l < backLayers && l < layers / 2 + 1 && ridge[l][x] < snowLimit) {
      float cap = 0.015f + 0.05f * h;
      float snow = 1.0f - smoothstep(cap * 0.6f, cap, v - ridge[l][x]);
      c = mix(c, hexColor(0xF4F7FB) * (0.8f + 0.25f * h) * light, snow);
    }
    return c;
  }

  // Layers [first, last) over the sky, near layers last, edges blended by pixel coverage.
  Vec3 scene(float u, float v, int x, int first, int last) const {
    // Looks from the nearest layer back for the first one that fills the whole pixel, so nothing
    // hidden behind it is shaded. -1 means that none does and the sky is the base.
    int top = -1;
    for (int l = last - 1; l >= first; --l) {
      if (v - ridge[l][x] >= f.pixel * 0.5f) {
        top = l;
        break;
      }
    }
    Vec3 c = top < 0 ? skyAt(u, v) : layerAt(top, u, v, x);
    for (int l = std::max(top + 1, first); l < last; ++l) {
      float cov = coverage(ridge[l][x] - v, f.pixel);
      if (cov > 0.0f) c = mix(c, layerAt(l, u, v, x), cov);
    }
    return c;
  }

  Vec3 shade(int x, float u, float v) const {
    if (!water) return scene(u, v, x, 0, layers);
    Vec3 c;
    if (v < waterLine) {
      c = scene(u, v, x, 0, backLayers);
    } else {
      float ripple = fbm(u * 4.0f, v * 70.0f, 3, waterSeed) - 0.5f;
      float mu = u + ripple * 0.02f;
      // The shifted position may fall outside the picture, and ridge has one entry per column.
      int mx = std::clamp(static_cast<int>(mu / f.pixel), 0, f.widthPx - 1);
      float mv = 2.0f * waterLine - v + ripple * 0.01f;
      Vec3 reflected = scene(mu, std::max(mv, 0.0f), mx, 0, backLayers);
      float streaks = fbm(u * 3.0f, v * 90.0f, 3, waterSeed + 3);
      c = mix(reflected * 0.78f, waterTint, 0.3f + 0.2f * clamp01((v - waterLine) * 3.0f));
      c = c * (0.85f + 0.3f * streaks);
      float glint = std::exp(-std::fabs(u - sun.x) * 14.0f) * smoothstep(0.6f, 0.8f, streaks);
      c = c + sunColor * (glint * 0.35f);
      float shore = coverage(waterLine - v, f.pixel);
      if (shore > 0.0f) c = mix(c, scene(u, v, x, 0, backLayers), shore);
    }
    for (int l = backLayers; l < layers; ++l) {
      float cov = coverage(ridge[l][x] - v, f.pixel);
      if (cov > 0.0f) c = mix(c, layerAt(l, u, v, x), cov);
    }
    return c;
  }
};

// ---------------------------------------------------------------- geometric patterns

struct PatternShader {
  Frame f;
  int tiling = 0;
  Palette pal;
  float tile = 0.1f, band = 0.15f, off = 0;
  uint32_t seed = 0, fieldSeed = 0;
  Vec3 lineColor = hexColor(0x1E1B2E);

  PatternShader(const Frame& frame, Rng& rng, int variant) : f(frame) {
    // The draw and the variant both shift the tiling, so for the same draw three consecutive
    // variants use all three.
    tiling = (rng.below(0, 3) + variant) % 3;
    pal = pickPalette(rng, variant);
    tile = tiling == 0 ? rng.rangef(0.07f, 0.11f) : tiling == 1 ? rng.rangef(0.06f, 0.1f) : rng.rangef(0.07f, 0.12f);
    band = rng.rangef(0.1f, 0.2f);
    off = rng.rangef(0.0f, 1.0f);
    seed = subSeed(rng);
    fieldSeed = subSeed(rng);
  }

  // A slow colour field across the picture, so repeats of the tiling still differ from place to place.
  float field(float u, float v) const {
    return off + 0.6f * fbm(u * 0.9f, v * 0.9f, 3, fieldSeed) + 0.25f * u / f.widthUnits + 0.2f * v / f.heightUnits;
  }

  void beginRow(float) {}

  Vec3 hexRosette(float u, float v) const {
    const float s3 = std::sqrt(3.0f);
    float qf = (s3 / 3.0f * u - v / 3.0f) / tile, rf = (2.0f / 3.0f * v) / tile;
    float xf = qf, zf = rf, yf = -xf - zf;
    // Rounding the three coordinates separately can break their zero sum; the one that moved most
    // is recomputed from the other two, which gives the hexagon that holds the point.
    float rx = std::round(xf), ry = std::round(yf), rz = std::round(zf);
    float dx = std::fabs(rx - xf), dy = std::fabs(ry - yf), dz = std::fabs(rz - zf);
    if (dx > dy && dx > dz) {
      rx = -ry - rz;
    } else if (dy > dz) {
      ry = -rx - rz;
    } else {
      rz = -rx - ry;
    }
    int qi = static_cast<int>(rx), ri = static_cast<int>(rz);
    Vec2 centre{tile * s3 * (rx + rz * 0.5f), tile * 1.5f * rz};
    Vec2 p = Vec2{u, v} - centre;
    float t = field(centre.x, centre.y);
    float h1 = hash2f(qi, ri, seed), h2 = hash2f(qi, ri, seed + 1), h3 = hash2f(qi, ri, seed + 2);
    Vec3 c = pal.cyclic(t + (h1 - 0.5f) * 0.12f) * (0.9f + 0.15f * h2);
    int petals = 5 + static_cast<int>(h2 * 4.0f) * 2 - (h3 > 0.5f ? 1 : 0);
    float r = length(p), a = std::atan2(p.y, p.x) + h3 * kPi;
    // The absolute cosine of half the multiplied angle gives exactly petals lobes per turn, for
    // odd numbers too.
    float petalR = tile * 0.78f * (0.42f + 0.58f * std::fabs(std::cos(static_cast<float>(petals) * a * 0.5f)));
    Vec3 petal = pal.cyclic(t + 0.38f + h3 * 0.1f);
    c = mix(c, petal, coverage((r - petalR) * 0.7f, f.pixel));
    c = mix(c, lineColor, coverage(std::fabs(r - petalR) * 0.7f - tile * 0.018f, f.pixel) * 0.6f);
    c = mix(c, pal.cyclic(t + 0.7f) * 1.1f, coverage(r - tile * 0.2f, f.pixel));
    c = mix(c, lineColor, coverage(std::fabs(r - tile * 0.2f) - tile * 0.015f, f.pixel));
    c = mix(c, hexColor(0xFFFDF7), coverage(r - tile * 0.06f, f.pixel) * 0.8f);
    // Hexagon border: distance to the nearest of the three edge directions.
    Vec2 q{std::fabs(p.x), std::fabs(p.y)};
    float edge = std::max(q.x, q.x * 0.5f + q.y * s3 * 0.5f);
    float inner = tile * s3 * 0.5f;
    c = mix(c, lineColor, coverage((inner - edge) - tile * 0.04f, f.pixel));
    return c;
  }

  Vec3 truchet(float u, float v) const {
    float gx = u / tile, gy = v / tile;
    int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    float fx = gx - static_cast<float>(ix), fy = gy - static_cast<float>(iy);
    bool flip = hash2f(ix, iy, seed) < 0.5f;
    // Mirroring the tile turns the arcs around the corners (0, 0) and (1, 1) into arcs around the
    // other two, so one formula serves both orientations.
    if (flip) fx = 1.0f - fx;
    float d1 = length(Vec2{fx, fy}) - 0.5f, d2 = length(Vec2{fx - 1.0f, fy - 1.0f}) - 0.5f;
    float t = field(u, v);
    bool corner = d1 < 0.0f || d2 < 0.0f;
    // Combines the checkerboard position with the flip so that the two colours match across tile
    // edges whichever way each tile is turned.
    bool parity = ((ix + iy) & 1) != flip;
    Vec3 c = pal.cyclic(t + ((corner != parity) ? 0.0f : 0.45f)) * 0.92f;
    float d = std::min(std::fabs(d1), std::fabs(d2));
    float px = f.pixel / tile;
    Vec3 bandColor = pal.cyclic(t + 0.22f) * (1.0f + 0.12f * std::sin(d * 60.0f));
    c = mix(c, bandColor, coverage(d - band * 0.5f, px));
    c = mix(c, lineColor, coverage(std::fabs(d - band * 0.5f) - 0.02f, px) * 0.8f);
    float dot = length(Vec2{fx - 0.5f, fy - 0.5f}) - 0.08f;
    c = mix(c, hexColor(0xFFFDF7), coverage(dot, px) * 0.85f);
    return c;
  }

  Vec3 mosaic(float u, float v) const {
    const float h = tile * std::sqrt(3.0f) * 0.5f;
    // Slanted coordinates: each row of height h shifts by half a tile, which turns the unit cell
    // into two equilateral triangles split by a + b = 1.
    float j = v / h, i = u / tile - j * 0.5f;
    float fi = std::floor(i), fj = std::floor(j);
    float a = i - fi, b = j - fj;
    bool upper = a + b > 1.0f;
    int ii = static_cast<int>(fi), jj = static_cast<int>(fj);
    // Shares of the three corners, adding up to 1; the smallest one times the triangle's height h
    // is the distance to the nearest side.
    float b0 = upper ? 1.0f - a : a, b1 = upper ? 1.0f - b : b, b2 = upper ? a + b - 1.0f : 1.0f - a - b;
    float edge = std::min(b0, std::min(b1, b2)) * h;
    float centreI = fi + (upper ? 2.0f / 3.0f : 1.0f / 3.0f), centreJ = fj + (upper ? 2.0f / 3.0f : 1.0f / 3.0f);
    float cu = (centreI + centreJ * 0.5f) * tile, cv = centreJ * h;
    uint32_t id = seed + (upper ? 7u : 0u);
    float r1 = hash2f(ii, jj, id), r2 = hash2f(ii, jj, id + 3);
    float t = field(cu, cv) * 1.6f + (r1 - 0.5f) * 0.3f;
    Vec3 c = pal.cyclic(t) * (0.78f + 0.34f * r2 + 0.2f * (b0 - 0.33f));
    c = mix(c, hexColor(0xFFFDF7), coverage(tile * 0.012f - edge, f.pixel) * 0.55f);
    return c;
  }

  Vec3 shade(int, float u, float v) const {
    switch (tiling) {
      case 0: return hexRosette(u, v);
      case 1: return truchet(u, v);
      default: return mosaic(u, v);
    }
  }
};

// ---------------------------------------------------------------- soft gradients with shapes

struct SoftShader {
  enum Kind { kCircle, kRing, kBox, kTriangle, kBlob };
  enum Fill { kSolid, kStripes, kDots, kGradient };
  struct Shape {
    Kind kind;
    Fill fill;
    Vec2 centre;
    float size, angle, cosA, sinA, alpha, ring, phase1, phase2, fillScale;
    Vec3 color, color2;
    float top, bottom;  // vertical extent including the shadow, for the row lists
  };
  Frame f;
  Palette pal;
  uint32_t warpSeed = 0, baseSeed = 0, grainSeed = 0, detailSeed = 0;
  std::vector<Shape> shapes;
  std::vector<const Shape*> rowShapes;
  Vec2 shadowOffset{0.008f, 0.012f};

  SoftShader(const Frame& frame, Rng& rng, int variant) : f(frame) {
    pal = pickPalette(rng, variant);
    warpSeed = subSeed(rng);
    baseSeed = subSeed(rng);
    grainSeed = subSeed(rng);
    detailSeed = subSeed(rng);
    int count = static_cast<int>(70.0f * f.widthUnits * f.heightUnits) + rng.below(0, 30);
    for (int i = 0; i < count; ++i) {
      Shape s{};
      s.kind = static_cast<Kind>(rng.below(0, 5));
      s.fill = static_cast<Fill>(rng.below(0, 4));
      s.centre = {rng.rangef(-0.05f, f.widthUnits + 0.05f), rng.rangef(-0.05f, f.heightUnits + 0.05f)};
      float r = static_cast<float>(rng.unit());
      // Cubing makes small shapes common: r = 0.5 gives 0.0425 within a range of 0.02 to 0.2.
      s.size = 0.02f + 0.18f * r * r * r;
      s.angle = rng.rangef(0.0f, 2.0f * kPi);
      s.cosA = std::cos(s.angle);
      s.sinA = std::sin(s.angle);
      s.alpha = rng.rangef(0.55f, 0.95f);
      s.ring = rng.rangef(0.15f, 0.35f);
      s.phase1 = rng.rangef(0.0f, 6.28f);
      s.phase2 = rng.rangef(0.0f, 6.28f);
      s.fillScale = rng.rangef(6.0f, 14.0f);
      s.color = mix(pal.at(rng.rangef(0.0f, 1.0f)), Vec3{1, 1, 1}, rng.rangef(0.0f, 0.35f));
      s.color2 = pal.at(rng.rangef(0.0f, 1.0f));
      // Must cover the widest outline, 1.25 sizes for the blob, plus the shadow's offset and blur.
      // shade uses the same sum as its reach, so change both together.
      float ext = s.size * 1.35f + 0.05f;
      s.top = s.centre.y - ext;
      s.bottom = s.centre.y + ext;
      shapes.push_back(s);
    }
    // Large shapes come first and are painted first, so small ones stay visible on top; the stable
    // sort keeps equal sizes in the order they were made.
    std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.size > b.size; });
    // Comes last because it needs pal, warpSeed and baseSeed.
    buildGrid();
  }

  // The warped gradient varies slowly, so it is sampled every few pixels and interpolated.
  static constexpr int kGridStepPx = 8;
  int gridCols = 0, gridRows = 0;
  std::vector<Vec3> grid;

  Vec3 backgroundAt(float u, float v) const {
    // Two noise values displace the lookup of a third, which bends the gradient into flowing
    // forms.
    float wx = fbm(u * 1.3f, v * 1.3f, 4, warpSeed), wy = fbm(u * 1.3f + 5.2f, v * 1.3f + 1.3f, 4, warpSeed);
    float t = fbm(u * 1.1f + 1.8f * wx, v * 1.1f + 1.8f * wy, 4, baseSeed);
    return mix(pal.at(0.1f + t * 0.9f), pal.at(v / f.heightUnits), 0.3f);
  }

  void buildGrid() {
    // One extra column for the division's remainder and one for the right-hand neighbour that the
    // interpolation reads; 1280 pixels give 162.
    gridCols = f.widthPx / kGridStepPx + 2;
    gridRows = f.heightPx / kGridStepPx + 2;
    grid.resize(static_cast<size_t>(gridCols) * gridRows);
    const float step = kGridStepPx * f.pixel;
    for (int j = 0; j < gridRows; ++j) {
      for (int i = 0; i < gridCols; ++i) grid[static_cast<size_t>(j) * gridCols + i] = backgroundAt(i * step, j * step);
    }
  }

  Vec3 background(float u, float v) const {
    float gx = u / (kGridStepPx * f.pixel), gy = v / (kGridStepPx * f.pixel);
    int i = std::min(static_cast<int>(gx), gridCols - 2), j = std::min(static_cast<int>(gy), gridRows - 2);
    float fx = gx - static_cast<float>(i), fy = gy - static_cast<float>(j);
    const Vec3* r0 = &grid[static_cast<size_t>(j) * gridCols + i];
    const Vec3* r1 = r0 + gridCols;
    return mix(mix(r0[0], r0[1], fx), mix(r1[0], r1[1], fx), fy);
  }

  // Narrows the shapes to those whose extent crosses this row. It keeps their painting order, and
  // the pointers stay good because shapes does not change after the constructor.
  void beginRow(float v) {
    rowShapes.clear();
    for (const Shape& s : shapes) {
      if (v >= s.top && v <= s.bottom) rowShapes.push_back(&s);
    }
  }

  static float distance(const Shape& s, Vec2 p) {
    Vec2 q{s.cosA * p.x + s.sinA * p.y, -s.sinA * p.x + s.cosA * p.y};
    switch (s.kind) {
      case kCircle: return sdCircle(q, s.size);
      case kRing: return std::fabs(length(q) - s.size * (1.0f - s.ring * 0.5f)) - s.size * s.ring * 0.5f;
      case kBox: return sdRoundBox(q, {s.size, s.size * 0.65f}, s.size * 0.2f);
      case kTriangle: {
        // Equilateral triangle, exact distance (after Inigo Quilez).
        const float k = std::sqrt(3.0f);
        float x = std::fabs(q.x) - s.size, y = q.y + s.size / k;
        if (x + k * y > 0.0f) {
          float nx = (x - k * y) / 2.0f, ny = (-k * x - y) / 2.0f;
          x = nx;
          y = ny;
        }
        x -= std::clamp(x, -2.0f * s.size, 0.0f);
        return -length(Vec2{x, y}) * (y < 0.0f ? -1.0f : 1.0f);
      }
      default: {
        float a = std::atan2(q.y, q.x);
        float rr = s.size * (1.0f + 0.16f * std::sin(3.0f * a + s.phase1) + 0.09f * std::sin(5.0f * a + s.phase2));
        // Scaled down because the gap along the ray overstates the distance at a wavy edge.
        return (length(q) - rr) * 0.8f;
      }
    }
  }

  Vec3 fillColor(const Shape& s, Vec2 p) const {
    switch (s.fill) {
      case kStripes: {
        float t = 0.5f + 0.5f * std::sin((s.cosA * p.x + s.sinA * p.y) / s.size * s.fillScale);
        return mix(s.color, s.color2, smoothstep(0.4f, 0.6f, t));
      }
      case kDots: {
        float g = s.size / s.fillScale * 2.0f;
        float dx = p.x / g - std::round(p.x / g), dy = p.y / g - std::round(p.y / g);
        float d = (length(Vec2{dx, dy}) - 0.25f) * g;
        return mix(s.color, s.color2, coverage(d, f.pixel));
      }
      case kGradient: return mix(s.color, s.color2, clamp01(0.5f + 0.5f * (p.y * s.cosA - p.x * s.sinA) / s.size));
      default: return s.color;
    }
  }

  Vec3 shade(int x, float u, float v) const {
    Vec2 p{u, v};
    Vec3 c = background(u, v);
    c = c * (0.9f + 0.14f * fbm(u * 9.0f, v * 9.0f, 3, detailSeed) + 0.1f * fbm(u * 40.0f, v * 40.0f, 2, detailSeed + 5));
    for (const Shape* s : rowShapes) {
      float reach = s->size * 1.35f + 0.05f;
      if (std::fabs(u - s->centre.x) > reach) continue;
      // Shadow first, so the shape's own colour goes over it.
      float ds = distance(*s, p - s->centre - shadowOffset);
      float shadow = 1.0f - smoothstep(-0.01f, 0.025f, ds);
      c = c * (1.0f - 0.28f * shadow * s->alpha);
      float d = distance(*s, p - s->centre);
      float cov = coverage(d, f.pixel);
      if (cov > 0.0f) c = mix(c, fillColor(*s, p - s->centre), cov * s->alpha);
    }
    // Varies by at most 0.0125 either way and is the same in all three channels, so it shifts
    // brightness and not hue.
    float grain = (hash2f(x, static_cast<int>(v / f.pixel), grainSeed) - 0.5f) * 0.025f;
    return c + Vec3{grain, grain, grain};
  }
};

}  // namespace

std::string_view styleName(Style style) {
  switch (style) {
    case Style::Fractal: return "fractal";
    case Style::StainedGlass: return "stained glass";
    case Style::Terrain: return "landscape";
    case Style::Pattern: return "pattern";
    case Style::Soft: return "soft";
  }
  return "?";
}

RgbImage renderPicture(const PictureLayout& layout) {
  Frame f = frameFor(layout.size);
  Rng rng(layout.seed);
  switch (layout.style) {
    case Style::Fractal: {
      FractalShader s(f, rng, layout.variant);
      return renderWith(f, s);
    }
    case Style::StainedGlass: {
      GlassShader s(f, rng, layout.variant);
      return renderWith(f, s);
    }
    case Style::Terrain: {
      TerrainShader s(f, rng, layout.variant);
      return renderWith(f, s);
    }
    case Style::Pattern: {
      PatternShader s(f, rng, layout.variant);
      return renderWith(f, s);
    }
    case Style::Soft: {
      SoftShader s(f, rng, layout.variant);
      return renderWith(f, s);
    }
  }
  // Reached only for a style value outside the enum; nothing has been drawn into this image.
  return RgbImage(layout.size.width, layout.size.height);
}

RgbImage renderCandyTexture(int sizePx) {
  RgbImage img(sizePx, sizePx);
  const Vec3 pink = hexColor(0xFF6F9F), white = hexColor(0xFFF4F7), mint = hexColor(0x7FE0C8);
  const float period = static_cast<float>(sizePx) / 4.0f;  // whole periods, so the texture tiles
  for (int y = 0; y < sizePx; ++y) {
    uint8_t* row = img.row(y);
    for (int x = 0; x < sizePx; ++x) {
      // x + y is constant along a diagonal, and the 1 adds the two half-pixel centre offsets.
      // Moving by sizePx pixels adds exactly 4 periods.
      float t = (static_cast<float>(x + y) + 1.0f) / period;
      float f = t - std::floor(t);
      Vec3 c = f < 0.45f ? pink : (f < 0.55f ? mint : white);
      // Distance in pixels to the nearest colour change, with 0 and 1 standing for the wrap from
      // white to pink. Below one pixel the colour is darkened by up to 15%, which outlines the
      // stripes.
      float edge = std::min({std::fabs(f - 0.45f), std::fabs(f - 0.55f), f, 1.0f - f}) * period;
      float shadeV = 0.88f + 0.12f * std::sin(f * 2.0f * kPi);
      c = c * shadeV;
      if (edge < 1.0f) c = mix(c * 0.85f, c, edge);
      row[x * 3 + 0] = toByte(c.r);
      row[x * 3 + 1] = toByte(c.g);
      row[x * 3 + 2] = toByte(c.b);
    }
  }
  return img;
}

}  // namespace qm::artgen
