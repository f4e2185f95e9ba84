// The rule book's heaviest answers (maximum TP, total DPS, the collection sum) on a
// late-game record over the shipped tables: every tile equipped, every car owned,
// every turret in the book, every tree and rune slot raised.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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

}  // namespace
