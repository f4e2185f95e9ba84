#pragma once
// The enemies of the main scene's endless fight: Enemy_Normal, the ordinary zombie,
// and Enemy_Normal_Boss, the stage boss. Both share LobbyEnemy, which holds the
// loop walk and the speed-up to the entry point (hits, conditions and markers are
// every enemy's, in EnemyBase); each adds its own configuration, loot and way of
// leaving.
//
// Life of an enemy: spawned by the wave spawner (collider off, not walking) and sent,
// before its first frame, "setnumb_Index", "Set_Lv", "Crate_This" and, for ordinary
// enemies, "Set_Start_X_pos" → configured from its table row and the rule book, it
// waits WaitMove_Time and walks to its entry point at ten times its speed → there
// its collider turns on and its normal speed applies → it circles the loop of
// POS_MOVE around the car, taking hits and conditions → it dies (loot, experience,
// the spawner told) or leaves ("Death_This_Fault": the to-boss button, or a boss
// whose time ran out). Death_Bool makes both happen at most once, however many hits
// arrive in one frame.
//
// Messages answered (no receiver required; the protocol every enemy class shares):
//   "setnumb_Index" int     table key
//   "Set_Lv" int            level
//   "Crate_This"            configure and start the walking delay
//   "Set_Start_X_pos" float entry point (x, 2, 0)                  (ordinary enemy)
//   "Set_WaitTime" float    WaitMove_Time
//   "GetDamage" int         a hit
//   "Condition_Hit" {number, seconds}   try to apply a condition; a number outside
//                           1 to 14 (or a list shorter than two) does nothing
//   "Death_This_Fault"      leave without reward
//   "Ground_Wave"           spawn FX_Ground_WAVE when set          (boss)
//
// The enemy's root object carries the "ENEMY" tag and its collider (ThisCollider).
// Preference switches (nonzero hides): "effect_on" the ordinary enemy's death burst
// and escape puff, "bone_on" bone debris, "texton1" damage numbers and markers.

#include <array>
#include <string>
#include <vector>

#include "battle/enemy_base.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"

namespace battle {

class LobbyEnemy : public EnemyBase {
 public:
  static constexpr int kLoopPoints = 5;

  void settings(engine::Settings& s) override;
  void on_frame() override;

  void setnumb_Index(int index) { INDEX_MON = index; }
  void Set_WaitTime(float seconds) { WaitMove_Time = seconds; }
  virtual void Death_This_Fault() = 0;
  virtual bool is_boss() const = 0;

  bool Speed_Move = true;
  float Speed_Move_First = 10;
  std::array<engine::Vec3, kLoopPoints> POS_MOVE{};
  int Move_State = 0;
  int Gold = 10;
  int Exp = 1;
  std::string FX_BONE;

 protected:
  template <class T>
  static void declare_protocol(engine::TypeBuilder<T>& t);

  // Boss only: the time limit; true when the boss left.
  virtual bool run_clock(float) { return false; }
  // The enemy's kill rewards reach the lobby's experience.
  void give_experience();

 private:
  void walk(float dt);
};

class Enemy_Normal final : public LobbyEnemy {
  BRIM_COMPONENT(Enemy_Normal)
 public:
  static void declare(engine::TypeBuilder<Enemy_Normal>& t);
  void settings(engine::Settings& s) override;

  void Crate_This();
  void Set_Start_X_pos(float x) { POS_MOVE[0] = {x, 2, 0}; }
  void Death_This_Fault() override;
  bool is_boss() const override { return false; }

  int Gold_Numb = 1;
  float Persent_Drop_Chest = 0;

 private:
  void die() override;
};

class Enemy_Normal_Boss final : public LobbyEnemy {
  BRIM_COMPONENT(Enemy_Normal_Boss)
 public:
  static void declare(engine::TypeBuilder<Enemy_Normal_Boss>& t);
  void settings(engine::Settings& s) override;

  void Crate_This();
  void Death_This_Fault() override;
  bool is_boss() const override { return true; }

  float Persent_Drop_Mat = 0;
  int Index_Drop_Mat = 0;
  float Time_Des = 0, Time_Des_Max = 0;

 private:
  bool run_clock(float dt) override;
  void die() override;
};

template <class T>
void LobbyEnemy::declare_protocol(engine::TypeBuilder<T>& t) {
  t.on("setnumb_Index", static_cast<void (T::*)(int)>(&T::setnumb_Index));
  t.on("Set_Lv", static_cast<void (T::*)(int)>(&T::Set_Lv));
  t.on("Crate_This", static_cast<void (T::*)()>(&T::Crate_This));
  t.on("Set_WaitTime", static_cast<void (T::*)(float)>(&T::Set_WaitTime));
  declare_hits(t);
  t.on("Death_This_Fault", static_cast<void (T::*)()>(&T::Death_This_Fault));
}

}  // namespace battle
