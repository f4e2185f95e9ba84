#pragma once
// A text engine without fonts, for unit tests and for machines where fontconfig
// finds nothing: every character is size / 2 pixels wide, every line size pixels
// high (ascent included), and render() draws each non-space character as a solid
// box of its colour run, size / 2 by size. Layout (colour codes, wrapping,
// alignment) and caching are the same as the SDL_ttf engine's.

#include <string>
#include <string_view>

#include "engine/render/text_engine.hpp"
#include "engine/render/text_layout.hpp"

namespace engine {

class FixedTextEngine final : public TextEngine {
 public:
  TextMetrics measure(std::string_view text, const TextStyle& style) override;
  const Image& render(std::string_view text, const TextStyle& style) override;
  // render()'s image as the one layer.
  const TextLayers& render_layers(std::string_view text, const TextStyle& style) override;
  void end_frame() override { m_cache.end_frame(); }

  std::size_t cached_texts() const { return m_cache.size(); }

 private:
  TextCache::Entry& entry(std::string_view text, const TextStyle& style);

  TextLayouter m_layouter;
  TextCache m_cache;
};

}  // namespace engine
