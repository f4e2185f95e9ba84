/*
 * Measures and rasterises UTF-8 text with one SDL_ttf font, blending 8-bit coverage into a
 * CoveragePlane. Measuring and drawing make the same choice: text that needs shaping goes to
 * SDL_ttf as a whole string, and other text is walked one code point at a time through a glyph
 * cache. That cache fills in two stages, metrics when a glyph is first measured and its bitmap
 * when it is first drawn, with the bitmaps packed end to end in one shared vector. Both paths
 * finish in the same clipped compositing loop, which also records the touched box and, on a
 * coloured plane, who owns each pixel.
 */
#include "engine/render/ttf_font.hpp"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Where the alpha byte of an ARGB8888 pixel sits in memory.
constexpr int kAlphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;

bool is_complex_script(char32_t c) {
  return (c >= 0x0900 && c <= 0x0EFF) ||  // Indic, Sinhala, Thai, Lao
         (c >= 0x0F00 && c <= 0x109F) ||  // Tibetan, Myanmar
         (c >= 0x1780 && c <= 0x17FF);    // Khmer
}

// Takes ownership of `rendered`. Null passes straight through and a failed conversion gives null,
// so callers test the result once.
SurfacePtr as_argb(SDL_Surface* rendered) {
  SurfacePtr surface(rendered);
  if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
    surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  return surface;
}

// Composites coverage (one byte every `step` bytes, rows `pitch` apart, w x h)
// into the plane at (x0, y0), clipped to the plane. Written without branches in
// the inner loop so that it vectorises: glyph edges make branches unpredictable.
template <int step>
void composite(const std::uint8_t* coverage, int pitch, int w, int h, int x0, int y0,
               std::uint8_t colour, CoveragePlane& plane) {
  // Clips in source coordinates: with x0 = -3, w = 10 and a plane 5 wide, x runs from 3 to 8 and
  // lands on plane columns 0 to 4.
  const int x_from = std::max(0, -x0), x_to = std::min(w, plane.width - x0);
  const int y_from = std::max(0, -y0), y_to = std::min(h, plane.height - y0);
  if (x_from >= x_to || y_from >= y_to) return;
  CoveragePlane::Box& box = plane.touched;
  // The box only grows, so it is tight only if clear_touched() ran first: that sets it inside out,
  // and the first min and max then take this glyph's bounds.
  box = {std::min(box.x0, x0 + x_from), std::min(box.y0, y0 + y_from), std::max(box.x1, x0 + x_to),
         std::max(box.y1, y0 + y_to)};
  const int columns = x_to - x_from;
  for (int y = y_from; y < y_to; ++y) {
    const std::uint8_t* in = coverage + static_cast<std::ptrdiff_t>(y) * pitch + x_from * step;
    const std::size_t start = static_cast<std::size_t>(y0 + y) * plane.width + (x0 + x_from);
    std::uint8_t* out = plane.alpha.data() + start;
    for (int x = 0; x < columns; ++x) {
      const std::uint32_t c = in[x * step], d = out[x];
      // c + d - c * d / 255, with the division rounded by shifts: c = d = 128 gives t = 16512, a
      // quotient of 64 and a result of 192.
      const std::uint32_t t = c * d + 128;
      out[x] = static_cast<std::uint8_t>(c + d - ((t + (t >> 8)) >> 8));  // c over d
    }
    if (!plane.coloured) continue;
    std::uint8_t* owner = plane.colour.data() + start;
    // Even the faintest coverage takes the pixel over, while zero coverage leaves the earlier
    // owner.
    for (int x = 0; x < columns; ++x) owner[x] = in[x * step] != 0 ? colour : owner[x];
  }
}

void composite(SDL_Surface& surface, int x0, int y0, std::uint8_t colour, CoveragePlane& plane) {
  const bool lock = SDL_MUSTLOCK(&surface);
  if (lock && SDL_LockSurface(&surface) != 0) return;
  composite<4>(static_cast<const std::uint8_t*>(surface.pixels) + kAlphaByte, surface.pitch,
               surface.w, surface.h, x0, y0, colour, plane);
  if (lock) SDL_UnlockSurface(&surface);
}

}  // namespace

bool needs_shaping(std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      ++at;
      continue;
    }
    const char32_t c = decode_utf8(utf8, at);
    if (is_complex_script(c) || is_combining_mark(c)) return true;
  }
  return false;
}

// Leaves `touched` alone. Call clear_touched() after this, not before, because it reads the new
// width and height.
void CoveragePlane::reset(int w, int h, bool several_colours) {
  width = w;
  height = h;
  coloured = several_colours;
  const auto size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  alpha.assign(size, 0);
  if (coloured) colour.assign(size, 0);
}

