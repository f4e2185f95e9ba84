#pragma once
// The SDL_ttf text engine: measures and renders labels with the fonts that
// font_finder found, per font slot, falling back per character along the slot's
// chain. It needs no window and no SDL video: only TTF_Init.
//
// Owns: one SDL_ttf font per (face, size) in use, opened on first use and kept
// for the engine's life with its glyph cache (see TtfFont); a probe font per face
// for glyph coverage, opened when a character first asks that face; the
// rendered-text cache (see TextCache). Images from render() are straight-alpha
// RGBA: the run colour in every pixel, glyph coverage times the colour's alpha in
// the alpha channel. render_layers() gives one Alpha
// image of glyph coverage per colour instead, cut to that colour's ink and tinted
// by it: a fraction of the bytes, and no colour to write per pixel, which is what
// a label whose text changes every frame costs. Runs in the Thai script (and
// other runs that need it) are shaped by HarfBuzz; the rest are set from cached
// glyphs at their advances, which keeps re-rendering a changed label cheap.
//
// Single-threaded like the rest of the engine.

#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/render/font_finder.hpp"
#include "engine/render/text_engine.hpp"
#include "engine/render/text_layout.hpp"

namespace engine {

class TextEngineError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TtfTextEngine final : public TextEngine {
 public:
  // Opens the first face that SDL_ttf can open, and each other face when a
  // character first needs it; a face that cannot open is passed over with one
  // warning line. Throws TextEngineError when SDL_ttf does not start or no face
  // opens.
  explicit TtfTextEngine(FontSet fonts);
  ~TtfTextEngine() override;
  TtfTextEngine(const TtfTextEngine&) = delete;
  TtfTextEngine& operator=(const TtfTextEngine&) = delete;

  TextMetrics measure(std::string_view text, const TextStyle& style) override;
  const Image& render(std::string_view text, const TextStyle& style) override;
  const TextLayers& render_layers(std::string_view text, const TextStyle& style) override;
  void end_frame() override;

  // The face that draws `c` in `slot` (slots out of range read as slot 0); the
  // slot's primary face when no face has the glyph.
  const FontFace& face_for(int slot, char32_t c);
  // Whether SDL_ttf shapes with HarfBuzz (Thai needs it to place its marks).
  bool shapes_text() const { return m_shapes; }
  std::size_t cached_texts() const { return m_cache.size(); }

 private:
  class Fonts;
  class Measurer;
  struct Canvas;

  TextCache::Entry& entry(std::string_view text, const TextStyle& style);
  void draw(TextCache::Entry& entry, int size);
  void draw_layers(TextCache::Entry& entry, int size);

  std::unique_ptr<Fonts> m_fonts;
  std::unique_ptr<Canvas> m_canvas;
  TextLayouter m_layouter;
  TextCache m_cache;
  std::string m_buffer;  // NUL-terminated copies of pieces for SDL_ttf
  bool m_shapes = false;
};

}  // namespace engine
