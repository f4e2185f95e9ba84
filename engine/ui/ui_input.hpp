#pragma once
// Pointer input for the UI, at the input phase of each frame.
//
// UiInputSystem takes this frame's pointer events (World::input()) in arrival
// order, all of them before any first-frame or per-frame call, so several taps in
// one frame reach their buttons one after the other. For each event:
//   1. the overlay, when there is one, looks first: an event on its buttons or its
//      blocking rectangles is the overlay's and the widgets get nothing;
//   2. otherwise the topmost live touch area under the point takes it (the rules
//      are in touch_area.hpp); every event is hit-tested afresh, so a popup opened
//      by the first tap of a frame already covers the buttons for the second.
// After the events, the area under the pointer's last position is tested again, so
// that pointer enters and leaves follow widgets that move or appear under a still
// pointer (a mouse resting in the window).
//
// A press on an area inside a ScrollView turns into a drag of that scroll view once
// the pointer has moved more than the drag threshold (10 canvas pixels by default)
// from where it went down; the content then follows the pointer and that press
// ends without a click.
//
// The system also answers what field code needs: whether the UI took a pointer
// down this frame (so that taps on buttons can be kept off the field) and where
// the pointer was last seen, on the canvas and in the current UI root's world.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/touch_area.hpp"

namespace engine {

class Overlay;
class ScrollView;

class UiInputSystem final : public System {
 public:
  explicit UiInputSystem(World& world) : m_world(world) {}
  ~UiInputSystem() override;
  UiInputSystem(const UiInputSystem&) = delete;
  UiInputSystem& operator=(const UiInputSystem&) = delete;

  // The input phase: every pointer event of this frame, then the hover test.
  void run(World& world) override;

  // The topmost live area containing the point, overlay aside; nullptr for none.
  TouchArea* hit_test(Vec2 canvas) const;
  // Every live area containing the point, topmost first.
  std::vector<TouchArea*> hits(Vec2 canvas) const;
  std::size_t live_areas() const { return m_areas.size(); }

  // This frame: whether the overlay or a touch area took a pointer down, and per
  // event of World::input().pointer_events(), whether it was taken.
  bool took_pointer_down() const { return m_took_down; }
  bool took(std::size_t event_index) const {
    return event_index < m_taken.size() && m_taken[event_index];
  }

  // The last pointer position seen, canvas pixels; the canvas centre before any.
  bool has_pointer() const { return m_has_pointer; }
  Vec2 last_pointer() const { return m_pointer; }
  // The same point in the world of UIRoot::current(); nothing without a root.
  std::optional<Vec3> last_pointer_world() const;

  TouchArea* hovered() const { return m_hovered.get(); }
  TouchArea* pressed() const { return m_pressed.get(); }
  bool dragging() const { return m_dragging; }

  float drag_threshold() const { return m_drag_threshold; }
  void set_drag_threshold(float pixels) { m_drag_threshold = pixels < 0 ? 0 : pixels; }

 private:
  friend class TouchArea;
  friend class UiWorld;
  void add(TouchArea& area);
  void remove(TouchArea& area);

  void handle(const PointerEvent& event, Overlay* overlay, std::size_t index);
  void set_hover(TouchArea* area, Vec2 canvas);
  void end_press(Vec2 canvas, const Ref<TouchArea>& hit);
  static bool usable(const Ref<TouchArea>& area) { return area && area->live(); }

  World& m_world;
  std::vector<TouchArea*> m_areas;
  Ref<TouchArea> m_hovered;
  Ref<TouchArea> m_pressed;
  Ref<ScrollView> m_scroll;
  Vec2 m_press_at;
  Vec2 m_drag_last;
  bool m_dragging = false;
  bool m_has_pointer = false;
  Vec2 m_pointer{360, 640};
  bool m_took_down = false;
  std::vector<bool> m_taken;
  float m_drag_threshold = 10;
};

}  // namespace engine
