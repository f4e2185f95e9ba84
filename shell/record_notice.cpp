/*
 * Fills the notice label from the data manager's record problem and times how long it holds the
 * screen: on_first_frame sets m_left, on_frame runs it down or a tap clears it, and holding reads
 * it.
 */
#include "shell/record_notice.hpp"

#include "engine/core/world.hpp"
#include "save/data_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace shell {

namespace {

const save::RecordProblem* problem_of(engine::World& world) {
  const auto& problem = save::DataManager::Instance(world).record_problem();
  return problem ? &*problem : nullptr;
}

}  // namespace

engine::Ref<Record_Notice> Record_Notice::instance;

void Record_Notice::on_first_frame() {
  LocalizedLabel::on_first_frame();
  // With no problem m_left is 0 from the start, so holding is false and on_frame returns at once.
  m_left = problem_of(world()) ? Hold : 0;
}

void Record_Notice::on_frame() {
  if (m_left <= 0) return;
  m_left -= world().time().unscaled_delta();
  if (world().input().pointer_down_this_frame()) m_left = 0;
}

bool Record_Notice::holding() { return instance && instance->m_left > 0; }

std::string Record_Notice::text(int) const {
  const save::RecordProblem* problem = problem_of(world());
  const auto& tables = tables::DataTableManager::Instance;
  if (!problem || !tables) return "";
  return tables->GetLanguageData_2(problem->text_id());
}

}  // namespace shell
