// The checks every start runs on the shipped data, each timed on its own:
//
//   BM_DataFileCheck     every scene and template file read and built into a scratch
//                        world, every scene and template a setting names looked up;
//                        a fresh provider each time, so no file is parsed before
//   BM_StartCheck        the content rules over the twelve loaded tables, and every
//                        list index a table column selects in the data files
//
// Both are part of the boot that bench/boot_bench.cpp times as a whole.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/scene_files.hpp"
#include "engine/runtime/game.hpp"
#include "shell/register.hpp"
#include "shell/start_check.hpp"
#include "tables/data_table_manager.hpp"

namespace {

const std::filesystem::path kData = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "data";

void BM_DataFileCheck(benchmark::State& state) {
  engine::log().set_level(engine::LogLevel::Warning);
  engine::Game game({.game_data = kData}, shell::register_game_components);
  std::size_t uses = 0;
  for (auto _ : state) {
    engine::FileSceneProvider files(kData, game.factory());
    uses = files.check_all().size();
  }
  state.counters["names"] = static_cast<double>(uses);
}
BENCHMARK(BM_DataFileCheck)->Unit(benchmark::kMillisecond);

void BM_StartCheck(benchmark::State& state) {
  engine::log().set_level(engine::LogLevel::Warning);
  engine::Game game({.game_data = kData}, shell::register_game_components);
  game.boot();
  game.run_frames(2);
  if (!tables::DataTableManager::Instance || !tables::DataTableManager::Instance->loaded()) {
    state.SkipWithError("the shipped tables did not load");
    return;
  }
  for (auto _ : state) {
    const auto problems = shell::start_problems(game.world());
    if (!problems.empty()) {
      state.SkipWithError(problems.front().c_str());
      return;
    }
  }
}
BENCHMARK(BM_StartCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
