#pragma once
// The UI's frame of reference and where a UI object shows.
//
// A UIRoot marks the root of a UI. Below it, local positions and sizes are canvas
// pixels: the root's own frame is the 720 x 1280 canvas centred on its origin, y
// up (x from -360 to 360, y from -640 to 640). On creation the root sets its
// scale so that its world scale is 2/1280: the canvas is 2 world units tall in
// the UI's world space, the units UI tokens fly in. Three spaces meet here:
//   canvas     pixels, origin top-left, y down (Input, the draw list, the overlay);
//   centred    the root's frame: pixels, origin at the canvas centre, y up;
//   UI world   the root's world space, 2 units from the bottom to the top edge.
//
// Widgets, touch areas, panels and scroll views belong to their nearest UIRoot
// ancestor (or the UIRoot on their own object). An object below no UIRoot is part
// of no UI: its widgets do not draw and its touch areas take nothing.
//
// Rectangles in a y-up frame (widget, panel and touch boxes) keep x, y as their
// bottom-left corner; canvas rectangles keep x, y as their top-left corner.

#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

class World;

class UIRoot final : public Component {
  BRIM_COMPONENT(UIRoot)
 public:
  static constexpr float kWorldScale = 2.0f / kCanvasHeight;

  void on_create() override;

  // The current scene's UI root, the one popups spawned at run time attach to:
  // the shallowest shown UIRoot among the scene's own (not persistent) objects,
  // the first in scene order at that depth. nullptr when the scene shows none.
  static UIRoot* current(World& world);
  // The UIRoot `object` belongs to: on itself or its nearest ancestor.
  static UIRoot* of(const Object& object);

  // Canvas pixels to the UI world and back, through this root's transform.
  Vec3 canvas_to_world(Vec2 canvas) const;
  Vec2 world_to_canvas(Vec3 world) const;
};

// The canvas and the root's centred frame.
constexpr Vec2 canvas_to_centred(Vec2 canvas) {
  return {canvas.x - kCanvasWidth / 2, kCanvasHeight / 2 - canvas.y};
}
constexpr Vec2 centred_to_canvas(Vec2 centred) {
  return {centred.x + kCanvasWidth / 2, kCanvasHeight / 2 - centred.y};
}

// Where a UI object shows, gathered in one walk from its root down to it.
struct UiPlacement {
  UIRoot* root = nullptr;
  Affine to_centred;  // the object's local frame to its root's frame
  Affine to_canvas;   // the object's local frame to canvas pixels
  // Sum of the depths of the enabled Panels on the object and its ancestors.
  int depth_base = 0;
  // Product of the alphas of the enabled Panels on the object and its ancestors
  // and of the first widget of each ancestor (not of the object itself).
  float inherited_alpha = 1;
  // Intersection of the clipping Panels' rectangles (on the object and its
  // ancestors) as canvas rectangles; only meaningful when `clipped`.
  Rect clip;
  bool clipped = false;

  bool inside_clip(Vec2 canvas) const { return !clipped || clip.contains(canvas); }
  // The canvas rectangle a draw quad carries: the clip, or an empty rectangle
  // (no clipping). A clip that shrank to nothing becomes a 1 x 1 rectangle off
  // the canvas, so that it still hides everything.
  Rect quad_clip() const;
};

// nullopt when the object belongs to no UIRoot. Without `with_alpha` the walk
// leaves inherited_alpha at 1 and skips looking for ancestor widgets, which is
// all hit-testing needs.
std::optional<UiPlacement> ui_placement(const Object& object, bool with_alpha = true);
// The same without alpha for `object`, given `parent`: what ui_placement(parent,
// false) gave for its parent. Walks over many siblings reuse their parent's.
std::optional<UiPlacement> ui_geometry_below(const std::optional<UiPlacement>& parent,
                                             const Object& object);

// A point in the object's local frame (canvas pixels, y up) on the canvas, and
// back; nullopt when the object belongs to no UIRoot.
std::optional<Vec2> local_to_canvas(const Object& object, Vec2 local);
std::optional<Vec2> canvas_to_local(const Object& object, Vec2 canvas);

// The object's local matrix, without trigonometry when it is not rotated.
Affine ui_local_matrix(const Object& object);

// The axis-aligned canvas rectangle around a y-up local rectangle seen through
// `to_canvas`.
Rect canvas_bounds(const Affine& to_canvas, const Rect& local);

}  // namespace engine
