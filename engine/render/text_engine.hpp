#pragma once
// Text: measuring and rendering labels. Implementations: the SDL_ttf engine (fonts
// found through fontconfig; measuring needs no window) and a fixed-advance one for
// unit tests that need no font.
//
// Text may carry colour codes: "[rrggbb]" colours the rest of the text (hex
// digits in either case) until "[-]" returns to the colour before it; any other
// bracket text is shown as is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.hpp"
#include "engine/render/image.hpp"

namespace engine {

enum class TextAlign : std::uint8_t { Left, Center, Right };

struct TextStyle {
  int font = 0;                  // font slot; every slot falls back to CJK glyphs
  int size = 24;                 // pixels
  Color color = Color::white();  // base colour, under the colour codes
  TextAlign align = TextAlign::Left;
  int max_width = 0;         // wrap at this width in pixels; 0: no wrapping
  int spacing_y = 0;         // extra pixels between lines
  bool colour_codes = true;  // false shows "[...]" literally
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextMetrics {
  int width = 0;
  int height = 0;
  int lines = 0;
};

// A piece of text in one colour.
struct ColourRun {
  std::string text;
  Color color;
  friend bool operator==(const ColourRun&, const ColourRun&) = default;
};

// Splits text at its colour codes. Runs are never empty.
std::vector<ColourRun> parse_colour_runs(std::string_view text, Color base);
// The text without its colour codes.
std::string strip_colour_codes(std::string_view text);

// A text as it is drawn: the block (the text's metrics, origin top-left, y down)
// and images placed in it, drawn in order, each tinted by its colour.
struct TextLayer {
  const Image* image = nullptr;
  Color tint = Color::white();
  int x = 0;  // the image's top-left in the block
  int y = 0;
};

struct TextLayers {
  int width = 0;
  int height = 0;
  std::vector<TextLayer> layers;
  bool empty() const { return width == 0 || height == 0; }
};

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  virtual TextMetrics measure(std::string_view text, const TextStyle& style) = 0;
  // The rendered text as one Rgba image, cached by text and style; the image
  // stays valid until the cache drops it at the end of a frame in which it was
  // not used.
  virtual const Image& render(std::string_view text, const TextStyle& style) = 0;
  // The rendered text in the form that is cheapest to make and to draw, cached and
  // kept like render()'s image: the SDL_ttf engine gives one Alpha image per colour
  // of the text, tinted by that colour, cut to that colour's ink. What the layers
  // show together is what render()'s image shows.
  virtual const TextLayers& render_layers(std::string_view text, const TextStyle& style) = 0;
  // Ends a drawn frame: unused cache entries may go.
  virtual void end_frame() {}
};

}  // namespace engine
