#pragma once
// A label: text in the widget's rectangle, through the TextEngine.
//
// The text may carry colour codes ("[rrggbb]" ... "[-]", text_engine.hpp), drawn
// over the label's colour as the base. The text block sits inside the rectangle:
// horizontally by the alignment, vertically centred. Overflow:
//   "wrap"    (default) lines wrap at the rectangle's width and may run past its
//             height;
//   "shrink"  as wrap, at the largest size up to font_size at which the block fits
//             the rectangle (at least 1 pixel); with "whole_words" also every word
//             (a run between blanks) fits one line, so no word is broken;
//   "free"    no wrapping; long lines run past the rectangle.
//
// Invariant: the layout (the size after shrinking, and the text's metrics when
// asked for) is measured at most once per change of text, font, size, overflow,
// spacing, codes or rectangle; set_text with the text the label already has costs
// a comparison. Drawing a wrapping or free label measures nothing; the rendered
// text comes from the engine's cache at each draw, as one quad per colour layer
// (TextEngine::render_layers), each tinted by its colour.
//
// Settings: Widget's, plus "text", "font" (slot, 0), "font_size" (24), "align"
// ("left", "center" (default), "right"), "overflow", "whole_words" (false),
// "spacing_y" (0), "colour_codes" (true).

#include <string>
#include <string_view>

#include "engine/render/text_engine.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

class Label final : public Widget {
  BRIM_COMPONENT(Label)
 public:
  enum class Overflow : std::uint8_t { Wrap, Shrink, Free };

  void settings(Settings& s) override;

  const std::string& text() const { return m_text; }
  void set_text(std::string_view text);
  // The text as shown, without its colour codes.
  std::string plain_text() const;

  int font() const { return m_font; }
  void set_font(int slot);
  int font_size() const { return m_font_size; }
  void set_font_size(int pixels);
  TextAlign align() const { return m_align; }
  void set_align(TextAlign align) { m_align = align; }
  Overflow overflow() const { return m_overflow; }
  void set_overflow(Overflow overflow);
  bool whole_words() const { return m_whole_words; }
  void set_whole_words(bool on);
  int spacing_y() const { return m_spacing_y; }
  void set_spacing_y(int pixels);
  bool colour_codes() const { return m_colour_codes; }
  void set_colour_codes(bool on);

  // The style the text is drawn with: the size after shrinking, the wrap width and
  // the base colour (opaque; the widget's alpha applies when drawing).
  TextStyle draw_style(TextEngine& engine);
  // The text block's size, through the world's TextEngine service (zeros without
  // one).
  TextMetrics metrics();
  // Times the layout was measured; it grows only when something that changes the
  // layout changed.
  std::uint64_t layouts_made() const { return m_layouts_made; }

 protected:
  void paint(WidgetPainter& painter) override;

 private:
  struct Layout {
    bool valid = false;
    const TextEngine* engine = nullptr;
    float width = 0, height = 0;
    int size = 0;
    bool measured = false;
    TextMetrics metrics;
  };
  const Layout& layout(TextEngine& engine);
  TextStyle style_at(int size) const;

  std::string m_text;
  int m_font = 0;
  int m_font_size = 24;
  TextAlign m_align = TextAlign::Center;
  Overflow m_overflow = Overflow::Wrap;
  bool m_whole_words = false;
  int m_spacing_y = 0;
  bool m_colour_codes = true;
  Layout m_layout;
  std::uint64_t m_layouts_made = 0;
};

}  // namespace engine
