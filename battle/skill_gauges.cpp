/*
 * Carries the skills' charge between the player record and the running gauges, and looks up their
 * limits in the rule book.
 */
#include "battle/skill_gauges.hpp"

#include "engine/core/object.hpp"
#include "rules/data_base_script.hpp"

namespace battle {

// The charge is copied without comparing it to Skill_Gauge_Max, so this and Set_Skill_Data can run
// in either order.
void SkillGauges::load_charge(const save::GameData& record) {
  for (int i = 0; i < kSkills; ++i) {
    Skill_Gauge_Stream[static_cast<std::size_t>(i)] =
        record.Skill_Coldtime[static_cast<std::size_t>(i)];
  }
}

void SkillGauges::save_charge(save::GameData& record) const {
  for (int i = 0; i < kSkills; ++i) {
    record.Skill_Coldtime[static_cast<std::size_t>(i)] =
        Skill_Gauge_Stream[static_cast<std::size_t>(i)];
  }
}

void SkillGauges::Set_Skill_Data(const rules::DataBaseScript& book, const save::GameData& record,
                                 const std::vector<engine::Ref<engine::Object>>& holders) {
  for (int i = 0; i < kSkills; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::array<float, 4> data = book.Get_Skill_Data(i, record.Skill_Lv[k]);
    Skill_Gauge_Max[k] = rules::DataBaseScript::to_int(data[2]);
    Skill_Duration[k] = data[3];
    // The limits are set before this test, so with only 3 holders skills 3 and 4 still get their
    // maximum and duration.
    if (k < holders.size() && holders[k]) holders[k]->set_active(record.Skill_Unlock[k]);
  }
}

}  // namespace battle
