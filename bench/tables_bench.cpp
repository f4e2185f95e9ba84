// Parsing the twelve shipped content tables, as the table holder does on the first
// frame of the first scene (target: at most 5 ms), and the same from memory, which
// leaves out the file reads.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "tables/data_table_manager.hpp"

namespace {

const std::filesystem::path kData = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "data";

// A bare world with one table component and no Game around it. No frame is stepped here, so the
// benchmarks call the loading themselves.
struct Holder {
  Holder() {
    engine::log().set_level(engine::LogLevel::Warning);
    options.game_data = kData;
    // The world is handed the address of a member, so a Holder must stay where it was built.
    // Members are destroyed in reverse order, which is why options stands before world and
    // outlives it.
    world.set_service<engine::LaunchOptions>(&options);
    tables = &world.create_object("Tables").add_component<tables::DataTableManager>();
  }
  std::size_t rows() const {
    const auto& t = *tables;
    return t.refLanguage.size() + t.refInforText.size() + t.refDataText.size() +
           t.refTurret.size() + t.refTurretCollect.size() + t.refZombie.size() +
           t.refZombie_B.size() + t.refQuest_Lv.size() + t.refBattlecar.size() + t.refStage.size() +
           t.refStage_DEF.size() + t.refStage_BR.size();
  }
  engine::LaunchOptions options;
  engine::World world;
  tables::DataTableManager* tables = nullptr;
};

void BM_InitializeShippedTables(benchmark::State& state) {
  Holder h;
  for (auto _ : state) {
    h.tables->Initialize();
    // A failed load ends the run with its message, before the row counter is set; load_error() is
    // dereferenced only on this path.
    if (!h.tables->loaded()) {
      state.SkipWithError(h.tables->load_error()->message().c_str());
      return;
    }
  }
  state.counters["rows"] = static_cast<double>(h.rows());
}
BENCHMARK(BM_InitializeShippedTables)->Unit(benchmark::kMillisecond);

void BM_ParseShippedTablesFromMemory(benchmark::State& state) {
  Holder h;
  auto& t = *h.tables;
  using M = tables::DataTableManager;
  // Pairs each table's file name with the member function that takes its lines. The names don't
  // always match: csv_Language_2 goes with the InforText builder and csv_Name with the DataText
  // one.
  const std::pair<const std::string*,
                  std::optional<tables::FieldProblem> (M::*)(const tables::CsvLine&)>
      order[] = {
          {&t.csv_Language, &M::AddDictionaryRefLanguage},
          {&t.csv_Language_2, &M::AddDictionaryRefInforText},
          {&t.csv_Turret, &M::AddDictionaryRefTurret},
          {&t.csv_Turret_Collect, &M::AddDictionaryRefTurretCollect},
          {&t.csv_Zombie, &M::AddDictionaryRefZombie},
          {&t.csv_Zombie_B, &M::AddDictionaryRefZombie_B},
          {&t.csv_Name, &M::AddDictionaryRefDataText},
          {&t.csv_Quest_Lv, &M::AddDictionaryRefQuest_Lv},
          {&t.csv_Battlecar, &M::AddDictionaryRefBattlecar},
          {&t.csv_Stage, &M::AddDictionaryRefStage},
          {&t.csv_Stage_DEF, &M::AddDictionaryRefStage_DEF},
          {&t.csv_Stage_BR, &M::AddDictionaryRefStage_BR},
      };
  std::vector<std::string> texts;
  std::vector<tables::AddDictionary> builders;
  std::size_t bytes = 0;
  // Every file is read once before timing starts. texts and builders grow in step with order, so
  // one index i picks the same table in all three.
  for (const auto& [name, builder] : order) {
    std::ifstream in(t.table_path(*name), std::ios::binary);
    if (!in) {
      std::string problem = "cannot read ";
      problem += t.table_path(*name).string();
      state.SkipWithError(problem.c_str());
      return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
    bytes += texts.back().size();
    // The member pointer is copied into the closure, while t is held by reference and must outlive
    // it; h, declared first, does.
    builders.emplace_back([&t, b = builder](const tables::CsvLine& line) { return (t.*b)(line); });
  }
  for (auto _ : state) {
    // Emptying the tables is part of the measured time, and each pass starts from it.
    t.clear_all();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (!t.CSVLoad_Text(texts[i], builders[i], *order[i].first)) {
        state.SkipWithError(t.load_error()->message().c_str());
        return;
      }
    }
  }
  state.counters["rows"] = static_cast<double>(h.rows());
  // bytes covers one pass, so it is scaled by the passes: 300,000 bytes over 100 iterations
  // reports 30,000,000.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseShippedTablesFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
