/*
 * Carries a shot from its showing to its end. on_shown puts back the template's values and pushes
 * the body, so whoever fires the shot has to send damage, critical mark, condition and display
 * after that. on_trigger_enter then leads to hit_enemy, to spend, or to both. Bim_Shotgun relays
 * the same messages to its pellets and owns their lifetime, which is why spend treats a pellet
 * differently from a single bullet.
 */
#include "battle/attack_trigger.hpp"

#include <cmath>

#include "battle/bomb_trigger.hpp"
#include "battle/fight_names.hpp"
#include "battle/spawn_pool.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace battle {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The object's local up, turned by its world rotation.
engine::Vec2 facing(const engine::Object& o) {
  // Rotation is in degrees and runs counter-clockwise: 0 gives (0, 1) and 90 gives (-1, 0).
  const float r = o.world_rotation() * kDegToRad;
  return {-std::sin(r), std::cos(r)};
}

// Brings a list of any length to exactly three values, so callers can index 0 to 2: {4} becomes
// {4, 0, 0}, and a fourth value is dropped.
std::vector<float> three(const std::vector<float>& sp) {
  std::vector<float> out(3, 0.0f);
  for (std::size_t i = 0; i < 3 && i < sp.size(); ++i) out[i] = sp[i];
  return out;
}

}  // namespace

void Attack_Trigger::declare(engine::TypeBuilder<Attack_Trigger>& t) {
  t.on(msg::setdam, &Attack_Trigger::setdam);
  t.on(msg::setcri, &Attack_Trigger::setcri);
  t.on(msg::setsp_3, &Attack_Trigger::setsp_3);
}

void Attack_Trigger::settings(engine::Settings& s) {
  s.field("Pass", Pass);
  s.field("Explosion", Explosion);
  s.field("DivShot", DivShot);
  s.field("Ef_On_Enemy", Ef_On_Enemy);
  s.field("Both", Both);
  s.template_name("FX_HIT", FX_HIT);
  s.field("Damage", Damage);
  s.field("Speed", Speed);
  s.ref("rg", rg);
  s.field("SP_INDEX", SP_INDEX);
  s.field("SP_PERSENT", SP_PERSENT);
  s.field("SP_TIME", SP_TIME);
}

void Attack_Trigger::on_create() {
  // Filled by position, so this order must match the fields of Told.
  m_template = {Damage, Critical_Bool, SP_INDEX, SP_PERSENT, SP_TIME};
}

// Restores only the values kept in Told; settings such as Pass, Explosion and Speed are not reset
// here.
void Attack_Trigger::on_shown() {
  // Fresh from the template or back from the pool: as the template made it.
  Damage = m_template.Damage;
  Critical_Bool = m_template.Critical_Bool;
  SP_INDEX = m_template.SP_INDEX;
  SP_PERSENT = m_template.SP_PERSENT;
  SP_TIME = m_template.SP_TIME;
  send_sp = {0, 0};
  Rand_numb_sp = 0;
  // Left set, this would make on_trigger_enter ignore every contact of a reused shot.
  m_spent = false;
  m_display = {};
  // The push out of the barrel, along the facing it was spawned with.
  if (engine::Body2D* body = rg.get()) {
    const engine::Vec2 up = facing(object());
    // The impulse adds to the velocity the body already has, so speed left from an earlier flight
    // is cleared first.
    body->set_velocity({0, 0});
    body->add_impulse({up.x * Speed, up.y * Speed});
  }
}

// The mark is set before the object goes, so a further contact in the same step returns at the top
// of on_trigger_enter.
void Attack_Trigger::spend() {
  m_spent = true;
  // A pellet hides until its holder goes; a shot of its own goes now.
  if (object().parent() && object().parent()->get<Bim_Shotgun>()) {
    object().set_active(false);
  } else {
    recycle(object());
  }
}

void Attack_Trigger::setsp_3(const std::vector<float>& sp) {
  const std::vector<float> v = three(sp);
  SP_INDEX = v[0];
  SP_PERSENT = v[1];
  SP_TIME = v[2];
}

bool Attack_Trigger::roll_condition() {
  // Draws from the world's main random source. Callers test SP_INDEX first, so a shot without a
  // condition uses up no draw.
  Rand_numb_sp = world().random().range_int(1, 100);
  // A chance of 30 passes on draws 1 to 30, 0 never passes and 100 always does.
  return SP_PERSENT >= static_cast<float>(Rand_numb_sp);
}

void Attack_Trigger::on_trigger_enter(engine::Collider& other) {
  if (m_spent) return;
  engine::Object& o = other.object();
  if (o.has_tag(tags::ENEMY)) {
    hit_enemy(o);
    if (!Pass) spend();
  } else if (o.has_tag(tags::DESBOX)) {
    show_edge_spark(world(), m_display.resolve(world()), object().world_position());
    spend();
  }
}

