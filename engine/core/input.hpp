#pragma once
// Input of one frame: pointer events in canvas coordinates (the 720 x 1280 UI
// frame, origin top-left, y down) and the back key. Backends and scripts queue
// events; the world makes them this frame's input at the start of the frame, in
// arrival order, before any per-frame call.

#include <vector>

#include "engine/core/transform.hpp"

namespace engine {

struct PointerEvent {
  enum class Kind { Down, Up, Move };
  Kind kind;
  Vec2 position;  // canvas coordinates
};

class Input final {
 public:
  // Queued for the next frame.
  void queue_pointer(PointerEvent::Kind kind, Vec2 canvas_position);
  void queue_tap(Vec2 canvas_position);  // a down and an up at one place
  void queue_back();

  // This frame's input.
  const std::vector<PointerEvent>& pointer_events() const { return m_events; }
  bool back_pressed() const { return m_back; }
  bool pointer_down_this_frame() const;
  bool pointer_held() const { return m_held; }
  Vec2 pointer_position() const { return m_position; }

  // Makes the queued events this frame's input.
  void begin_frame();

 private:
  std::vector<PointerEvent> m_queued;
  std::vector<PointerEvent> m_events;
  bool m_back_queued = false;
  bool m_back = false;
  bool m_held = false;
  Vec2 m_position;
};

}  // namespace engine
