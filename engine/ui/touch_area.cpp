/*
 * Registers an area with the input system when it is shown, tests whether a canvas point hits it,
 * and hands events to the listeners on its object. A hit test runs from probe to probe_below,
 * which yields a rank to compare with those of other areas. Hiding, destruction and the destructor
 * all go through leave_input, so the pressed and hovered state is cleared whichever comes first.
 */
#include "engine/ui/touch_area.hpp"

#include <cmath>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_input.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_settings.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

TouchArea::~TouchArea() {
  leave_input();
}

void TouchArea::settings(Settings& s) {
  vec2_field(s, *this, "size", m_size);
  vec2_field(s, *this, "offset", m_offset);
  s.field("double_click_seconds", m_double_click);
  set_box(m_size, m_offset);
  set_double_click_seconds(m_double_click);
}

void TouchArea::on_shown() {
  // A repeated call must not add the area twice.
  if (m_input) return;
  if (auto* input = world().service<UiInputSystem>()) input->add(*this);
}

void TouchArea::on_hidden() {
  leave_input();
}

void TouchArea::on_destroyed() {
  leave_input();
}

void TouchArea::leave_input() {
  if (m_input) m_input->remove(*this);
  m_pressed = false;
  m_hovered = false;
}

void TouchArea::set_box(Vec2 size, Vec2 offset) {
  m_size = {std::isfinite(size.x) ? std::max(0.0f, size.x) : 0.0f,
            std::isfinite(size.y) ? std::max(0.0f, size.y) : 0.0f};
  m_offset = offset;
}

void TouchArea::set_double_click_seconds(float seconds) {
  // A non-finite time falls back to the default, while a negative one becomes 0.
  m_double_click = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.3f;
}

void TouchArea::refresh_lookups() const {
  // The component count serves as the change mark, which holds only while components are added and
  // not swapped. m_lookup_key starts at the largest size_t, so the first call does the lookup.
  const std::size_t key = object().components().size();
  if (key == m_lookup_key) return;
  m_widget = widget_of(object());
  m_on_root = object().get<UIRoot>() != nullptr;
  m_lookup_key = key;
}

const Widget* TouchArea::widget() const {
  refresh_lookups();
  return m_widget;
}

bool TouchArea::on_root() const {
  refresh_lookups();
  return m_on_root;
}

Rect TouchArea::box_with(const Widget* w) const {
  // Both sides must be above 0: a size of 100 by 0 still takes the widget's rectangle. A size of
  // 100 by 40 at offset (10, 0) gives x -40 and y -20.
  if (m_size.x > 0 && m_size.y > 0) {
    return {m_offset.x - m_size.x / 2, m_offset.y - m_size.y / 2, m_size.x, m_size.y};
  }
  if (!w) return {};
  Rect r = w->local_rect();
  r.x += m_offset.x;
  r.y += m_offset.y;
  return r;
}

Rect TouchArea::local_box() const {
  return box_with(widget());
}

std::optional<TouchOrder> TouchArea::probe(Vec2 canvas) const {
  const Object* parent = object().parent();
  return probe_below(canvas, parent ? ui_placement(*parent, false) : std::nullopt);
}

std::optional<TouchOrder> TouchArea::probe_below(Vec2 canvas,
                                                 const std::optional<UiPlacement>& parent) const {
  const Widget* w = widget();
  const Rect box = box_with(w);
  if (box.empty()) return std::nullopt;
  if (!on_root()) {
    // The box first, from the transforms alone: most areas are far from the point.
    if (!parent) return std::nullopt;
    const Affine to_canvas = parent->to_canvas * ui_local_matrix(object());
    const Vec3 local = to_canvas.inverse().apply({canvas.x, canvas.y, 0});
    if (!box.contains({local.x, local.y})) return std::nullopt;
  }
  const auto place = ui_geometry_below(parent, object());
  // The early test ignores clips, so a point that passed it can still be refused here. For a root,
  // which skips that test, the box check below is the only one.
  if (!place || !place->inside_clip(canvas)) return std::nullopt;
  const Vec3 local = place->to_canvas.inverse().apply({canvas.x, canvas.y, 0});
  if (!box.contains({local.x, local.y})) return std::nullopt;
  // Ranks compare field by field: depth decides first, then object id, then sequence.
  return TouchOrder{place->depth_base + (w ? w->depth() : 0), object().id(), sequence()};
}

std::optional<Vec2> TouchArea::canvas_center() const {
  const Rect box = local_box();
  if (box.empty()) return std::nullopt;
  return local_to_canvas(object(), {box.x + box.w / 2, box.y + box.h / 2});
}

TouchOrder TouchArea::order() const {
  const auto place = ui_placement(object(), false);
  const Widget* w = widget();
  return {(place ? place->depth_base : 0) + (w ? w->depth() : 0), object().id(), sequence()};
}

int TouchArea::deliver(TouchKind kind, Vec2 canvas) {
  // Listeners may add, remove or destroy components: gather handles first and
  // check each one again right before its call.
  std::vector<Ref<Component>> listeners;
  for (const auto& c : object().components()) {
    if (c->alive() && dynamic_cast<TouchListener*>(c.get())) listeners.emplace_back(c.get());
  }
  int heard = 0;
  for (const auto& ref : listeners) {
    // An earlier listener may have destroyed or disabled this one. A listener added during
    // delivery is not in the list and misses this event.
    Component* c = ref.get();
    if (!c || !c->active()) continue;
    dynamic_cast<TouchListener&>(*c).on_touch(TouchEvent{kind, canvas, *this});
    ++heard;
  }
  return heard;
}

}  // namespace engine
