#pragma once
// A group of widgets: every widget on the panel's object and below it draws with
// the panel's alpha multiplied in, adds the panel's depth to its own, and, when
// the panel clips, shows (and takes touches) only inside the clip rectangle.
// Nested panels multiply their alphas, add their depths and intersect their clips.
// A disabled Panel has no effect.
//
// Settings:
//   "alpha"        0 to 1, default 1
//   "depth"        int, default 0: the depth base of the widgets below
//   "clip"         bool, default false
//   "clip_size"    [width, height] of the clip in the panel's frame, default the canvas
//   "clip_offset"  [x, y] centre of the clip in the panel's frame, default [0, 0]
// A clip turned by the hierarchy clips to its axis-aligned bounds on the canvas.

#include "engine/core/component.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/visual.hpp"

namespace engine {

class Panel final : public Component, public Visual {
  BRIM_COMPONENT(Panel)
 public:
  void settings(Settings& s) override;

  float alpha() const { return m_alpha; }
  void set_alpha(float alpha);
  int depth() const { return m_depth; }
  void set_depth(int depth) { m_depth = depth; }

  bool clipping() const { return m_clip; }
  void set_clipping(bool on) { m_clip = on; }
  // Sizes below 0 count as 0.
  void set_clip(Vec2 size, Vec2 offset = {});
  Vec2 clip_size() const { return m_clip_size; }
  Vec2 clip_offset() const { return m_clip_offset; }
  // The clip rectangle in the panel's own frame (x, y its bottom-left corner).
  Rect clip_local() const;

  // Visual: a panel has an alpha and no colour of its own.
  Color visual_color() const override { return Color::white().with_alpha(m_alpha); }
  void set_visual_color(Color color) override { set_alpha(color.a); }
  void set_visual_alpha(float alpha) override { set_alpha(alpha); }

 private:
  float m_alpha = 1;
  int m_depth = 0;
  bool m_clip = false;
  Vec2 m_clip_size{kCanvasWidth, kCanvasHeight};
  Vec2 m_clip_offset{0, 0};
};

}  // namespace engine
