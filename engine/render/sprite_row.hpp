#pragma once
// A row of sprites drawn by one component: a number in digit art, a counter, a
// short code of symbols. Each glyph of the row is an index into its "sprites" list;
// the glyphs sit side by side along x in the object's frame, and one more sprite,
// the badge, may go with them at a place of its own (the mark beside a critical
// hit's number). One object and one drawable show it all, so a pool of a thousand
// numbers shows and hides a thousand objects, not one per digit.
//
// Settings (scene files):
//   "sprites"      the glyph art: glyph i draws sprites[i]
//   "glyphs"       int list: the glyphs shown, left to right (code sets them too)
//   "size"         [width, height] of every glyph in world units; empty (the
//                  default): each image's pixels / 100
//   "spacing"      world units from one glyph's centre to the next; 0 (the default):
//                  the width of "size", or with no size the first sprite's image's
//   "align"        "left", "center" or "right": which part of the row sits at
//                  "anchor" (its first glyph's centre, its middle, its last glyph's
//                  centre); default "center"
//   "anchor"       [x, y] in the object's frame; default [0, 0]
//   "color"        [r, g, b] or [r, g, b, a], 0..1: the glyphs' tint; default white
//   "sort_order"   int: the glyphs' depth on the field layer
//   "badge"        the badge's sprite; empty (the default): no badge
//   "badge_size"   [width, height]; empty: its image's pixels / 100
//   "badge_offset" [x, y]: its centre in the object's frame
//   "badge_color", "badge_sort_order": its tint and depth
//
// A glyph whose index is outside "sprites", or names an empty sprite, keeps its
// place and draws nothing. A glyph may carry a tint of its own on top of the row's
// (set_glyph_tint); setting the glyphs again clears those.
//
// Geometry as a SpriteRenderer's: the quads go through the object's world matrix,
// its own y rotation squashing the row horizontally about the object's origin,
// then through the main camera. The fade-out and the eased rise are the sprite
// renderer's too (on the world's scaled clock, worked out only when drawn) and take
// the badge with the glyphs.
//
// Registered with the world's DrawRegistry while shown.

#include <span>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/text_engine.hpp"
#include "engine/render/timed_looks.hpp"
#include "engine/render/visual.hpp"

namespace engine {

class SpriteRow final : public Component, public Drawable, public Visual, public TimedLooks {
  BRIM_COMPONENT(SpriteRow)
 public:
  ~SpriteRow() override;

  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  void draw(DrawContext& context) override;

  // The glyphs' tint; an alpha change fades the badge with them.
  Color visual_color() const override { return color(); }
  void set_visual_color(Color c) override { set_color(c); }
  void set_visual_alpha(float alpha) override;

  const std::vector<std::string>& sprites() const { return m_sprites; }
  void set_sprites(std::vector<std::string> sprites) { m_sprites = std::move(sprites); }

  // The glyphs shown, left to right, each an index into sprites().
  const std::vector<int>& glyphs() const { return m_glyphs; }
  void set_glyphs(std::span<const int> glyphs);
  // Glyph i's own tint, multiplied with the row's colour; white unless set.
  Color glyph_tint(std::size_t i) const;
  void set_glyph_tint(std::size_t i, Color tint);

  Color color() const;
  void set_color(Color c) { m_color = {c.r, c.g, c.b, c.a}; }
  int sort_order() const { return m_sort_order; }
  void set_sort_order(int order) { m_sort_order = order; }
  // World units; {0, 0} means each image's pixels / 100.
  void set_size(Vec2 size);
  void set_spacing(float spacing) { m_spacing = spacing > 0 ? spacing : 0; }
  TextAlign align() const;
  void set_align(TextAlign align);
  Vec2 anchor() const { return {m_anchor[0], m_anchor[1]}; }
  void set_anchor(Vec2 at) { m_anchor = {at.x, at.y}; }

  const std::string& badge() const { return m_badge; }
  void set_badge(std::string sprite) { m_badge = std::move(sprite); }
  Vec2 badge_offset() const { return {m_badge_offset[0], m_badge_offset[1]}; }
  void set_badge_offset(Vec2 at) { m_badge_offset = {at.x, at.y}; }
  Color badge_color() const;
  void set_badge_color(Color c) { m_badge_color = {c.r, c.g, c.b, c.a}; }
  void set_badge_sort_order(int order) { m_badge_sort_order = order; }

 private:
  std::vector<std::string> m_sprites;
  std::vector<int> m_glyphs;
  std::vector<Color> m_tints;  // empty, or one per glyph
  std::vector<float> m_size;
  float m_spacing = 0;
  std::string m_align = "center";
  std::vector<float> m_anchor{0, 0};
  std::vector<float> m_color{1, 1, 1, 1};
  int m_sort_order = 0;
  std::string m_badge;
  std::vector<float> m_badge_size;
  std::vector<float> m_badge_offset{0, 0};
  std::vector<float> m_badge_color{1, 1, 1, 1};
  int m_badge_sort_order = 0;
};

}  // namespace engine
