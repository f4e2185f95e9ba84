#pragma once
// What draws, and what it draws with.
//
// A component that shows something also implements Drawable and registers with
// the world's DrawRegistry while it is shown (on_shown / on_hidden /
// on_destroyed). When a frame is drawn, every registered drawable is asked, in
// object-id order, to add its quads to the draw list through a DrawContext; the
// list is then sorted by layer, depth and order of addition. Headless runs draw
// nothing unless a test or a screenshot asks, so hidden or undrawn frames cost
// only the registration.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/text_engine.hpp"

namespace engine {

class DrawContext {
 public:
  virtual ~DrawContext() = default;
  virtual DrawList& list() = 0;
  // DATA/art/NAME.png when present, else a placeholder drawn from the name.
  virtual const Image& sprite(std::string_view name) = 0;
  virtual TextEngine& text() = 0;
  // World point to canvas pixels through the main camera.
  virtual Vec2 world_to_canvas(Vec3 world) const = 0;
  // Canvas pixels per world unit at the main camera's current size.
  virtual float canvas_pixels_per_unit() const = 0;
};

class DrawRegistry;

class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual void draw(DrawContext& context) = 0;

 protected:
  // Joins the owner's world's DrawRegistry (from on_shown), when it has one.
  void join_draw_registry(Component& owner);
  // Leaves the registry it joined, if any (from on_hidden, on_destroyed and the
  // owner's destructor).
  void leave_draw_registry();

 private:
  friend class DrawRegistry;
  DrawRegistry* m_registry = nullptr;  // while registered
  // Where the registry keeps this drawable, so that joining and leaving cost the same
  // however many drawables are shown (effects come and go by the hundred a second).
  std::size_t m_registry_slot = static_cast<std::size_t>(-1);
};

// A world service: the drawables that are shown right now.
class DrawRegistry final {
 public:
  void add(Drawable& drawable, Component& owner);
  void remove(Drawable& drawable);
  // Every live drawable, in owner object-id order (then component order).
  void draw_all(DrawContext& context);
  std::size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    std::uint64_t object_id;
    std::uint64_t sequence;
    Drawable* drawable;
    Ref<Component> owner;
  };
  std::vector<Entry> m_entries;
  bool m_sorted = true;
};

}  // namespace engine
