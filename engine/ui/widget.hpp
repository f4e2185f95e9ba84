#pragma once
// The widget layer: retained UI components drawn on the UI layer of the draw list.
//
// Widget is the base of everything that shows a rectangle of the UI: labels,
// sprites, textures and progress bars. A widget has a size in canvas pixels, a
// pivot (the point of the rectangle at the object's origin, (0, 0) bottom-left,
// (1, 1) top-right, centre by default), a depth, a colour and an alpha.
//
// Invariants:
// - a widget draws while it is shown (enabled, object active) and belongs to a
//   UIRoot; it registers with the world's DrawRegistry from on_shown to on_hidden;
// - draw order: the draw depth (its own depth plus the depths of the Panels on its
//   object and above) first, higher on top; at equal depth the later-created
//   object draws on top, so a child draws above its parent; then component order.
//   Touch areas are hit-tested in this very order (see touch_area.hpp);
// - alpha is inherited multiplicatively from Panels and ancestor widgets; colour
//   is not inherited;
// - size, pivot, depth, colour and alpha are plain values: setting them costs
//   nothing until the next draw.
//
// Settings: "width", "height" (default 100), "pivot" [x, y] (default [0.5, 0.5]),
// "depth" (int, default 0), "color" ("rrggbb", default "ffffff"), "alpha" (0..1).

#include <array>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/visual.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {

class Widget;

// What a widget draws with: the context and where the widget shows. Quads are
// given as rectangles in the widget's local frame (y up, x, y the bottom-left).
class WidgetPainter final {
 public:
  WidgetPainter(DrawContext& context, const UiPlacement& placement, int depth, float alpha)
      : m_context(context), m_placement(placement), m_depth(depth), m_alpha(alpha) {}

  DrawContext& context() const { return m_context; }
  const UiPlacement& placement() const { return m_placement; }
  // The widget's final alpha (own alpha times the inherited one).
  float alpha() const { return m_alpha; }
  // Adds a quad showing `source` of `image` (empty: the whole image; a null image
  // draws a solid quad) over `local`, tinted by `color`, whose alpha is multiplied
  // by the widget's final alpha (so the widget's own colour goes in as tint()).
  // Empty rectangles add nothing.
  void quad(const Rect& local, const Image* image, const Rect& source, Color color);

 private:
  DrawContext& m_context;
  const UiPlacement& m_placement;
  int m_depth;
  float m_alpha;
};

class Widget : public Component, public Drawable, public Visual {
 public:
  // Subclasses declare theirs after calling this.
  void settings(Settings& s) override;
  void on_shown() final;
  void on_hidden() final;
  void on_destroyed() final;
  void draw(DrawContext& context) final;

  float width() const { return m_width; }
  float height() const { return m_height; }
  // Sizes below 0 count as 0.
  void set_size(float width, float height);
  Vec2 pivot() const { return m_pivot; }
  void set_pivot(Vec2 pivot) { m_pivot = pivot; }
  int depth() const { return m_depth; }
  void set_depth(int depth) { m_depth = depth; }
  // The colour's alpha is the widget's alpha.
  Color color() const { return m_color; }
  void set_color(Color color);
  float alpha() const { return m_color.a; }
  void set_alpha(float alpha);

  // The widget's rectangle in its own frame.
  Rect local_rect() const;

  // From the hierarchy as it is now; nothing when the widget belongs to no UIRoot.
  std::optional<UiPlacement> placement() const { return ui_placement(object()); }
  float final_alpha() const;
  int draw_depth() const;
  // Corners on the canvas: top-left, top-right, bottom-right, bottom-left.
  std::optional<std::array<Vec2, 4>> canvas_corners() const;

  Color visual_color() const override { return m_color; }
  void set_visual_color(Color color) override { set_color(color); }
  void set_visual_alpha(float alpha) override { set_alpha(alpha); }

 protected:
  Widget() = default;
  // The colour without its alpha, which the painter applies as part of the final
  // alpha.
  Color tint() const { return m_color.with_alpha(1); }
  // Draws the widget; called only while it shows with a final alpha above 0.
  virtual void paint(WidgetPainter& painter) = 0;

 private:
  void unregister();

  float m_width = 100;
  float m_height = 100;
  Vec2 m_pivot{0.5f, 0.5f};
  int m_depth = 0;
  Color m_color = Color::white();
  DrawRegistry* m_registry = nullptr;
};

// The first widget among the object's live components, or nullptr.
Widget* widget_of(const Object& object);

}  // namespace engine
