// brimhold: picks a backend from the command line, boots the game and runs it.
//
// Without --headless the game plays in a window in real time (frame times
// measured, at most 1/3 s each, held to the target frame rate); with it, on the
// fixed step as fast as the CPU allows. --seconds stops either run (real seconds
// in the window, game seconds headless). --screenshot FILE --at S writes the
// frame shown at S through the offscreen renderer, 720 x 1280, in both modes; a
// headless run then goes on to its end.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>

#include "app/autoplay.hpp"
#include "app/command_line.hpp"
#include "engine/core/check_memo.hpp"
#include "engine/core/log.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/platform/device.hpp"
#include "engine/render/offscreen_video.hpp"
#include "engine/render/render_system.hpp"
#include "engine/audio/sdl_mixer_audio.hpp"
#include "engine/render/text_service.hpp"
#include "engine/render/window_video.hpp"
#include "engine/runtime/game.hpp"
#include "shell/player_summary.hpp"
#include "shell/register.hpp"
#include "shell/start_ahead.hpp"

namespace {

using app::kHeadlessSeconds;

// The --autoplay policy of this run, when asked for.
std::unique_ptr<app::AutoPlayer> g_autoplay;

void after_frame(engine::Game& game) {
  if (g_autoplay) g_autoplay->after_frame(game);
}

std::filesystem::path default_store_dir() {
  try {
    return engine::system_preference_folder();
  } catch (const engine::DeviceError&) {
    return std::filesystem::path(".brimhold");
  }
}

engine::GameConfig make_config(const app::Options& o) {
  engine::GameConfig config;
  config.game_data =
      o.game_data ? std::filesystem::path(*o.game_data) : std::filesystem::path(BRIMHOLD_DATA_DIR);
  config.store_dir = o.data_dir ? std::filesystem::path(*o.data_dir) : default_store_dir();
  config.seed = o.seed;
  config.step = o.step;
  config.language = o.lang;
  config.system_device = true;
  config.system_clock = true;
  if (o.script) config.script = engine::load_script(*o.script);
  config.check_memo = engine::user_cache_file("data-check.tsv");
  return config;
}

bool write_screenshot(const engine::DrawList& list, const std::string& file) {
  engine::OffscreenVideo shot;
  shot.present(list);
  std::string error;
  if (!shot.save_png(file, &error)) {
    std::fprintf(stderr, "brimhold: cannot write the screenshot to %s: %s\n", file.c_str(),
                 error.c_str());
    return false;
  }
  return true;
}

// The report file, if asked for, and the summary on stdout; false when the
// report cannot be written.
bool finish(const engine::Game& game, const app::Options& o, const char* mode) {
  bool ok = true;
  if (o.report) {
    std::ofstream out(*o.report, std::ios::binary | std::ios::trunc);
    auto report = game.report();
    if (g_autoplay) {
      report["progress"] = g_autoplay->progress();
      report["boss_kills"] = g_autoplay->boss_kills();
      report["mode_battles"] = g_autoplay->mode_battles();
    }
    out << report.dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "brimhold: cannot write the report to %s\n", o.report->c_str());
      ok = false;
    }
  }
  std::printf("brimhold %s run: %.2f game seconds, %llu frames\n", mode, game.game_seconds(),
              static_cast<unsigned long long>(game.frames()));
  for (const auto& v : game.scenes_visited())
    std::printf("  scene %-24s at %8.3f s\n", v.name.c_str(), v.at);
  const auto errors = game.errors();
  std::printf("  %zu error line(s)\n", errors.size());
  for (const auto& e : errors) std::printf("  error: %s\n", e.c_str());
  return ok;
}

// A headless run whose start failed before the game existed still leaves a report.
bool write_bare_report(const app::Options& o, const std::string& error) {
  if (!o.report) return true;
  nlohmann::ordered_json r;
  r["scenes"] = nlohmann::ordered_json::array();
  r["frames"] = 0;
  r["game_seconds"] = 0.0;
  r["errors"] = nlohmann::ordered_json::array({error});
  r["player"] = nlohmann::ordered_json::object();
  std::ofstream out(*o.report, std::ios::binary | std::ios::trunc);
  out << r.dump(2) << "\n";
  return static_cast<bool>(out);
}

// The sanitizer builds take the whole game apart at the end, so that their leak check
// sees every object; the others end the process once everything lasting is stored.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kEndProcessAtOnce = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kEndProcessAtOnce = false;
#else
constexpr bool kEndProcessAtOnce = true;
#endif
#else
constexpr bool kEndProcessAtOnce = true;
#endif

// A run that has written its report: the saves are told of the quit and the store is
// closed, then the process ends without freeing its memory piece by piece (the objects
// of the main scene and every data file's tree: a good part of a short run's time).
int end_run(engine::Game& game, int code) {
  if (!kEndProcessAtOnce) return code;
  game.close_for_exit();
  std::fflush(nullptr);
  std::_Exit(code);
}