// Explosion and DivShot hand the hit to a spawned FX_HIT object and return early; a plain shot
// deals with the enemy directly below. In both cases on_trigger_enter decides afterwards whether
// the shot is spent.
void Attack_Trigger::hit_enemy(engine::Object& enemy) {
  engine::World& w = world();
  const engine::Vec3 here = object().world_position();
  const HitDisplay& display = m_display.resolve(w);
  if (Explosion || DivShot) {
    // The hit template is the area or the splitter; it carries the damage on.
    if (FX_HIT.empty()) return;
    engine::Object& area = spawn_pooled(w, FX_HIT, here);
    if (auto* blast = area.get<Bomb_Trigger>()) blast->set_display(display);
    if (auto* splitter = area.get<Bomb_Trigger_Moreshot>()) splitter->set_display(display);
    engine::send(area, msg::setdam, Damage, engine::Receiver::Required);
    // With Explosion alone the bullet sends the enemy no damage itself; that is left to the area.
    if (DivShot) engine::send(enemy, msg::GetDamage, Damage);
    if (SP_INDEX != 0 && roll_condition()) {
      send_sp = {SP_INDEX, SP_TIME};
      engine::send(area, msg::setsp, send_sp, engine::Receiver::Required);
    }
    // A splitter without Explosion is not told of the critical mark; there it only affects the
    // damage number.
    if (Explosion && Critical_Bool) engine::send(area, msg::setcri);
    // Goes last, once the area has its display, damage, condition and critical mark.
    engine::send(area, msg::Collider_On, {}, engine::Receiver::Required);
    if (DivShot) show_damage_number(w, display, enemy.world_position(), Damage, Critical_Bool);
    return;
  }
  // The switch hides only this plain effect. The spawn in the branch above ignores it, because
  // that object carries damage.
  if (!display.hide_effects && !FX_HIT.empty()) {
    spawn_pooled(w, FX_HIT, Ef_On_Enemy ? enemy.world_position() : here);
  }
  engine::send(enemy, msg::GetDamage, Damage);
  if (SP_INDEX != 0 && roll_condition()) {
    // The chance has been used up by the roll, so only the number and the seconds travel on.
    send_sp = {SP_INDEX, SP_TIME};
    engine::send(enemy, msg::Condition_Hit, send_sp);
  }
  show_damage_number(w, display, enemy.world_position(), Damage, Critical_Bool);
}

void Bim_Shotgun::declare(engine::TypeBuilder<Bim_Shotgun>& t) {
  t.on(msg::setdam, &Bim_Shotgun::setdam);
  t.on(msg::setcri, &Bim_Shotgun::setcri);
  t.on(msg::setsp_3, &Bim_Shotgun::setsp_3);
}

void Bim_Shotgun::settings(engine::Settings& s) {
  s.field("Des_Time", Des_Time);
  s.ref("Bim_ob", Bim_ob);
}

void Bim_Shotgun::on_create() {
  for (const auto& pellet : Bim_ob) {
    // An empty reference still gets an entry, which keeps m_placed and Bim_ob on the same index
    // for on_shown.
    m_placed.push_back(pellet ? pellet->transform() : engine::Transform{});
  }
}

void Bim_Shotgun::on_shown() {
  Damage = 0;
  SP_INDEX = SP_PERSENT = SP_TIME = 0;
  send_sp = {0, 0};
  Rand_numb_sp = 0;
  Critical_Bool = false;
  for (std::size_t i = 0; i < Bim_ob.size(); ++i) {
    engine::Object* pellet = Bim_ob[i].get();
    if (!pellet) continue;
    // The pose goes back before the pellet is activated, since the pellet's own on_shown takes its
    // push direction from its rotation.
    pellet->transform() = m_placed[i];
    pellet->set_active(true);
  }
  start_routine(Live(Des_Time));
}

engine::Routine Bim_Shotgun::Live(double seconds) {
  co_await engine::seconds(seconds);
  recycle(object());
}

void Bim_Shotgun::setdam(int damage) {
  Damage = damage;
  // Whole division drops the remainder: 90 over 4 pellets sends 22 each, 88 in total.
  const int each = share_of(damage, static_cast<int>(Bim_ob.size()));
  for (const auto& pellet : Bim_ob) engine::send(pellet, msg::setdam, each);
}

void Bim_Shotgun::setcri() {
  Critical_Bool = true;
  for (const auto& pellet : Bim_ob) engine::send(pellet, msg::setcri);
}

void Bim_Shotgun::set_display(const HitDisplay& display) {
  for (const auto& pellet : Bim_ob) {
    if (engine::Object* p = pellet.get()) {
      if (auto* shot = p->get<Attack_Trigger>()) shot->set_display(display);
    }
  }
}

// The chance is not divided: each pellet gets the full percentage and makes its own roll when it
// hits.
void Bim_Shotgun::setsp_3(const std::vector<float>& sp) {
  const std::vector<float> v = three(sp);
  SP_INDEX = v[0];
  SP_PERSENT = v[1];
  SP_TIME = v[2];
  for (const auto& pellet : Bim_ob) engine::send(pellet, msg::setsp_3, v);
}

}  // namespace battle
