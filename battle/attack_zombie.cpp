/*
 * Moves three small fight objects and handles what they touch. An enemy attack is pushed once,
 * then strikes the defended line at most once and reports its damage through a ControllerLink.
 * Debris gets a single random push, and the attractor closes in on its target frame by frame once
 * switched on.
 */
#include "battle/attack_zombie.hpp"

#include <algorithm>
#include <cmath>

#include "battle/fight_names.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace battle {

namespace {

const engine::Name kGet_Damage{"Get_Damage"};
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

}  // namespace

void Attack_Zombie::declare(engine::TypeBuilder<Attack_Zombie>& t) {
  t.on(msg::setdam, &Attack_Zombie::setdam);
}

void Attack_Zombie::settings(engine::Settings& s) {
  s.template_name("FX_HIT", FX_HIT);
  s.field("Pass", Pass);
  s.field("Melee", Melee);
  s.field("Damage", Damage);
  s.field("Speed", Speed);
  s.ref("rg", rg);
  s.ref("this_collider", this_collider);
}

void Attack_Zombie::on_first_frame() {
  if (Melee) return;
  if (engine::Body2D* body = rg.get()) {
    // Same facing as the turret bullets: at 90 degrees the push is (-Speed, 0).
    const float r = object().world_rotation() * kDegToRad;
    body->add_impulse({-std::sin(r) * Speed, std::cos(r) * Speed});
  }
}

void Attack_Zombie::on_trigger_enter(engine::Collider& other) {
  if (m_struck || !other.object().has_tag(tags::CARFENSE)) return;
  engine::World& w = world();
  if (!FX_HIT.empty()) w.spawn(FX_HIT, object().world_position(), 0.0f);
  // Without a controller the report is dropped, but the strike still counts and the steps below
  // still run.
  if (engine::Object* controller = m_battle.get(w)) engine::send(*controller, kGet_Damage, Damage);
  if (engine::Collider* c = this_collider.get()) c->set_enabled(false);
  // Its collider is off: a second line in the same step is not struck again.
  m_struck = true;
  // An attack with Pass stays in the world, but with m_struck set it never reports again.
  if (!Pass) w.destroy(object());
}

void Bone_Part::settings(engine::Settings& s) {
  s.ref("thisrid", thisrid);
  s.field("Pow", Pow);
}

void Bone_Part::on_first_frame() {
  // Debris is only for show, so it draws from the cosmetic source and leaves the world's main
  // random sequence, which decides condition rolls, untouched.
  engine::Random& cosmetic = world().cosmetic_random();
  Bone_Vec2.x = cosmetic.range_float(-Pow, Pow);
  Bone_Vec2.y = cosmetic.range_float(-Pow, Pow);
  if (engine::Body2D* body = thisrid.get()) body->add_impulse(Bone_Vec2);
}

void mag::settings(engine::Settings& s) {
  s.field("timer", timer);
  s.field("EVERY_MAG", EVERY_MAG);
}

void mag::on_first_frame() {
  // Looked up once only; if nothing is found or the target goes away, on_frame leaves the object
  // where it is.
  playerob = world().find("PlayerPos");
  if (EVERY_MAG) magnet = true;
}

void mag::on_trigger_enter(engine::Collider& other) {
  if (other.object().has_tag(tags::Mag)) magnet = true;
}

void mag::on_frame() {
  engine::Object* target = playerob.get();
  if (!magnet || !target) return;
  // Above 1 the step would overshoot the target and below 0 it would move away from it.
  const float k = std::clamp(timer, 0.0f, 1.0f);
  pos = target->world_position();
  const engine::Vec3 here = object().world_position();
  // With timer at 0.1, a distance of 10 shrinks to 9, then 8.1, so the approach slows as it gets
  // closer.
  object().set_world_position(here + (pos - here) * k);
}

}  // namespace battle
