#pragma once
// A fight on the shipped data: the main scene with its rule book and tables, plus
// what a test places itself: recording enemies (tag "ENEMY", a circle trigger,
// answering "GetDamage" and "Condition_Hit" as the enemies do), an ItemManager whose
// number and spark lists name shipped templates the test can count, the field's
// edge boxes, turrets from their templates configured as their controller does, and
// a recording stand-in for the mode controller.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "lobby/main_scene_world.hpp"

namespace battle {
class ItemManager;
class Turret_Script;
}  // namespace battle

namespace fighttest {

// An enemy that keeps what reached it and dies (is destroyed) at 0 hit points.
class Test_Enemy final : public engine::Component {
  BRIM_COMPONENT(Test_Enemy)
 public:
  static void declare(engine::TypeBuilder<Test_Enemy>& t);
  void GetDamage(int damage);
  void Condition_Hit(const std::vector<float>& condition);

  int HP = 1'000'000;
  std::vector<int> hits;
  std::vector<std::vector<float>> conditions;
};

// Receives what the fight reports to the mode controller.
class GameScript_Battle final : public engine::Component {
  BRIM_COMPONENT(GameScript_Battle)
 public:
  static void declare(engine::TypeBuilder<GameScript_Battle>& t);
  void Stream_Skill_Click_Coldtime() { ++volleys; }
  void Get_Damage(int damage) { line_hits.push_back(damage); }

  int volleys = 0;
  std::vector<int> line_hits;
};

// Entries of the ItemManager lists the fight uses, named after shipped templates.
// Long-lived, harmless templates, so that a test counts them by their root's name
// (Split_Rocket, CarFense, Zombie_Attack_Melee) well after they were spawned.
inline constexpr const char* kNormalNumber = "split_rocket";         // Sprite_Number[4]
inline constexpr const char* kCriticalNumber = "car_fense";          // Sprite_Number[5]
inline constexpr const char* kEdgeSpark = "zombie_attack_melee";     // FX_Hit[0]

class FightWorld {
 public:
  FightWorld();

  engine::World& world() { return m_main.game().world(); }
  engine::Game& game() { return m_main.game(); }
  void run_seconds(double s) { game().run_seconds(s); }
  void run_frames(int n) { game().run_frames(n); }

  Test_Enemy& enemy(engine::Vec3 at, float radius = 0.14f, int hp = 1'000'000);
  // Spawns turret_KEY and sends it the controller's messages, with the table's
  // numbers unless given: "Set_Index", "Set_Range", "Set_As", "Set_Cri_Per",
  // "Set_Cri_Dam", "Set_Dam".
  battle::Turret_Script& turret(int key, engine::Vec3 at, int damage = -1, float cri_per = -1);
  void field_edges();
  GameScript_Battle& mode_controller();

  // Live objects of the scene named `name` (spawned templates keep their root's name).
  std::vector<engine::Object*> named(const std::string& name);
  battle::ItemManager& items() { return *m_items; }

 private:
  lobbytest::MainSceneWorld m_main;
  battle::ItemManager* m_items = nullptr;
};

}  // namespace fighttest
