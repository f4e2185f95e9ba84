#pragma once
// The colour-code scanner shared by parse_colour_runs, strip_colour_codes and the
// text layout. "[rrggbb]" (six hex digits, either case) pushes a colour, "[-]" pops
// back to the colour before it; a "[-]" with nothing to pop is still a code and
// changes nothing. A code colour keeps the alpha of the base colour, so a faded
// label stays faded across its coloured words. Every other '[' is literal text.
//
// Codes are ASCII and UTF-8 continuation bytes never equal '[', so scanning bytes
// is UTF-8 safe: spans always start and end on character boundaries of valid text.

#include <string_view>
#include <vector>

#include "engine/render/color.hpp"

namespace engine::text_codes {

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The length of the code starting at text[at] (which is '['), or 0 when it is
// literal text. Sets `colour` for a push code and `pop` for "[-]".
inline std::size_t code_at(std::string_view text, std::size_t at, Color base, Color& colour,
                           bool& pop) {
  const std::string_view rest = text.substr(at);
  if (rest.size() >= 3 && rest[1] == '-' && rest[2] == ']') {
    pop = true;
    return 3;
  }
  if (rest.size() < 8 || rest[7] != ']') return 0;
  int channel[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hex_value(rest[1 + 2 * i]), lo = hex_value(rest[2 + 2 * i]);
    if (hi < 0 || lo < 0) return 0;
    channel[i] = hi * 16 + lo;
  }
  pop = false;
  colour = {static_cast<float>(channel[0]) / 255.0f, static_cast<float>(channel[1]) / 255.0f,
            static_cast<float>(channel[2]) / 255.0f, base.a};
  return 8;
}

// Calls on_span(std::string_view piece, Color colour) for each maximal piece of
// text between codes, in order; pieces are never empty. Adjacent pieces may share
// a colour (callers merge them when they care). `stack` is caller scratch, so a
// hot caller can reuse its capacity.
template <class OnSpan>
void scan(std::string_view text, Color base, std::vector<Color>& stack, OnSpan&& on_span) {
  stack.clear();
  Color current = base;
  std::size_t start = 0;
  std::size_t i = text.find('[');
  while (i != std::string_view::npos) {
    Color pushed;
    bool pop = false;
    const std::size_t length = code_at(text, i, base, pushed, pop);
    if (length == 0) {
      i = text.find('[', i + 1);
      continue;
    }
    if (i > start) on_span(text.substr(start, i - start), current);
    if (!pop) {
      stack.push_back(current);
      current = pushed;
    } else if (!stack.empty()) {
      current = stack.back();
      stack.pop_back();
    }
    start = i + length;
    i = text.find('[', start);
  }
  if (start < text.size()) on_span(text.substr(start), current);
}

}  // namespace engine::text_codes
