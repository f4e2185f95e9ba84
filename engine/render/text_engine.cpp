/*
 * Two uses of the colour-code scanner: one gathers its pieces into coloured runs, the other joins
 * the pieces and ignores their colours.
 */
#include "engine/render/text_engine.hpp"

#include "engine/render/text_codes.hpp"

namespace engine {

std::vector<ColourRun> parse_colour_runs(std::string_view text, Color base) {
  std::vector<ColourRun> runs;
  std::vector<Color> stack;
  text_codes::scan(text, base, stack, [&](std::string_view piece, Color colour) {
    // "[ff0000]a[-][ff0000]b" is one red run: merging keeps the run list minimal.
    if (!runs.empty() && runs.back().color == colour) {
      runs.back().text += piece;
    } else {
      runs.push_back({std::string(piece), colour});
    }
  });
  return runs;
}

std::string strip_colour_codes(std::string_view text) {
  std::string plain;
  // Removing codes can only shorten the text, so this one reservation is enough.
  plain.reserve(text.size());
  std::vector<Color> stack;
  text_codes::scan(text, Color::white(), stack,
                   [&](std::string_view piece, Color) { plain += piece; });
  return plain;
}

}  // namespace engine
