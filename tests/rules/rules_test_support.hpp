#pragma once
// The rule-book tests' world: a headless game on the shipped data folder, with the
// record holder, the content tables and the rule book on one object. After one
// frame the tables are emptied and refilled from the small catalogue below, whose
// numbers the expected values of the tests were worked out from.

#include <memory>

#include "engine/runtime/game.hpp"
#include "rules/data_base_script.hpp"
#include "save/game_data.hpp"
#include "tables/data_table_manager.hpp"

namespace rulestest {

// Turrets: index, star, TP, damage, fire rate.
//   1: 1 star, TP 3, damage 12, 0.5 s       5: 2 stars, TP 2, damage 10, 4 s
//   2: 3 stars, TP 5, damage 100, 0.25 s    6: 4 stars, TP 1, damage 10, 1 s
//   3: 0 stars, TP 1, damage 10, 0 s        7: 6 stars, TP 1, damage 10, 1 s
//   4: 5 stars, TP 1, damage 1,000,000, 0.5 s
// Cars: number, TP, HP, bonus kind, value.
//   1: 10, 1000, none   2: 12, 1150, kind 1 +5   3: 8, 900, kind 1 +7
//   4: 8, 900, kind 2 +3   5: 8, 900, kind 8 +9   6 to 17: 8, 900, kind 3 +100
// Collections: number, members, bonus kind, value.
//   1: turrets 1 and 2, kind 1 +6     2: no members, kind 8 +4
//   3: turret 3, kind 3 +2            4: no members, kind 30 +100 (outside the array)
//   5 to 20: turret 299, kind 1 +1000 (never complete)
// Texts: information texts 1 to 10 read "info N"; language texts 370 to 374,
// 437 to 441 and 445 to 464 read "lang N".
void fill_catalogue(tables::ContentTables& t);

class RulesWorld {
 public:
  RulesWorld();
  ~RulesWorld();

  engine::Game& game() { return *m_game; }
  rules::DataBaseScript& book() { return *m_book; }
  save::GameData& data();
  tables::DataTableManager& tables() { return *tables::DataTableManager::Instance; }

 private:
  std::unique_ptr<engine::Game> m_game;
  rules::DataBaseScript* m_book = nullptr;
};

}  // namespace rulestest
