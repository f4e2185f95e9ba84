/*
 * Wires a world to its scene files, store, device, clock, audio and rendering, then drives it
 * frame by frame. The constructor registers the component types and services, boot() checks the
 * data and loads the first scene, and from then on every way of advancing ends in frame(). There
 * the due script commands run first, then the world, then the audio, and last the scene log. The
 * services are handed to the world as plain pointers that Game owns, so the teardown order
 * matters.
 */
#include "engine/runtime/game.hpp"

#include "engine/data/data_reader.hpp"
#include "engine/platform/crypto.hpp"
#include "engine/platform/memory_pref_store.hpp"
#include "engine/platform/sqlite_pref_store.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/ui_query.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {

const char* build_version() { return BRIMHOLD_VERSION; }

// The code after each ctx.fail() relies on it not returning: `first` is dereferenced right after
// its null test. Without `scenes` the name is read but not looked up.
std::string first_scene_of(const std::filesystem::path& game_data, const SceneProvider* scenes) {
  const auto path = game_data / "config" / "game.json";
  const DataNode root = load_data_file(path);
  DataContext ctx(path.string());
  ctx.expect(root, DataKind::Object, "the file");
  const DataNode* first = root.find("first_scene");
  if (!first) ctx.fail(root, "\"first_scene\" is missing");
  const std::string& name = ctx.expect(*first, DataKind::String, "\"first_scene\"").as_string();
  if (scenes && !scenes->has_scene(name)) {
    ctx.fail(*first, "\"first_scene\" names the scene \"" + name +
                         "\", which does not exist (no file scenes/" + name + ".json)");
  }
  return name;
}

// The initialisers read m_config, not `config`, which has been moved from by then; m_config must
// therefore stay the first member declared.
Game::Game(GameConfig config, const ComponentRegistrar& register_components)
    : m_config(std::move(config)),
      m_rendering(m_config.game_data / "art"),
      m_world(m_config.seed),
      m_triggers(m_world),
      m_ui(m_world),
      m_animation(m_world, m_config.game_data / "anims") {
  auto scenes = std::make_unique<FileSceneProvider>(m_config.game_data, m_factory);
  // The world owns the provider; this plain pointer is kept for boot() and scenes() and is valid
  // only while the world holds it.
  m_scenes = scenes.get();
  m_world.set_scene_provider(std::move(scenes));
  // A start's files are read on workers while the rest of the start goes on: the
  // components register, the store opens, the check asks its memo. So is OpenSSL
  // opened and started, which the record's first read needs.
  if (!m_config.check_memo.empty()) m_scenes->begin_reading(m_config.check_memo);
  if (m_config.system_device) prepare_crypto();
  m_factory.add<Collider>();
  m_factory.add<Body2D>();
  register_render_components(m_factory);
  register_ui_components(m_factory);
  register_anim_components(m_factory);
  register_audio_components(m_factory);
  if (register_components) register_components(m_factory);
  // Every component type is known: a start that checks every file builds them on
  // workers from here on, beside the store's opening and the text engine's start.
  if (!m_config.check_memo.empty()) m_scenes->begin_check();

  if (m_config.store_dir) {
    // SQLite creates a missing database file but not its folder.
    std::filesystem::create_directories(*m_config.store_dir);
    m_prefs = std::make_unique<SqlitePrefStore>(*m_config.store_dir / "prefs.sqlite3");
  } else {
    m_prefs = std::make_unique<MemoryPrefStore>();
  }
  if (m_config.system_device) {
    m_device = std::make_unique<SystemDevice>(m_config.store_dir.value_or(std::filesystem::path()));
  } else {
    auto fixed = std::make_unique<FixedDevice>();
    // Kept so that tests can change the fixed device; fixed_device() gives null when the system
    // device is in use. The clock below works the same way.
    m_fixed_device = fixed.get();
    m_device = std::move(fixed);
  }
  if (!m_config.system_clock) {
    auto clock = std::make_unique<FixedClock>();
    m_fixed_clock = clock.get();
    m_world.set_clock(std::move(clock));
  }
  m_launch.language = m_config.language;
  m_launch.game_data = m_config.game_data;

  m_world.set_service<PrefStore>(m_prefs.get());
  m_world.set_service<Device>(m_device.get());
  // The recorder is registered under two types, so another backend can take over the AudioBackend
  // service while lookups of RecordingAudio still find this one.
  m_world.set_service<AudioBackend>(&m_audio);
  m_world.set_service<RecordingAudio>(&m_audio);
  m_world.set_service<LaunchOptions>(&m_launch);
  m_world.set_service<StartState>(&m_start);
  m_rendering.join(m_world);
  m_rendering.render().add_final(m_ui.overlay());

  // errors() reads the captured log, so it starts empty here: whatever was captured earlier, by a
  // previous Game in the same process for instance, is dropped.
  log().set_capture(true);
  log().clear_captured();
}

