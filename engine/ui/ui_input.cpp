/*
 * Turns the frame's pointer events into press, release, click and hover calls on touch areas, and
 * into drags of scroll views. run passes events one by one to handle, which finds the area hit,
 * updates the hover, then starts, moves or ends the single press held in m_pressed, m_scroll and
 * m_dragging. Listeners called through deliver may hide or destroy areas, so areas are held by Ref
 * and checked with usable before further use. The area list itself has no order; hit_test and hits
 * rank areas by TouchOrder.
 */
#include "engine/ui/ui_input.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/object.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {

namespace {

// The nearest shown ScrollView on the area's object or above it, within its UI.
ScrollView* scroll_view_above(const TouchArea& area) {
  for (const Object* o = &area.object(); o; o = o->parent()) {
    // An inactive view is passed over for one further up, and a view on the UIRoot's own object
    // still counts, since the root check comes after this one.
    if (ScrollView* s = o->get<ScrollView>(); s && s->active()) return s;
    if (o->get<UIRoot>()) break;
  }
  return nullptr;
}

}  // namespace

UiInputSystem::~UiInputSystem() {
  // Areas may outlive the system, so none may keep pointing at it or stay marked as pressed or
  // hovered.
  for (TouchArea* a : m_areas) {
    a->m_input = nullptr;
    a->m_pressed = false;
    a->m_hovered = false;
  }
}

void UiInputSystem::add(TouchArea& area) {
  area.m_input = this;
  m_areas.push_back(&area);
}

void UiInputSystem::remove(TouchArea& area) {
  auto it = std::find(m_areas.begin(), m_areas.end(), &area);
  // Filling the gap with the last entry avoids shifting the rest. It may split a run of siblings,
  // which costs hit_test another placement but does not change its ranking.
  if (it != m_areas.end()) {
    *it = m_areas.back();
    m_areas.pop_back();
  }
  area.m_input = nullptr;
}

void UiInputSystem::run(World& world) {
  Overlay* overlay = world.service<Overlay>();
  if (overlay) overlay->begin_input();
  const std::vector<PointerEvent>& events = world.input().pointer_events();
  m_took_down = false;
  // Sized before the loop because handle writes its result by event index.
  m_taken.assign(events.size(), false);
  for (std::size_t i = 0; i < events.size(); ++i) handle(events[i], overlay, i);

  // Runs even in a frame without events: a press whose area is no longer live is dropped without a
  // Release.
  if (m_pressed && !m_pressed->live()) {
    m_pressed.reset();
    m_scroll.reset();
    m_dragging = false;
  }
  if (m_has_pointer) {
    const bool covered = overlay && overlay->covers(m_pointer);
    set_hover(covered ? nullptr : hit_test(m_pointer), m_pointer);
  }
}

void UiInputSystem::handle(const PointerEvent& event, Overlay* overlay, std::size_t index) {
  const Vec2 at = event.position;
  m_has_pointer = true;
  m_pointer = at;
  const bool overlay_took = overlay && overlay->take(event);
  // A handle: listeners called below may destroy what was hit.
  const Ref<TouchArea> hit = overlay_took ? nullptr : hit_test(at);
  // Comes before the switch, so Leave and Enter are delivered ahead of the Press or Release of the
  // same event.
  set_hover(hit.get(), at);

  switch (event.kind) {
    case PointerEvent::Kind::Down: {
      if (usable(m_pressed)) end_press(at, nullptr);  // a down without its up: no click
      m_pressed.reset();
      m_scroll.reset();
      m_dragging = false;
      if (overlay_took) {
        m_taken[index] = m_took_down = true;
        return;
      }
      // The hover change may have hidden what was hit.
      if (!usable(hit)) return;
      m_taken[index] = m_took_down = true;
      m_pressed = hit;
      hit->m_pressed = true;
      m_press_at = m_drag_last = at;
      m_scroll = scroll_view_above(*hit);
      // Comes last, with the press state already stored, because a Press listener may hide or
      // destroy the area.
      hit->deliver(TouchKind::Press, at);
      return;
    }
    case PointerEvent::Kind::Move:
    case PointerEvent::Kind::Up: {
      // While a press is held, moves and the up count as taken even when the pointer has left the
      // area.
      m_taken[index] = overlay_took || hit.was_set() || usable(m_pressed);
      if (usable(m_pressed) && m_scroll && m_scroll->active()) {
        const float dx = at.x - m_press_at.x, dy = at.y - m_press_at.y;
        // Measured from the press point, so slow moves add up. The test is strict: at a threshold
        // of 10, an offset of (6, 8) is exactly 10 and starts no drag, while (6, 9) does.
        if (!m_dragging && std::sqrt(dx * dx + dy * dy) > m_drag_threshold) m_dragging = true;
        if (m_dragging) {
          // On the first step m_drag_last is still the press point, so the content also catches up
          // on the distance moved before the threshold was passed.
          m_scroll->drag({at.x - m_drag_last.x, at.y - m_drag_last.y});
          m_drag_last = at;
        }
      }
      // The up has gone through the drag step above, so a jump past the threshold in this last
      // event also prevents the click.
      if (event.kind == PointerEvent::Kind::Up) end_press(at, hit);
      return;
    }
  }
}

