/*
 * Makes changed copies of images on the CPU: white silhouettes, dissolves and resized versions,
 * leaving the source untouched. Work is done on Rgba pixels, so Alpha images are converted first,
 * and changed pixels take a fresh id. A dissolve compares repeatable noise with a power to choose
 * which pixels vanish or take the edge colour. Its settings can be rounded to fixed steps and
 * packed into a 64-bit key, so nearly equal settings can share one key.
 */
#include "engine/render/looks.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Hashes a lattice point to a repeatable value from 0 to 1. Unsigned arithmetic wraps by
// definition, so negative coordinates work too; the low 24 bits are divided by 2^24 - 1, a range
// that float holds exactly.
float lattice(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                    static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffff) / 16777215.0f;
}

// Eases 0..1 with zero slope at both ends, so noise cells join without creases; 0.25 gives
// 0.15625.
float smooth(float t) {
  return t * t * (3 - 2 * t);
}

float value_noise(float x, float y, std::uint32_t seed) {
  // Floor, not truncation, keeps the fractions in 0..1 for negative coordinates as well: -0.25
  // lies in cell -1 at 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = smooth(x - fx), ty = smooth(y - fy);
  const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
  const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float round_to(float v, float steps) {
  return std::round(v * steps) / steps;
}

}  // namespace

Image silhouette_of(const Image& image) {
  Image out = rgba_of(image);
  for (std::size_t i = 0; i < out.rgba.size(); i += 4)
    out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
  out.id = image.empty() ? 0 : Image::next_id();
  return out;
}

float dissolve_noise(float u, float v, float offset) {
  // The offset slides the pattern the way a texture offset slides a noise
  // texture: a whole-number change gives an unrelated-looking pattern.
  const float x = u + offset * 0.37f, y = v + offset * 0.61f;
  // The weights add up to 1, so n stays in 0..1 before the stretch; 0.8 then becomes 1.04 and is
  // clamped to 1.
  const float n = 0.65f * value_noise(x * 6.0f, y * 6.0f, 0x9e3779b9u) +
                  0.35f * value_noise(x * 13.0f, y * 13.0f, 0x7f4a7c15u);
  // Sums of value noise bunch up around one half; the stretch spreads them
  // toward an even spread, so the cut-away share grows roughly with the power.
  const float spread = (n - 0.5f) * 1.8f + 0.5f;
  return spread < 0 ? 0 : (spread > 1 ? 1 : spread);
}

Image dissolve_of(const Image& image, const Dissolve& d) {
  if (image.format == PixelFormat::Alpha) return dissolve_of(rgba_of(image), d);
  Image out = image;
  out.id = image.empty() ? 0 : Image::next_id();
  if (d.power <= 0) return out;
  const float edge_end = d.power + d.edge_thickness;
  const float inv_w = 1.0f / static_cast<float>(image.width),
              inv_h = 1.0f / static_cast<float>(image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t* p =
          &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) *
                    4];
      if (p[3] == 0) continue;
      const float n = dissolve_noise((static_cast<float>(x) + 0.5f) * inv_w,
                                     (static_cast<float>(y) + 0.5f) * inv_h, d.noise_offset);
      // With power 0.5 and thickness 0.1, noise 0.45 is cut away, 0.55 takes the edge colour and
      // 0.7 is kept. The test for power 1 is needed because clamped noise can equal 1, which `n <
      // d.power` would leave standing.
      if (n < d.power || d.power >= 1) {
        p[0] = p[1] = p[2] = p[3] = 0;
      } else if (n < edge_end) {
        p[0] = d.edge_color.r8();
        p[1] = d.edge_color.g8();
        p[2] = d.edge_color.b8();
        // Scales by the edge alpha with rounding, so an opaque edge keeps the pixel's own alpha.
        p[3] = static_cast<std::uint8_t>((p[3] * d.edge_color.a8() + 127) / 255);
      }
    }
  }
  return out;
}

