/*
 * Fires a turret's volleys at the target its detection circle reports, and restarts that circle
 * whenever a volley falls due with nothing live to shoot. The controller's messages store the
 * stats first; the damage setters then work out the values per barrel, so that firing only picks
 * among ready numbers. Turret and circle each keep their own reference to the enemy and stay in
 * step by messages: the circle reports a lock or a loss, the turret asks for a new sweep. Taps
 * take the same firing path as the timer and set it back to zero.
 */
#include "battle/turret_script.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/attack_trigger.hpp"
#include "battle/effect_manager.hpp"
#include "battle/fight_names.hpp"
#include "battle/spawn_pool.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "rules/data_base_script.hpp"
#include "save/stream_hooks.hpp"
#include "tables/data_table_manager.hpp"

namespace battle {

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// Projectiles and muzzle flashes of the control turret match its larger look.
constexpr float kControlScale = 1.25f;

// Saturates instead of wrapping: 3,000,000,000 comes back as 2,147,483,647.
int clamp_int(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// May be null; the callers then go on with bonuses of zero and a fire rate factor of 1.
const rules::DataBaseScript* book() { return rules::DataBaseScript::instance.get(); }

// Left squared, since it only serves to compare which of two is nearer; z is not counted.
float distance2(engine::Vec3 a, engine::Vec3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

void Turret_Script::declare(engine::TypeBuilder<Turret_Script>& t) {
  t.on("Set_Index", &Turret_Script::Set_Index);
  t.on("Set_Range", &Turret_Script::Set_Range);
  t.on("Set_As", &Turret_Script::Set_As);
  t.on("Set_Cri_Per", &Turret_Script::Set_Cri_Per);
  t.on("Set_Cri_Dam", &Turret_Script::Set_Cri_Dam);
  t.on("Set_Dam", &Turret_Script::Set_Dam);
  t.on("Set_Control_Turret", &Turret_Script::Set_Control_Turret);
  t.on("Set_In_Battle", &Turret_Script::Set_In_Battle);
  t.on("Set_Deactive", &Turret_Script::Set_Deactive);
  t.on("Set_Skill_0_Doubleshot", &Turret_Script::Set_Skill_0_Doubleshot);
  t.on("Set_Skill_1_Crishot", &Turret_Script::Set_Skill_1_Crishot);
  t.on("Set_Skill_2_DamUp", &Turret_Script::Set_Skill_2_DamUp);
  t.on("Click_Attack", &Turret_Script::Click_Attack);
  t.on(msg::SET_ENEMY_OB, &Turret_Script::SET_ENEMY_OB);
  t.on(msg::SET_ENEMY_OUT, &Turret_Script::SET_ENEMY_OUT);
}

void Turret_Script::settings(engine::Settings& s) {
  s.ref("Play_Shot_Ani", Play_Shot_Ani);
  s.field("NUM_WEAPON", NUM_WEAPON);
  s.ref("OB_ROTATION", OB_ROTATION);
  s.ref("OB_COLLIDEROB", OB_COLLIDEROB);
  s.template_name("BIM", BIM);
  s.ref("POS_BIM", POS_BIM);
  s.template_name("FX_MUZZLE", FX_MUZZLE);
}

void Turret_Script::on_first_frame() {
  // 180 is the angle Look_At works out for a target straight below.
  if (engine::Object* gun = OB_ROTATION.get()) gun->transform().rotation = 180;
}

void Turret_Script::Set_Index(int key) {
  Turret_Index = key;
  const tables::DataTableManager* t = tables::DataTableManager::Instance.get();
  const tables::RefTurret* row = t ? t->refTurret.find(key) : nullptr;
  // Without a row the new index is kept, but sp_data and GunFire_Numb stay as they were.
  if (!row) {
    engine::log().error(object().path() + ": Set_Index: no turret " + std::to_string(key));
    return;
  }
  const float sp_up = book() ? static_cast<float>(book()->Get_Sp_Up_All()) : 0.0f;
  // The bonus raises only the middle value: 20 with a bonus of 50 becomes 30.
  sp_data = {static_cast<float>(row->TR_SP_INDEX),
             static_cast<float>(row->TR_SP_PERSENT) * (1.0f + sp_up / 100.0f), row->TR_SP_TIME};
  GunFire_Numb = row->TR_GUNFIRE_INDEX;
}

void Turret_Script::Set_Range(float range) {
  Range = range;
  if (engine::Object* circle = OB_COLLIDEROB.get()) {
    // While the circle is still growing, its own on_frame overwrites this scale; the size sent
    // below is where that growth stops.
    circle->transform().scale = {range, range, 1};
    engine::send(*circle, msg::Get_Range, range, engine::Receiver::Required);
  }
}

void Turret_Script::Set_As(float seconds) {
  // Kept as seconds between volleys, with the bonus as a separate factor on the timer: 0.5 with a
  // factor of 1.25 fires about every 0.4 seconds.
  At_Speed = seconds;
  At_Speed_Plus = book() ? book()->Get_Fire_Rate_Up_All_float() : 1.0f;
}

// The split comes first and the rest builds on the rounded share. A total of 100 on 3 barrels with
// 50 percent and divisor 3 gives 33, critical 49, and with the damage skill 44 and 65. The divisor
// must not be zero.
void Turret_Script::derive(std::int64_t total, int cri_dam_percent, int dam_up_divisor) {
  const int b = Barrels();
  Div_Damage = b > 0 ? clamp_int(total / b) : 0;
  Cri_Damage =
      clamp_int(Div_Damage + static_cast<std::int64_t>(cri_dam_percent) * Div_Damage / 100);
  Skill_Dam_Up_Int = clamp_int(static_cast<std::int64_t>(Div_Damage) + Div_Damage / dam_up_divisor);
  Skill_Dam_Up_Cri_Int =
      clamp_int(static_cast<std::int64_t>(Cri_Damage) + Cri_Damage / dam_up_divisor);
}

// Reads Cri_Dam, Cri_Per and the passive bonuses as they stand now, so a later change to one of
// them has no effect on the shots until this is sent again.
void Turret_Script::Set_Dam(int damage) {
  Damage = damage;
  const rules::DataBaseScript* r = book();
  Plus_Damage_Passive = r ? r->Get_Damage_Up_Persent_All() : 0;
  Plus_Cri_Per_Passive = r ? r->Get_Cri_Per_Up_Persent_All() : 0.0f;
  Plus_Cri_Dam_Passive = r ? r->Get_Cri_Dam_Up_Persent_All() : 0;
  const std::int64_t total =
      static_cast<std::int64_t>(damage) + static_cast<std::int64_t>(damage) * Plus_Damage_Passive / 100;
  derive(total, Plus_Cri_Dam_Passive + Cri_Dam, 3);
  Cri_Persent = Cri_Per + Plus_Cri_Per_Passive;
}

// Starts again from Damage instead of adding to what Set_Dam derived, so it must follow Set_Dam,
// and sending it twice does not stack. The flat bonus is not raised by the passive percent: 100
// with 20 flat and 10 percent makes 130, not 132. The damage skill adds a fifth here, where
// Set_Dam gives a third.
void Turret_Script::Set_Control_Turret() {
  const rules::DataBaseScript* r = book();
  Plus_Damage_Passive = r ? r->Get_Damage_Up_Persent_All() : 0;
  Plus_Cri_Per_Passive = r ? r->Get_Cri_Per_Up_Persent_All() : 0.0f;
  Plus_Cri_Dam_Passive = r ? r->Get_Cri_Dam_Up_Persent_All() : 0;
  Plus_Damage = r ? r->Get_Damage_Control_Turret() : 0;
  Plus_Cri_Per = r ? r->Get_Cri_Per_Control_Turret() : 0.0f;
  Plus_Cri_Dam = r ? r->Get_Cri_Dam_Control_Turret() : 0;
  const std::int64_t total = static_cast<std::int64_t>(Damage) + Plus_Damage +
                             static_cast<std::int64_t>(Damage) * Plus_Damage_Passive / 100;
  derive(total, Plus_Cri_Dam + Cri_Dam + Plus_Cri_Dam_Passive, 5);
  Cri_Persent = Cri_Per + Plus_Cri_Per_Passive + Plus_Cri_Per;
  Control_Turret = true;
}

bool& Turret_Script::flag(Skill skill) {
  switch (skill) {
    case Doubleshot: return Skill_Doubleshot;
    case Crishot: return Skill_Crishot;
    case DamUp: break;
  }
  // DamUp leaves the switch to end here, so every path returns a reference.
  return Skill_Dam_Up;
}

engine::Routine Turret_Script::Skill_Time(Skill skill, double seconds) {
  flag(skill) = true;
  co_await engine::seconds(seconds);
  flag(skill) = false;
}

void Turret_Script::Set_Skill_0_Doubleshot(float seconds) {
  start_routine(Skill_Time(Doubleshot, seconds));
}
void Turret_Script::Set_Skill_1_Crishot(float seconds) {
  start_routine(Skill_Time(Crishot, seconds));
}
void Turret_Script::Set_Skill_2_DamUp(float seconds) { start_routine(Skill_Time(DamUp, seconds)); }

void Turret_Script::SET_ENEMY_OB(engine::Object* enemy) { OB_ENEMY_CHECK = enemy; }
void Turret_Script::SET_ENEMY_OUT() { OB_ENEMY_CHECK.reset(); }

// The reference can still reach an enemy that is hidden or marked for destruction; both count as
// no target.
engine::Object* Turret_Script::Live_Target() const {
  engine::Object* t = OB_ENEMY_CHECK.get();
  return t && t->active() && !t->destroy_marked() ? t : nullptr;
}

void Turret_Script::restart_search() {
  if (engine::Object* circle = OB_COLLIDEROB.get()) engine::send(*circle, msg::ONOFF_THIS);
}

void Turret_Script::on_frame() {
  engine::World& w = world();
  At_Speed_Stream += w.time().delta() * At_Speed_Plus;
  if (At_Speed_Stream >= At_Speed) {
    if (engine::Object* target = Live_Target()) {
      const engine::Vec3 p = target->world_position();
      Attack(p.x, p.y);
      if (Skill_Doubleshot) {
        // Both offsets are drawn into variables before the call, because C++ does not fix the
        // order in which arguments are evaluated, and swapped draws would change where the shot
        // goes.
        const float dx = w.random().range_float(-0.3f, 0.3f);
        const float dy = w.random().range_float(-0.3f, 0.3f);
        Attack(p.x + dx, p.y + dy);
      }
      // The target's true position, without the second shot's offset, kept for taps that find no
      // target.
      Aim_Pos = {p.x, p.y};
    } else {
      restart_search();
    }
    // Set to zero, not lowered by At_Speed, so a long frame yields one volley and carries nothing
    // over.
    At_Speed_Stream = 0;
  }
  // Follows the target between volleys too, and turns the gun back from the offset point of a
  // second shot.
  if (engine::Object* target = Live_Target()) {
    const engine::Vec3 p = target->world_position();
    Look_At(p.x, p.y);
  }
}

void Turret_Script::Look_At(float x, float y) {
  engine::Object* gun = OB_ROTATION.get();
  if (!gun) return;
  const engine::Vec3 here = object().world_position();
  // Zero points up: a target straight above gives -90 + 90 = 0, one to the right 180 + 90 = 270.
  const float angle = std::atan2(here.y - y, here.x - x) * kRadToDeg + 90.0f;
  // The angle is the gun's rotation in the world; its parent may be turned too.
  const float parent = gun->parent() ? gun->parent()->world_rotation() : 0.0f;
  gun->transform().rotation = angle - parent;
}

void Turret_Script::fire(engine::Object& barrel, bool unaimed) {
  engine::World& w = world();
  const engine::Vec3 at = barrel.world_position();
  const float turn = barrel.world_rotation();
  // Shot templates are drawn at scale 1; set either way, as a pooled shot may last
  // have flown for the control turret.
  const float scale = Control_Turret ? kControlScale : 1.0f;
  if (!FX_MUZZLE.empty()) {
    engine::Object& flash = spawn_pooled(w, FX_MUZZLE, at, nullptr, turn);
    flash.transform().scale = {scale, scale, 1};
  }
  // Without a projectile template nothing is rolled or sent; the flash above has still been shown.
  if (BIM.empty()) return;
  engine::Object& shot = spawn_pooled(w, BIM, at, nullptr, turn);
  shot.transform().scale = {scale, scale, 1};
  if (auto* bullet = shot.get<Attack_Trigger>()) bullet->set_display(display_now());
  if (auto* pellets = shot.get<Bim_Shotgun>()) pellets->set_display(display_now());
  if (unaimed) engine::send(shot, msg::setdam, Div_Damage, engine::Receiver::Required);
  // Drawn even when Crishot already decides the outcome, so the skill does not shift the random
  // numbers that follow. With a chance of 25, a roll of 24.9 is critical and 25 is not.
  Randnumb_ = w.random().range_float(0, 100);
  if (Randnumb_ < Cri_Persent || Skill_Crishot) {
    engine::send(shot, msg::setdam, Skill_Dam_Up ? Skill_Dam_Up_Cri_Int : Cri_Damage,
                 engine::Receiver::Required);
    engine::send(shot, msg::setcri);
  } else {
    engine::send(shot, msg::setdam, Skill_Dam_Up ? Skill_Dam_Up_Int : Div_Damage,
                 engine::Receiver::Required);
  }
  // A first value of 0 means the turret has no condition to pass on; the size is tested first
  // because the elements are indexed.
  if (sp_data.size() == 3 && sp_data[0] != 0) {
    engine::send(shot, msg::setsp_3, sp_data, engine::Receiver::Required);
  }
}

const HitDisplay& Turret_Script::display_now() {
  const std::uint64_t frame = world().time().frame();
  // The known test forces the first read even in frame 0, which m_display_frame already holds at
  // the start.
  if (!m_display.known || m_display_frame != frame) {
    m_display = HitDisplay::read(world());
    m_display_frame = frame;
  }
  return m_display;
}

void Turret_Script::Attack(float x, float y) {
  if (!Active_Turret) return;
  // Turned before the barrels are read, so a barrel attached to the gun fires along the new
  // direction.
  Look_At(x, y);
  for (const auto& barrel : POS_BIM) {
    if (engine::Object* b = barrel.get()) fire(*b, false);
  }
  if (engine::Animator* ani = Play_Shot_Ani.get()) ani->set_trigger(msg::SHOT);
  // Reported once per call, not per barrel; a Doubleshot volley makes two calls and so reports
  // twice.
  if (Control_Turret) report_volley();
}

void Turret_Script::Attack_None_Target() {
  for (const auto& barrel : POS_BIM) {
    if (engine::Object* b = barrel.get()) fire(*b, true);
  }
}

void Turret_Script::report_volley() {
  engine::World& w = world();
  if (engine::Object* controller = (In_Battle ? m_battle : m_lobby).get(w)) {
    engine::send(*controller, msg::Stream_Skill_Click_Coldtime);
  }
  if (EffectManager_Gunfire* gunfire = EffectManager_Gunfire::instance.get()) {
    gunfire->AudioPlay(GunFire_Numb);
  }
}

// Fires at once, whatever the timer says.
void Turret_Script::Click_Attack() {
  engine::World& w = world();
  if (engine::Object* target = Live_Target()) {
    const engine::Vec3 p = target->world_position();
    Attack(p.x, p.y);
    if (Skill_Doubleshot) {
      const float dx = w.random().range_float(-0.3f, 0.3f);
      const float dy = w.random().range_float(-0.2f, 0.2f);
      Attack(p.x + dx, p.y + dy);
    }
    Aim_Pos = {p.x, p.y};
    if (In_Battle) {
      // Each tap of the mode battle picks the nearest enemy again.
      OB_ENEMY_CHECK.reset();
      // The restart sends nothing back to the turret, hence the reset just before. Until the
      // circle locks again, a further tap takes the branch below and fires at Aim_Pos.
      restart_search();
    }
  } else {
    restart_search();
    Attack(Aim_Pos.x, Aim_Pos.y);
    if (Skill_Doubleshot) {
      const float dx = w.random().range_float(-0.15f, 0.15f);
      const float dy = w.random().range_float(-0.2f, 0.2f);
      Attack(Aim_Pos.x + dx, Aim_Pos.y + dy);
    }
  }
  // The next timed volley comes a full interval after the tap.
  At_Speed_Stream = 0;
}

void Turret_Collider::declare(engine::TypeBuilder<Turret_Collider>& t) {
  t.on(msg::Get_Range, &Turret_Collider::Get_Range);
  t.on(msg::ONOFF_THIS, &Turret_Collider::ONOFF_THIS);
}

void Turret_Collider::settings(engine::Settings& s) {
  s.ref("Main_Ob", Main_Ob);
  s.ref("Collider_2d", Collider_2d);
  s.field("Size", Size);
  s.field("Speed_Up", Speed_Up);
}

void Turret_Collider::on_frame() {
  // Growth goes on after a lock, so an enemy met early is held until it leaves the full circle.
  // The last step may pass Size: steps of 0.4 toward 3 end at 3.2.
  if (Size_Stream < Size) {
    Size_Stream += Speed_Up * world().time().delta();
    object().transform().scale = {Size_Stream, Size_Stream, 1};
  }
  if (!Enemy_Ob.get()) return;
  engine::Collider* circle = Collider_2d.get();
  // Switched off here and not in lock(), so other enemies entering in the same sub-step can still
  // be compared with the first.
  if (!m_resting && circle) {
    circle->set_enabled(false);
    m_resting = true;
  }
  // The watch: the locked enemy's trigger still on (one switched off, or an enemy
  // gone, parts silently, as a trigger would) and no longer touching the circle.
  engine::Collider* enemy = m_locked.get();
  if (circle && enemy && enemy->live() &&
      !engine::overlaps(circle->world_shape(), enemy->world_shape())) {
    lose_target();
  }
}

// Also replaces a lock: the turret's target is overwritten by the new message, with no
// SET_ENEMY_OUT between.
void Turret_Collider::lock(engine::Collider& enemy) {
  Enemy_Ob = enemy.object();
  m_locked = enemy;
  if (engine::Object* turret = Main_Ob.get()) {
    engine::send(*turret, msg::SET_ENEMY_OB, Enemy_Ob);
  }
}

void Turret_Collider::on_trigger_enter(engine::Collider& other) {
  engine::Object& enemy = other.object();
  if (!enemy.has_tag(tags::ENEMY)) return;
  const engine::TriggerWorld* triggers = world().service<engine::TriggerWorld>();
  // Without a TriggerWorld every step reads 0, so each later entry is compared by distance as if
  // it came together with the lock.
  const std::uint64_t step = triggers ? triggers->substeps() : 0;
  engine::Object* locked = Enemy_Ob.get();
  if (!locked) {
    m_lock_step = step;
    lock(other);
    return;
  }
  // Enemies the sweep reaches in the same sub-step: the nearest one wins, the first
  // of equals keeps it.
  if (step != m_lock_step || &enemy == locked) return;
  const engine::Vec3 centre = object().world_position();
  if (distance2(enemy.world_position(), centre) < distance2(locked->world_position(), centre)) {
    lock(other);
  }
}

void Turret_Collider::on_trigger_exit(engine::Collider& other) {
  if (&other.object() == Enemy_Ob.get()) lose_target();
}

// SET_ENEMY_OUT goes out before the new sweep starts, so it cannot wipe a target that sweep
// reports.
void Turret_Collider::lose_target() {
  Enemy_Ob.reset();
  m_locked.reset();
  if (engine::Object* turret = Main_Ob.get()) engine::send(*turret, msg::SET_ENEMY_OUT);
  ONOFF_THIS();
}

void Turret_Collider::ONOFF_THIS() {
  Enemy_Ob.reset();
  m_locked.reset();
  // Cleared so that the next lock puts the trigger to rest again.
  m_resting = false;
  Size_Stream = 0;
  // Shrunk before the trigger comes back on; at its old size the circle would meet far enemies
  // along with near ones.
  object().transform().scale = {0, 0, 1};
  if (engine::Collider* c = Collider_2d.get()) {
    // Off first even when already on, so enemies still inside count as entering again.
    c->set_enabled(false);
    c->set_enabled(true);
  }
}

void Turret_Select::declare(engine::TypeBuilder<Turret_Select>& t) {
  t.on("Select_Turret", &Turret_Select::Select_Turret);
}

void Turret_Select::settings(engine::Settings& s) { s.field("Turret_Numb", Turret_Numb); }

void Turret_Select::Select_Turret() {
  TurretSelectTarget* lobby = save::Hook<TurretSelectTarget>::find(world());
  // A tap does nothing in a world where no lobby offers the hook.
  if (!lobby) return;
  const LobbyPanelState state = lobby->Turret_Select_State();
  // All three are tested on one reading of the state: 1, 0, 0 picks the slot, 1, 1, 0 does not.
  if (state.UI_STATE_OPEN == 1 && state.UI_STATE_T_TURRET == 0 && state.UI_STATE_INVEN == 0) {
    lobby->Click_Select_Turret(Turret_Numb);
  }
}

}  // namespace battle
