#pragma once
// A scroll view: dragging moves its content inside the view, the clip rectangle
// of the Panel on the same object.
//
// The pointer drags the view through any touch area on the scroll view's object or
// below it (give the scroll view's own object a TouchArea to drag it in the gaps
// between items). The content follows the pointer exactly, without inertia, so
// positions depend only on the input. Limits come from the content's bounds, the
// rectangles of its shown widgets: along each axis the view scrolls, content larger
// than the view moves only as far as leaves no gap at either end, and content that
// fits in the view does not move along that axis. Without a clipping Panel nothing
// limits it.
//
// Settings:
//   "movement"  "vertical" (default), "horizontal" or "both"
//   "content"   the object that moves; default: the first child

#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

class ScrollView final : public Component {
  BRIM_COMPONENT(ScrollView)
 public:
  enum class Movement : std::uint8_t { Vertical, Horizontal, Both };

  void settings(Settings& s) override;

  Movement movement() const { return m_movement; }
  void set_movement(Movement m) { m_movement = m; }
  // The content, or nullptr when it is gone or there is none.
  Object* content() const;
  void set_content(Object* content) { m_content = content; }

  // A drag of the pointer by `canvas_delta` (canvas pixels, y down), clamped.
  void drag(Vec2 canvas_delta);
  // Moves the content by `delta` in the scroll view's frame, clamped; returns the
  // move made.
  Vec2 scroll_by(Vec2 delta);
  // Puts the content's start edge (its top for vertical and both, its left for
  // horizontal and both) on the view's.
  void reset_position();

  // In the scroll view's frame (x, y the bottom-left corner): the clip of the Panel
  // on this object, and the bounds of the content's shown widgets. Nothing when
  // there is no clipping Panel, no content, no shown widget or no UIRoot.
  std::optional<Rect> view_rect() const;
  std::optional<Rect> content_bounds() const;

 private:
  void move_content(Vec2 delta);

  Movement m_movement = Movement::Vertical;
  Ref<Object> m_content;
};

}  // namespace engine