// Power 0.3 becomes 19/64, about 0.297. The step counts are powers of two, so dissolve_key gets
// whole numbers back exactly when it multiplies power and thickness.
Dissolve quantised(const Dissolve& d) {
  Dissolve q;
  q.power = round_to(d.power < 0 ? 0 : (d.power > 1 ? 1 : d.power), 64);
  q.edge_thickness =
      round_to(d.edge_thickness < 0 ? 0 : (d.edge_thickness > 1 ? 1 : d.edge_thickness), 256);
  q.noise_offset = round_to(d.noise_offset, 16);
  q.edge_color = Color{d.edge_color.r8() / 255.0f, d.edge_color.g8() / 255.0f,
                       d.edge_color.b8() / 255.0f, d.edge_color.a8() / 255.0f};
  return q;
}

std::uint64_t dissolve_key(const Dissolve& d) {
  const Dissolve q = quantised(d);
  const auto power = static_cast<std::uint64_t>(q.power * 64);                // 7 bits
  const auto thickness = static_cast<std::uint64_t>(q.edge_thickness * 256);  // 9 bits
  // Going through a signed integer lets a negative offset keep its low 16 bits: -1 is -16 steps,
  // stored as 0xfff0.
  const auto offset =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(q.noise_offset * 16) & 0xffff);
  const std::uint64_t colour = (std::uint64_t{q.edge_color.r8()} << 24) |
                               (std::uint64_t{q.edge_color.g8()} << 16) |
                               (std::uint64_t{q.edge_color.b8()} << 8) | q.edge_color.a8();
  return power | (thickness << 7) | (offset << 16) | (colour << 32);
}

namespace {

// One axis of an area resampling: for each output cell, the source cells it
// covers and how much of each.
struct Tap {
  int index;
  float weight;
};

// `to` must be positive. From 3 to 2 cells the scale is 1.5: output 0 covers source 0 fully and
// source 1 by half, so after division by the total 1.5 the weights are 2/3 and 1/3.
std::vector<std::vector<Tap>> taps(int from, int to) {
  std::vector<std::vector<Tap>> out(static_cast<std::size_t>(to));
  const float scale = static_cast<float>(from) / static_cast<float>(to);
  for (int i = 0; i < to; ++i) {
    const float a = static_cast<float>(i) * scale, b = a + scale;
    float total = 0;
    for (int s = static_cast<int>(std::floor(a)); s < from && static_cast<float>(s) < b; ++s) {
      const float w = std::min(b, static_cast<float>(s + 1)) - std::max(a, static_cast<float>(s));
      if (w <= 0) continue;
      out[static_cast<std::size_t>(i)].push_back({s, w});
      total += w;
    }
    for (Tap& t : out[static_cast<std::size_t>(i)]) t.weight /= total;
  }
  return out;
}

}  // namespace

Image resized(const Image& image, int width, int height) {
  if (image.format == PixelFormat::Alpha && !image.empty())
    return resized(rgba_of(image), width, height);
  Image out;
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  out.id = Image::next_id();
  // Returns before taps would divide by a zero target length; an empty source leaves the output
  // fully transparent.
  if (image.empty() || width <= 0 || height <= 0) return out;
  const auto across = taps(image.width, width), down = taps(image.height, height);
  // Horizontal pass into premultiplied floats, then the vertical one.
  std::vector<float> rows(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(image.height) * 4, 0);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* src =
        &image.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4];
    float* dst = &rows[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4];
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : across[static_cast<std::size_t>(x)]) {
        const std::uint8_t* p = src + static_cast<std::size_t>(t.index) * 4;
        // Weighting colour by alpha keeps transparent pixels from darkening edges: opaque red
        // averaged with transparent black stays 255 red at alpha 128, not half red.
        const float a = p[3] * t.weight;
        acc[0] += p[0] * a, acc[1] += p[1] * a, acc[2] += p[2] * a, acc[3] += a;
      }
      std::copy(acc, acc + 4, dst + static_cast<std::size_t>(x) * 4);
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : down[static_cast<std::size_t>(y)]) {
        const float* p =
            &rows[(static_cast<std::size_t>(t.index) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                  4];
        for (int k = 0; k < 4; ++k) acc[k] += p[k] * t.weight;
      }
      std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  4];
      // Nothing covers this pixel: it stays zero, and the division by alpha below is avoided.
      if (acc[3] <= 0) continue;
      for (int k = 0; k < 3; ++k)
        q[k] = static_cast<std::uint8_t>(std::min(255.0f, acc[k] / acc[3] + 0.5f));
      q[3] = static_cast<std::uint8_t>(std::min(255.0f, acc[3] + 0.5f));
    }
  }
  return out;
}

}  // namespace engine
