#pragma once
// Turret projectiles: the bullet (`Attack_Trigger`) and the pellet holder
// (`Bim_Shotgun`). A turret spawns one per barrel and configures it by name
// ("setdam", "setcri", "setsp_3") before its first frame.
//
// The bullet gets one push of `Speed` along its facing (its local up) on its first
// frame and then flies on its body. On meeting a trigger tagged "ENEMY" it either
// hits the enemy itself (plain: hit effect, "GetDamage", the condition roll, the
// damage number), spawns its `FX_HIT` as an area (`Explosion`: the area deals the
// damage) or hits and spawns `FX_HIT` as a splitter (`DivShot`). A bullet without
// `Pass` is spent by its first enemy: it is destroyed and meets nothing more, even
// an enemy it touched in the same step. A `Pass` bullet hits every enemy it crosses
// once and is removed only by a field edge ("DESBOX"), where any bullet ends with
// the edge spark.
//
// Bullets come from the scene's spawn pool and go back to it: a reused bullet starts
// again from its template's values when it is shown, and gets its push then.
//
// The pellet holder splits its damage evenly over its pellets (child bullets) and
// passes the critical mark and the condition on unchanged; it goes `Des_Time`
// seconds after it was fired. A pellet that is spent only hides: it goes with its
// holder, which comes back from the pool with every pellet in place again.

#include <string>
#include <vector>

#include "battle/hit_fx.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/triggers.hpp"

namespace battle {

class Attack_Trigger final : public engine::Component {
  BRIM_COMPONENT(Attack_Trigger)
 public:
  static void declare(engine::TypeBuilder<Attack_Trigger>& t);
  void settings(engine::Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_trigger_enter(engine::Collider& other) override;

  void setdam(int damage) { Damage = damage; }
  void setcri() { Critical_Bool = true; }
  // (condition number, chance in percent, seconds)
  void setsp_3(const std::vector<float>& sp);
  // The display switches, from whoever fired this shot.
  void set_display(const HitDisplay& display) { m_display = display; }

  bool Pass = false;
  bool Explosion = false;
  bool DivShot = false;
  bool Ef_On_Enemy = false;
  bool Both = false;
  std::string FX_HIT;
  int Damage = 0;
  float Speed = 0;
  engine::Ref<engine::Body2D> rg;
  bool Critical_Bool = false;
  float SP_INDEX = 0, SP_PERSENT = 0, SP_TIME = 0;
  std::vector<float> send_sp = {0, 0};
  int Rand_numb_sp = 0;

 private:
  struct Told {
    int Damage = 0;
    bool Critical_Bool = false;
    float SP_INDEX = 0, SP_PERSENT = 0, SP_TIME = 0;
  };
  void hit_enemy(engine::Object& enemy);
  // Draws 1 to 100 against SP_PERSENT.
  bool roll_condition();
  void spend();

  Told m_template;  // what the template said, before any message
  HitDisplay m_display;
  bool m_spent = false;
};

class Bim_Shotgun final : public engine::Component {
  BRIM_COMPONENT(Bim_Shotgun)
 public:
  static void declare(engine::TypeBuilder<Bim_Shotgun>& t);
  void settings(engine::Settings& s) override;
  void on_create() override;
  void on_shown() override;

  void setdam(int damage);
  void setcri();
  void setsp_3(const std::vector<float>& sp);
  void set_display(const HitDisplay& display);

  float Des_Time = 3;
  std::vector<engine::Ref<engine::Object>> Bim_ob;
  int Damage = 0;
  float SP_INDEX = 0, SP_PERSENT = 0, SP_TIME = 0;
  std::vector<float> send_sp = {0, 0};
  int Rand_numb_sp = 0;
  bool Critical_Bool = false;

 private:
  engine::Routine Live(double seconds);
  // Where each pellet sits in the holder, as the template placed it.
  std::vector<engine::Transform> m_placed;
};

// Whole-number share of `total` over `parts`; 0 when there are no parts.
inline int share_of(int total, int parts) { return parts > 0 ? total / parts : 0; }

}  // namespace battle
