/*
 * Gives widgets their common behaviour: settings, membership of the draw registry while shown, and
 * the step from a local rectangle to a quad on the canvas. draw looks up the placement, combines
 * its alpha and depth with the widget's own and hands a painter to the subclass's paint, whose
 * quad calls add to the context's draw list. The placement is not cached, so the query methods
 * look it up again on each call.
 */
#include "engine/ui/widget.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_settings.hpp"

namespace engine {

namespace {

float unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
// Unlike unit, non-finite input falls to the low end: NaN, infinity and -5 all give 0.
float size_value(float v) {
  return std::isfinite(v) ? std::max(0.0f, v) : 0.0f;
}

}  // namespace

void WidgetPainter::quad(const Rect& local, const Image* image, const Rect& source, Color color) {
  if (local.empty()) return;
  const Affine& m = m_placement.to_canvas;
  DrawQuad q;
  q.image = image;
  q.source = source;
  // Top-left, top-right, bottom-right, bottom-left as shown: y is up locally.
  const Vec3 tl = m.apply({local.x, local.y + local.h, 0});
  const Vec3 tr = m.apply({local.x + local.w, local.y + local.h, 0});
  const Vec3 br = m.apply({local.x + local.w, local.y, 0});
  const Vec3 bl = m.apply({local.x, local.y, 0});
  q.corners = {Vec2{tl.x, tl.y}, Vec2{tr.x, tr.y}, Vec2{br.x, br.y}, Vec2{bl.x, bl.y}};
  // The passed alpha is scaled, not replaced: 0.5 in a widget whose final alpha is 0.4 draws at
  // 0.2.
  q.color = color.with_alpha(color.a * m_alpha);
  q.clip = m_placement.quad_clip();
  q.layer = DrawLayer::Ui;
  q.depth = m_depth;
  m_context.list().add(q);
}

void Widget::settings(Settings& s) {
  s.field("width", m_width);
  s.field("height", m_height);
  vec2_field(s, *this, "pivot", m_pivot);
  s.field("depth", m_depth);
  color_field(s, *this, "color", m_color);
  // Visited after "color", so an explicit alpha wins over one given as the last two digits of
  // "rrggbbaa".
  s.field("alpha", m_color.a);
  m_width = size_value(m_width);
  m_height = size_value(m_height);
  m_color.a = unit(m_color.a);
}

void Widget::on_shown() {
  m_registry = world().service<DrawRegistry>();
  if (m_registry) m_registry->add(*this, *this);
}

void Widget::on_hidden() {
  unregister();
}

void Widget::on_destroyed() {
  unregister();
}

// Both on_hidden and on_destroyed come here; once m_registry is cleared, a second call does
// nothing.
void Widget::unregister() {
  // Looked up again: the registry this widget joined may have left the world.
  if (m_registry && m_registry == world().service<DrawRegistry>()) m_registry->remove(*this);
  m_registry = nullptr;
}

void Widget::draw(DrawContext& context) {
  const auto place = placement();
  if (!place) return;
  const float alpha = m_color.a * place->inherited_alpha;
  // Own alpha 0.5 under an inherited 0.5 paints at 0.25; at 0 the subclass's paint is not called
  // at all.
  if (alpha <= 0) return;
  WidgetPainter painter(context, *place, place->depth_base + m_depth, alpha);
  paint(painter);
}

void Widget::set_size(float width, float height) {
  m_width = size_value(width);
  m_height = size_value(height);
}

void Widget::set_color(Color color) {
  m_color = color;
  m_color.a = unit(color.a);
}

void Widget::set_alpha(float alpha) {
  m_color.a = unit(alpha);
}

// Places the pivot at the origin: a 100 by 40 widget with pivot (0.5, 0.5) starts at (-50, -20),
// with pivot (0, 0) at (0, 0).
Rect Widget::local_rect() const {
  return {-m_pivot.x * m_width, -m_pivot.y * m_height, m_width, m_height};
}

// Outside a UIRoot there is nothing to inherit, so the widget's own alpha is returned; draw_depth
// falls back in the same way.
float Widget::final_alpha() const {
  const auto place = placement();
  return place ? m_color.a * place->inherited_alpha : m_color.a;
}

int Widget::draw_depth() const {
  const auto place = placement();
  return place ? place->depth_base + m_depth : m_depth;
}

std::optional<std::array<Vec2, 4>> Widget::canvas_corners() const {
  const auto place = placement();
  if (!place) return std::nullopt;
  const Rect r = local_rect();
  const Affine& m = place->to_canvas;
  auto at = [&](float x, float y) {
    const Vec3 p = m.apply({x, y, 0});
    return Vec2{p.x, p.y};
  };
  // Same corner order as WidgetPainter::quad; y points up, so the top edge is at r.y + r.h.
  return std::array<Vec2, 4>{at(r.x, r.y + r.h), at(r.x + r.w, r.y + r.h), at(r.x + r.w, r.y),
                             at(r.x, r.y)};
}

Widget* widget_of(const Object& object) {
  for (const auto& c : object.components()) {
    if (!c->alive()) continue;
    if (auto* w = dynamic_cast<Widget*>(c.get())) return w;
  }
  return nullptr;
}

}  // namespace engine
