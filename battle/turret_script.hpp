#pragma once
// Turrets: `Turret_Script` on every turret of the battle grid (main scene and mode
// battle alike), its detection circle `Turret_Collider`, and the grid slot pick
// `Turret_Select` of the turret screen.
//
// A turret is configured by its controller, in this order, with by-name messages:
// "Set_Index", "Set_Range", "Set_As", "Set_Cri_Per", "Set_Cri_Dam", "Set_Dam" and,
// for the control turret (tile 12), "Set_Control_Turret" last. Damage numbers are
// whole numbers, each division dropping its remainder; products that could pass
// the int range are worked out in 64 bits and clamped.
//
// Each frame the volley timer runs `At_Speed_Plus` times faster than real time;
// when it reaches `At_Speed` the turret fires one projectile per barrel at its
// target (twice while Doubleshot is on) or, with no live target, restarts its
// search; either way the timer starts again. Each projectile rolls its own
// critical hit. A control turret's volley also charges the controller's skill
// gauges ("Stream_Skill_Click_Coldtime", by name, to `GameScript_Lobby`, or to
// `GameScript_Battle` once "Set_In_Battle" came) and plays its gunfire sound.
//
// The detection circle grows from nothing to `Size` at `Speed_Up` per second and
// locks the first enemy that enters it; the turret then keeps that target until it
// leaves the circle or dies. Restarting ("ONOFF_THIS") drops the lock and sweeps
// again, so enemies already inside are found afresh, nearest first. While a lock
// holds, entries are ignored, so the circle's trigger rests from the frame after the
// lock (it would meet every shot and enemy on the field for nothing) and the circle
// watches its one enemy itself each frame: when their shapes part, that is the exit.
//
// The three skill flags are switched on by "Set_Skill_0_Doubleshot",
// "Set_Skill_1_Crishot" and "Set_Skill_2_DamUp" for the seconds given; each use is
// its own routine, and the flag goes off when the first running one ends. A turret
// spawned again starts without them.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_controllers.hpp"
#include "battle/hit_fx.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/triggers.hpp"

namespace battle {

class Turret_Script final : public engine::Component {
  BRIM_COMPONENT(Turret_Script)
 public:
  static void declare(engine::TypeBuilder<Turret_Script>& t);
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;

  // Controller messages.
  void Set_Index(int key);
  void Set_Range(float range);
  void Set_As(float seconds);
  void Set_Cri_Per(float percent) { Cri_Per = percent; }
  void Set_Cri_Dam(int percent) { Cri_Dam = percent; }
  void Set_Dam(int damage);
  void Set_Control_Turret();
  void Set_In_Battle() { In_Battle = true; }
  void Set_Deactive() { Active_Turret = false; }
  void Set_Skill_0_Doubleshot(float seconds);
  void Set_Skill_1_Crishot(float seconds);
  void Set_Skill_2_DamUp(float seconds);
  void Click_Attack();
  // From the detection circle.
  void SET_ENEMY_OB(engine::Object* enemy);
  void SET_ENEMY_OUT();

  // A volley of every barrel at (x, y).
  void Attack(float x, float y);
  // Every barrel straight ahead, unaimed; ignores Active_Turret and charges nothing.
  void Attack_None_Target();
  // The gun's z rotation toward (x, y).
  void Look_At(float x, float y);

  int Barrels() const { return static_cast<int>(POS_BIM.size()); }
  // The target, while it lives and is shown.
  engine::Object* Live_Target() const;

