// brimhold: picks a backend from the command line, boots the game and runs it.

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/command_line.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/runtime/game.hpp"
#include "shell/bootstrap.hpp"

namespace {

void register_game_components(engine::ComponentFactory& factory) {
  shell::register_bootstrap_components(factory);
}

std::filesystem::path default_store_dir() {
  char* path = SDL_GetPrefPath("Brimhold", "Brimhold");
  if (!path) return std::filesystem::path(".brimhold");
  std::filesystem::path p(path);
  SDL_free(path);
  return p;
}

int run_headless(const app::Options& o) {
  engine::GameConfig config;
  config.game_data = o.game_data ? std::filesystem::path(*o.game_data) : std::filesystem::path(BRIMHOLD_DATA_DIR);
  config.store_dir = o.data_dir ? std::filesystem::path(*o.data_dir) : default_store_dir();
  config.seed = o.seed;
  config.step = o.step;
  config.language = o.lang;
  config.system_device = true;
  config.system_clock = true;
  if (o.script) config.script = engine::load_script(*o.script);

  engine::Game game(std::move(config), register_game_components);
  game.boot();
  const double seconds = o.seconds.value_or(60.0);
  game.run_seconds(seconds);

  const auto report = game.report();
  if (o.report) {
    std::ofstream out(*o.report, std::ios::binary | std::ios::trunc);
    out << report.dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "brimhold: cannot write the report to %s\n", o.report->c_str());
      return 1;
    }
  }
  std::printf("brimhold headless run: %.2f game seconds, %llu frames\n", game.game_seconds(),
              static_cast<unsigned long long>(game.frames()));
  for (const auto& v : game.scenes_visited()) std::printf("  scene %-24s at %8.3f s\n", v.name.c_str(), v.at);
  const auto errors = game.errors();
  std::printf("  %zu error line(s)\n", errors.size());
  for (const auto& e : errors) std::printf("  error: %s\n", e.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  try {
    options = app::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const app::UsageError& e) {
    std::fprintf(stderr, "brimhold: %s\n%s", e.what(), app::usage_text());
    return 2;
  }
  if (options.help) {
    std::fputs(app::usage_text(), stdout);
    return 0;
  }
  if (options.screenshot) {
    std::fprintf(stderr, "brimhold: --screenshot needs the renderer, which this build does not have yet\n");
    return 2;
  }
  if (!options.headless) {
    std::fprintf(stderr, "brimhold: this build has no window yet; run it with --headless\n");
    return 2;
  }
  try {
    return run_headless(options);
  } catch (const engine::DataError& e) {
    std::fprintf(stderr, "brimhold: %s\n", e.what());
  } catch (const engine::SceneError& e) {
    std::fprintf(stderr, "brimhold: %s\n", e.what());
  } catch (const engine::ScriptError& e) {
    std::fprintf(stderr, "brimhold: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brimhold: %s\n", e.what());
  }
  return 1;
}
