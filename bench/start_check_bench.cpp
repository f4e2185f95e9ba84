// The checks every start runs on the shipped data, each timed on its own:
//
//   BM_DataFileCheck     every scene and template file read and built into scratch
//                        worlds (on up to four threads, as a start does), every scene
//                        and template a setting names looked up; a fresh provider each
//                        time, so no file is parsed before (its teardown is timed too)
//   BM_DataFileCheckMemo the same check with its memo (check_memo.hpp): /0 a start
//                        whose memo is missing (a machine's first start: the full
//                        check, reading the files for the key and writing the memo),
//                        /1 a start that finds its memo (a returning player)
//   BM_ParseDataFiles    every scene and template file parsed from memory on one
//                        thread (the reading half of the first check)
//   BM_BuildMainScene    the main scene built from its file (read before) into a
//                        fresh world, without the components' creation calls, as a
//                        load builds it, then taken apart with the world
//   BM_StartCheck        the content rules over the twelve loaded tables, and every
//                        list index a table column selects in the data files
//
// Both are part of the boot that bench/boot_bench.cpp times as a whole.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench/instructions.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_files.hpp"
#include "engine/data/data_reader.hpp"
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
  benchtools::MeasuredLoop measured("BM_DataFileCheck");
  for (auto _ : state) {
    engine::FileSceneProvider files(kData, game.factory());
    uses = files.check_all().size();
  }
  measured.count(state.iterations());
  state.counters["names"] = static_cast<double>(uses);
}
BENCHMARK(BM_DataFileCheck)->Unit(benchmark::kMillisecond);

void BM_DataFileCheckMemo(benchmark::State& state) {
  engine::log().set_level(engine::LogLevel::Warning);
  engine::Game game({.game_data = kData}, shell::register_game_components);
  const std::filesystem::path memo =
      std::filesystem::temp_directory_path() / ("brimhold-check-memo-" + std::to_string(getpid()));
  const bool found = state.range(0) != 0;
  if (found) engine::FileSceneProvider(kData, game.factory()).check_all(memo);
  std::size_t uses = 0;
  for (auto _ : state) {
    if (!found) {
      state.PauseTiming();
      std::filesystem::remove(memo);
      state.ResumeTiming();
    }
    engine::FileSceneProvider files(kData, game.factory());
    uses = files.check_all(memo).size();
    if (files.checked_by_memo() != found) {
      state.SkipWithError("the memo was not used as it should be");
      break;
    }
  }
  std::filesystem::remove(memo);
  state.counters["names"] = static_cast<double>(uses);
}
BENCHMARK(BM_DataFileCheckMemo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseDataFiles(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> files;
  std::size_t bytes = 0;
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& entry : std::filesystem::directory_iterator(kData / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      bytes += text.size();
      files.emplace_back(entry.path().string(), std::move(text));
    }
  }
  benchtools::MeasuredLoop measured("BM_ParseDataFiles");
  for (auto _ : state) {
    for (const auto& [name, text] : files) benchmark::DoNotOptimize(engine::parse_data(text, name));
  }
  measured.count(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ParseDataFiles)->Unit(benchmark::kMillisecond);

void BM_BuildMainScene(benchmark::State& state) {
  engine::log().set_level(engine::LogLevel::Warning);
  engine::Game game({.game_data = kData}, shell::register_game_components);
  engine::FileSceneProvider files(kData, game.factory());
  const auto build = [&files] {
    engine::World world;
    world.begin_build();
    files.build_scene(world, "GamePlay");
    world.end_build();
    return world.object_count();
  };
  build();  // reads the file and its templates' files
  std::size_t objects = 0;
  benchtools::MeasuredLoop measured("BM_BuildMainScene");
  for (auto _ : state) objects = build();
  measured.count(state.iterations());
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_BuildMainScene)->Unit(benchmark::kMillisecond);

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
