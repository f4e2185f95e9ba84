#pragma once
// What every enemy of the game shares, in the main scene's endless fight and in the
// mode battles alike: hit points and the way a hit is taken, the status conditions
// with their visuals, extra hits and damage over time, resistance and immunity with
// their markers, the red hit flash, the hit-point bar, the walking delay and the
// effects spawned at the enemy. Each enemy class adds its configuration, its
// movement, its attacks and what its death does.
//
// Taking a hit ("GetDamage" with d): the bar holder shows; a dead enemy takes
// nothing; HP -= d, and at 0 or less the enemy dies; otherwise the sprites flash
// red for 0.1 s and each active condition of 2, 4, 5, 7, 11, 13, 14, in that order,
// adds its share of d, shown as that condition's number.
//
// Applying a condition ("Condition_Hit" {number, seconds}): a number outside 1 to
// 14, or a list shorter than two, does nothing; else a roll of 1 to 100, the immune
// marker when the enemy is immune, the resisted marker when Resist ≥ the roll,
// nothing when the condition is already on, and otherwise it is on for that long.
//
// Preference switches (nonzero hides): "texton1" damage numbers and markers; the
// others are the enemy classes' own.

#include <array>
#include <string>
#include <vector>

#include "battle/enemy_conditions.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/color.hpp"

namespace engine {
class Collider;
class Object;
class SpriteRenderer;
}  // namespace engine

namespace battle {

class EnemyBase : public engine::Component {
 public:
  static constexpr int kImmuneSlots = 100;
  // Offsets of the markers and of the condition damage numbers above the enemy.
  static constexpr engine::Vec3 UPPOS_{0, 0.15f, 0};
  static constexpr engine::Vec3 UPPOS_2{0, 0.25f, 0};

  void settings(engine::Settings& s) override;
  // Collider off, bar holder hidden.
  void on_first_frame() override;

  void Set_Lv(int lv) { LV = lv; }
  void GetDamage(int damage);
  void Condition_Hit(std::vector<float> hit);
  void Condition_Hit(int number, float seconds);
  // The ground shock of a stomping walk: FX_Ground_WAVE at the enemy, when set.
  void Ground_Wave();

  bool immune_to(int number) const;
  // The condition visuals, shown exactly while each condition is on.
  void show_condition_visuals();

  bool Death_Bool = false;
  bool Alive = true;
  std::vector<int> Immune;  // Immune[i] nonzero: condition i never lands; shorter lists: the rest 0
  int Resist = 0;
  int INDEX_MON = 0;
  int LV = 0;
  double Default_Hp = 0;
  double HP = 0, MAX_HP = 0;
  float Speed = 0;
  float Speed_Condition = 1;
  float WaitMove_Time = 0;
  bool Bool_Move = false;
  engine::Ref<engine::Collider> ThisCollider;
  std::vector<engine::Ref<engine::SpriteRenderer>> Sprite_This;
  // The hit-point bar (scaled on x) and its holder, hidden until the first hit; an
  // enemy without them keeps only X_SIZE.
  engine::Ref<engine::Object> Hp_Bar, HPBAR_ACTIVE;
  float X_SIZE = 1;
  std::string FX_DIE, FX_BYE, FX_Ground_WAVE;
  std::vector<engine::Ref<engine::Object>> EF_CONDITION;
  EnemyConditions conditions;

 protected:
  // Binds "GetDamage" and "Condition_Hit", which every enemy class answers.
  template <class T>
  static void declare_hits(engine::TypeBuilder<T>& t) {
    t.on("GetDamage", static_cast<void (T::*)(int)>(&T::GetDamage));
    t.on("Condition_Hit", static_cast<void (T::*)(std::vector<float>)>(&T::Condition_Hit));
  }

  // Moves `from` toward `to` by `step` (never past it), z at 0; a negative step
  // moves away.
  static engine::Vec3 move_towards(engine::Vec3 from, engine::Vec3 to, float step);

  // Collider off and not moving; after `seconds`, Bool_Move and walking_starts().
  void start_walking_delay(float seconds);
  virtual void walking_starts() {}
  // The condition visuals and the damage over time of one frame; false when the
  // enemy died of it.
  bool run_conditions(float dt);
  // The bar holder shows at a hit; the bar follows HP ÷ MAX_HP.
  virtual void show_bar();
  void draw_bar();
  // The sprites' colour once the hit flash is over.
  virtual engine::Color rest_colour() const;
  // What the enemy's death does; called once HP is 0 or less (the class guards
  // against a second call with Death_Bool).
  virtual void die() = 0;

  // A share of damage from a condition (an extra hit or a tick): taken while
  // Alive, shown as that condition's number; a kill clears Alive and dies.
  // False when the enemy is dead afterwards.
  bool condition_damage(int number, int amount);
  // Goes (once): the effect at its size unless "effect_on", then destroyed; nothing
  // more is counted. False when it had already gone.
  bool vanish(const std::string& fx);
  // Spawns a template at the enemy's position, rotation and scale (effects).
  engine::Object* spawn_effect(const std::string& name);
  bool pref_hides(const char* key) const;

 private:
  engine::Routine Walk_Delay(float seconds);
  engine::Routine Flash();
  engine::Routine Condition_Time(int number, float seconds);
  void marker(bool immune);

  std::array<bool, kConditionSlots> m_shown{};  // what EF_CONDITION shows now
  engine::RoutineHandle m_flash;
  engine::RoutineHandle m_walk;
};

}  // namespace battle
