/*
 * Looks up what a status condition does to an enemy: the share of a hit it adds, the damage it
 * deals per second and how far it slows the walk. The first two are plain lookups by number in
 * which 0 means no effect, so a caller must test a divisor for 0 before dividing. The speed factor
 * combines whichever flags are on.
 */
#include "battle/enemy_conditions.hpp"

#include "rules/data_base_script.hpp"

namespace battle {

int EnemyConditions::extra_hit_divisor(int number) {
  switch (number) {
    case 2:
      return 10;
    case 4:
      return 5;
    case 5:
      return 7;
    case 7:
      return 10;
    case 11:
      return 10;
    case 13:
      return 10;
    case 14:
      return 4;
    default:
      return 0;
  }
}

int EnemyConditions::damage_per_second(int number, double max_hp) {
  using rules::DataBaseScript;
  switch (number) {
    case 3:
      return DataBaseScript::Condition_Dam_Fire(max_hp);
    case 7:
      return DataBaseScript::Condition_Dam_Blood(max_hp);
    case 8:
      return DataBaseScript::Condition_Dam_Poison_Green(max_hp);
    case 9:
      return DataBaseScript::Condition_Dam_Poison_Pupple(max_hp);
    default:
      return 0;
  }
}

float EnemyConditions::speed_factor(float blind) const {
  float factor = 1;
  if (BOOL_CONDITION[1] || BOOL_CONDITION[2] || BOOL_CONDITION[6]) factor = 0;
  // Caps do not multiply; the lowest wins. With 5 and 10 on, the factor goes 1, 0.75, 0.5.
  auto lower_to = [&factor](bool on, float cap) {
    if (on && factor > cap) factor = cap;
  };
  lower_to(BOOL_CONDITION[5], 0.75f);
  lower_to(BOOL_CONDITION[10], 0.5f);
  lower_to(BOOL_CONDITION[11], blind);
  lower_to(BOOL_CONDITION[12], 0.3f);
  // Tested last so that it also replaces a negative factor left by condition 11.
  if (BOOL_CONDITION[13]) factor = 0;
  return factor;
}

}  // namespace battle
