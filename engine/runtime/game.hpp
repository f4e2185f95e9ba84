#pragma once
// The game runtime: one world with its backends wired, driven frame by frame.
//
// The same Game runs the desktop build and the headless one; tests drive it
// through the harness calls below (run_frames, run_seconds, run_until, tap,
// back_key, forced random values, queries of objects, settings, the store, the
// captured log and the recorded sounds). Headless runs use a fixed step (1/64 s
// by default, so accumulated times are exact), an in-memory or SQLite store, a
// fixed device and clock unless told otherwise, and record sounds instead of
// playing them.
//
// Drawing: the Game owns the world's DrawRegistry, CameraRegistry, SpriteLibrary
// (DATA/art/ overrides, else placeholders) and RenderSystem from construction, so
// drawables register in headless runs too; but nothing is drawn until a video
// backend is attached (render().attach) or a frame is asked for
// (render().draw_frame_now()).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/factory.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/scene_files.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/audio_backend.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/anim/animation_system.hpp"
#include "engine/render/render_services.hpp"
#include "engine/ui/ui_world.hpp"
#include "engine/runtime/build_info.hpp"
#include "engine/runtime/script.hpp"

namespace engine {

// What the command line (or a test) chose for this run; a world service.
struct LaunchOptions {
  int language = -1;  // 0 to 9 for this run; -1 keeps the stored or device language
  bool headless = true;
  std::filesystem::path game_data;  // the data/ folder: tables, scenes, config
};

// How the start went: a world service. The data-file check fills asset_uses for the
// game's own checks (names that table columns index); a game check that finds the
// start cannot go on calls fail(), after which a headless run ends with its report
// and exit status 1, while the window keeps showing the error.
struct StartState {
  std::vector<AssetUse> asset_uses;  // every name the scene and template files set
  std::optional<std::string> failure;

  void fail(std::string message) {
    if (!failure) failure = std::move(message);
  }
};

struct GameConfig {
  std::filesystem::path game_data;               // the data/ folder
  std::optional<std::filesystem::path> store_dir;  // none: an in-memory store
  std::uint64_t seed = 1;
  double step = 1.0 / 64;
  int language = -1;
  std::string first_scene;  // empty: "first_scene" of DATA/config/game.json
  bool system_device = false;  // the real device facts instead of fixed ones
  bool system_clock = false;   // the real wall clock instead of a fixed one
  std::vector<ScriptCommand> script;
  // Where the data-file check keeps its memo (check_memo.hpp); empty: no memo, every
  // start checks in full (tests).
  std::filesystem::path check_memo;
};

// Registers the game's component types; the executable and the tests pass one.
using ComponentRegistrar = std::function<void(ComponentFactory&)>;

struct SceneVisit {
  std::string name;
  double at = 0;  // game seconds
};

class Game final {
 public:
  Game(GameConfig config, const ComponentRegistrar& register_components);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Checks every scene and template file and that the configuration's first scene
  // exists, then loads the first scene. Throws DataError (naming file and line) or
  // SceneError; the start state then holds the same message.
  void boot();
  // Why the start failed (the boot or a game check), or nothing.
  const std::optional<std::string>& start_failure() const { return m_start.failure; }
  StartState& start_state() { return m_start; }
  // After a failed boot: a screen of its own that shows the reason, for the window.
  void show_start_error(const std::string& message);

  // Ends the run for good, as far as anything lasting goes: every component hears of
  // the quit (the saves), then the store is closed. What is left is memory alone, so
  // the caller ends the process at once instead of taking thousands of objects and
  // every data file's tree apart; nothing of the game may be used after this.
  void close_for_exit();

  // One frame of the fixed step, with the script's due commands first.
  void step();
  // One frame that lasted `real_seconds`, with the script's due commands first:
  // the window's loop, on measured time.
  void frame(double real_seconds);
  void run_frames(int frames);
  void run_seconds(double seconds);
  // Runs until pred() holds, checked after each frame, or max_seconds pass.
  bool run_until(const std::function<bool()>& pred, double max_seconds);

  // Input for the next frame.
  void tap(Vec2 canvas_position) { m_world.input().queue_tap(canvas_position); }
  bool tap_path(std::string_view path);
  void back_key() { m_world.input().queue_back(); }
  bool send(std::string_view path, Name message, const Arg& arg = {});

  // Where a world point shows on the 720 x 1280 canvas, and back, through the
  // main camera (the default view when there is none).
  Vec2 canvas_of(Vec3 world_point) const;
  Vec2 world_of(Vec2 canvas_point) const;

  World& world() { return m_world; }
  Random& rng() { return m_world.random(); }
  PrefStore& prefs() { return *m_prefs; }
  RecordingAudio& audio() { return m_audio; }
  FixedDevice* fixed_device() { return m_fixed_device; }
  FixedClock* fixed_clock() { return m_fixed_clock; }
  TriggerWorld& triggers() { return m_triggers; }
  UiWorld& ui() { return m_ui; }
  AnimationSystem& animation() { return m_animation; }
  DrawRegistry& drawables() { return m_rendering.drawables(); }
  CameraRegistry& cameras() { return m_rendering.cameras(); }
  SpriteLibrary& sprites() { return m_rendering.sprites(); }
  RenderSystem& render() { return m_rendering.render(); }
  const ComponentFactory& factory() const { return m_factory; }
  FileSceneProvider& scenes() { return *m_scenes; }

  Object* find(std::string_view path) const { return m_world.find_path(path); }
  template <class T>
  T* find(std::string_view path) const {
    Object* o = find(path);
    return o ? o->get<T>() : nullptr;
  }
  // A setting of the first component of that class on the object at `path`, as
  // compact JSON text.
  std::optional<std::string> setting(std::string_view path, std::string_view component,
                                     std::string_view name) const;

  // What happened so far.
  const std::vector<SceneVisit>& scenes_visited() const { return m_visits; }
  std::uint64_t frames() const { return m_world.time().frame(); }
  double game_seconds() const { return m_world.time().time(); }
  std::vector<std::string> errors() const;
  // The run report: {"scenes", "frames", "game_seconds", "errors", "player"}.
  nlohmann::ordered_json report() const;
  // The "player" part of the report comes from the game's own record.
  void set_player_summary(std::function<nlohmann::ordered_json()> summary) {
    m_player_summary = std::move(summary);
  }

 private:
  void run_script();
  void note_scene();

  GameConfig m_config;
  ComponentFactory m_factory;
  // Declared before the world so that its registries outlive it: the world's
  // components leave them while it tears down.
  RenderServices m_rendering;
  World m_world;
  FileSceneProvider* m_scenes = nullptr;
  std::unique_ptr<PrefStore> m_prefs;
  bool m_closed_for_exit = false;
  std::unique_ptr<Device> m_device;
  FixedDevice* m_fixed_device = nullptr;
  FixedClock* m_fixed_clock = nullptr;
  RecordingAudio m_audio;
  TriggerWorld m_triggers;
  UiWorld m_ui;
  AnimationSystem m_animation;
  LaunchOptions m_launch;
  StartState m_start;
  std::size_t m_script_next = 0;
  std::uint64_t m_seen_loads = 0;
  std::vector<SceneVisit> m_visits;
  std::function<nlohmann::ordered_json()> m_player_summary;
};

// The first scene named by DATA/config/game.json. With `scenes`, a scene that does
// not exist is a DataError at the setting's line.
std::string first_scene_of(const std::filesystem::path& game_data,
                           const SceneProvider* scenes = nullptr);

}  // namespace engine
