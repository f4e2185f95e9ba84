/*
 * Double-buffers input: the queue calls fill one side, and begin_frame() swaps it in and derives
 * the held state and position from it.
 */
#include "engine/core/input.hpp"

namespace engine {

void Input::queue_pointer(PointerEvent::Kind kind, Vec2 canvas_position) {
  m_queued.push_back({kind, canvas_position});
}

void Input::queue_tap(Vec2 canvas_position) {
  queue_pointer(PointerEvent::Kind::Down, canvas_position);
  queue_pointer(PointerEvent::Kind::Up, canvas_position);
}

void Input::queue_back() { m_back_queued = true; }

bool Input::pointer_down_this_frame() const {
  for (const auto& e : m_events) {
    if (e.kind == PointerEvent::Kind::Down) return true;
  }
  return false;
}

void Input::begin_frame() {
  m_events.swap(m_queued);
  // After the swap the queue holds last frame's events, which would otherwise come back next
  // frame.
  m_queued.clear();
  m_back = m_back_queued;
  m_back_queued = false;
  for (const auto& e : m_events) {
    m_position = e.position;
    // A tap leaves m_held false, yet pointer_down_this_frame() still reports its press.
    if (e.kind == PointerEvent::Kind::Down) m_held = true;
    if (e.kind == PointerEvent::Kind::Up) m_held = false;
  }
}

}  // namespace engine