// Members declared after m_world, among them the store, the audio and the triggers, are destroyed
// before it. The objects are therefore destroyed by hand here, while those still exist. After
// close_for_exit() the quit is not announced a second time.
Game::~Game() {
  if (!m_closed_for_exit) m_world.app_quit();
  // Objects go before the services they use (audio, store, triggers) do.
  m_world.destroy_all();
  m_rendering.render().remove_final(m_ui.overlay());
  m_rendering.leave();
  log().set_capture(false);
}

void Game::close_for_exit() {
  if (m_closed_for_exit) return;
  m_closed_for_exit = true;
  // Components hear of the quit while the store is still open, so they can save. Then the service
  // pointer is cleared before the store is freed, so that a later lookup finds null, not a
  // dangling pointer.
  m_world.app_quit();
  m_world.set_service<PrefStore>(nullptr);
  m_prefs.reset();
}

// The checks run before the scene loads, so asset_uses is already filled when the first components
// start. A failure is recorded in the start state and thrown on to the caller.
void Game::boot() {
  try {
    m_start.asset_uses = m_scenes->check_all(m_config.check_memo);
    m_animation.check_all();
    const std::string first = m_config.first_scene.empty()
                                  ? first_scene_of(m_config.game_data, m_scenes)
                                  : m_config.first_scene;
    m_world.load_scene_now(first);
  } catch (const std::exception& e) {
    m_start.fail(e.what());
    throw;
  }
  note_scene();
}

void Game::show_start_error(const std::string& message) {
  m_start.fail(message);
  Object& root = m_world.create_object("StartError");
  root.add_component<UIRoot>();
  Object& text = m_world.create_object("Message", &root);
  auto& label = text.add_component<Label>();
  label.set_size(680, 1200);
  label.set_font_size(26);
  label.set_color(Color::rgb(0xff6060));
  label.set_text(message);
}

void Game::step() { frame(m_config.step); }

void Game::frame(double real_seconds) {
  run_script();
  // The number is set before the world runs, while its counter still stands at the previous frame,
  // hence the + 1.
  m_audio.set_frame(m_world.time().frame() + 1);
  m_world.frame(real_seconds);
  // Whichever backend plays (the recorder headless, the mixer in the window).
  if (auto* audio = m_world.service<AudioBackend>()) audio->advance(real_seconds);
  note_scene();
}

void Game::run_frames(int frames) {
  for (int i = 0; i < frames; ++i) step();
}

void Game::run_seconds(double seconds) {
  // Counted in frames of the fixed step, so that a time scale of 0 cannot stall it.
  const auto frames = static_cast<long long>(seconds / m_config.step + 0.5);
  for (long long i = 0; i < frames; ++i) step();
}

// The predicate is tested before each frame and once more after the last, so one that already
// holds runs no frame, and a limit of 0 still tests it once.
bool Game::run_until(const std::function<bool()>& pred, double max_seconds) {
  const auto frames = static_cast<long long>(max_seconds / m_config.step + 0.5);
  for (long long i = 0; i < frames; ++i) {
    if (pred()) return true;
    step();
  }
  return pred();
}

