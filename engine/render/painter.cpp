/*
 * Draws shapes by signed distance: each public shape call hands shape() a bounding box and a
 * function giving the distance from a point to the outline, negative inside. shape() walks the
 * pixels of that box, turns distance into coverage and passes covered pixels to blend(), which
 * writes the bytes. Digits are built from rounded boxes through the same path, while clear()
 * writes bytes directly. Painting changes pixels only and leaves the image's id as it was.
 */
#include "engine/render/painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// The digit font: five rows of three cells, the high bit on the left.
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr unsigned char kMinus[5] = {0, 0, 7, 0, 0};

const unsigned char* glyph(char ch) {
  if (ch >= '0' && ch <= '9') return kDigits[ch - '0'];
  if (ch == '-') return kMinus;
  // Null marks a character the font lacks; number_width and number both skip it, so the measured
  // and drawn widths agree.
  return nullptr;
}

// Cells are whole pixels on whole-pixel positions, so neighbouring cells meet
// without anti-aliased seams.
float digit_cell(float height) {
  // At least one pixel, so tiny text stays visible. Height 20 gives cells of 4, and height 7 gives
  // 1, so the drawn digits are 5 pixels tall rather than 7.
  return std::max(1.0f, std::round(height / 5.0f));
}

float clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float length(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy).
float round_box_distance(float px, float py, float cx, float cy, float hx, float hy, float r) {
  // The box is shrunk by r and the distance to that core is then reduced by r, which rounds the
  // corners. With half sizes 10 and r 2, the centre gives q = -8 on both axes and so -8 - 2 = -10,
  // the true depth.
  const float qx = std::fabs(px - cx) - hx + r;
  const float qy = std::fabs(py - cy) - hy + r;
  return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float segment_distance(float px, float py, Vec2 a, Vec2 b) {
  const float bax = b.x - a.x, bay = b.y - a.y;
  const float len2 = bax * bax + bay * bay;
  // h is the nearest point's place along the segment, held to its ends, which is what makes line
  // ends round. A zero-length segment takes h = 0 and becomes a point, avoiding a division by
  // zero.
  const float h = len2 > 0 ? clamp01(((px - a.x) * bax + (py - a.y) * bay) / len2) : 0.0f;
  return length(px - a.x - bax * h, py - a.y - bay * h);
}

// Signed distance to a simple polygon: the nearest edge, negative inside
// (crossing-number parity decides the inside).
float polygon_distance(float px, float py, std::span<const Vec2> v) {
  float best = 1e30f;
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is included.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    best = std::min(best, segment_distance(px, py, v[j], v[i]));
    // Comparing with > on both ends counts a vertex lying level with the point for one side only.
    // It also skips horizontal edges, so the division below never has a zero divisor.
    if ((v[i].y > py) != (v[j].y > py) &&
        px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      inside = !inside;
    }
  }
  return inside ? -best : best;
}

}  // namespace

Image make_image(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  // Widened before multiplying, so a large image does not overflow int. All zero bytes means fully
  // transparent.
  image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  image.id = Image::next_id();
  return image;
}

Color hsv(float hue, float s, float v, float alpha) {
  // Wraps negative hues too: -0.25 becomes 0.75.
  hue -= std::floor(hue);
  const float h6 = hue * 6.0f;
  // A tiny negative hue can round up to exactly 1 after wrapping, giving sector 6; the remainder
  // brings it back to 0.
  const int sector = static_cast<int>(h6) % 6;
  const float f = h6 - std::floor(h6);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, alpha};
    case 1:
      return {q, v, p, alpha};
    case 2:
      return {p, v, t, alpha};
    case 3:
      return {p, q, v, alpha};
    case 4:
      return {t, p, v, alpha};
    default:
      return {v, p, q, alpha};
  }
}

Color shade(Color c, float k) {
  return {clamp01(c.r * k), clamp01(c.g * k), clamp01(c.b * k), c.a};
}

Color mix(Color a, Color b, float t) {
  // t is not clamped, so values outside 0..1 extrapolate.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Precondition: (x, y) lies inside the image, as nothing is checked here; shape() clips before
// calling.
void Painter::blend(int x, int y, Color c, float coverage) {
  const float sa = c.a * coverage;
  // Besides saving work, this keeps oa above zero for the division in channel.
  if (sa <= 0) return;
  std::uint8_t* p =
      &m_image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_image.width) +
                     static_cast<std::size_t>(x)) *
                    4];
  const float da = p[3] / 255.0f;
  const float oa = sa + da * (1 - sa);
  auto channel = [&](float src, std::uint8_t dst) {
    // Colours are weighted by alpha and divided by the resulting alpha, because the image stores
    // straight alpha. White at 0.5 over opaque black gives oa = 1 and v = 0.5, stored as 128; over
    // a transparent pixel the source colour comes through unchanged.
    const float v = (src * sa + dst / 255.0f * da * (1 - sa)) / oa;
    return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f);
  };
  p[0] = channel(c.r, p[0]);
  p[1] = channel(c.g, p[1]);
  p[2] = channel(c.b, p[2]);
  p[3] = static_cast<std::uint8_t>(clamp01(oa) * 255.0f + 0.5f);
}

