/*
 * Answers read-only questions about one object from its touch area, its first widget and its
 * UIRoot. It keeps no state, so a result describes the moment of the call and goes stale when the
 * UI changes.
 */
#include "engine/ui/ui_query.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/texture_widget.hpp"
#include "engine/ui/touch_area.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {

std::optional<Vec2> tap_point(const Object& object) {
  if (const TouchArea* area = object.get<TouchArea>()) {
    // An area that yields no centre falls through to the widget.
    if (auto c = area->canvas_center()) return c;
  }
  if (const Widget* w = widget_of(object)) {
    const Rect r = w->local_rect();
    // x and y are a corner, so half the size is added: {-50, -20, 100, 40} has its centre at (0,
    // 0).
    return local_to_canvas(object, {r.x + r.w / 2, r.y + r.h / 2});
  }
  return std::nullopt;
}

std::optional<WidgetState> widget_state(const Object& object) {
  const Widget* w = widget_of(object);
  if (!w) return std::nullopt;
  WidgetState s;
  s.shown = w->active();
  s.color = w->color();
  s.alpha = w->final_alpha();
  s.visible = s.shown && s.alpha > 0 && UIRoot::of(object) != nullptr;
  // The first kind that matches fills its own fields; for other widgets text, sprite and value
  // keep their defaults.
  if (const auto* label = dynamic_cast<const Label*>(w)) {
    s.text = label->text();
    s.plain_text = label->plain_text();
  } else if (const auto* sprite = dynamic_cast<const SpriteWidget*>(w)) {
    s.sprite = sprite->sprite();
  } else if (const auto* texture = dynamic_cast<const TextureWidget*>(w)) {
    s.sprite = texture->texture();
  } else if (const auto* bar = dynamic_cast<const ProgressBar*>(w)) {
    s.sprite = bar->fill_sprite();
    s.value = bar->value();
  }
  const TouchArea* area = object.get<TouchArea>();
  s.touchable = area && area->live();
  return s;
}

std::optional<WidgetState> widget_state(const World& world, std::string_view path) {
  const Object* o = world.find_path(path);
  return o ? widget_state(*o) : std::nullopt;
}

}  // namespace engine
