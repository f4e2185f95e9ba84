#pragma once
// The five skills' charge, shared by the lobby and the mode battle controllers.
// A skill's gauge fills by one per volley of the control turret up to its maximum;
// the charge is kept in the player record (Skill_Coldtime) between scenes and runs.

#include <array>
#include <vector>

#include "engine/core/ref.hpp"
#include "save/game_data.hpp"

namespace engine {
class Object;
}
namespace rules {
class DataBaseScript;
}

namespace battle {

inline constexpr int kSkills = 5;

struct SkillGauges {
  std::array<int, kSkills> Skill_Gauge_Max{};
  std::array<int, kSkills> Skill_Gauge_Stream{};
  std::array<float, kSkills> Skill_Duration{};
  std::array<bool, kSkills> Skill_Acting{};
  std::array<float, kSkills> Skill_LastTime_Duration{};

  // The saved charge of the record.
  void load_charge(const save::GameData& record);
  // The charge into the record's Skill_Coldtime.
  void save_charge(save::GameData& record) const;
  // Maximum and duration of each skill from the rule book at the record's skill
  // levels (entry 2 cut to a whole number, entry 3 in seconds); each skill's button
  // holder is shown exactly when the skill is unlocked. Missing holders are skipped.
  void Set_Skill_Data(const rules::DataBaseScript& book, const save::GameData& record,
                      const std::vector<engine::Ref<engine::Object>>& holders);
};

}  // namespace battle
