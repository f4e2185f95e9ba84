/*
 * Builds a controlled fight inside the main scene: the constructor strips out what would act by
 * itself, and the test then adds the enemies, turrets, edges or controller it needs. Turrets are
 * driven by messages alone, and what they do comes back as messages to the recording components,
 * bound by name in the declare functions. Tests then read the recorded lists or count spawned
 * objects by name.
 */
#include "battle/fight_world.hpp"

#include "battle/item_manager.hpp"
#include "battle/turret_script.hpp"
#include "engine/core/message.hpp"
#include "engine/core/triggers.hpp"
#include "tables/data_table_manager.hpp"

namespace fighttest {

void Test_Enemy::declare(engine::TypeBuilder<Test_Enemy>& t) {
  t.on("GetDamage", &Test_Enemy::GetDamage);
  t.on("Condition_Hit", &Test_Enemy::Condition_Hit);
}

void Test_Enemy::GetDamage(int damage) {
  hits.push_back(damage);
  // Hits after death are still recorded, but only the one that crosses zero asks for destruction.
  const bool was_alive = HP > 0;
  HP -= damage;
  if (was_alive && HP <= 0) world().destroy(object());
}

void Test_Enemy::Condition_Hit(const std::vector<float>& condition) {
  conditions.push_back(condition);
}

void GameScript_Battle::declare(engine::TypeBuilder<GameScript_Battle>& t) {
  t.on("Stream_Skill_Click_Coldtime", &GameScript_Battle::Stream_Skill_Click_Coldtime);
  t.on("Get_Damage", &GameScript_Battle::Get_Damage);
}

FightWorld::FightWorld() {
  // The test places every enemy itself, and the scene's edges only where it asks.
  for (const char* path : {"Field/Wave_Manager_Lobby", "Field/Field_Edges"}) {
    // A path that is not in the scene is passed over.
    if (engine::Object* o = world().find_path(path)) world().destroy_now(*o);
  }
  m_main.clear_board();
  m_items = battle::ItemManager::instance.get();
  // Entries 4 and 5 are the normal and the critical number, so four fillers must come before them.
  m_items->Sprite_Number = {"", "", "", "", kNormalNumber, kCriticalNumber};
  m_items->FX_Hit = {kEdgeSpark};
}

Test_Enemy& FightWorld::enemy(engine::Vec3 at, float radius, int hp) {
  engine::Object& o = world().create_object("Test_Enemy");
  o.set_tag("ENEMY");
  o.transform().position = at;
  o.add_component<engine::Collider>().set_circle(radius);
  auto& e = o.add_component<Test_Enemy>();
  e.HP = hp;
  return e;
}

battle::Turret_Script& FightWorld::turret(int key, engine::Vec3 at, int damage, float cri_per) {
  const tables::RefTurret& row = tables::DataTableManager::Instance->refTurret.at(key);
  engine::Object& o = world().spawn("turret_" + std::to_string(key), at, 0.0f);
  engine::send(o, "Set_Index", key);
  engine::send(o, "Set_Range", row.TR_RANGE);
  engine::send(o, "Set_As", row.TR_FIRERATE);
  // Negative means "use the table's value", which leaves 0 free as a real chance.
  engine::send(o, "Set_Cri_Per", cri_per >= 0 ? cri_per : row.TR_CRI_PER);
  engine::send(o, "Set_Cri_Dam", row.TR_CRI_DAM);
  // The table's damage goes in as it is, without the level rule.
  engine::send(o, "Set_Dam", damage >= 0 ? damage : row.TR_DAMAGE);
  return *o.get<battle::Turret_Script>();
}

void FightWorld::field_edges() { world().spawn("field_edges"); }

GameScript_Battle& FightWorld::mode_controller() {
  return world().create_object("Battle").add_component<GameScript_Battle>();
}

std::vector<engine::Object*> FightWorld::named(const std::string& name) {
  std::vector<engine::Object*> out;
  for (const auto& root : world().scene_roots()) {
    if (root->name() == name && root->active() && !root->destroy_marked()) out.push_back(root.get());
  }
  return out;
}

}  // namespace fighttest
