#pragma once
// One SDL_ttf font at one size, with its glyphs cached: advances and ink bounds
// for measuring, coverage bitmaps cut to their ink for drawing.
//
// Text that needs no shaping is measured as the sum of its glyph advances and
// drawn glyph by glyph from the cache, so a label whose number changes every
// frame costs a few small copies rather than a shaping and rasterising pass.
// Text that does need shaping (Thai and the other scripts whose glyphs depend on
// their neighbours, and combining marks) goes through SDL_ttf's HarfBuzz path as
// a whole string, both for measuring and for drawing, so the two always agree.

#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/text_layout.hpp"

namespace engine {

struct TtfFontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using TtfFontPtr = std::unique_ptr<TTF_Font, TtfFontCloser>;

// Whether SDL_ttf must shape this text as a whole.
bool needs_shaping(std::string_view utf8);

// Where texts are drawn before they become an Image: glyph coverage, one byte a
// pixel, composited "over" where glyphs overlap; and, when a text has several
// colours, the colour of the piece that covered each pixel last (an index into
// the caller's palette).
struct CoveragePlane {
  int width = 0;
  int height = 0;
  bool coloured = false;  // `colour` is kept
  std::vector<std::uint8_t> alpha;
  std::vector<std::uint8_t> colour;
  // The pixels drawn since the caller last cleared it: [x0, x1) x [y0, y1).
  struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  } touched{0, 0, 0, 0};

  // Clears the plane to w x h (keeping its memory).
  void reset(int w, int h, bool several_colours);
  void clear_touched() { touched = {width, height, 0, 0}; }
};

class TtfFont final {
 public:
  // `shaped`: every text in this font is shaped (a face for a complex script).
  TtfFont(TtfFontPtr font, bool shaped);

  TTF_Font* get() const { return m_font.get(); }
  int ascent() const { return m_ascent; }
  int height() const { return m_height; }
  bool has_glyph(char32_t c) const { return TTF_GlyphIsProvided32(m_font.get(), c) != 0; }

  // `buffer` is caller scratch for the NUL-terminated copies SDL_ttf needs.
  TextExtent extent(std::string_view utf8, std::string& buffer);
  // Draws `utf8` with the pen starting at x, the line box's top at y, in palette
  // colour `colour`.
  void draw(std::string_view utf8, int x, int y, std::uint8_t colour, CoveragePlane& plane,
            std::string& buffer);

 private:
  struct Glyph {
    int advance = 0;
    int min_x = 0, max_x = 0;  // ink columns relative to the pen, max exclusive
    int ink_x = 0, ink_y = 0;  // the cut bitmap relative to the pen and the line top
    int ink_w = 0, ink_h = 0;
    std::uint32_t pixels = 0;  // into m_coverage
    bool drawn = false;
  };

  Glyph& glyph(char32_t c);
  const Glyph& drawn_glyph(char32_t c);

  TtfFontPtr m_font;
  bool m_shaped;
  int m_ascent;
  int m_height;
  std::array<Glyph, 128> m_ascii;
  std::array<bool, 128> m_ascii_known{};
  std::unordered_map<char32_t, Glyph> m_other;
  std::vector<std::uint8_t> m_coverage;  // every drawn glyph's bitmap, one byte a pixel
};

}  // namespace engine
