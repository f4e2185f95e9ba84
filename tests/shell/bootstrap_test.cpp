// The bootstrap scenes run through the whole loop in a headless game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/data/data_reader.hpp"
#include "engine/runtime/game.hpp"
#include "bootstrap_components.hpp"

namespace {

engine::GameConfig config_for(const std::filesystem::path& data) {
  engine::GameConfig c;
  c.game_data = data;
  return c;
}

const std::filesystem::path kData = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "tests/fixtures/bootstrap";

TEST(BootstrapTest, ScenesSparksAndThePersistentCounterRunEndToEnd) {
  engine::Game game(config_for(kData), shell::register_bootstrap_components);
  game.boot();
  game.run_seconds(5);
  std::vector<std::string> names;
  for (const auto& v : game.scenes_visited()) names.push_back(v.name);
  // A lower bound, since five seconds may fit further rounds. It has to be an ASSERT because the
  // first three names are indexed below.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "Bootstrap");
  EXPECT_EQ(names[1], "Bootstrap_Next");
  EXPECT_EQ(names[2], "Bootstrap");
  EXPECT_EQ(game.scenes_visited()[0].at, 0.0);
  EXPECT_TRUE(game.errors().empty());

  // One counter survives, however often the first scene comes back.
  int counters = 0;
  // The counter makes its own object persistent, so looking at the roots themselves is enough.
  for (const auto& r : game.world().persistent_roots()) counters += r->get<shell::Bootstrap_Counter>() ? 1 : 0;
  EXPECT_EQ(counters, 1);
  ASSERT_TRUE(shell::Bootstrap_Counter::instance);
  EXPECT_EQ(shell::Bootstrap_Counter::instance->Hits, 6) << "every spark reaches the goal";
  // 5 seconds at 64 frames make 320. The total holds across scene loads only if one counter keeps
  // running and no duplicate adds to it.
  EXPECT_EQ(shell::Bootstrap_Counter::instance->Frames, 5 * 64);

  const auto report = game.report();
  EXPECT_EQ(report["frames"], 320);
  EXPECT_EQ(report["game_seconds"], 5.0);
  EXPECT_EQ(report["scenes"][1]["name"], "Bootstrap_Next");
  EXPECT_TRUE(report["errors"].empty());
  EXPECT_TRUE(report["player"].is_object());
}

TEST(BootstrapTest, SameSeedGivesTheSameRun) {
  // Both games run in one process, so static state left over from the first would show up as a
  // difference between the reports.
  auto run = [] {
    engine::Game game(config_for(kData), shell::register_bootstrap_components);
    game.boot();
    game.run_seconds(4);
    return game.report().dump();
  };
  EXPECT_EQ(run(), run());
}

TEST(BootstrapTest, ABrokenSceneStopsTheBootWithFileAndLine) {
  const auto dir = std::filesystem::temp_directory_path() / "brimhold_broken_data";
  std::filesystem::remove_all(dir);
  std::filesystem::copy(kData, dir, std::filesystem::copy_options::recursive);
  {
    // The broken scene is not the one the game starts in, so boot() has to check scenes before
    // they are entered.
    std::ofstream out(dir / "scenes" / "Bootstrap_Next.json", std::ios::trunc);
    // The unknown type stands on the third line of this text, after the opening brace and
    // "objects", hence the ":3:" expected below.
    out << "{\n  \"objects\": [\n    {\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}\n  ]\n}\n";
  }
  engine::Game game(config_for(dir), shell::register_bootstrap_components);
  try {
    game.boot();
    // Reached only when boot() returns normally. An exception of another type is not caught here,
    // and gtest reports it as a failure.
    ADD_FAILURE() << "booted on a broken scene";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("Bootstrap_Next.json:3: unknown component type \"Nope\""),
              std::string::npos)
        << e.what();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
