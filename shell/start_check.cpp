/*
 * Gathers the start-up problems into one list and turns a non-empty list into a failed start.
 * start_problems works in stages, as the later ones read tables that must have loaded; check_start
 * logs the list, marks the engine's start state failed and returns the text to show.
 */
#include "shell/start_check.hpp"

#include "engine/core/log.hpp"
#include "engine/runtime/game.hpp"
#include "rules/data_base_script.hpp"
#include "tables/content_check.hpp"
#include "tables/data_table_manager.hpp"

namespace shell {

namespace {

// Logged one by one up to here, then counted: an empty table can leave a thousand
// rows naming it.
constexpr std::size_t kLoggedProblems = 20;

}  // namespace

std::vector<std::string> start_problems(engine::World& world) {
  std::vector<std::string> out;
  const auto& tables = tables::DataTableManager::Instance;
  if (!tables) {
    out.emplace_back("the first scene has no DataTableManager: the content tables were not loaded");
    return out;
  }
  if (!tables->loaded()) {
    out.push_back(tables->load_error() ? tables->load_error()->message()
                                       : std::string("the content tables did not load"));
    return out;
  }
  const auto& rules = rules::DataBaseScript::instance;
  // Without the rules instance the limit is 0, which makes check_content take the last turret row
  // as the highest index.
  const int max_index_turret = rules ? rules->MAX_INDEX_TURRET : 0;
  for (const auto& p :
       tables::check_content(*tables, max_index_turret, tables->content_checked_ahead())) {
    out.push_back(p.message());
  }
  // In a world without a StartState the name lists are not checked.
  if (const auto* start = world.service<engine::StartState>()) {
    for (const auto& p : tables::check_selected_names(*tables, start->asset_uses)) {
      out.push_back(p.message());
    }
  }
  return out;
}

std::string check_start(engine::World& world) {
  const std::vector<std::string> problems = start_problems(world);
  if (problems.empty()) return {};
  for (std::size_t i = 0; i < problems.size() && i < kLoggedProblems; ++i) {
    engine::log().error("the game cannot start: " + problems[i]);
  }
  // With 25 problems, 20 are logged singly, then "5 more problems"; the text to show holds the
  // first and ends in "(and 24 more)".
  if (problems.size() > kLoggedProblems) {
    engine::log().error("the game cannot start: " + std::to_string(problems.size() - kLoggedProblems) +
                        " more problems");
  }
  std::string shown = problems.front();
  if (problems.size() > 1) shown += " (and " + std::to_string(problems.size() - 1) + " more)";
  if (auto* start = world.service<engine::StartState>()) start->fail(shown);
  return shown;
}

}  // namespace shell
