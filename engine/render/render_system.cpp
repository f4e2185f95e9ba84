/*
 * Turns a world into a sorted draw list each frame and shows it through a video backend. build
 * gathers the list from the registered drawables and then the final ones; run presents it in the
 * Draw phase, and draw_frame_now returns it without a backend. The world's services are looked up
 * on each build, with fallbacks for missing sprites or text.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/text_engine.hpp"

namespace engine {

// Stands in when the world has no text engine: nothing to show, nothing measured.
class RenderSystem::BlankText final : public TextEngine {
 public:
  TextMetrics measure(std::string_view, const TextStyle&) override { return {}; }
  const Image& render(std::string_view, const TextStyle&) override {
    warn();
    return m_empty;
  }
  const TextLayers& render_layers(std::string_view, const TextStyle&) override {
    warn();
    return m_no_layers;
  }

 private:
  void warn() {
    // Warns once per RenderSystem; otherwise the log would fill up on each frame.
    if (!m_warned) {
      log().warning("drawing: the world has no text engine, so texts are not shown");
      m_warned = true;
    }
  }

  Image m_empty;
  TextLayers m_no_layers;
  bool m_warned = false;
};

namespace {

// Lives only for one build and holds references, so a drawable must not keep it. The camera view
// is taken once, so all drawables of a frame share it.
class FrameContext final : public DrawContext {
 public:
  FrameContext(DrawList& list, SpriteLibrary& sprites, TextEngine& text, CameraView view)
      : m_list(list), m_sprites(sprites), m_text(text), m_view(view) {}

  DrawList& list() override { return m_list; }
  const Image& sprite(std::string_view name) override { return m_sprites.get(name); }
  TextEngine& text() override { return m_text; }
  Vec2 world_to_canvas(Vec3 world) const override { return m_view.world_to_canvas(world); }
  float canvas_pixels_per_unit() const override { return m_view.pixels_per_unit(); }

 private:
  DrawList& m_list;
  SpriteLibrary& m_sprites;
  TextEngine& m_text;
  CameraView m_view;
};

}  // namespace

RenderSystem::RenderSystem(World& world)
    : m_world(world), m_blank_text(std::make_unique<BlankText>()) {
  // Checked before registering, so a failed second system leaves the first in place.
  if (world.service<RenderSystem>())
    throw std::logic_error("this world already has a RenderSystem");
  world.set_service<RenderSystem>(this);
}

RenderSystem::~RenderSystem() {
  // Leaves the world's system list first, so the world must still be alive here.
  attach(nullptr);
  if (m_world.service<RenderSystem>() == this) m_world.set_service<RenderSystem>(nullptr);
}

void RenderSystem::attach(VideoBackend* backend) {
  // Registers only when going from no backend to one, and unregisters only on the way back.
  // Swapping backends keeps the registration, and detaching twice does nothing.
  if (backend && !m_backend) m_world.add_system(FramePhase::Draw, *this);
  if (!backend && m_backend) m_world.remove_system(*this);
  m_backend = backend;
}

void RenderSystem::add_final(Drawable& drawable) {
  // Adding a drawable twice keeps one entry. Only its address is stored, so it must be removed
  // before it is destroyed.
  if (std::find(m_final.begin(), m_final.end(), &drawable) == m_final.end())
    m_final.push_back(&drawable);
}

void RenderSystem::remove_final(Drawable& drawable) {
  std::erase(m_final, &drawable);
}

void RenderSystem::build() {
  m_list.clear();
  SpriteLibrary* sprites = m_world.service<SpriteLibrary>();
  TextEngine* text = m_world.service<TextEngine>();
  FrameContext context(m_list, sprites ? *sprites : m_placeholders, text ? *text : *m_blank_text,
                       main_view_of(m_world));
  if (auto* drawables = m_world.service<DrawRegistry>()) drawables->draw_all(context);
  for (Drawable* d : m_final) d->draw(context);
  // Sorting waits until the final drawables have added their items too.
  m_list.sort();
  ++m_built;
}

void RenderSystem::run(World&) {
  if (!m_backend) return;
  build();
  m_backend->present(m_list);
  // The text engine hears of the frame's end only after the list has been presented.
  if (auto* text = m_world.service<TextEngine>()) text->end_frame();
}

// The returned list is the system's own, and the next build clears it.
const DrawList& RenderSystem::draw_frame_now() {
  build();
  if (auto* text = m_world.service<TextEngine>()) text->end_frame();
  return m_list;
}

}  // namespace engine