int run_headless(const app::Options& o) {
  std::unique_ptr<engine::Game> owned;
  std::future<engine::FontSet> fonts;
  try {
    engine::GameConfig config = make_config(o);
    fonts = shell::start_reading_ahead(config);
    owned = std::make_unique<engine::Game>(std::move(config), shell::register_game_components);
  } catch (const engine::ScriptError&) {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brimhold: %s\n", e.what());
    write_bare_report(o, e.what());
    return 1;
  }
  engine::Game& game = *owned;
  game.set_player_summary([&game] { return shell::player_summary(game.world()); });
  // Real fonts in both modes, so that layout and screenshots match the window.
  auto text = engine::install_text_engine(game.world(), std::move(fonts));
  try {
    game.boot();
  } catch (const std::exception& e) {
    // The report carries the reason with the run's other error lines.
    engine::log().error(e.what());
    std::fprintf(stderr, "brimhold: %s\n", e.what());
    finish(game, o, "headless");
    return 1;
  }
  const auto frames = app::headless_frames(o);
  long long ran = 0;
  bool shot_ok = true;
  // A start that fails ends the run there: nothing later can show more.
  const auto failed = [&game] { return game.start_failure().has_value(); };
  if (o.screenshot) {
    const auto shot_frame = std::min(frames, app::frame_at(*o.screenshot_at, o.step));
    for (; ran < shot_frame && !failed(); ++ran) {
      game.step();
      after_frame(game);
    }
    if (!failed()) {
      shot_ok = write_screenshot(game.render().draw_frame_now(), *o.screenshot);
      if (shot_ok) {
        std::printf("brimhold: screenshot %s at %.3f s\n", o.screenshot->c_str(),
                    game.game_seconds());
      }
    }
  }
  for (; ran < frames && !failed(); ++ran) {
    game.step();
    after_frame(game);
  }
  const bool report_ok = finish(game, o, "headless");
  // The fonts' worker finishes (and keeps its answer for the next start) first.
  text.reset();
  if (failed()) {
    std::fprintf(stderr, "brimhold: the start failed: %s\n", game.start_failure()->c_str());
    return end_run(game, 1);
  }
  return end_run(game, shot_ok && report_ok ? 0 : 1);
}

// Detaches the window from the game's world before the world goes, however the
// run ends.
class WindowAttachment final {
 public:
  WindowAttachment(engine::WindowVideo& window, engine::Game& game)
      : m_window(window), m_game(game) {
    m_window.join(game.world());
    m_game.render().attach(&m_window);
  }
  ~WindowAttachment() {
    m_game.render().attach(nullptr);
    m_window.leave();
  }
  WindowAttachment(const WindowAttachment&) = delete;
  WindowAttachment& operator=(const WindowAttachment&) = delete;

 private:
  engine::WindowVideo& m_window;
  engine::Game& m_game;
};

int run_window(const app::Options& o) {
  std::string error;
  const auto window = engine::WindowVideo::open({}, error);
  if (!window) {
    std::fprintf(stderr, "brimhold: no display could be opened (%s); use --headless\n",
                 error.c_str());
    return 2;
  }
  const engine::GameConfig config = make_config(o);
  auto fonts = shell::start_reading_ahead(config);
  // The mixer outlives the game, whose sources stop their sounds as it closes.
  engine::SdlMixerAudio mixer(config.game_data / "audio");
  engine::Game game(config, shell::register_game_components);
  game.set_player_summary([&game] { return shell::player_summary(game.world()); });
  game.world().set_service<engine::AudioBackend>(&mixer);
  const auto text = engine::install_text_engine(game.world(), std::move(fonts));
  try {
    game.boot();
  } catch (const std::exception& e) {
    // Nothing of the game can show it, so the window shows the reason alone until
    // it is closed.
    engine::log().error(e.what());
    std::fprintf(stderr, "brimhold: %s\n", e.what());
    game.show_start_error(e.what());
  }
  WindowAttachment attached(*window, game);

  engine::FramePacer pacer;
  bool shot_pending = o.screenshot.has_value();
  bool shot_ok = true;
  while (!window->quit_requested()) {
    game.frame(pacer.next_frame());
    after_frame(game);
    const double elapsed = game.world().time().real_time();
    if (shot_pending && elapsed >= *o.screenshot_at) {
      shot_pending = false;
      shot_ok = write_screenshot(game.render().last_frame(), *o.screenshot);
    }
    if (o.seconds && elapsed >= *o.seconds) break;
    pacer.wait(game.world().time().target_frame_rate());
  }
  if (shot_pending) {
    std::fprintf(stderr, "brimhold: the run ended before --at %g; no screenshot written\n",
                 *o.screenshot_at);
    shot_ok = false;
  }
  const bool report_ok = finish(game, o, "window");
  if (game.start_failure()) return 1;
  return shot_ok && report_ok ? 0 : 1;
}


}  // namespace

int main(int argc, char** argv) {
  shell::tune_allocator();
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
  if (options.autoplay) g_autoplay = std::make_unique<app::AutoPlayer>();
  if (options.version) {
    std::printf("brimhold %s\n", engine::build_version());
    return 0;
  }
  if (options.headless && options.screenshot &&
      *options.screenshot_at > options.seconds.value_or(kHeadlessSeconds)) {
    std::fprintf(stderr, "brimhold: --at %g is after the end of the run (%g s)\n%s",
                 *options.screenshot_at, options.seconds.value_or(kHeadlessSeconds),
                 app::usage_text());
    return 2;
  }
  try {
    return options.headless ? run_headless(options) : run_window(options);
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
