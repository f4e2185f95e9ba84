#pragma once
// The orthographic field camera and the mapping between world units and canvas
// pixels (the 720 x 1280 portrait frame, origin top-left, y down).
//
// A Camera looks down the z axis at its object's world position (x, y). "size"
// is half the view height in world units, so the canvas height spans 2 x size
// units and one unit is 640 / size canvas pixels: 100 at the default 6.4. The
// camera object's rotation and scale are ignored: the field camera only pans and
// zooms.
//
// The main camera is the shown Camera with main = true on the lowest object id
// (the first one in scene-file order, since ids follow creation order). Cameras
// register with the world's CameraRegistry while shown; without a main camera the
// default view applies: centred on the origin, size 6.4.

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class World;
class CameraRegistry;

inline constexpr float kDefaultCameraSize = 6.4f;

// What a camera sees: a pure value, for mapping points in either direction.
struct CameraView {
  Vec2 center;
  float size = kDefaultCameraSize;  // half the view height, world units; > 0

  float pixels_per_unit() const;
  // z is ignored: the view is orthographic.
  Vec2 world_to_canvas(Vec3 world) const;
  // The world point under a canvas pixel: the pointer ray of a 2D field.
  Vec2 canvas_to_world(Vec2 canvas) const;
};

class Camera final : public Component {
  BRIM_COMPONENT(Camera)
 public:
  ~Camera() override;

  // "size": half the view height in world units, default 6.4; "main": bool.
  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  float size() const { return m_size; }
  // Refuses (error line) values that are not finite and > 0.
  void set_size(float size);
  bool main() const { return m_main; }
  void set_main(bool main) { m_main = main; }

  // The view from the object's current world position.
  CameraView view() const;
  Vec2 world_to_canvas(Vec3 world) const { return view().world_to_canvas(world); }
  Vec2 canvas_to_world(Vec2 canvas) const { return view().canvas_to_world(canvas); }

 private:
  void leave_registry();

  float m_size = kDefaultCameraSize;
  bool m_main = false;
  CameraRegistry* m_registry = nullptr;  // while registered
};

// A world service: the cameras shown right now. It must outlive the cameras
// registered with it (the Game declares it before its world).
class CameraRegistry final {
 public:
  void add(Camera& camera);
  void remove(Camera& camera);
  // The shown camera with main = true on the lowest object id (then the first
  // attached), or nullptr.
  Camera* main_camera() const;
  // The main camera's view, or the default one.
  CameraView main_view() const;
  std::size_t size() const { return m_cameras.size(); }

 private:
  std::vector<Camera*> m_cameras;
};

// The main view of `world` through its CameraRegistry; the default view when the
// world has no registry or no main camera.
CameraView main_view_of(const World& world);

}  // namespace engine
