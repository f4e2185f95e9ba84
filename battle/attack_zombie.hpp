#pragma once
// The fight's other small movers: an enemy's attack on the defended line
// (`Attack_Zombie`), flying bone debris (`Bone_Part`) and the pickup attractor
// (`mag`).
//
// An enemy attack flies (one push of `Speed` along its facing on its first frame)
// unless it is `Melee`. On meeting a trigger tagged "CARFENSE" it shows `FX_HIT`,
// reports `Damage` to the mode controller by name ("Get_Damage", no receiver
// required), switches its own collider off and, unless `Pass`, removes itself.
//
// Debris gets one push of (±`Pow`, ±`Pow`) from the cosmetic source on its first
// frame.
//
// The attractor finds the object named "PlayerPos" on its first frame; it starts
// on when `EVERY_MAG`, and meeting a trigger tagged "Mag" switches it on. While on,
// each frame it moves the fraction `timer` (0 to 1) of the way there.

#include <string>

#include "battle/battle_controllers.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/triggers.hpp"

namespace battle {

class Attack_Zombie final : public engine::Component {
  BRIM_COMPONENT(Attack_Zombie)
 public:
  static void declare(engine::TypeBuilder<Attack_Zombie>& t);
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_trigger_enter(engine::Collider& other) override;

  void setdam(int damage) { Damage = damage; }

  std::string FX_HIT;
  bool Pass = false;
  bool Melee = true;
  int Damage = 0;
  float Speed = 1;
  engine::Ref<engine::Body2D> rg;
  engine::Ref<engine::Collider> this_collider;

 private:
  ControllerLink m_battle{kBattleController};
  bool m_struck = false;
};

class Bone_Part final : public engine::Component {
  BRIM_COMPONENT(Bone_Part)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;

  engine::Ref<engine::Body2D> thisrid;
  engine::Vec2 Bone_Vec2;
  float Pow = 1;
};

class mag final : public engine::Component {
  BRIM_COMPONENT(mag)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(engine::Collider& other) override;

  float timer = 0.1f;
  bool magnet = false;
  engine::Ref<engine::Object> playerob;
  engine::Vec3 pos;
  bool EVERY_MAG = false;
};

}  // namespace battle
