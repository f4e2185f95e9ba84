/*
 * Fits a block of text to a widget's rectangle and draws it. The setters drop the cached layout
 * only when a value really changes; layout() rebuilds it on the next request and settles the font
 * size, metrics() adds the measured block size to the same cache when first asked, and paint()
 * renders at the settled size. style_at() builds the style for both measuring and drawing, so the
 * two agree. Code that changes an input of the measurement must clear m_layout.valid.
 */
#include "engine/ui/label.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/ui_settings.hpp"

namespace engine {

void Label::settings(Settings& s) {
  Widget::settings(s);
  std::string text = m_text;
  s.field("text", text);
  // Read into locals and applied through the setters below, so that limits hold and a real change
  // drops the layout. m_align is bound directly because set_align() does not drop the layout
  // either.
  int font = m_font, size = m_font_size, spacing = m_spacing_y;
  bool codes = m_colour_codes, whole_words = m_whole_words;
  s.field("font", font);
  s.field("font_size", size);
  choice_field(s, *this, "align", m_align, {"left", "center", "right"});
  Overflow overflow = m_overflow;
  choice_field(s, *this, "overflow", overflow, {"wrap", "shrink", "free"});
  s.field("whole_words", whole_words);
  s.field("spacing_y", spacing);
  s.field("colour_codes", codes);
  set_text(text);
  set_font(font);
  set_font_size(size);
  set_overflow(overflow);
  set_whole_words(whole_words);
  set_spacing_y(spacing);
  set_colour_codes(codes);
}

void Label::set_text(std::string_view text) {
  if (text == m_text) return;
  m_text.assign(text);
  m_layout.valid = false;
}

std::string Label::plain_text() const {
  return m_colour_codes ? strip_colour_codes(m_text) : m_text;
}

void Label::set_font(int slot) {
  // Clamped before the comparison, so passing -3 while the slot is 0 counts as no change.
  slot = std::max(0, slot);
  if (slot == m_font) return;
  m_font = slot;
  m_layout.valid = false;
}

void Label::set_font_size(int pixels) {
  pixels = std::max(1, pixels);
  if (pixels == m_font_size) return;
  m_font_size = pixels;
  m_layout.valid = false;
}

void Label::set_overflow(Overflow overflow) {
  if (overflow == m_overflow) return;
  m_overflow = overflow;
  m_layout.valid = false;
}

void Label::set_whole_words(bool on) {
  if (on == m_whole_words) return;
  m_whole_words = on;
  m_layout.valid = false;
}

void Label::set_spacing_y(int pixels) {
  if (pixels == m_spacing_y) return;
  m_spacing_y = pixels;
  m_layout.valid = false;
}

void Label::set_colour_codes(bool on) {
  if (on == m_colour_codes) return;
  m_colour_codes = on;
  m_layout.valid = false;
}

TextStyle Label::style_at(int size) const {
  TextStyle style;
  style.font = m_font;
  style.size = size;
  style.color = color().with_alpha(1);
  style.align = m_align;
  // 0 turns wrapping off. Otherwise the width is rounded to whole pixels, so 99.6 wraps at 100.
  style.max_width = m_overflow == Overflow::Free ? 0 : static_cast<int>(std::lround(width()));
  style.spacing_y = m_spacing_y;
  style.colour_codes = m_colour_codes;
  return style;
}

const Label::Layout& Label::layout(TextEngine& engine) {
  Layout& l = m_layout;
  // No setter here reports a new rectangle or engine, so both are compared with the cached ones on
  // every call.
  if (l.valid && l.engine == &engine && l.width == width() && l.height == height()) return l;
  l.engine = &engine;
  l.width = width();
  l.height = height();
  l.size = m_font_size;
  if (m_overflow == Overflow::Shrink && !m_text.empty()) {
    // The largest size at which the block fits; sizes are taken as monotonic.
    // With whole words, each word is measured alone on one line as well.
    std::vector<std::string_view> words;
    // The views point into m_text and are used only within this call. Without whole_words the list
    // stays empty and the word loop in fits() passes at once.
    if (m_whole_words) {
      const std::string_view all(m_text);
      std::size_t start = 0;
      while (start < all.size()) {
        std::size_t end = all.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = all.size();
        if (end > start) words.push_back(all.substr(start, end - start));
        start = end + 1;
      }
    }
    auto fits = [&](int size) {
      TextStyle style = style_at(size);
      const TextMetrics m = engine.measure(m_text, style);
      if (static_cast<float>(m.width) > width() || static_cast<float>(m.height) > height()) {
        return false;
      }
      // With the wrap width still set, a long word could be broken over several lines and pass the
      // width test.
      style.max_width = 0;
      for (std::string_view word : words) {
        if (static_cast<float>(engine.measure(word, style).width) > width()) return false;
      }
      return true;
    };
    if (!fits(m_font_size)) {
      // The full size has already failed, so the search starts one below it. A font size of 1
      // gives hi = 0, skips the loop and keeps size 1.
      int lo = 1, hi = m_font_size - 1;
      while (lo < hi) {
        // Rounds up so that the range shrinks: lo 4 and hi 5 give 5, while rounding down would
        // give 4 and repeat forever once 4 fits.
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid)) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      // For size 24 where 15 is the largest that fits, mid runs 12 (fits), 18 (no), 15 (fits), 16
      // (no) and leaves 15. If nothing fits, lo is still 1, which is used untested.
      l.size = lo;
    }
  }
  // The stored metrics belong to the previous layout; metrics() measures again when asked.
  l.measured = false;
  l.valid = true;
  ++m_layouts_made;
  return l;
}

TextStyle Label::draw_style(TextEngine& engine) {
  return style_at(layout(engine).size);
}

TextMetrics Label::metrics() {
  TextEngine* engine = world().service<TextEngine>();
  if (!engine) return {};
  // Must come before m_layout is read, since it may change the size and clear the measured flag.
  layout(*engine);
  Layout& l = m_layout;
  if (!l.measured) {
    l.metrics = m_text.empty() ? TextMetrics{} : engine->measure(m_text, style_at(l.size));
    l.measured = true;
  }
  return l.metrics;
}

void Label::paint(WidgetPainter& painter) {
  if (m_text.empty()) return;
  TextEngine& engine = painter.context().text();
  const TextLayers& text = engine.render_layers(m_text, draw_style(engine));
  if (text.empty()) return;
  const Rect r = local_rect();
  const float w = static_cast<float>(text.width), h = static_cast<float>(text.height);
  float x = r.x;
  // A block wider than the rectangle sticks out equally on both sides: 120 in 100 shifts x by -10.
  if (m_align == TextAlign::Center) x += (r.w - w) / 2;
  if (m_align == TextAlign::Right) x += r.w - w;
  // The block's top edge; layers are placed from it downwards (local y is up).
  const float top = r.y + (r.h - h) / 2 + h;
  for (const TextLayer& layer : text.layers) {
    const float lw = static_cast<float>(layer.image->width);
    const float lh = static_cast<float>(layer.image->height);
    // The quad is given by its lower edge, hence the - lh: with top at 70, a layer at y 5 and 20
    // high starts at 45.
    painter.quad({x + static_cast<float>(layer.x), top - static_cast<float>(layer.y) - lh, lw, lh},
                 layer.image, {}, layer.tint);
  }
}

}  // namespace engine