void UiInputSystem::end_press(Vec2 at, const Ref<TouchArea>& hit) {
  // The press is moved to locals and the members are cleared before any listener runs, so a
  // listener already sees the system without a press.
  Ref<TouchArea> pressed = std::move(m_pressed);
  m_pressed.reset();
  const bool dragged = m_dragging;
  m_dragging = false;
  m_scroll.reset();
  if (!usable(pressed)) return;
  TouchArea& area = *pressed;
  area.m_pressed = false;
  area.deliver(TouchKind::Release, at);
  // Usability is asked again because the Release listener may have hidden or destroyed the area.
  if (dragged || hit.get() != &area || !usable(pressed)) return;

  const double now = m_world.time().real_time();
  const bool double_click = now - area.m_last_click <= static_cast<double>(area.m_double_click);
  // After a double click the next gap is infinite, so a third click starts a new pair. With a
  // window of 0.3 s, clicks at 1.0, 1.2 and 1.4 s give single, double, single.
  area.m_last_click = double_click ? -std::numeric_limits<double>::infinity() : now;
  area.deliver(TouchKind::Click, at);
  if (double_click && usable(pressed)) area.deliver(TouchKind::DoubleClick, at);
}

void UiInputSystem::set_hover(TouchArea* area, Vec2 at) {
  if (m_hovered && !m_hovered->live()) m_hovered->m_hovered = false;
  if (!usable(m_hovered)) m_hovered.reset();  // dropped silently
  if (m_hovered.get() == area) return;
  // Held by Ref because the Leave listener below may destroy the area about to be entered.
  Ref<TouchArea> entering(area);
  if (Ref<TouchArea> leaving = std::move(m_hovered); leaving) {
    m_hovered.reset();
    leaving->m_hovered = false;
    leaving->deliver(TouchKind::Leave, at);
  }
  if (usable(entering)) {
    m_hovered = entering;
    entering->m_hovered = true;
    entering->deliver(TouchKind::Enter, at);
  }
}

TouchArea* UiInputSystem::hit_test(Vec2 canvas) const {
  TouchArea* best = nullptr;
  TouchOrder best_order;
  // Siblings (the cells of a list) follow one another here: their parent's
  // placement is worked out once for the run of them.
  const Object* parent = nullptr;
  std::optional<UiPlacement> parent_place;
  bool have_parent = false;
  for (TouchArea* a : m_areas) {
    const Object* p = a->object().parent();
    // have_parent marks the first pass, since a null parent is itself a possible value.
    if (!have_parent || p != parent) {
      parent = p;
      parent_place = p ? ui_placement(*p, false) : std::nullopt;
      have_parent = true;
    }
    const auto o = a->probe_below(canvas, parent_place);
    // On equal order the area found first stays, as the comparison is strict.
    if (o && (!best || best_order < *o)) {
      best = a;
      best_order = *o;
    }
  }
  return best;
}

std::vector<TouchArea*> UiInputSystem::hits(Vec2 canvas) const {
  std::vector<std::pair<TouchOrder, TouchArea*>> found;
  for (TouchArea* a : m_areas) {
    if (const auto o = a->probe(canvas)) found.emplace_back(*o, a);
  }
  // The operands are swapped to sort in descending order, which puts the topmost first.
  std::sort(found.begin(), found.end(),
            [](const auto& x, const auto& y) { return y.first < x.first; });
  std::vector<TouchArea*> out;
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

std::optional<Vec3> UiInputSystem::last_pointer_world() const {
  const UIRoot* root = UIRoot::current(m_world);
  if (!root) return std::nullopt;
  // Before the first event this converts the initial value of m_pointer, so a result does not
  // prove that a pointer was seen.
  return root->canvas_to_world(m_pointer);
}

}  // namespace engine
