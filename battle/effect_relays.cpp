/*
 * Moves, times and relays small effects on single objects. The timers and rotators advance by the
 * world's frame delta, so their pace does not depend on the frame rate, while the relays act only
 * when called by message. Effects are taken through spawn_pooled and timed objects given back
 * through recycle, which is why the timers reset themselves in on_shown.
 */
#include "battle/effect_relays.hpp"

#include <cmath>

#include "battle/spawn_pool.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"

namespace battle {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Built on first use and then kept, so the name is not constructed during static start-up and is
// not looked up again each time the door moves.
engine::Name open_flag() {
  static const engine::Name name("Open");
  return name;
}
}  // namespace

void EB_GroundWave::Send_Ground_Wave() {
  engine::send(SENDOB_ENEMY, "Ground_Wave");
}

void EB_Car_Dust::FX_OUT() {
  if (EF_OUT.empty()) return;
  spawn_pooled(world(), EF_OUT, object().world_position());
}

void Door_Ob::settings(engine::Settings& s) {
  s.ref("Ani_Door", Ani_Door);
  s.field("Time_Close", Time_Close);
  s.field("Time_Close_Stream", Time_Close_Stream);
  s.field("Bool_Open", Bool_Open);
}

// Each entry restarts the wait, but staying inside does not. With Time_Close at 2, enemies
// entering at 0 s and 1.5 s keep the door open until about 3.5 s.
void Door_Ob::on_trigger_enter(engine::Collider& other) {
  if (!other.object().has_tag("ENEMY")) return;
  Bool_Open = true;
  Time_Close_Stream = 0;
  if (Ani_Door) Ani_Door->set_bool(open_flag(), true);
}

void Door_Ob::on_frame() {
  if (!Bool_Open) return;
  Time_Close_Stream += world().time().delta();
  if (Time_Close_Stream < Time_Close) return;
  Bool_Open = false;
  if (Ani_Door) Ani_Door->set_bool(open_flag(), false);
}

void Des_Second::on_frame() {
  m_age += world().time().delta();
  if (m_age >= DesTime) recycle(object());
}

// Zero, negative and not-a-number times all become 0, which ends the object on its next frame. A
// negative value must not be stored, since it means that no time is set.
void Des_Set_Time::SetTime(float seconds) {
  m_left = seconds > 0 ? seconds : 0;
}

void Des_Set_Time::on_frame() {
  if (m_left < 0) return;
  m_left -= world().time().delta();
  if (m_left <= 0) {
    // Disarmed before recycling, so the countdown cannot fire a second time.
    m_left = -1;
    recycle(object());
  }
}

void Billboard::on_frame() {
  if (!ONCE_BILL) face();
}

void Billboard::face() {
  const auto* cameras = world().service<engine::CameraRegistry>();
  const engine::Camera* camera = cameras ? cameras->main_camera() : nullptr;
  if (!camera) return;
  const engine::Object* parent = object().parent();
  // The transform's rotation is relative to the parent, so the parent's share is taken off: camera
  // at 30 and parent at 10 gives 20 here, which adds up to 30 in the world.
  object().transform().rotation =
      camera->object().world_rotation() - (parent ? parent->world_rotation() : 0.0f);
  object().transform().rotation_y = camera->object().transform().rotation_y;
}

void RotateObject::on_frame() {
  if (rotate) object().transform().rotation_y += 7.0f * world().time().delta();
}

void RotateTornado::settings(engine::Settings& s) {
  s.field("speed", speed);
  s.field("pivot", pivot);
}

void RotateTornado::on_frame() {
  // A turn about the vertical line through the pivot: x and z go round it, y stays.
  const float angle = speed * world().time().delta();
  const float c = std::cos(angle * kDegrees), sn = std::sin(angle * kDegrees);
  // A pivot list that is too short counts as 0 on the missing axis; its y entry is not used.
  const float px = pivot.size() > 0 ? pivot[0] : 0.0f;
  const float pz = pivot.size() > 2 ? pivot[2] : 0.0f;
  engine::Vec3& p = object().transform().position;
  // Both offsets are taken before p is written, because p.z needs the old x. With the pivot at 0,
  // a point at x 1, z 0 turned by 90 degrees lands at x 0, z -1.
  const float dx = p.x - px, dz = p.z - pz;
  p.x = px + dx * c + dz * sn;
  p.z = pz - dx * sn + dz * c;
  object().transform().rotation_y += angle;
}

}  // namespace battle
