#pragma once
// The touch area of a button: a box in its object's frame that takes pointer
// events from the UiInputSystem and passes them to the components of its own
// object.
//
// The event mechanism. A component that wants a touch area's events implements
// TouchListener next to the TouchArea on the same object:
//
//   class BtnMsg final : public engine::Component, public engine::TouchListener {
//     void on_touch(const engine::TouchEvent& e) override {
//       if (static_cast<int>(e.kind) == trigger) ...
//     }
//   };
//
// Every event goes to each listener of the area's object that is enabled at that
// moment, in component order; listeners are found by dynamic_cast, so a touch area
// with no listener (a popup's full-screen blocker) still takes touches and hides
// whatever is below it. Kinds carry the trigger codes the game's buttons use:
// 0 click, 1 pointer enters, 2 pointer leaves, 3 press, 4 release, 5 double click.
//
// Rules (the input system applies them):
// - only a live area takes touches: enabled and shown, below a UIRoot, with a
//   non-empty box. The enabled flag switches it independently of visibility; an
//   area that is not live takes nothing and blocks nothing;
// - a touch goes to the topmost live area containing the point (inside every
//   clipping Panel above it too). Topmost means what draws on top: the draw order
//   of the first widget on the area's object (see widget.hpp); an area on an object
//   without a widget ranks as a depth-0 widget of that object would. Alpha plays
//   no part: an area on a fully transparent widget still takes touches;
// - press on pointer down, release on pointer up (wherever the pointer is), click
//   when the pointer goes up over the area it went down on (unless the press turned
//   into a scroll-view drag); double click after the click when the previous click
//   on this area was at most `double_click_seconds` of real time earlier (the pair
//   is then used up: a third quick click is a plain click again);
// - pointer enters and leaves follow the pointer's last position, re-tested every
//   frame, so an area that moves or is covered under a still pointer is left. An
//   area that stops being live is dropped silently: no leave, no release.
//
// Settings:
//   "size"                  [width, height]; default [0, 0]: the first widget's
//                           rectangle on the object
//   "offset"                [x, y] moves the box; an explicit size is centred on it
//   "double_click_seconds"  default 0.3

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {

class TouchArea;
class UiInputSystem;
class Widget;

enum class TouchKind : std::uint8_t {
  Click = 0,
  Enter = 1,
  Leave = 2,
  Press = 3,
  Release = 4,
  DoubleClick = 5,
};

struct TouchEvent {
  TouchKind kind;
  Vec2 canvas;  // the pointer, canvas pixels
  TouchArea& area;
};

class TouchListener {
 public:
  virtual ~TouchListener() = default;
  virtual void on_touch(const TouchEvent& event) = 0;
};

// Where an area ranks among the areas under a point: greater is on top.
struct TouchOrder {
  int depth = 0;
  std::uint64_t object_id = 0;
  std::uint64_t sequence = 0;
  friend auto operator<=>(const TouchOrder&, const TouchOrder&) = default;
};

class TouchArea final : public Component {
  BRIM_COMPONENT(TouchArea)
 public:
  ~TouchArea() override;

  void settings(Settings& s) override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  // The box in the object's frame (x, y its bottom-left corner); empty when the
  // area has no size of its own and no widget to take one from.
  Rect local_box() const;
  // A size of 0 by 0 goes back to the widget's rectangle.
  void set_box(Vec2 size, Vec2 offset = {});
  Vec2 size() const { return m_size; }
  Vec2 offset() const { return m_offset; }
  float double_click_seconds() const { return m_double_click; }
  void set_double_click_seconds(float seconds);

  // Takes touches now (see the rules above).
  bool live() const { return m_input != nullptr; }
  // The point is in the box and inside every clip above (liveness aside).
  bool contains(Vec2 canvas) const { return probe(canvas).has_value(); }
  // The centre of the box on the canvas; nothing below no UIRoot or with no box.
  std::optional<Vec2> canvas_center() const;
  TouchOrder order() const;
  // The area's rank when it contains the point, in one walk up the hierarchy.
  std::optional<TouchOrder> probe(Vec2 canvas) const;

  bool pressed() const { return m_pressed; }
  bool hovered() const { return m_hovered; }

  // Passes an event to the enabled listeners of this object, in component order;
  // returns how many heard it. Listeners may hide, destroy or change anything.
  int deliver(TouchKind kind, Vec2 canvas);

 private:
  friend class UiInputSystem;
  void leave_input();
  // The first widget of the object and whether the object is a UIRoot, looked up
  // again only when the object's components change (they are only ever added
  // while it lives).
  const Widget* widget() const;
  bool on_root() const;
  void refresh_lookups() const;
  Rect box_with(const Widget* widget) const;
  // probe() given the placement of the object's parent (ui_geometry_below).
  std::optional<TouchOrder> probe_below(Vec2 canvas,
                                        const std::optional<UiPlacement>& parent) const;

  Vec2 m_size{0, 0};
  Vec2 m_offset{0, 0};
  float m_double_click = 0.3f;
  UiInputSystem* m_input = nullptr;
  double m_last_click = -std::numeric_limits<double>::infinity();
  bool m_pressed = false;
  bool m_hovered = false;
  mutable const Widget* m_widget = nullptr;
  mutable bool m_on_root = false;
  mutable std::size_t m_lookup_key = static_cast<std::size_t>(-1);
};

}  // namespace engine
