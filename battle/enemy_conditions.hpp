#pragma once
// The status conditions of an enemy: 15 slots, numbered 0 to 14, where 0 means no
// condition and is never applied. A condition is on or off (a second hit neither
// stacks nor lengthens it); what it does while on:
//
//   no.  speed factor             extra damage per further hit   damage every second
//    1   0 (halts)
//    2   0 (halts)                damage / 10
//    3                                                           Condition_Dam_Fire
//    4                            damage / 5
//    5   0.75 at most             damage / 7
//    6   0 (halts)
//    7                            damage / 10                    Condition_Dam_Blood
//    8                                                           Condition_Dam_Poison_Green
//    9                                                           Condition_Dam_Poison_Pupple
//   10   0.5 at most
//   11   -0.5 at most (walks away from its next point)           damage / 10
//   12   0.3 at most
//   13   0, overriding every other factor                        damage / 10
//   14                            damage / 4
//
// Divisions drop the remainder. Every damage-over-time condition has a timer that
// runs while it is on and keeps its value when it ends, so a condition that comes
// back resumes its count toward the next tick.
//
// A condition number that does not name a slot (outside 1 to 14, which the turret
// tables' kind 15 would be) is refused by the callers before anything indexes.

#include <array>
#include <cstdint>

namespace battle {

inline constexpr int kConditionSlots = 15;

class EnemyConditions final {
 public:
  // 1 to 14: the numbers a hit may apply.
  static bool applicable(int number) { return number >= 1 && number < kConditionSlots; }

  // Conditions 2, 4, 5, 7, 11, 13, 14 add a share of every hit, in this order.
  static constexpr std::array<int, 7> kExtraHits = {2, 4, 5, 7, 11, 13, 14};
  // The divisor of a condition's extra hit, 0 when it has none.
  static int extra_hit_divisor(int number);
  // Conditions 3, 7, 8, 9 deal damage every second.
  static constexpr std::array<int, 4> kDamageOverTime = {3, 7, 8, 9};
  // The per-second damage of a damage-over-time condition for an enemy of full hit
  // points max_hp; 0 for the others.
  static int damage_per_second(int number, double max_hp);

  bool active(int number) const { return applicable(number) && BOOL_CONDITION[number]; }
  void set(int number, bool on) {
    if (applicable(number)) BOOL_CONDITION[number] = on;
  }

  // Blind's factor in the main scene's fight.
  static constexpr float kBlindSpeed = -0.5f;
  // The speed factor of the active conditions (1 with none); `blind` is condition
  // 11's cap (the mode battles use their own).
  float speed_factor(float blind = kBlindSpeed) const;

  // Runs the damage-over-time timers for dt seconds and calls
  // deal(number, amount) for each condition whose timer reached one second, in
  // the order 3, 7, 8, 9; `deal` returns false to stop (the enemy died).
  template <class Deal>
  void tick(float dt, double max_hp, Deal&& deal) {
    for (int number : kDamageOverTime) {
      if (!BOOL_CONDITION[number]) continue;
      float& timer = Stream_Condition[number];
      timer += dt;
      if (timer >= 1.0f) {
        timer = 0;
        if (!deal(number, damage_per_second(number, max_hp))) return;
      }
    }
  }

  std::array<bool, kConditionSlots> BOOL_CONDITION{};
  std::array<float, kConditionSlots> Stream_Condition{};
};

}  // namespace battle
