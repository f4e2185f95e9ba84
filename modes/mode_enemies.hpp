#pragma once
// The enemies of the mode battles. Each takes hits and conditions exactly as the
// lobby's enemies do (battle::EnemyBase); what differs is how they move, that they
// strike the defended line, and what their deaths do.
//
//   E_Battle           the defense zombie, ordinary or (Boss) a boss: walks to the
//                      nearest point of the line and attacks it.
//   E_Battle_Drone     the raid boss's drone: the same walk and attack, with hit
//                      points handed over by the boss.
//   E_Battle_Bossraid  the raid boss: hovers in the upper field, launches drones for
//                      WaitFinal_Time seconds after reaching its first hover point,
//                      then fires volleys until it dies.
//
// Every mode enemy acts (conditions, damage over time, movement, attacks) only while
// the mode controller's Game_State is 0, the fight.
//
// Messages answered (no receiver required):
//   E_Battle:          "Set_Lv" int, then "SET_INDEX" int (key; configures at once),
//                      "GetDamage" int, "Condition_Hit" {number, seconds},
//                      "Death_This_Fault", "Ground_Wave"
//   E_Battle_Drone:    "Set_Hp" double (hit points; configures at once), "GetDamage",
//                      "Condition_Hit", "Death_This_Fault"
//   E_Battle_Bossraid: "Set_Lv" int (configures at once), "GetDamage", "Condition_Hit"
//
// Conditions: the speed factor is the lobby's with Blind at -0.2 (a Blind zombie
// backs away at a fifth of its speed). The attack factor starts at 1 and each active
// condition, in the order 1, 2, 5, 6, 10, 11, 12, 13, sets it to its value (0, 0,
// 0.75, 0, 0.5, 0, see below, 0), so the last one on decides; condition 12 gives the
// defense zombie its full rate and leaves the others' factor as it was.
//
// Deaths: a defense zombie (once) shows FX_DIE unless "effect_on", a boss writes its
// position into the controller's Pos_Death_Boss, and the map manager's Die_Monster
// counts it; it is destroyed. The raid boss (once) turns to its dead look, plays
// "death", writes Pos_Death_Boss, calls Die_Monster (the victory) and stays. A drone
// counts for nothing. "Death_This_Fault" removes a zombie or a drone with FX_BYE and
// counts nothing.

#include <array>
#include <string>
#include <vector>

#include "battle/enemy_base.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/color.hpp"
#include "modes/battle_map_manager.hpp"

namespace engine {
class Animator;
}

namespace modes {

// Blind's speed factor in the mode battles.
inline constexpr float kModeBlindSpeed = -0.2f;
// The attack-timer factor of the active conditions. `full_rate_under_12`: condition
// 12 sets the factor to 1 (the defense zombie); otherwise it leaves it unchanged.
float attack_factor(const battle::EnemyConditions& conditions, bool full_rate_under_12);

// What the three mode enemies share: their attack's numbers and projectile, the
// condition factors of a frame, and the mode controller they answer to.
class ModeEnemy : public battle::EnemyBase {
 public:
  void settings(engine::Settings& s) override;

  int Damage = 0;
  float Attack_Speed = 1;
  float Attack_Speed_Stream = 0;
  float Attack_Condition = 1;
  std::string Bim;

 protected:
  // The fight is on: the mode controller's Game_State is 0 (a world without a mode
  // controller fights all the time).
  bool fighting() const;
  // Speed_Condition and Attack_Condition from the active conditions.
  void take_condition_factors(bool full_rate_under_12);
  // Spawns the projectile template at a point with a rotation and hands it Damage.
  engine::Object* launch(const std::string& name, engine::Vec3 at, float rotation, int damage);
  // A boss's fall: Pos_Death_Boss of the mode controller; then the map manager counts
  // the death.
  void report_death(bool boss);
  // The collider comes on as the walk starts.
  void walking_starts() override;
};

// The defense zombie and the drone: they walk to the nearest point of the line and
// attack it from Range.
class LineEnemy : public ModeEnemy {
 public:
  void settings(engine::Settings& s) override;
  void on_frame() override;

  // Leaves without counting: FX_BYE with its scale unless "effect_on", destroyed.
  void Death_This_Fault();

  bool Melee = true;
  float Range = 0.1f;
  float Attack_Speed_Start_Delay = 0;
  engine::Ref<engine::Object> Attack_Pos;
  engine::Vec3 POS_MOVE{};
  std::vector<engine::Ref<engine::Object>> GETPOS;

 protected:
  // The line's points (every scene object tagged "CARFENSE") and the nearest on x
  // and y; the first one found when none is nearer than 100. POS_MOVE stays where
  // it is when the scene has no line.
  void pick_target();
  void walking_starts() override;
  virtual bool full_rate_under_12() const = 0;

 private:
  void attack(float dt);
  void strike();
};

class E_Battle final : public LineEnemy {
  BRIM_COMPONENT(E_Battle)
 public:
  static void declare(engine::TypeBuilder<E_Battle>& t);
  void settings(engine::Settings& s) override;

  void SET_INDEX(int index);

  bool Boss = false;

 private:
  bool full_rate_under_12() const override { return true; }
  void die() override;
};

class E_Battle_Drone final : public LineEnemy {
  BRIM_COMPONENT(E_Battle_Drone)
 public:
  static constexpr float kWaitMove = 0.1f;

  static void declare(engine::TypeBuilder<E_Battle_Drone>& t);
  void settings(engine::Settings& s) override;
  void on_first_frame() override;

  void Set_Hp(double hp);

 private:
  bool full_rate_under_12() const override { return false; }
  void die() override;
};

class E_Battle_Bossraid final : public ModeEnemy, public RaidBossHealth {
  BRIM_COMPONENT(E_Battle_Bossraid)
 public:
  static constexpr int kHoverPoints = 6;

  static void declare(engine::TypeBuilder<E_Battle_Bossraid>& t);
  void settings(engine::Settings& s) override;
  // The six hover points; the bar holder stays hidden.
  void on_first_frame() override;
  void on_frame() override;

  void Set_Lv(int lv);
  double raid_hp() const override { return HP; }
  double raid_max_hp() const override { return MAX_HP; }

  float WaitFinal_Time = 20;
  int Boss_State = 0;  // 0 entering, 1 launching drones, 2 firing volleys
  int Move_State = 0;
  float Change_Speed = 1, Change_Speed_Stream = 0;
  double DRONE_HP = 0;
  float PERSENT_DRONE_HP = 1;
  std::array<engine::Vec3, kHoverPoints> POS_MOVE{};
  std::vector<engine::Ref<engine::Object>> Attack_Pos;
  std::vector<engine::Ref<engine::Object>> Attack_Pos_Drone;
  engine::Ref<engine::Object> Attack_Aim;
  std::string Bim_Drone, FX_DRONE_OUT, FX_BIM_OUT;
  engine::Ref<engine::Animator> Ani_BossRaid;
  engine::Ref<engine::Object> OB_ALIVE, OB_DIE, EF_CHARGE_BIM;
  engine::Color Color_Default = engine::Color::rgb(0xffffff);

 private:
  // The map manager's boss bar shows its hit points: its own holder never shows.
  void show_bar() override {}
  engine::Color rest_colour() const override { return Color_Default; }
  void die() override;
  engine::Routine Switch_Volleys();
  void hover(float dt);
  void launch_drones();
  void fire_volley();
  void aim();
};

}  // namespace modes