  bool Active_Turret = true;
  bool In_Battle = false;
  bool Control_Turret = false;
  int Turret_Index = 0;
  engine::Ref<engine::Animator> Play_Shot_Ani;
  int NUM_WEAPON = 0;
  engine::Ref<engine::Object> OB_ROTATION;
  engine::Ref<engine::Object> OB_COLLIDEROB;
  std::string BIM;
  std::vector<engine::Ref<engine::Object>> POS_BIM;
  std::string FX_MUZZLE;
  int GunFire_Numb = 1;
  int Damage = 10;
  int Div_Damage = 10;
  int Cri_Damage = 10;
  float Cri_Per = 0;
  float Cri_Persent = 1;
  int Cri_Dam = 0;
  float Range = 1;
  engine::Ref<engine::Object> OB_ENEMY_CHECK;
  float At_Speed = 0.5f;
  float At_Speed_Plus = 1;
  float At_Speed_Stream = 0;
  std::vector<float> sp_data = {0, 0, 0};
  int Plus_Damage = 0;
  float Plus_Cri_Per = 0;
  int Plus_Cri_Dam = 0;
  int Plus_Damage_Passive = 0;
  float Plus_Cri_Per_Passive = 0;
  int Plus_Cri_Dam_Passive = 0;
  float Randnumb_ = 0;
  bool Skill_Doubleshot = false, Skill_Crishot = false, Skill_Dam_Up = false;
  int Skill_Dam_Up_Int = 0, Skill_Dam_Up_Cri_Int = 0;
  engine::Vec2 Aim_Pos;

 private:
  enum Skill { Doubleshot, Crishot, DamUp };
  engine::Routine Skill_Time(Skill skill, double seconds);
  bool& flag(Skill skill);
  // Div_Damage and what follows from it, for a total before the split.
  void derive(std::int64_t total, int cri_dam_percent, int dam_up_divisor);
  // One barrel's projectile (and muzzle flash), damage rolled, condition passed;
  // an unaimed shot is told the plain damage before its roll.
  void fire(engine::Object& barrel, bool unaimed);
  void report_volley();
  void restart_search();
  // The display switches, read at most once a frame.
  const HitDisplay& display_now();

  HitDisplay m_display;
  std::uint64_t m_display_frame = 0;
  ControllerLink m_lobby{kLobbyController};
  ControllerLink m_battle{kBattleController};
};

class Turret_Collider final : public engine::Component {
  BRIM_COMPONENT(Turret_Collider)
 public:
  static void declare(engine::TypeBuilder<Turret_Collider>& t);
  void settings(engine::Settings& s) override;
  void on_frame() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

  void Get_Range(float size) { Size = size; }
  void ONOFF_THIS();

  engine::Ref<engine::Object> Main_Ob;
  engine::Ref<engine::Object> Enemy_Ob;
  engine::Ref<engine::Collider> Collider_2d;
  float Size = 1;
  float Size_Stream = 0;
  float Speed_Up = 20;

 private:
  void lock(engine::Collider& enemy);
  void lose_target();

  // The locked enemy's trigger, for the watch while the circle rests.
  engine::Ref<engine::Collider> m_locked;
  // The sub-step of the current lock: enemies entering together go to the nearest.
  std::uint64_t m_lock_step = 0;
  bool m_resting = false;
};

// What a grid slot pick asks of the lobby controller, which offers it through
// save::Hook<TurretSelectTarget>: its panel state and the pick itself.
struct LobbyPanelState {
  int UI_STATE_OPEN = 0;
  int UI_STATE_T_TURRET = 0;
  int UI_STATE_INVEN = 0;
};
class TurretSelectTarget {
 public:
  virtual ~TurretSelectTarget() = default;
  virtual LobbyPanelState Turret_Select_State() const = 0;
  virtual void Click_Select_Turret(int numb) = 0;
};

// A tap on a grid slot of the turret screen: picks slot `Turret_Numb`, only while
// the turret panel is open (UI_STATE_OPEN 1) and neither the turret detail nor the
// bag is showing.
class Turret_Select final : public engine::Component {
  BRIM_COMPONENT(Turret_Select)
 public:
  static void declare(engine::TypeBuilder<Turret_Select>& t);
  void settings(engine::Settings& s) override;
  void Select_Turret();

  int Turret_Numb = 0;
};

}  // namespace battle
