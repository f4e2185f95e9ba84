/*
 * Moves a content object under a clipping view. A drag is turned from canvas pixels into the
 * scroll view's frame and handed to scroll_by, which limits it by comparing view_rect with
 * content_bounds, both in that frame. move_content then converts the move for the content's parent
 * and changes the transform. Bounds are measured anew for each move, so no scroll offset is
 * stored.
 */
#include "engine/ui/scroll_view.hpp"

#include <algorithm>

#include "engine/ui/panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_settings.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

namespace {

// A move has a direction and length but no place, so translation must not be added to it.
Affine linear_part(Affine m) {
  m.tx = m.ty = m.tz = 0;
  return m;
}

// The move along one axis that keeps content [c0, c0 + cw] over the view
// [v0, v0 + vw] without a gap; none when the content fits.
float clamp_axis(float d, float v0, float vw, float c0, float cw) {
  // The early return also keeps the clamp's lower limit below its upper one, as std::clamp
  // requires. For a view from 0 to 100 and content from 0 to 300, d may run from -200 to 0.
  if (cw <= vw) return 0;
  return std::clamp(d, (v0 + vw) - (c0 + cw), v0 - c0);
}

}  // namespace

void ScrollView::settings(Settings& s) {
  choice_field(s, *this, "movement", m_movement, {"vertical", "horizontal", "both"});
  s.ref("content", m_content);
}

Object* ScrollView::content() const {
  if (m_content) return m_content.get();
  const auto& children = object().children();
  return children.empty() ? nullptr : children.front().get();
}

std::optional<Rect> ScrollView::view_rect() const {
  const Panel* panel = object().get<Panel>();
  if (!panel || !panel->enabled() || !panel->clipping()) return std::nullopt;
  return panel->clip_local();
}

std::optional<Rect> ScrollView::content_bounds() const {
  const Object* top = content();
  const auto self = ui_placement(object());
  if (!top || !self) return std::nullopt;
  const Affine to_self = self->to_centred.inverse();
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto visit = [&](auto&& recurse, const Object& o) -> void {
    if (!o.active()) return;
    for (const auto& c : o.components()) {
      const auto* w = dynamic_cast<const Widget*>(c.get());
      if (!w || !w->alive() || !w->active()) continue;
      const auto place = w->placement();
      if (!place) continue;
      const Rect r = canvas_bounds(to_self * place->to_centred, w->local_rect());
      // Axis-aligned bounds in the scroll view's own frame.
      if (!any) {
        // The first rectangle replaces the zeros; merging with them would pull the origin into the
        // bounds.
        x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        any = true;
      } else {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
      }
    }
    for (const auto& child : o.children()) recurse(recurse, *child);
  };
  visit(visit, *top);
  if (!any) return std::nullopt;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

void ScrollView::drag(Vec2 canvas_delta) {
  const auto self = ui_placement(object());
  if (!self) return;
  // Canvas y runs down and the frame's y up, hence the sign change. In a frame scaled by 2, a drag
  // of 10 pixels becomes a move of 5.
  const Vec3 d =
      linear_part(self->to_centred).inverse().apply({canvas_delta.x, -canvas_delta.y, 0});
  scroll_by({d.x, d.y});
}

Vec2 ScrollView::scroll_by(Vec2 delta) {
  if (!content()) return {};
  Vec2 d = delta;
  if (m_movement == Movement::Vertical) d.x = 0;
  if (m_movement == Movement::Horizontal) d.y = 0;
  const auto view = view_rect();
  const auto bounds = content_bounds();
  if (view && bounds) {
    d.x = clamp_axis(d.x, view->x, view->w, bounds->x, bounds->w);
    d.y = clamp_axis(d.y, view->y, view->h, bounds->y, bounds->h);
  }
  move_content(d);
  return d;
}

void ScrollView::reset_position() {
  const auto view = view_rect();
  const auto bounds = content_bounds();
  if (!view || !bounds) return;
  // Nothing is clamped here, so content smaller than the view is aligned too. With the view's top
  // at 50 and the content's at 120, d.y is -70.
  Vec2 d;
  if (m_movement != Movement::Horizontal) d.y = (view->y + view->h) - (bounds->y + bounds->h);
  if (m_movement != Movement::Vertical) d.x = view->x - bounds->x;
  move_content(d);
}

void ScrollView::move_content(Vec2 delta) {
  Object* c = content();
  if (!c || (delta.x == 0 && delta.y == 0)) return;
  const auto self = ui_placement(object());
  const auto parent = c->parent() ? ui_placement(*c->parent()) : std::nullopt;
  if (!self || !parent) return;
  // The position is in the parent's frame, which may be turned or scaled unlike the scroll view's,
  // so the move passes through the centred canvas.
  const Vec3 centred = linear_part(self->to_centred).apply({delta.x, delta.y, 0});
  const Vec3 local = linear_part(parent->to_centred).inverse().apply(centred);
  c->transform().position.x += local.x;
  c->transform().position.y += local.y;
}

}  // namespace engine
