/*
 * Owns what a world needs for drawing and hands it over as services. join publishes the two
 * registries and the sprite library in the world, then creates the RenderSystem; leave ends only
 * the RenderSystem. The order is construct, join, leave, then destroy the world, with this object
 * going last.
 */
#include "engine/render/render_services.hpp"

#include <stdexcept>

#include "engine/core/factory.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite_library.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/sprite_row.hpp"
#include "engine/render/text_mesh.hpp"

namespace engine {

void register_render_components(ComponentFactory& factory) {
  factory.add<Camera>();
  factory.add<SpriteRenderer>();
  factory.add<SpriteRow>();
  factory.add<TextMesh>();
  factory.add<ParticleEmitter>();
}

// Members are destroyed in reverse order, so the RenderSystem goes before the registries and the
// library.
struct RenderServices::Parts {
  explicit Parts(std::filesystem::path art) : sprites(std::move(art)) {}
  DrawRegistry drawables;
  CameraRegistry cameras;
  SpriteLibrary sprites;
  std::unique_ptr<RenderSystem> render;
  World* world = nullptr;
};

RenderServices::RenderServices(std::filesystem::path art_folder)
    : m_parts(std::make_unique<Parts>(std::move(art_folder))) {}

// leave does nothing the second time, so calling it earlier, while the world still exists, is
// fine.
RenderServices::~RenderServices() {
  leave();
}

void RenderServices::join(World& world) {
  // leave does not clear this pointer, so a second join throws even after leaving.
  if (m_parts->world) throw std::logic_error("these render services have joined a world already");
  m_parts->world = &world;
  world.set_service<DrawRegistry>(&m_parts->drawables);
  world.set_service<CameraRegistry>(&m_parts->cameras);
  world.set_service<SpriteLibrary>(&m_parts->sprites);
  m_parts->render = std::make_unique<RenderSystem>(world);
}

void RenderServices::leave() {
  m_parts->render.reset();
}

DrawRegistry& RenderServices::drawables() {
  return m_parts->drawables;
}
CameraRegistry& RenderServices::cameras() {
  return m_parts->cameras;
}
const CameraRegistry& RenderServices::cameras() const {
  return m_parts->cameras;
}
SpriteLibrary& RenderServices::sprites() {
  return m_parts->sprites;
}

RenderSystem& RenderServices::render() {
  // Thrown both before join and after leave.
  if (!m_parts->render) throw std::logic_error("the render services have no world");
  return *m_parts->render;
}

}  // namespace engine
