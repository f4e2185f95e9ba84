#pragma once
// A sprite by name (DATA/art/NAME.png, or the placeholder drawn from the name),
// stretched over the widget's rectangle and tinted by its colour and alpha.
//
// "simple" stretches the whole image. "sliced" keeps the border strips at their
// size in pixels (shrunk in proportion when the rectangle is smaller than the two
// borders), stretches the edges along one axis and the centre along both; borders
// are the image pixels [left, bottom, right, top] given by the "border" setting.
// An empty sprite name draws a solid rectangle in the colour.
//
// Settings: Widget's, plus "sprite", "type" ("simple" default, "sliced"),
// "border" ([0, 0, 0, 0]), "fill_center" (true; false leaves a sliced centre out).

#include <array>
#include <string>
#include <string_view>

#include "engine/ui/widget.hpp"

namespace engine {

class SpriteWidget final : public Widget {
  BRIM_COMPONENT(SpriteWidget)
 public:
  enum class Kind : std::uint8_t { Simple, Sliced };

  void settings(Settings& s) override;

  const std::string& sprite() const { return m_sprite; }
  void set_sprite(std::string_view name) { m_sprite.assign(name); }
  void set_visual_sprite(std::string_view name) override { set_sprite(name); }

  Kind kind() const { return m_kind; }
  void set_kind(Kind kind) { m_kind = kind; }
  // Left, bottom, right, top in image pixels; negative values count as 0.
  const std::array<float, 4>& border() const { return m_border; }
  void set_border(const std::array<float, 4>& border);
  bool fill_center() const { return m_fill_center; }
  void set_fill_center(bool on) { m_fill_center = on; }

 protected:
  void paint(WidgetPainter& painter) override;

 private:
  void paint_sliced(WidgetPainter& painter, const Image& image);

  std::string m_sprite;
  Kind m_kind = Kind::Simple;
  std::array<float, 4> m_border{0, 0, 0, 0};
  bool m_fill_center = true;
};

}  // namespace engine