void Game::note_scene() {
  // Comparing the load counter, not the name, makes a reload of the same scene a visit of its own.
  // Several loads between two calls leave one entry, for the latest scene.
  if (m_world.scene_loads() == m_seen_loads) return;
  m_seen_loads = m_world.scene_loads();
  m_visits.push_back({m_world.scene_name(), m_world.time().time()});
}

// Commands run in list order and the loop stops at the first that is not yet due, so the script
// must be sorted by time. With game time advancing 1/64 s a frame, a command at 0.1 s waits out
// 6/64 (0.094) and runs at 7/64 (0.109).
void Game::run_script() {
  const double now = m_world.time().time();
  while (m_script_next < m_config.script.size() && m_config.script[m_script_next].at <= now) {
    // The index moves on before the command runs, so no command runs twice. A path that finds no
    // object logs an error, and the script continues.
    const ScriptCommand& c = m_config.script[m_script_next++];
    switch (c.kind) {
      case ScriptCommand::Kind::Tap: tap({c.x, c.y}); break;
      case ScriptCommand::Kind::TapPath: tap_path(c.path); break;
      case ScriptCommand::Kind::Back: back_key(); break;
      case ScriptCommand::Kind::Send:
        if (c.value) {
          send(c.path, Name(c.message), *c.value);
        } else {
          send(c.path, Name(c.message));
        }
        break;
    }
  }
}

// True means that a tap was queued for the next frame, not that anything reacted to it.
bool Game::tap_path(std::string_view path) {
  Object* o = m_world.find_path(path);
  if (!o) {
    log().error("tap: there is no object \"" + std::string(path) + "\"");
    return false;
  }
  // Objects of the UI are tapped where their touch area is, through the same
  // hit-testing as a finger; anything else where it shows on the field.
  if (auto at = tap_point(*o)) {
    tap(*at);
  } else {
    tap(canvas_of(o->world_position()));
  }
  return true;
}

bool Game::send(std::string_view path, Name message, const Arg& arg) {
  Object* o = m_world.find_path(path);
  if (!o) {
    log().error("send: there is no object \"" + std::string(path) + "\"");
    return false;
  }
  // The qualifier is needed: inside the class, plain send would name this member and hide the free
  // function.
  return engine::send(*o, message, arg);
}

Vec2 Game::canvas_of(Vec3 p) const {
  return m_rendering.cameras().main_view().world_to_canvas(p);
}

Vec2 Game::world_of(Vec2 c) const {
  return m_rendering.cameras().main_view().canvas_to_world(c);
}

// An unknown object, an unknown class and an object without that component all give nothing, and
// the caller cannot tell them apart.
std::optional<std::string> Game::setting(std::string_view path, std::string_view component,
                                         std::string_view name) const {
  Object* o = find(path);
  const ComponentType* type = m_factory.find(component);
  if (!o || !type) return std::nullopt;
  Component* c = o->get(*type);
  if (!c) return std::nullopt;
  return setting_text(*c, name);
}

std::vector<std::string> Game::errors() const {
  std::vector<std::string> out;
  for (const auto& l : log().captured()) {
    if (l.level == LogLevel::Error) out.push_back(l.text);
  }
  return out;
}

nlohmann::ordered_json Game::report() const {
  nlohmann::ordered_json r;
  r["scenes"] = nlohmann::ordered_json::array();
  for (const auto& v : m_visits) r["scenes"].push_back({{"name", v.name}, {"at", v.at}});
  r["frames"] = frames();
  r["game_seconds"] = game_seconds();
  r["errors"] = errors();
  // Until set_player_summary() has been called, "player" is an empty object, so the key is present
  // either way.
  r["player"] = m_player_summary ? m_player_summary() : nlohmann::ordered_json::object();
  return r;
}

}  // namespace engine
