/*
 * Measures and draws text with invented metrics, keeping the results in one cache entry per text
 * and style. Each stage runs once per entry: the layout when the entry is fresh, the pixels at the
 * first render(), the layers at the first render_layers(). Measuring alone therefore never
 * allocates an image.
 */
#include "engine/render/fixed_text_engine.hpp"

#include <algorithm>

namespace engine {

namespace {

// Odd sizes round down: 25 gives 12. A negative size counts as 0.
int advance_of(int size) {
  return std::max(size, 0) / 2;
}

int count_chars(std::string_view text) {
  int count = 0;
  // decode_utf8 moves `at` past the character it reads, so this counts characters, not bytes.
  for (std::size_t at = 0; at < text.size(); ++count) decode_utf8(text, at);
  return count;
}

class FixedMeasurer final : public TextMeasurer {
 public:
  explicit FixedMeasurer(int size) : m_size(std::max(size, 0)) {}
  int font_for(char32_t) override { return 0; }
  bool has_glyph(int, char32_t) override { return true; }
  TextExtent extent(int, std::string_view text) override {
    const int advance = count_chars(text) * advance_of(m_size);
    return {advance, 0, advance};
  }
  FontMetrics metrics(int) override { return {m_size, m_size}; }
  int default_font() override { return 0; }

 private:
  int m_size;
};

void fill_box(Image& image, int x0, int y0, int w, int h, Color colour) {
  // Clips the box to the image so that no write falls outside the buffer: x0 = -4 with w = 10
  // fills columns 0 to 5.
  const int x_from = std::max(0, x0), x_to = std::min(image.width, x0 + w);
  const int y_from = std::max(0, y0), y_to = std::min(image.height, y0 + h);
  const std::uint8_t pixel[4] = {colour.r8(), colour.g8(), colour.b8(), colour.a8()};
  for (int y = y_from; y < y_to; ++y) {
    std::uint8_t* out =
        image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x_from) * 4;
    for (int x = x_from; x < x_to; ++x, out += 4) std::copy(pixel, pixel + 4, out);
  }
}

}  // namespace

TextCache::Entry& FixedTextEngine::entry(std::string_view text, const TextStyle& style) {
  bool fresh = false;
  TextCache::Entry& found = m_cache.find_or_add(text, style, fresh);
  if (fresh) {
    FixedMeasurer measurer(style.size);
    m_layouter.lay_out(text, style, measurer, found.layout);
  }
  return found;
}

TextMetrics FixedTextEngine::measure(std::string_view text, const TextStyle& style) {
  return entry(text, style).layout.metrics;
}

const Image& FixedTextEngine::render(std::string_view text, const TextStyle& style) {
  TextCache::Entry& found = entry(text, style);
  if (found.rendered) return found.image;
  const TextLayout& layout = found.layout;
  Image& image = found.image;
  image.width = layout.metrics.width;
  image.height = layout.metrics.height;
  // Starts fully transparent; whatever no box covers stays so.
  image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
  const int advance = advance_of(style.size);
  for (const TextPiece& piece : layout.pieces) {
    const std::string_view piece_text = layout.text_of(piece);
    int x = piece.x;
    // x advances for blanks as well, so a skipped space still leaves its gap.
    for (std::size_t at = 0; at < piece_text.size(); x += advance) {
      const char32_t c = decode_utf8(piece_text, at);
      if (c != U' ' && c != 0x00A0 && c != 0x3000)
        fill_box(image, x, piece.y, advance, style.size, piece.color);
    }
  }
  // An empty image gets id 0 and uses up no new one.
  image.id = image.empty() ? 0 : Image::next_id();
  m_cache.mark_rendered(found);
  return image;
}

const TextLayers& FixedTextEngine::render_layers(std::string_view text, const TextStyle& style) {
  const Image& image = render(text, style);
  // render() has already made this entry, so the lookup finds it again with its image drawn.
  TextCache::Entry& found = entry(text, style);
  if (!found.layered) {
    found.layers = {image.width, image.height, {}};
    // The layer points at the image inside the same cache entry, so it lasts no longer than that
    // entry. White leaves the run colours already in the pixels unchanged.
    if (!image.empty()) found.layers.layers.push_back({&image, Color::white(), 0, 0});
    m_cache.mark_layered(found);
  }
  return found.layers;
}

}  // namespace engine
