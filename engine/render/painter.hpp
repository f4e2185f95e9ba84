#pragma once
// CPU drawing on an Image, for art drawn in code (the placeholders). Shapes are
// given in image pixels (origin top-left, y down; pixel (x, y) covers the square
// from x to x + 1) and drawn with one pixel of anti-aliasing, blended over what
// is there ("over", straight alpha). Deterministic: the same calls give the same
// bytes on every machine.
//
// Numbers are written with a built-in 3 x 5 cell digit font, so drawing needs no
// font file and no text engine.

#include <span>
#include <string_view>

#include "engine/core/transform.hpp"
#include "engine/render/color.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"

namespace engine {

// A transparent image of that size with a fresh id.
Image make_image(int width, int height);

// Hue in turns (0..1, wrapping), saturation and value 0..1.
Color hsv(float hue, float saturation, float value, float alpha = 1.0f);
// Each channel scaled by k (clamped), alpha kept.
Color shade(Color c, float k);
// Channels mixed toward `to` by t.
Color mix(Color from, Color to, float t);

class Painter final {
 public:
  explicit Painter(Image& image) : m_image(image) {}

  void clear(Color c);
  void fill_rect(const Rect& r, Color c);
  void fill_round_rect(const Rect& r, float radius, Color c);
  void stroke_round_rect(const Rect& r, float radius, float width, Color c);
  void fill_circle(Vec2 centre, float radius, Color c);
  void stroke_circle(Vec2 centre, float radius, float width, Color c);
  // Any simple polygon, convex or not, in either winding.
  void fill_polygon(std::span<const Vec2> points, Color c);
  void stroke_polygon(std::span<const Vec2> points, float width, Color c);
  // A thick segment with round ends.
  void line(Vec2 a, Vec2 b, float width, Color c);

  // Decimal digits and '-' (anything else is skipped), centred on `centre`,
  // `height` pixels tall, each cell ringed by `outline` pixels of `outline_color`.
  void number(std::string_view text, Vec2 centre, float height, Color fill, float outline,
              Color outline_color);
  // The width `number` takes for that text and height, outline excluded.
  static float number_width(std::string_view text, float height);

 private:
  template <class Distance>
  void shape(float x0, float y0, float x1, float y1, Color c, const Distance& distance);
  void blend(int x, int y, Color c, float coverage);

  Image& m_image;
};

}  // namespace engine
