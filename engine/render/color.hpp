#pragma once
// Colours: four floats from 0 to 1, straight (not premultiplied) alpha.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // 0xRRGGBB, opaque.
  static constexpr Color rgb(std::uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
  }
  // "rrggbb" or "rrggbbaa", hex digits in either case; nothing for anything else.
  static std::optional<Color> parse_hex(std::string_view text);

  Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend bool operator==(Color, Color) = default;
  // Each channel as 0..255, rounded.
  std::uint8_t r8() const { return to8(r); }
  std::uint8_t g8() const { return to8(g); }
  std::uint8_t b8() const { return to8(b); }
  std::uint8_t a8() const { return to8(a); }

 private:
  static std::uint8_t to8(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
  }
};

}  // namespace engine
