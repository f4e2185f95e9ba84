#pragma once
// World sprites: an image by name drawn at its object's place on the field.
//
// Settings (scene files):
//   "sprite"      name, resolved by the SpriteLibrary; empty draws nothing
//   "color"       [r, g, b] or [r, g, b, a], 0..1; default white
//   "sort_order"  int: the quad's depth on the field layer (higher on top)
//   "flip_x", "flip_y"
//   "size"        [width, height] in world units; empty (the default): the
//                 image's pixels / 100
//
// Geometry: the sprite is centred on its object. Its corners go through the
// object's world matrix (position, z rotation, scale of the hierarchy), with the
// object's own y rotation drawn as a horizontal squash (width x cos(rotation_y)),
// then through the main camera to canvas pixels.
//
// Looks, set from code: a flash draws the sprite's silhouette in a tint over it
// (the tint's alpha is the strength; at 1 only the silhouette shows); a dissolve
// draws it cut away by noise (draw_list.hpp). A dissolve replaces the flash while
// it lasts. A fade-out on the world's scaled clock draws it at full alpha until its
// start, then fainter and fainter, and not at all from its end on; an eased rise on
// that clock draws it higher and higher. Both are worked out when the sprite is
// drawn, so a fading, rising sprite costs nothing in a frame that draws nothing.
//
// Registered with the world's DrawRegistry while shown.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/timed_looks.hpp"
#include "engine/render/visual.hpp"

namespace engine {

class SpriteRenderer final : public Component, public Drawable, public Visual, public TimedLooks {
  BRIM_COMPONENT(SpriteRenderer)
 public:
  ~SpriteRenderer() override;

  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  void draw(DrawContext& context) override;

  Color visual_color() const override { return color(); }
  void set_visual_color(Color c) override { set_color(c); }
  void set_visual_alpha(float alpha) override { set_color(color().with_alpha(alpha)); }
  void set_visual_sprite(std::string_view name) override { set_sprite(std::string(name)); }

  const std::string& sprite() const { return m_sprite; }
  void set_sprite(std::string name) { m_sprite = std::move(name); }
  Color color() const;
  void set_color(Color c) { m_color = {c.r, c.g, c.b, c.a}; }
  int sort_order() const { return m_sort_order; }
  void set_sort_order(int order) { m_sort_order = order; }
  bool flip_x() const { return m_flip_x; }
  void set_flip_x(bool on) { m_flip_x = on; }
  bool flip_y() const { return m_flip_y; }
  void set_flip_y(bool on) { m_flip_y = on; }
  // World units; {0, 0} (or no "size" setting) means the image's pixels / 100.
  void set_size(Vec2 size);

  void set_flash(Color tint) { m_flash = tint; }
  void clear_flash() { m_flash.reset(); }
  const std::optional<Color>& flash() const { return m_flash; }

  void set_dissolve(const Dissolve& dissolve) { m_dissolve = dissolve; }
  void clear_dissolve() { m_dissolve.reset(); }
  const std::optional<Dissolve>& dissolve() const { return m_dissolve; }
  // Picks the dissolve's noise offset, a whole number from 1 to 10, from the
  // world's cosmetic random source, and returns it. Starts a dissolve at power 0
  // when none is set.
  float pick_dissolve_offset();

 private:
  std::string m_sprite;
  std::vector<float> m_color{1, 1, 1, 1};
  int m_sort_order = 0;
  bool m_flip_x = false;
  bool m_flip_y = false;
  std::vector<float> m_size;
  std::optional<Color> m_flash;
  std::optional<Dissolve> m_dissolve;
};

// What a world-space quad needs: its centre-relative rectangle in the object's
// frame, mapped through the object's world matrix and the view.
// Corners: top-left, top-right, bottom-right, bottom-left of the source as shown.
std::array<Vec2, 4> world_quad_corners(const Object& object, DrawContext& context, float left,
                                       float right, float bottom, float top, bool flip_x,
                                       bool flip_y);
// The same for a frame already worked out: `matrix` the object's world matrix,
// `squash` the cosine of its y rotation (object_squash).
std::array<Vec2, 4> world_quad_corners(const Affine& matrix, float squash, DrawContext& context,
                                       float left, float right, float bottom, float top,
                                       bool flip_x, bool flip_y);
// The horizontal squash an object's y rotation draws it with.
float object_squash(const Object& object);
// A sprite's width and height in world units: `size` ([width, height]) when set,
// else the image's own pixels / 100.
Vec2 sprite_extent(const std::vector<float>& size, const Image& image);
// Sets a [width, height] size list from code: (0, 0) empties it (the image's own
// size); a negative part is refused (false), the list kept.
bool set_size_list(std::vector<float>& list, Vec2 size);

// [r, g, b] or [r, g, b, a] as a colour; nothing for any other length.
std::optional<Color> color_from_list(const std::vector<float>& values);

}  // namespace engine
