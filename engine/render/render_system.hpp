#pragma once
// The draw phase: turns what is shown into a sorted DrawList and hands it to the
// attached video backend. A world service.
//
// With no backend attached, the system stays out of the frame loop: headless runs
// build no list and touch no image. A test or a screenshot asks for one frame's
// list with draw_frame_now(), at any moment between frames.
//
// A frame's list is built with a DrawContext over the world's services: the
// DrawRegistry (what draws), the SpriteLibrary (images by name), the TextEngine
// (labels) and the main camera (main_view_of). A world without a SpriteLibrary
// draws placeholders; one without a TextEngine draws no text (every text renders
// as an empty image, a warning says so once).
//
// Drawables that are no components (the UI overlay) join with add_final(): they
// draw after every registered drawable, in the order they were added.
//
// After the backend has the list, the text engine's end_frame() runs; the list's
// images stay valid until the next list is built.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/sprite_library.hpp"
#include "engine/render/video.hpp"

namespace engine {

class Drawable;
class TextEngine;

class RenderSystem final : public System {
 public:
  // Becomes `world`'s RenderSystem service (one per world; a second one throws
  // std::logic_error) until it is destroyed.
  explicit RenderSystem(World& world);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Attached, the system draws at every frame's draw phase; nullptr detaches.
  // The backend must outlive its attachment.
  void attach(VideoBackend* backend);
  VideoBackend* backend() const { return m_backend; }

  // `drawable` must stay alive until removed.
  void add_final(Drawable& drawable);
  void remove_final(Drawable& drawable);

  void run(World& world) override;

  // Builds and sorts the list for the world as it is now, without presenting it.
  const DrawList& draw_frame_now();
  // The list built last (empty before the first).
  const DrawList& last_frame() const { return m_list; }
  std::uint64_t frames_built() const { return m_built; }

 private:
  class BlankText;
  void build();

  World& m_world;
  VideoBackend* m_backend = nullptr;
  DrawList m_list;
  std::vector<Drawable*> m_final;
  std::uint64_t m_built = 0;
  SpriteLibrary m_placeholders;
  std::unique_ptr<TextEngine> m_blank_text;
};

}  // namespace engine
