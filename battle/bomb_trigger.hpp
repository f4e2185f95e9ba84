#pragma once
// What a bullet leaves behind when it hits: the area (`Bomb_Trigger`) and the
// splitter (`Bomb_Trigger_Moreshot`). Both are spawned at the bullet, configured by
// name and started with "Collider_On".
//
// The area's trigger is off until "Collider_On", then live for `C_Destime` seconds:
// every enemy inside it or entering it meanwhile takes "GetDamage", the condition
// the bullet's roll won ("setsp") and a damage number; then the area goes (back to
// the scene's spawn pool, from which it comes as its template made it).
//
// The splitter spawns `Number` copies of `OB_BIM` at its place, each turned by a
// whole number of degrees from 0 to 359, gives each `Div_Damage` = `Damage` ÷
// `Number` (0 when `Number` is 0) and the condition with certainty when the bullet's
// roll won, and removes itself.

#include <string>
#include <vector>

#include "battle/hit_fx.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/triggers.hpp"

namespace battle {

class Bomb_Trigger final : public engine::Component {
  BRIM_COMPONENT(Bomb_Trigger)
 public:
  static void declare(engine::TypeBuilder<Bomb_Trigger>& t);
  void settings(engine::Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_trigger_enter(engine::Collider& other) override;

  void setdam(int damage) { Damage = damage; }
  void setcri() { Critical_Bool = true; }
  // (condition number, seconds)
  void setsp(const std::vector<float>& sp);
  void Collider_On();
  void set_display(const HitDisplay& display) { m_display = display; }

  int Damage = 0;
  bool Critical_Bool = false;
  float C_Destime = 0.5f;
  engine::Ref<engine::Collider> Collider_;
  float SP_INDEX = 0, SP_TIME = 0;
  std::vector<float> send_sp = {0, 0};

 private:
  engine::Routine Live(double seconds);

  int m_template_damage = 0;
  HitDisplay m_display;
  bool m_on = false;
};

class Bomb_Trigger_Moreshot final : public engine::Component {
  BRIM_COMPONENT(Bomb_Trigger_Moreshot)
 public:
  static void declare(engine::TypeBuilder<Bomb_Trigger_Moreshot>& t);
  void settings(engine::Settings& s) override;
  void on_create() override { m_template_damage = Damage; }
  void on_shown() override;

  void setdam(int damage);
  void setsp(const std::vector<float>& sp);
  void Collider_On();
  void set_display(const HitDisplay& display) { m_display = display; }

  int Damage = 0;
  int Div_Damage = 0;
  std::string OB_BIM;
  int Number = 0;
  float SP_INDEX = 0, SP_TIME = 0;
  std::vector<float> send_sp = {0, 0, 0};

 private:
  int m_template_damage = 0;
  HitDisplay m_display;
};

}  // namespace battle
