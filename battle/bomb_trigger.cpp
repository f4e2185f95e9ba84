/*
 * Turns a bullet's hit into area damage or a burst of further shots. Showing an object resets it
 * to its template state, so the bullet's messages for damage, critical and condition must come
 * after that and before "Collider_On". The area then runs a timed routine that opens its collider,
 * and trigger contacts deal the damage until it closes. The splitter does its work inside the
 * "Collider_On" call. Both finish by recycling their object.
 */
#include "battle/bomb_trigger.hpp"

#include "battle/attack_trigger.hpp"
#include "battle/fight_names.hpp"
#include "battle/spawn_pool.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace battle {

namespace {

// Pads a short list with zeros and drops extras, so {3} becomes {3, 0} and callers can index both
// places.
std::vector<float> two(const std::vector<float>& sp) {
  return {sp.size() > 0 ? sp[0] : 0.0f, sp.size() > 1 ? sp[1] : 0.0f};
}

}  // namespace

void Bomb_Trigger::declare(engine::TypeBuilder<Bomb_Trigger>& t) {
  t.on(msg::setdam, &Bomb_Trigger::setdam);
  t.on(msg::setcri, &Bomb_Trigger::setcri);
  t.on(msg::setsp, &Bomb_Trigger::setsp);
  t.on(msg::Collider_On, &Bomb_Trigger::Collider_On);
}

void Bomb_Trigger::settings(engine::Settings& s) {
  s.field("Damage", Damage);
  s.field("C_Destime", C_Destime);
  s.ref("Collider_", Collider_);
}

// Taken before a "setdam" can overwrite Damage, so a later showing can restore the template's
// value.
void Bomb_Trigger::on_create() { m_template_damage = Damage; }

void Bomb_Trigger::on_shown() {
  Damage = m_template_damage;
  Critical_Bool = false;
  SP_INDEX = SP_TIME = 0;
  send_sp = {0, 0};
  m_on = false;
  m_display = {};
  // Nothing is hit before the bullet starts the area.
  if (engine::Collider* c = Collider_.get()) c->set_enabled(false);
}

void Bomb_Trigger::setsp(const std::vector<float>& sp) {
  send_sp = two(sp);
  SP_INDEX = send_sp[0];
  SP_TIME = send_sp[1];
}

// A repeated start while the area is live is ignored; a second routine would recycle the object
// twice. The flag goes up before the collider does, because contacts are dropped while it is down.
void Bomb_Trigger::Collider_On() {
  if (m_on) return;
  m_on = true;
  start_routine(Live(C_Destime));
}

engine::Routine Bomb_Trigger::Live(double seconds) {
  if (engine::Collider* c = Collider_.get()) c->set_enabled(true);
  co_await engine::seconds(seconds);
  if (engine::Collider* c = Collider_.get()) c->set_enabled(false);
  m_on = false;
  recycle(object());
}

void Bomb_Trigger::on_trigger_enter(engine::Collider& other) {
  if (!m_on) return;
  engine::Object& enemy = other.object();
  if (!enemy.has_tag(tags::ENEMY)) return;
  engine::send(enemy, msg::GetDamage, Damage);
  // Condition number 0 means the roll won nothing, so only damage is sent.
  if (SP_INDEX != 0) engine::send(enemy, msg::Condition_Hit, send_sp);
  show_damage_number(world(), m_display.resolve(world()), enemy.world_position(), Damage,
                     Critical_Bool);
}

void Bomb_Trigger_Moreshot::declare(engine::TypeBuilder<Bomb_Trigger_Moreshot>& t) {
  t.on(msg::setdam, &Bomb_Trigger_Moreshot::setdam);
  t.on(msg::setsp, &Bomb_Trigger_Moreshot::setsp);
  t.on(msg::Collider_On, &Bomb_Trigger_Moreshot::Collider_On);
}

void Bomb_Trigger_Moreshot::settings(engine::Settings& s) {
  s.template_name("OB_BIM", OB_BIM);
  s.field("Number", Number);
}

void Bomb_Trigger_Moreshot::on_shown() {
  Damage = m_template_damage;
  Div_Damage = share_of(Damage, Number);
  SP_INDEX = SP_TIME = 0;
  send_sp = {0, 0, 0};
  m_display = {};
}

void Bomb_Trigger_Moreshot::setdam(int damage) {
  Damage = damage;
  Div_Damage = share_of(damage, Number);
}

// Widens the pair to the three values the shots expect: {3, 1.5} becomes {3, 100, 1.5}. The 100
// makes the condition certain, as the bullet has already rolled for it.
void Bomb_Trigger_Moreshot::setsp(const std::vector<float>& sp) {
  const std::vector<float> v = two(sp);
  SP_INDEX = v[0];
  SP_TIME = v[1];
  send_sp = {SP_INDEX, 100.0f, SP_TIME};
}

// With no template name or a Number of 0 or less nothing is spawned, but the splitter is still
// recycled.
void Bomb_Trigger_Moreshot::Collider_On() {
  engine::World& w = world();
  const engine::Vec3 here = object().world_position();
  for (int i = 0; i < Number && !OB_BIM.empty(); ++i) {
    const float turn = static_cast<float>(w.random().range_int(0, 359));
    engine::Object& shot = spawn_pooled(w, OB_BIM, here, nullptr, turn);
    if (auto* a = shot.get<Attack_Trigger>()) a->set_display(m_display.resolve(w));
    engine::send(shot, msg::setdam, Div_Damage, engine::Receiver::Required);
    engine::send(shot, msg::setsp_3, send_sp, engine::Receiver::Required);
  }
  recycle(object());
}

}  // namespace battle