TtfFont::TtfFont(TtfFontPtr font, bool shaped)
    : m_font(std::move(font)),
      m_shaped(shaped),
      m_ascent(TTF_FontAscent(m_font.get())),
      m_height(TTF_FontHeight(m_font.get())) {}

// Marks the glyph known before asking for its metrics, so a failed lookup is cached as all zeros
// and not repeated. References into m_other stay valid as it grows, because unordered_map never
// moves its elements.
TtfFont::Glyph& TtfFont::glyph(char32_t c) {
  Glyph* g = nullptr;
  if (c < m_ascii.size()) {
    g = &m_ascii[c];
    if (m_ascii_known[c]) return *g;
    m_ascii_known[c] = true;
  } else {
    const auto found = m_other.find(c);
    if (found != m_other.end()) return found->second;
    g = &m_other[c];
  }
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0, advance = 0;
  if (TTF_GlyphMetrics32(m_font.get(), c, &min_x, &max_x, &min_y, &max_y, &advance) == 0) {
    g->advance = advance;
    g->min_x = min_x;
    g->max_x = max_x;
  }
  return *g;
}

const TtfFont::Glyph& TtfFont::drawn_glyph(char32_t c) {
  Glyph& g = glyph(c);
  if (g.drawn) return g;
  // Set before rendering, so a glyph that fails is not tried again: its ink_w stays 0 and draw()
  // just advances the pen.
  g.drawn = true;
  const SurfacePtr surface =
      as_argb(TTF_RenderGlyph32_Blended(m_font.get(), c, SDL_Color{255, 255, 255, 255}));
  if (!surface) return g;
  const bool lock = SDL_MUSTLOCK(surface.get());
  if (lock && SDL_LockSurface(surface.get()) != 0) return g;
  const auto alpha = [&](int x, int y) {
    return static_cast<const std::uint8_t*>(
        surface->pixels)[y * surface->pitch + x * 4 + kAlphaByte];
  };
  // Starts inside out; `right` is still -1 after the scan when no pixel has ink, as for a space.
  int left = surface->w, right = -1, top = surface->h, bottom = -1;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (alpha(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right >= 0) {
    // SDL_ttf puts the pen at x = -min_x when the glyph hangs out to the left.
    g.ink_x = left - std::max(0, -g.min_x);
    g.ink_y = top;
    g.ink_w = right - left + 1;
    g.ink_h = bottom - top + 1;
    // An offset rather than a pointer, since m_coverage may reallocate when later glyphs are
    // appended.
    g.pixels = static_cast<std::uint32_t>(m_coverage.size());
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) m_coverage.push_back(alpha(x, y));
  }
  if (lock) SDL_UnlockSurface(surface.get());
  return g;
}

TextExtent TtfFont::extent(std::string_view utf8, std::string& buffer) {
  if (m_shaped || needs_shaping(utf8)) {
    buffer.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(m_font.get(), buffer.c_str(), &w, &h) != 0) return {};
    return {w, 0, w};
  }
  TextExtent extent;
  for (std::size_t at = 0; at < utf8.size();) {
    const Glyph& g = glyph(decode_utf8(utf8, at));
    // A glyph without ink moves the pen but does not widen the ink bounds. With the pen at 10, a
    // glyph with max_x 12 and advance 11 gives right = 22 and advance = 21, so the overhang is
    // kept.
    if (g.max_x > g.min_x) {
      extent.left = std::min(extent.left, extent.advance + g.min_x);
      extent.right = std::max(extent.right, extent.advance + g.max_x);
    }
    extent.advance += g.advance;
  }
  // Trailing spaces count towards the width, though they have no ink.
  extent.right = std::max(extent.right, extent.advance);
  return extent;
}

void TtfFont::draw(std::string_view utf8, int x, int y, std::uint8_t colour, CoveragePlane& plane,
                   std::string& buffer) {
  if (m_shaped || needs_shaping(utf8)) {
    buffer.assign(utf8);
    const SurfacePtr surface = as_argb(
        TTF_RenderUTF8_Blended(m_font.get(), buffer.c_str(), SDL_Color{255, 255, 255, 255}));
    if (surface) composite(*surface, x, y, colour, plane);
    return;
  }
  int pen = x;
  for (std::size_t at = 0; at < utf8.size();) {
    const Glyph& g = drawn_glyph(decode_utf8(utf8, at));
    // The bitmap's rows are packed without padding, so ink_w is also the pitch. The data pointer
    // is fetched after drawn_glyph(), which may have moved the vector.
    if (g.ink_w > 0)
      composite<1>(m_coverage.data() + g.pixels, g.ink_w, g.ink_w, g.ink_h, pen + g.ink_x,
                   y + g.ink_y, colour, plane);
    pen += g.advance;
  }
}

}  // namespace engine
