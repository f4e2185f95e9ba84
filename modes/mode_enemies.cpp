/*
 * Runs the mode battles' enemies: their walk, their attack timing and what their deaths report. A
 * setup message (SET_INDEX, Set_Hp or Set_Lv) fills in the hit points and starts the walking
 * delay; when the walk begins the collider comes on and a line enemy picks its target. From then
 * on on_frame takes the condition factors, runs the conditions, and moves or attacks. Death_Bool
 * is the shared stop sign: the frame loops and the counted deaths test it, so it has to be set
 * before a death is reported.
 */
#include "modes/mode_enemies.hpp"

#include <cmath>

#include "battle/fight_names.hpp"
#include "battle/spawn_pool.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "modes/game_script_battle.hpp"
#include "rules/data_base_script.hpp"
#include "save/pref_keys.hpp"
#include "tables/data_table_manager.hpp"

namespace modes {

namespace {

// How near the raid boss must come to its first hover point to count as arrived; line enemies stop
// at Range instead.
constexpr float kArrive = 0.01f;
constexpr float kRadToDeg = 57.2957795f;
// Set at setup, this holds back the first strike. It runs down on the attack clock, so an attack
// factor of 0 freezes it too.
constexpr float kStartDelay = 0.5f;
// The first point the search must beat, as far as any line point can be.
constexpr float kFarAway = 100;
const engine::Name kDeath{"death"};

// The mode controller and map manager of the enemy's own world.
GameScript_Battle* controller(const engine::World& world) {
  // A controller belonging to another world counts as none, so fighting() then answers true and
  // report_death writes no position.
  GameScript_Battle* b = GameScript_Battle::instance.get();
  return b && &b->world() == &world ? b : nullptr;
}
Battle_Map_Manager* map_manager(const engine::World& world) {
  Battle_Map_Manager* m = Battle_Map_Manager::instance.get();
  return m && &m->world() == &world ? m : nullptr;
}

// Leaves z out, so a difference in depth never keeps an enemy out of range.
float distance_xy(engine::Vec3 a, engine::Vec3 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The rotation that points an object's facing (its up) from `from` at `to`: the
// turrets' aim.
float aim_angle(engine::Vec3 from, engine::Vec3 to) {
  // The subtraction gives the direction away from the target, and 90 degrees more brings the
  // object's up onto it. From (0, 0) to (0, 1): atan2(-1, 0) is -90, plus 90 is 0, an object
  // standing upright.
  return std::atan2(from.y - to.y, from.x - to.x) * kRadToDeg + 90.0f;
}

// Turns an object so that its world rotation is `angle`, whatever its parent's turn.
void turn_to(engine::Object& o, float angle) {
  // The stored rotation is relative to the parent, so the parent's turn is taken off: for 90 under
  // a parent turned by 30, 60 is stored.
  const float parent = o.parent() ? o.parent()->world_rotation() : 0.0f;
  o.transform().rotation = angle - parent;
}

}  // namespace

// The order of the set calls is the precedence, so moving one changes the result. With 5 and 10
// both on the factor is 0.5; with 10 and 12 on it is 1 for the defense zombie and 0.5 for the
// others.
float attack_factor(const battle::EnemyConditions& c, bool full_rate_under_12) {
  float factor = 1;
  auto set = [&](int number, float value) {
    // The condition number is the index itself, so BOOL_CONDITION needs entries up to 13.
    if (c.BOOL_CONDITION[static_cast<std::size_t>(number)]) factor = value;
  };
  set(1, 0);
  set(2, 0);
  set(5, 0.75f);
  set(6, 0);
  set(10, 0.5f);
  set(11, 0);
  // Standing here, it lifts a slowdown or stop set by 1 to 11, while 13 can still bring the factor
  // back to 0.
  if (full_rate_under_12) set(12, 1);
  set(13, 0);
  return factor;
}

// --- ModeEnemy ---------------------------------------------------------------------

void ModeEnemy::settings(engine::Settings& s) {
  EnemyBase::settings(s);
  s.field("Damage", Damage);
  s.field("Attack_Speed", Attack_Speed);
  s.field("Speed", Speed);
  s.field("Resist", Resist);
  s.template_name("Bim", Bim);
}

bool ModeEnemy::fighting() const {
  const GameScript_Battle* b = controller(world());
  return !b || b->Game_State == kStatePlaying;
}

void ModeEnemy::take_condition_factors(bool full_rate_under_12) {
  Speed_Condition = conditions.speed_factor(kModeBlindSpeed);
  Attack_Condition = attack_factor(conditions, full_rate_under_12);
}

engine::Object* ModeEnemy::launch(const std::string& name, engine::Vec3 at, float rotation,
                                  int damage) {
  // An enemy without a projectile template still runs its attack timer but spawns nothing; the
  // callers here ignore the null.
  if (name.empty()) return nullptr;
  engine::Object& shot = world().spawn(name, at, rotation);
  engine::send(shot, battle::msg::setdam, damage);
  return &shot;
}

void ModeEnemy::report_death(bool boss) {
  engine::World& w = world();
  if (boss) {
    // Written before Die_Monster, so that whatever the count sets off finds the position in place.
    if (GameScript_Battle* b = controller(w)) b->Pos_Death_Boss = object().world_position();
  }
  if (Battle_Map_Manager* m = map_manager(w)) m->Die_Monster();
}

void ModeEnemy::walking_starts() {
  if (ThisCollider) ThisCollider->set_enabled(true);
}

// --- LineEnemy ---------------------------------------------------------------------

void LineEnemy::settings(engine::Settings& s) {
  ModeEnemy::settings(s);
  s.field("Melee", Melee);
  s.field("Range", Range);
  s.ref("Attack_Pos", Attack_Pos);
}

// The target is chosen once, as the walk starts; POS_MOVE does not follow a point that moves
// later.
void LineEnemy::walking_starts() {
  ModeEnemy::walking_starts();
  pick_target();
}

void LineEnemy::pick_target() {
  // Emptied first, so that a walk started twice does not gather the same points twice.
  GETPOS.clear();
  for (engine::Object* point : world().find_all_with_tag(battle::tags::CARFENSE)) {
    GETPOS.emplace_back(point);
  }
  if (GETPOS.empty()) return;
  const engine::Vec3 here = object().world_position();
  engine::Object* nearest = GETPOS.front().get();
  float best = kFarAway;
  for (const auto& point : GETPOS) {
    const float d = distance_xy(here, point->world_position());
    // The strict comparison lets the first point found win a tie.
    if (d < best) {
      best = d;
      nearest = point.get();
    }
  }
  POS_MOVE = nearest->world_position();
}

void LineEnemy::on_frame() {
  if (Death_Bool || !fighting()) return;
  const float dt = world().time().delta();
  take_condition_factors(full_rate_under_12());
  // A false result ends the frame here: no movement, no attack and no bar update.
  if (!run_conditions(dt)) return;
  if (Bool_Move) {
    // POS_MOVE is a world position and this one is relative to the parent, so the two match when
    // the parent adds no offset, turn or scale.
    engine::Vec3& position = object().transform().position;
    // Range is tested before movement, so an enemy already in reach attacks and stands still even
    // when its speed factor is negative.
    if (distance_xy(position, POS_MOVE) <= Range) {
      attack(dt);
    } else {
      position = move_towards(position, POS_MOVE, Speed * Speed_Condition * dt);
    }
  }
  draw_bar();
}

// Runs only while the target is in range. Both timers advance by scaled time: with Attack_Speed 2
// and a factor of 0.5, a strike comes every 4 seconds. The start delay is not refilled here, so it
// holds back the first strike alone: with Attack_Speed 0.2 that comes after 0.5, the later ones
// after 0.2 each.
void LineEnemy::attack(float dt) {
  const float step = dt * Attack_Condition;
  Attack_Speed_Stream += step;
  Attack_Speed_Start_Delay -= step;
  if (Attack_Speed_Start_Delay > 0 || Attack_Speed_Stream < Attack_Speed) return;
  strike();
  // Starts from 0 again instead of carrying the surplus, so a long frame gives one strike, not
  // several.
  Attack_Speed_Stream = 0;
}

void LineEnemy::strike() {
  const engine::Vec3 here = object().world_position();
  if (Melee) {
    // A melee hit is a projectile spawned halfway to the target: from (0, 4) towards (0, 2) it
    // appears at (0, 3), with z at 0.
    const engine::Vec3 mid{(here.x + POS_MOVE.x) / 2, (here.y + POS_MOVE.y) / 2, 0};
    launch(Bim, mid, object().world_rotation(), Damage);
    return;
  }
  engine::Object* muzzle = Attack_Pos.get();
  if (!muzzle) return;
  // The muzzle has to be turned first, because the launch below reads its world rotation.
  turn_to(*muzzle, aim_angle(muzzle->world_position(), POS_MOVE));
  launch(Bim, muzzle->world_position(), muzzle->world_rotation(), Damage);
}

void LineEnemy::Death_This_Fault() { vanish(FX_BYE); }

// --- E_Battle ----------------------------------------------------------------------

void E_Battle::declare(engine::TypeBuilder<E_Battle>& t) {
  // The handlers cast here are inherited, so their member pointers have a base class's type; the
  // cast makes them E_Battle's, as the builder is typed.
  t.on("Set_Lv", static_cast<void (E_Battle::*)(int)>(&E_Battle::Set_Lv));
  t.on("SET_INDEX", &E_Battle::SET_INDEX);
  declare_hits(t);
  t.on("Death_This_Fault", static_cast<void (E_Battle::*)()>(&E_Battle::Death_This_Fault));
  t.on("Ground_Wave", static_cast<void (E_Battle::*)()>(&E_Battle::Ground_Wave));
}

void E_Battle::settings(engine::Settings& s) {
  LineEnemy::settings(s);
  s.field("Boss", Boss);
}

// LV goes into the hit points here, which is why Set_Lv has to come first. With E_HP 100 and LV 4
// the result is 4 x 100 x 0.5 + 100 = 300.
void E_Battle::SET_INDEX(int index) {
  INDEX_MON = index;
  const auto* tables = tables::DataTableManager::Instance.get();
  // The two tables share the columns read here; only the ordinary zombie takes its range.
  auto take = [this](const auto& row) {
    Speed = row.E_MOVESPEED;
    Default_Hp = row.E_HP;
    Damage = row.E_DAMAGE;
    Attack_Speed = row.E_ATSPEED;
    Resist = row.E_REGIST;
  };
  // At most one of the two pointers is set, by Boss. Without a table manager both stay null and
  // the enemy takes the fallen path below.
  const tables::RefZombie_B* boss = tables && Boss ? tables->refZombie_B.find(index) : nullptr;
  const tables::RefZombie* zombie = tables && !Boss ? tables->refZombie.find(index) : nullptr;
  if (boss) {
    take(*boss);
  } else if (zombie) {
    take(*zombie);
    Range = zombie->E_RANGE;
  } else {
    // Counted as fallen, so that the stage can still be won.
    engine::log().error(object().path() + ": no " + (Boss ? "boss" : "zombie") + " row " +
                        std::to_string(index) + "; the enemy is counted as fallen");
    // Set before the report, so that a hit arriving later in the frame cannot count this enemy
    // again through die().
    Death_Bool = true;
    report_death(false);
    world().destroy(object());
    return;
  }
  Attack_Speed_Start_Delay = kStartDelay;
  HP = MAX_HP = rules::DataBaseScript::Enemy_Hp_By_Lv(Default_Hp, LV);
  start_walking_delay(WaitMove_Time);
}

// Several hits can land in one frame, so the flag is tested and set before anything else. The
// report comes before the destruction because it reads the object's position.
void E_Battle::die() {
  if (Death_Bool) return;
  Death_Bool = true;
  if (!pref_hides(save::keys::effect_on)) {
    engine::Object* fx = spawn_effect(FX_DIE);
    // An ordinary zombie's burst takes its size; a boss's is drawn at its own.
    if (fx && Boss) fx->transform().scale = {1, 1, 1};
  }
  report_death(Boss);
  world().destroy(object());
}

// --- E_Battle_Drone ----------------------------------------------------------------

void E_Battle_Drone::declare(engine::TypeBuilder<E_Battle_Drone>& t) {
  t.on("Set_Hp", &E_Battle_Drone::Set_Hp);
  declare_hits(t);
  t.on("Death_This_Fault",
       static_cast<void (E_Battle_Drone::*)()>(&E_Battle_Drone::Death_This_Fault));
}

void E_Battle_Drone::settings(engine::Settings& s) {
  LineEnemy::settings(s);
}

// Starts the walk for a drone placed without a Set_Hp message too.
void E_Battle_Drone::on_first_frame() {
  LineEnemy::on_first_frame();
  start_walking_delay(kWaitMove);
}

// The boss sends a finished figure, so no level formula is applied here; damage and speed stay as
// the template set them.
void E_Battle_Drone::Set_Hp(double hp) {
  HP = MAX_HP = hp;
  Attack_Speed_Start_Delay = kStartDelay;
  start_walking_delay(kWaitMove);
}

// A drone's fall counts toward nothing.
void E_Battle_Drone::die() { vanish(FX_DIE); }

// --- E_Battle_Bossraid -------------------------------------------------------------

void E_Battle_Bossraid::declare(engine::TypeBuilder<E_Battle_Bossraid>& t) {
  t.on("Set_Lv", &E_Battle_Bossraid::Set_Lv);
  declare_hits(t);
}

void E_Battle_Bossraid::settings(engine::Settings& s) {
  ModeEnemy::settings(s);
  s.field("Default_Hp", Default_Hp);
  s.field("WaitFinal_Time", WaitFinal_Time);
  s.field("Change_Speed", Change_Speed);
  s.field("PERSENT_DRONE_HP", PERSENT_DRONE_HP);
  s.ref("Attack_Pos", Attack_Pos);
  s.ref("Attack_Pos_Drone", Attack_Pos_Drone);
  s.ref("Attack_Aim", Attack_Aim);
  s.template_name("Bim_Drone", Bim_Drone);
  s.template_name("FX_DRONE_OUT", FX_DRONE_OUT);
  s.template_name("FX_BIM_OUT", FX_BIM_OUT);
  s.ref("Ani_BossRaid", Ani_BossRaid);
  s.ref("OB_ALIVE", OB_ALIVE);
  s.ref("OB_DIE", OB_DIE);
  s.ref("EF_CHARGE_BIM", EF_CHARGE_BIM);
}

void E_Battle_Bossraid::Set_Lv(int lv) {
  LV = lv;
  // The first sprite's colour at this moment becomes the one rest_colour() hands back.
  if (!Sprite_This.empty() && Sprite_This.front()) Color_Default = Sprite_This.front()->color();
  if (OB_ALIVE) OB_ALIVE->set_active(true);
  if (OB_DIE) OB_DIE->set_active(false);
  HP = MAX_HP = rules::DataBaseScript::Enemy_Hp_By_Lv(Default_Hp, LV);
  // A share of 0 counts as 1; with no launch points no drone is launched at all.
  const double share = PERSENT_DRONE_HP != 0 ? PERSENT_DRONE_HP : 1.0;
  // With MAX_HP 9000, a share of 3 and 3 launch points, each drone gets 9000 / 3 / 3 = 1000. The
  // test for zero points avoids a division by zero.
  const std::size_t points = Attack_Pos_Drone.size();
  DRONE_HP = points > 0 ? MAX_HP / share / static_cast<double>(points) : 0;
  start_walking_delay(WaitMove_Time);
}

void E_Battle_Bossraid::on_first_frame() {
  ModeEnemy::on_first_frame();
  // The order matters: 0 is the entry point, hover() draws from 0 to 2 while drones are launched
  // and from 3 to 5, the lower row, while volleys are fired.
  POS_MOVE = {{{0, 3, 0}, {1, 3, 0}, {-1, 3, 0}, {1, 2.4f, 0}, {0, 2.4f, 0}, {-1, 2.4f, 0}}};
}

void E_Battle_Bossraid::on_frame() {
  if (Death_Bool || !Alive || !fighting()) return;
  const float dt = world().time().delta();
  take_condition_factors(false);
  if (!run_conditions(dt)) return;
  aim();
  if (Bool_Move) {
    switch (Boss_State) {
      case 0: {
        engine::Vec3& position = object().transform().position;
        if (distance_xy(position, POS_MOVE[0]) <= kArrive) {
          Boss_State = 1;
          // Started in the one frame that leaves state 0, so a single routine times the change to
          // volleys.
          start_routine(Switch_Volleys());
        } else {
          position = move_towards(position, POS_MOVE[0], Speed * Speed_Condition * dt);
        }
        break;
      }
      case 1:
        hover(dt);
        // Plain time, not scaled by Attack_Condition: conditions slow the volleys of state 2 but
        // not the drone launches.
        Attack_Speed_Stream += dt;
        if (Attack_Speed_Stream >= Attack_Speed) {
          launch_drones();
          Attack_Speed_Stream = 0;
        }
        break;
      default:
        hover(dt);
        Attack_Speed_Stream += dt * Attack_Condition;
        if (Attack_Speed_Stream >= Attack_Speed) {
          fire_volley();
          Attack_Speed_Stream = 0;
        }
        break;
    }
  }
  draw_bar();
}

engine::Routine E_Battle_Bossraid::Switch_Volleys() {
  if (EF_CHARGE_BIM) EF_CHARGE_BIM->set_active(false);
  co_await engine::seconds(WaitFinal_Time);
  // The dead boss stays in the world, so the routine can wake after its death and must not switch
  // state then.
  if (Death_Bool) co_return;
  Boss_State = 2;
  // Drops the time gathered in the drone phase, so the first volley waits a full Attack_Speed.
  Attack_Speed_Stream = 0;
  if (EF_CHARGE_BIM) EF_CHARGE_BIM->set_active(true);
}

void E_Battle_Bossraid::hover(float dt) {
  engine::Vec3& position = object().transform().position;
  position = move_towards(position, POS_MOVE[static_cast<std::size_t>(Move_State)],
                          Speed * Speed_Condition * dt);
  // The timer for the next point slows with the movement; under a negative speed factor it runs
  // backwards and no new point is drawn.
  Change_Speed_Stream += dt * Speed_Condition;
  if (Change_Speed_Stream < Change_Speed) return;
  // The same point may come up again, and then the boss holds its place. After the change to state
  // 2 it keeps its upper point until the next draw.
  Move_State = Boss_State == 1 ? world().random().range_int(0, 2) : world().random().range_int(3, 5);
  Change_Speed_Stream = 0;
}

void E_Battle_Bossraid::launch_drones() {
  const float turn = object().world_rotation();
  for (const auto& point : Attack_Pos_Drone) {
    if (!point || Bim_Drone.empty()) continue;
    const engine::Vec3 at = point->world_position();
    if (!FX_DRONE_OUT.empty()) battle::spawn_pooled(world(), FX_DRONE_OUT, at);
    engine::Object& drone = world().spawn(Bim_Drone, at, turn);
    engine::send(drone, "Set_Hp", DRONE_HP);
  }
}

void E_Battle_Bossraid::aim() {
  if (engine::Object* aim = Attack_Aim.get()) {
    turn_to(*aim, aim_angle(aim->world_position(), {0, 1, 0}));
  }
}

void E_Battle_Bossraid::fire_volley() {
  // on_frame aimed before hover() moved the boss, so the aim is taken again from the new position.
  aim();
  const float turn = Attack_Aim ? Attack_Aim->world_rotation() : object().world_rotation();
  for (const auto& muzzle : Attack_Pos) {
    if (!muzzle) continue;
    const engine::Vec3 at = muzzle->world_position();
    if (!FX_BIM_OUT.empty()) battle::spawn_pooled(world(), FX_BIM_OUT, at);
    launch(Bim, at, turn, Damage);
  }
}

// The body is not destroyed, so it has to be shut down by hand: the flags stop on_frame and
// Switch_Volleys, and the collider goes off.
void E_Battle_Bossraid::die() {
  if (Death_Bool) return;
  Death_Bool = true;
  Alive = false;
  if (OB_ALIVE) OB_ALIVE->set_active(false);
  if (OB_DIE) OB_DIE->set_active(true);
  if (Ani_BossRaid) Ani_BossRaid->set_trigger(kDeath);
  if (!pref_hides(save::keys::effect_on)) spawn_effect(FX_DIE);
  report_death(true);
  if (ThisCollider) ThisCollider->set_enabled(false);
}

}  // namespace modes
