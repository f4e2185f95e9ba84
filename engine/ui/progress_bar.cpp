/*
 * Draws a bar as an optional background quad with the fill over it. The stored value is only made
 * finite; clamping waits until shown_fraction, which both the fill rectangle and the sprite cut
 * use, so the two agree. The two direction switches must be changed together, and they differ in y
 * because the rectangle's y grows upwards and the image's downwards.
 */
#include "engine/ui/progress_bar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_settings.hpp"

namespace engine {

void ProgressBar::settings(Settings& s) {
  Widget::settings(s);
  s.field("value", m_value);
  s.sprite("fill_sprite", m_fill_sprite);
  s.sprite("background_sprite", m_background_sprite);
  color_field(s, *this, "background_color", m_background_color);
  choice_field(s, *this, "direction", m_direction,
               {"left_to_right", "right_to_left", "bottom_to_top", "top_to_bottom"});
  // The field writes m_value directly, so the setter runs once more to turn a non-finite value
  // into 0.
  set_value(m_value);
}

void ProgressBar::set_value(float value) {
  m_value = std::isfinite(value) ? value : 0.0f;
}

float ProgressBar::shown_fraction() const {
  return std::clamp(m_value, 0.0f, 1.0f);
}

Rect ProgressBar::fill_rect() const {
  Rect r = local_rect();
  const float f = shown_fraction();
  switch (m_direction) {
    case Direction::LeftToRight:
      r.w *= f;
      break;
    case Direction::RightToLeft:
      // The right edge stays put: with w 200 and f 0.25, x moves by 150 and w becomes 50.
      r.x += r.w * (1 - f);
      r.w *= f;
      break;
    case Direction::BottomToTop:
      r.h *= f;
      break;
    case Direction::TopToBottom:
      r.y += r.h * (1 - f);
      r.h *= f;
      break;
  }
  return r;
}

void ProgressBar::paint(WidgetPainter& painter) {
  if (!m_background_sprite.empty()) {
    painter.quad(local_rect(), &painter.context().sprite(m_background_sprite), {},
                 m_background_color);
  }
  // A bar at 0 stops here, before the fill sprite is looked up.
  const Rect fill = fill_rect();
  if (fill.empty()) return;
  if (m_fill_sprite.empty()) {
    painter.quad(fill, nullptr, {}, tint());
    return;
  }
  const Image& image = painter.context().sprite(m_fill_sprite);
  // The matching part of the image: the same fraction from the same edge (image
  // rows run top to bottom).
  const float iw = static_cast<float>(image.width), ih = static_cast<float>(image.height);
  const float f = shown_fraction();
  Rect source{0, 0, iw, ih};
  switch (m_direction) {
    case Direction::LeftToRight:
      source.w = iw * f;
      break;
    case Direction::RightToLeft:
      source.x = iw * (1 - f);
      source.w = iw * f;
      break;
    case Direction::BottomToTop:
      // The bottom rows have the largest y: with ih 80 and f 0.25 the cut starts at row 60 and is
      // 20 high.
      source.y = ih * (1 - f);
      source.h = ih * f;
      break;
    case Direction::TopToBottom:
      source.h = ih * f;
      break;
  }
  painter.quad(fill, &image, source, tint());
}

}  // namespace engine
