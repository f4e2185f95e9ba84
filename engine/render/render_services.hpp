#pragma once
// The drawing services of one world, owned together: the DrawRegistry, the
// CameraRegistry and the SpriteLibrary, which must outlive the world's components
// (they leave them while the world tears down), and the RenderSystem, which must
// go before the world.
//
// This header only declares the service types, so that the runtime and the data
// loaders need not pull in the drawing headers.
//
// Use: construct before the world, join(world) once the world exists, leave()
// before the world is destroyed.

#include <filesystem>
#include <memory>

namespace engine {

class World;
class ComponentFactory;
class DrawRegistry;
class CameraRegistry;
class SpriteLibrary;
class RenderSystem;

// Adds Camera, SpriteRenderer, TextMesh and ParticleEmitter.
void register_render_components(ComponentFactory& factory);

class RenderServices final {
 public:
  // `art_folder`: where NAME.png sprite overrides live.
  explicit RenderServices(std::filesystem::path art_folder);
  ~RenderServices();
  RenderServices(const RenderServices&) = delete;
  RenderServices& operator=(const RenderServices&) = delete;

  // Registers the registries and the library with `world` and makes its
  // RenderSystem. One world, once.
  void join(World& world);
  // Ends the RenderSystem. The registries stay registered: the world's
  // components still leave them while it tears down.
  void leave();

  DrawRegistry& drawables();
  CameraRegistry& cameras();
  const CameraRegistry& cameras() const;
  SpriteLibrary& sprites();
  // Valid between join() and leave().
  RenderSystem& render();

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

}  // namespace engine
