/*
 * Converts between world units and canvas pixels, and picks the shown camera whose view the frame
 * uses. A camera joins the world's registry when shown and leaves it when hidden, destroyed or
 * destructed, whichever comes first; the registry holds bare pointers, so it must leave before its
 * memory goes. Views are computed on request from the object's position, so a moved camera needs
 * no refresh.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {

namespace {

// The size is a divisor in pixels_per_unit(): zero would give an infinite scale and a negative one
// a mirrored view.
bool sound_size(float size) {
  return std::isfinite(size) && size > 0;
}

void complain(const Camera& camera, const char* what) {
  std::string line = "Camera on \"";
  line += camera.object().path();
  line += "\": ";
  line += what;
  log().error(line);
}

}  // namespace

float CameraView::pixels_per_unit() const {
  return kCanvasHeight * 0.5f / size;
}

Vec2 CameraView::world_to_canvas(Vec3 p) const {
  const float k = pixels_per_unit();
  // World y grows upward and canvas y downward, hence the minus. At size 6.4, centred on the
  // origin, k is 100 and world (1, 2) lands on (460, 440).
  return {kCanvasWidth * 0.5f + (p.x - center.x) * k, kCanvasHeight * 0.5f - (p.y - center.y) * k};
}

Vec2 CameraView::canvas_to_world(Vec2 c) const {
  const float k = pixels_per_unit();
  return {center.x + (c.x - kCanvasWidth * 0.5f) / k, center.y + (kCanvasHeight * 0.5f - c.y) / k};
}

Camera::~Camera() {
  leave_registry();
}

void Camera::settings(Settings& s) {
  s.field("size", m_size);
  s.field("main", m_main);
}

void Camera::on_create() {
  if (!sound_size(m_size)) {
    complain(*this, "size must be a number > 0; using 6.4");
    m_size = kDefaultCameraSize;
  }
}

void Camera::on_shown() {
  m_registry = world().service<CameraRegistry>();
  if (m_registry) m_registry->add(*this);
}

void Camera::on_hidden() {
  leave_registry();
}

void Camera::on_destroyed() {
  leave_registry();
}

void Camera::leave_registry() {
  if (m_registry) m_registry->remove(*this);
  // With the pointer cleared, a later call from another exit path does nothing.
  m_registry = nullptr;
}

void Camera::set_size(float size) {
  if (!sound_size(size)) {
    complain(*this, "size must be a number > 0");
    return;
  }
  m_size = size;
}

CameraView Camera::view() const {
  const Vec3 p = object().world_position();
  return {{p.x, p.y}, m_size};
}

void CameraRegistry::add(Camera& camera) {
  if (std::find(m_cameras.begin(), m_cameras.end(), &camera) == m_cameras.end())
    m_cameras.push_back(&camera);
}

void CameraRegistry::remove(Camera& camera) {
  std::erase(m_cameras, &camera);
}

Camera* CameraRegistry::main_camera() const {
  Camera* best = nullptr;
  for (Camera* c : m_cameras) {
    if (!c->main() || !c->active()) continue;
    // Two main cameras on one object tie on its id; the lower sequence then wins, whatever order
    // they were shown in.
    if (!best || c->object().id() < best->object().id() ||
        (c->object().id() == best->object().id() && c->sequence() < best->sequence())) {
      best = c;
    }
  }
  return best;
}

CameraView CameraRegistry::main_view() const {
  const Camera* c = main_camera();
  return c ? c->view() : CameraView{};
}

CameraView main_view_of(const World& world) {
  const auto* registry = world.service<CameraRegistry>();
  return registry ? registry->main_view() : CameraView{};
}

}  // namespace engine
