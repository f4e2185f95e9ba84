#pragma once
// A progress bar: a value drawn as the filled part of the widget's rectangle.
//
// The value is kept as set (values above 1, or below 0, are allowed: a loading bar
// may pass 1 before its scene goes); drawing clamps it to 0..1. The fill covers
// that fraction of the rectangle from the start edge in the bar's direction and
// shows the same fraction of the fill sprite, cut rather than squeezed, tinted by
// the widget's colour; an empty fill sprite name draws a solid fill. An optional
// background sprite, tinted by "background_color", covers the whole rectangle
// below the fill.
//
// Settings: Widget's, plus "value" (0), "fill_sprite", "background_sprite",
// "background_color" ("ffffff"), "direction" ("left_to_right" default,
// "right_to_left", "bottom_to_top", "top_to_bottom").

#include <string>
#include <string_view>

#include "engine/ui/widget.hpp"

namespace engine {

class ProgressBar final : public Widget {
  BRIM_COMPONENT(ProgressBar)
 public:
  enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  void settings(Settings& s) override;

  float value() const { return m_value; }
  // Non-finite values count as 0.
  void set_value(float value);
  // The value as drawn.
  float shown_fraction() const;

  Direction direction() const { return m_direction; }
  void set_direction(Direction d) { m_direction = d; }
  const std::string& fill_sprite() const { return m_fill_sprite; }
  void set_fill_sprite(std::string_view name) { m_fill_sprite.assign(name); }
  const std::string& background_sprite() const { return m_background_sprite; }
  void set_background_sprite(std::string_view name) { m_background_sprite.assign(name); }
  void set_visual_sprite(std::string_view name) override { set_fill_sprite(name); }

  // The filled part in the widget's frame (x, y its bottom-left corner).
  Rect fill_rect() const;

 protected:
  void paint(WidgetPainter& painter) override;

 private:
  float m_value = 0;
  Direction m_direction = Direction::LeftToRight;
  std::string m_fill_sprite;
  std::string m_background_sprite;
  Color m_background_color = Color::white();
};

}  // namespace engine
