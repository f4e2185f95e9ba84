/*
 * Runs the main scene's enemies from configuration to removal. Crate_This() reads the table row
 * and the rule book, fills the stats and the walking points, and starts the walking delay. From
 * then on on_frame() applies conditions, the boss's clock, the walk and the health bar, in that
 * order. An enemy ends through die(), which pays loot and experience, or through
 * Death_This_Fault(), which pays nothing. Death_Bool is shared by both ends, so whichever comes
 * first shuts out the other.
 */
#include "battle/enemy_normal.hpp"


#include "battle/enemy_normal_items.hpp"
#include "battle/wave_manager_lobby.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "save/pref_keys.hpp"
#include "save/stream_hooks.hpp"
#include "tables/data_table_manager.hpp"

namespace battle {

namespace {

constexpr float kArrive = 0.01f;

// The spawner of the enemy's own world.
Wave_Manager_Lobby* spawner(const engine::World& world) {
  // There is one instance for all worlds, so a spawner of another world counts as absent and the
  // caller skips its report.
  Wave_Manager_Lobby* w = Wave_Manager_Lobby::instance.get();
  return w && &w->world() == &world ? w : nullptr;
}

}  // namespace

void LobbyEnemy::settings(engine::Settings& s) {
  EnemyBase::settings(s);
  s.template_name("FX_BONE", FX_BONE);
}

void LobbyEnemy::on_frame() {
  if (Death_Bool) return;
  const float dt = world().time().delta();
  // The tenfold speed lasts until walk() clears Speed_Move at the first point reached.
  Speed_Move_First = Speed_Move ? 10.0f : 1.0f;
  Speed_Condition = conditions.speed_factor();
  if (!run_conditions(dt)) return;
  // True means the boss's time ran out and it has already left, so it must neither walk nor draw
  // its bar.
  if (run_clock(dt)) return;
  if (Bool_Move) walk(dt);
  draw_bar();
}

void LobbyEnemy::walk(float dt) {
  engine::Vec3& position = object().transform().position;
  const engine::Vec3 target = POS_MOVE[static_cast<std::size_t>(Move_State)];
  const float dx = target.x - position.x, dy = target.y - position.y;
  // Comparing squares avoids a square root, and z plays no part. The frame of arrival only picks
  // the next point; movement resumes in the following frame.
  if (dx * dx + dy * dy <= kArrive * kArrive) {
    Speed_Move = false;
    // Point 0 is the entry point. The collider stays off until the enemy gets there, so hits that
    // need it cannot land during the fast approach.
    if (Move_State == 0) {
      Move_State = 1;
      if (ThisCollider) ThisCollider->set_enabled(true);
    } else {
      // The entry point belongs to the loop: after point 4 comes (4 + 1) % 5 = 0, and arriving
      // there merely repeats the branch above.
      Move_State = (Move_State + 1) % kLoopPoints;
    }
    return;
  }
  // With Speed 0.5, a condition factor of 0.5, the tenfold approach and a frame of 0.02 s, the
  // step is 0.05. A negative condition factor makes the step negative, which drives the enemy away
  // from its target.
  position = move_towards(position, target, Speed * Speed_Condition * Speed_Move_First * dt);
}

void LobbyEnemy::give_experience() {
  // The lobby controller is the component that offers the main scene's save point;
  // it takes experience by name, like every other credit of the fight.
  auto* save_point = save::Hook<save::LobbySavePoint>::find(world());
  // The cast gives null both when no save point was found and when it is not a component; the
  // experience is then dropped silently.
  if (auto* lobby = dynamic_cast<engine::Component*>(save_point)) {
    engine::send(lobby->object(), "GetExp", Exp);
  }
}

// --- Enemy_Normal ------------------------------------------------------------------

void Enemy_Normal::declare(engine::TypeBuilder<Enemy_Normal>& t) {
  declare_protocol(t);
  t.on("Set_Start_X_pos", &Enemy_Normal::Set_Start_X_pos);
}

void Enemy_Normal::settings(engine::Settings& s) {
  LobbyEnemy::settings(s);
}

// INDEX_MON, LV and WaitMove_Time are read here, so the messages that set them must arrive first.
void Enemy_Normal::Crate_This() {
  auto* tables = tables::DataTableManager::Instance.get();
  auto* book = rules::DataBaseScript::instance.get();
  const tables::RefZombie* row = tables ? tables->refZombie.find(INDEX_MON) : nullptr;
  if (!row || !book) {
    engine::log().error(object().path() + ": no zombie row " + std::to_string(INDEX_MON) +
                        " or no rule book; the enemy leaves");
    // Make_Enemy() has not been called yet, so the enemy leaves without reporting a death to the
    // spawner.
    Death_Bool = true;
    world().destroy(object());
    return;
  }
  if (auto* w = spawner(world())) w->Make_Enemy();
  Speed = row->E_MOVESPEED;
  Default_Hp = row->E_HP;
  Gold_Numb = row->E_GOLD;
  Resist = row->E_REGIST;
  HP = MAX_HP = rules::DataBaseScript::Enemy_Hp_By_Lv(Default_Hp, LV);
  Gold = book->Get_Gold_by_enemy(LV);
  // Anything below 2, zero and negatives included, becomes 1, so a coin is worth at least 1.
  if (Gold < 2) Gold = 1;
  Exp = rules::DataBaseScript::Get_Exp_by_enemy(LV);
  Persent_Drop_Chest = book->Get_Drop_Persent_Chest_By_Level(LV);
  // The four corners, each moved by its own small offset so that a wave does not
  // walk in lockstep.
  static constexpr engine::Vec3 kCorners[] = {
      {-1, 2, 0}, {-1, -0.12f, 0}, {1, 0.12f, 0}, {1, 2, 0}};
  engine::Random& random = world().random();
  // Corner i goes to slot i + 1, which leaves the entry point in slot 0 as Set_Start_X_pos() put
  // it. Corner 0, for example, gives slot 1 an x between -1.05 and -0.95.
  for (int i = 0; i < 4; ++i) {
    const float ox = random.range_float(-0.05f, 0.05f);
    const float oy = random.range_float(-0.05f, 0.05f);
    POS_MOVE[static_cast<std::size_t>(i + 1)] = {kCorners[i].x + ox, kCorners[i].y + oy, 0};
  }
  start_walking_delay(WaitMove_Time);
}

void Enemy_Normal::die() {
  if (Death_Bool) return;
  Death_Bool = true;
  const engine::Vec3 here = object().world_position();
  // Each coin carries the full Gold: 3 coins at Gold 5 pay 15.
  for (int i = 0; i < Gold_Numb; ++i) items::drop(world(), items::kCoin, here, Gold);
  // The roll starts at 0.01 and ends at 100, so a chance of 0 never drops a chest and 100 always
  // does.
  if (Persent_Drop_Chest >= world().random().range_float(0.01f, 100.0f)) {
    items::drop(world(), items::kChest, here, 0);
  }
  if (!pref_hides(save::keys::effect_on)) spawn_effect(FX_DIE);
  if (!pref_hides(save::keys::bone_on)) spawn_effect(FX_BONE);
  if (auto* w = spawner(world())) w->Death_Enemy();
  give_experience();
  world().destroy(object());
}

void Enemy_Normal::Death_This_Fault() { vanish(FX_BYE); }

// --- Enemy_Normal_Boss -------------------------------------------------------------

void Enemy_Normal_Boss::declare(engine::TypeBuilder<Enemy_Normal_Boss>& t) {
  declare_protocol(t);
  t.on("Ground_Wave", static_cast<void (Enemy_Normal_Boss::*)()>(&Enemy_Normal_Boss::Ground_Wave));
}

void Enemy_Normal_Boss::settings(engine::Settings& s) {
  LobbyEnemy::settings(s);
}

void Enemy_Normal_Boss::Crate_This() {
  auto* tables = tables::DataTableManager::Instance.get();
  auto* book = rules::DataBaseScript::instance.get();
  const tables::RefZombie_B* row = tables ? tables->refZombie_B.find(INDEX_MON) : nullptr;
  if (!row || !book) {
    engine::log().error(object().path() + ": no boss row " + std::to_string(INDEX_MON) +
                        " or no rule book; the boss escapes");
    // Unlike the ordinary enemy, a boss without data counts as escaped: the spawner hears
    // Default_Boss() even though Make_Enemy_Boss() was not called.
    Death_This_Fault();
    return;
  }
  if (auto* w = spawner(world())) w->Make_Enemy_Boss();
  Default_Hp = row->E_HP;
  HP = MAX_HP = rules::DataBaseScript::Enemy_Hp_By_Lv(row->E_HP, LV);
  Time_Des = Time_Des_Max = row->E_TIME;
  Speed = row->E_MOVESPEED;
  Resist = row->E_REGIST;
  Gold = book->Get_Gold_by_enemy_boss(LV);
  if (Gold < 2) Gold = 1;
  // The pair holds the material's index first and its drop chance in percent second.
  const auto drop = rules::DataBaseScript::Get_Drop_Material_By_Level(LV);
  Index_Drop_Mat = static_cast<int>(drop[0]);
  Persent_Drop_Mat = drop[1];
  Exp = rules::DataBaseScript::Get_Exp_by_enemy_boss(LV);
  // The boss's route is fixed, entry point included, and gets no random offsets.
  POS_MOVE = {{{0, 2.05f, 0}, {-1, 2.05f, 0}, {-1, 0, 0}, {1, 0, 0}, {1, 2.05f, 0}}};
  start_walking_delay(WaitMove_Time);
}

bool Enemy_Normal_Boss::run_clock(float dt) {
  // on_frame() calls this whether or not the boss walks yet, so the walking delay uses up part of
  // the limit: with 30 s and a delay of 2 s, 28 s remain.
  Time_Des -= dt;
  // The test keeps a MAX_HP of 0 from being divided by.
  X_SIZE = MAX_HP > 0 ? static_cast<float>(HP / MAX_HP) : 0.0f;
  if (Time_Des > 0) return false;
  Death_This_Fault();
  return true;
}

void Enemy_Normal_Boss::die() {
  if (Death_Bool) return;
  Death_Bool = true;
  const engine::Vec3 here = object().world_position();
  engine::Random& random = world().random();
  const int coins = random.range_int(6, 11);
  for (int i = 0; i < coins; ++i) items::drop(world(), items::kCoin, here, Gold);
  if (Persent_Drop_Mat >= random.range_float(0.01f, 100.0f)) {
    // The last argument is the material's index here, not a quantity.
    items::drop(world(), items::kMaterial, here, Index_Drop_Mat);
  }
  // The boss's burst ignores the effect_on switch; only the bones can be hidden.
  spawn_effect(FX_DIE);
  if (!pref_hides(save::keys::bone_on)) spawn_effect(FX_BONE);
  if (auto* w = spawner(world())) w->Death_Boss();
  give_experience();
  world().destroy(object());
}

void Enemy_Normal_Boss::Death_This_Fault() {
  if (Death_Bool) return;
  Death_Bool = true;
  spawn_effect(FX_BYE);
  if (auto* w = spawner(world())) w->Default_Boss();
  world().destroy(object());
}

}  // namespace battle
