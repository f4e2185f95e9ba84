// The rule book's heaviest answers (maximum TP, total DPS, the collection sum, and
// every call of about a microsecond or more) on a late-game record over the shipped
// tables: every tile equipped, every car owned, every turret in the book, every tree
// and rune slot raised.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/runtime/game.hpp"
#include "rules/data_base_script.hpp"
#include "rules/register.hpp"
#include "save/data_manager.hpp"
#include "save/register.hpp"
#include "tables/data_table_manager.hpp"
#include "tables/register.hpp"

namespace {

void register_all(engine::ComponentFactory& f) {
  tables::register_tables_components(f);
  save::register_save_components(f);
  rules::register_rules_components(f);
}

class LateGame final {
 public:
  LateGame() {
    engine::GameConfig config;
    config.game_data = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "data";
    m_game = std::make_unique<engine::Game>(config, register_all);
    engine::Object& services = m_game->world().create_object("Services");
    services.add_component<tables::DataTableManager>();
    save::GameData& d = save::DataManager::Instance(m_game->world()).gameData;
    m_book = &services.add_component<rules::DataBaseScript>();
    m_game->step();
    d.playerLevel = 80;
    d.Selected_Car = 17;
    for (int c = 1; c <= 17; ++c) d.Car_Have[c] = true;
    for (int t = 1; t <= 50; ++t) d.Turret_Book[t] = true;
    for (int tile = 0; tile < 25; ++tile) {
      d.Inven_Equiped_Turret_Index[tile] = 26 + tile;
      d.Inven_Equiped_Turret_Lv[tile] = 20;
      d.Inven_Equiped_Turret_Plus[tile] = 10;
    }
    for (int i = 0; i < 6; ++i) {
      d.Upgrade_Lv_Gold[i] = 100;
      d.Upgrade_Lv_Redgem[i] = 100;
      d.Upgrade_Lv_Gem[i] = 20;
      d.Upgrade_Lv_PuppleCoin[i] = 50;
    }
    for (int s = 0; s < 10; ++s) {
      d.Artipact_Lv_1[s] = 50;
      d.Artipact_Lv_2[s] = 50;
    }
  }
  const rules::DataBaseScript& book() const { return *m_book; }

 private:
  std::unique_ptr<engine::Game> m_game;
  rules::DataBaseScript* m_book = nullptr;
};

LateGame& late_game() {
  static LateGame game;
  return game;
}

void BM_Get_Max_Tp(benchmark::State& state) {
  const auto& book = late_game().book();
  for (auto _ : state) benchmark::DoNotOptimize(book.Get_Max_Tp());
}
BENCHMARK(BM_Get_Max_Tp);

void BM_Get_Total_Dps(benchmark::State& state) {
  const auto& book = late_game().book();
  for (auto _ : state) benchmark::DoNotOptimize(book.Get_Total_Dps());
}
BENCHMARK(BM_Get_Total_Dps);

void BM_Collection_Sum(benchmark::State& state) {
  const auto& book = late_game().book();
  for (auto _ : state) benchmark::DoNotOptimize(book.Get_Data_Turret_Collection_Data_All());
}
BENCHMARK(BM_Collection_Sum);

// Every other call of the rule book that takes about a microsecond or more on this
// record (a survey of its calls found these at 0.5 to 2 us; the rest take tens to a
// few hundred nanoseconds). Draw_Rune_1 meets every slot at its cap here.
using Book = rules::DataBaseScript;
struct Call {
  const char* name;
  void (*run)(const Book&);
};
#define RULE_CALL(name, expr) \
  Call { name, [](const Book& book) { benchmark::DoNotOptimize(book.expr); } }
const Call kCalls[] = {
    RULE_CALL("Get_Damage_Up_Persent_All", Get_Damage_Up_Persent_All()),
    RULE_CALL("Get_Cri_Per_Up_Persent_All", Get_Cri_Per_Up_Persent_All()),
    RULE_CALL("Get_Cri_Dam_Up_Persent_All", Get_Cri_Dam_Up_Persent_All()),
    RULE_CALL("Get_Fire_Rate_Up_All", Get_Fire_Rate_Up_All()),
    RULE_CALL("Get_Sp_Up_All", Get_Sp_Up_All()),
    RULE_CALL("Get_Gold_Up_All", Get_Gold_Up_All()),
    RULE_CALL("Get_ItemDrop_Up_All", Get_ItemDrop_Up_All()),
    RULE_CALL("GetData_TRCL_Damage_Per_Now", GetData_TRCL_Damage_Per_Now()),
    RULE_CALL("Get_Gold_by_enemy", Get_Gold_by_enemy(150)),
    RULE_CALL("Get_Gold_by_enemy_boss", Get_Gold_by_enemy_boss(150)),
    RULE_CALL("Get_Drop_Persent_Chest_By_Level", Get_Drop_Persent_Chest_By_Level(150)),
    RULE_CALL("Check_Turret_Collection_Have", Check_Turret_Collection_Have(30)),
    RULE_CALL("Draw_Rune_1_every_slot_at_cap", Draw_Rune_1()),
};
#undef RULE_CALL

const bool kRegistered = [] {
  for (const Call& call : kCalls) {
    benchmark::RegisterBenchmark((std::string("BM_RuleBook/") + call.name).c_str(),
                                 [run = call.run](benchmark::State& state) {
                                   const auto& book = late_game().book();
                                   for (auto _ : state) run(book);
                                 });
  }
  return true;
}();

// Ten rare turret draws over the shipped turret table: a star from the odds, then
// turret indexes drawn until one has that star (about 5 to 8 tries each with 50 turrets).
void BM_Ten_Rare_Turret_Draws(benchmark::State& state) {
  const auto& book = late_game().book();
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      benchmark::DoNotOptimize(book.Get_Index_Turret_By_Star(book.Get_Star_Draw_Turret_Rare()));
    }
  }
}
BENCHMARK(BM_Ten_Rare_Turret_Draws);

}  // namespace