template <class Distance>
void Painter::shape(float x0, float y0, float x1, float y1, Color c, const Distance& distance) {
  // One pixel of margin leaves room for the soft edge, and clipping to the image keeps blend() in
  // bounds. ix1 and iy1 are exclusive.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
  const int ix1 = std::min(m_image.width, static_cast<int>(std::ceil(x1 + 1)));
  const int iy1 = std::min(m_image.height, static_cast<int>(std::ceil(y1 + 1)));
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      // Sampled at the pixel centre, with the outline itself at half coverage. For a box starting
      // at x = 2, pixel 2 has distance -0.5 and coverage 1, pixel 1 has 0.5 and coverage 0, so
      // whole-pixel edges stay sharp.
      const float coverage =
          clamp01(0.5f - distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
      if (coverage > 0) blend(x, y, c, coverage);
    }
  }
}

void Painter::clear(Color c) {
  // Replaces the pixels, alpha included, instead of blending over them.
  for (std::size_t i = 0; i < m_image.rgba.size(); i += 4) {
    m_image.rgba[i] = c.r8();
    m_image.rgba[i + 1] = c.g8();
    m_image.rgba[i + 2] = c.b8();
    m_image.rgba[i + 3] = c.a8();
  }
}

void Painter::fill_rect(const Rect& r, Color c) {
  fill_round_rect(r, 0, c);
}

void Painter::fill_round_rect(const Rect& r, float radius, Color c) {
  const float hx = r.w * 0.5f, hy = r.h * 0.5f, cx = r.x + hx, cy = r.y + hy;
  // A radius beyond the shorter half side would break the distance formula; 50 on a 20 x 10 box
  // becomes 5, a pill.
  radius = std::min({radius, hx, hy});
  shape(r.x, r.y, r.x + r.w, r.y + r.h, c,
        [=](float px, float py) { return round_box_distance(px, py, cx, cy, hx, hy, radius); });
}

void Painter::stroke_round_rect(const Rect& r, float radius, float width, Color c) {
  const float hx = r.w * 0.5f, hy = r.h * 0.5f, cx = r.x + hx, cy = r.y + hy, half = width * 0.5f;
  radius = std::min({radius, hx, hy});
  shape(r.x - half, r.y - half, r.x + r.w + half, r.y + r.h + half, c, [=](float px, float py) {
    // Taking the absolute distance turns the outline into the centre of a band, half the width on
    // each side, which is why the bounding box grows by half.
    return std::fabs(round_box_distance(px, py, cx, cy, hx, hy, radius)) - half;
  });
}

void Painter::fill_circle(Vec2 o, float radius, Color c) {
  shape(o.x - radius, o.y - radius, o.x + radius, o.y + radius, c,
        [=](float px, float py) { return length(px - o.x, py - o.y) - radius; });
}

void Painter::stroke_circle(Vec2 o, float radius, float width, Color c) {
  const float half = width * 0.5f, outer = radius + half;
  shape(o.x - outer, o.y - outer, o.x + outer, o.y + outer, c,
        [=](float px, float py) { return std::fabs(length(px - o.x, py - o.y) - radius) - half; });
}

void Painter::fill_polygon(std::span<const Vec2> v, Color c) {
  // Fewer than three points enclose no area; this also guards v[0] below against an empty span.
  if (v.size() < 3) return;
  float x0 = v[0].x, y0 = v[0].y, x1 = v[0].x, y1 = v[0].y;
  for (const Vec2& p : v) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  shape(x0, y0, x1, y1, c, [=](float px, float py) { return polygon_distance(px, py, v); });
}

void Painter::stroke_polygon(std::span<const Vec2> v, float width, Color c) {
  // Closes the outline from the last point to the first. For an empty span the index wraps around,
  // but the loop never runs.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) line(v[j], v[i], width, c);
}

void Painter::line(Vec2 a, Vec2 b, float width, Color c) {
  const float half = width * 0.5f;
  shape(std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
        std::max(a.y, b.y) + half, c,
        [=](float px, float py) { return segment_distance(px, py, a, b) - half; });
}

float Painter::number_width(std::string_view text, float height) {
  const float cell = digit_cell(height);
  int glyphs = 0;
  for (char ch : text) glyphs += glyph(ch) ? 1 : 0;
  // Each glyph takes three cells and a gap, less the gap after the last: "12" at height 20 is 4 *
  // 7 = 28 pixels.
  return glyphs > 0 ? cell * static_cast<float>(glyphs * 4 - 1) : 0.0f;
}

void Painter::number(std::string_view text, Vec2 centre, float height, Color fill, float outline,
                     Color outline_color) {
  const float cell = digit_cell(height);
  // Rounded so that the whole-pixel cells land on whole pixels.
  const float left = std::round(centre.x - number_width(text, height) * 0.5f);
  const float top = std::round(centre.y - cell * 2.5f);
  outline = std::round(outline);
  // Two passes, outline under fill, so neighbouring cells' outlines never cover a
  // filled cell.
  for (int pass = 0; pass < 2; ++pass) {
    const float grow = pass == 0 ? outline : 0.0f;
    if (pass == 0 && outline <= 0) continue;
    float x = left;
    for (char ch : text) {
      const unsigned char* rows = glyph(ch);
      if (!rows) continue;
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          // Bit 4 is the left column, 2 the middle and 1 the right, so a row of 6 fills the left
          // two cells.
          if (!(rows[row] & (4 >> col))) continue;
          const Rect r{x + static_cast<float>(col) * cell - grow,
                       top + static_cast<float>(row) * cell - grow, cell + 2 * grow,
                       cell + 2 * grow};
          // In the outline pass each cell grows by the outline on every side and is rounded by it;
          // in the fill pass grow is 0 and cells are plain squares.
          fill_round_rect(r, grow, pass == 0 ? outline_color : fill);
        }
      }
      x += cell * 4;
    }
  }
}

}  // namespace engine
