#include "save/data_manager.hpp"

#include <array>
#include <stdexcept>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/settings.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/runtime/game.hpp"
#include "engine/ui/overlay.hpp"
#include "save/data_stream_manager.hpp"
#include "save/pref_keys.hpp"
#include "save/save_config.hpp"

namespace save {

namespace {

// Device language names in language-number order.
constexpr std::array<std::string_view, 10> kLanguageNames = {
    "English",    "Korean",  "Japanese",   "Chinese",    "Thai",
    "Indonesian", "Russian", "Vietnamese", "Portuguese", "German"};

// First-run record: turret 1 on the player-controlled tile, car 1.
constexpr std::size_t kControlTile = 12;
constexpr int kFirstTurret = 1;
constexpr int kFirstCar = 1;

constexpr int kMaxPlayerNumber = 999999;

// The debug overlay's buttons, in canvas pixels.
constexpr engine::Rect kDeleteButton{engine::kCanvasWidth / 2 - 50, 0, 100, 50};
constexpr engine::Rect kSaveButton{0, 0, 100, 100};

// Copies the entry under `from` to the plain key `to`, keeping its kind.
void copy_entry(engine::PrefStore& store, const std::string& from, const std::string& to) {
  switch (*store.kind_of(from)) {
    case engine::PrefKind::Int:
      store.set_int(to, store.get_int(from));
      break;
    case engine::PrefKind::Float:
      store.set_float(to, store.get_float(from));
      break;
    case engine::PrefKind::String:
      store.set_string(to, store.get_string(from));
      break;
  }
}

bool same_entry(const engine::PrefStore& store, const std::string& a, const std::string& b) {
  const auto kind = store.kind_of(a);
  if (!kind || kind != store.kind_of(b)) return false;
  switch (*kind) {
    case engine::PrefKind::Int:
      return store.get_int(a) == store.get_int(b);
    case engine::PrefKind::Float:
      return store.get_float(a) == store.get_float(b);
    case engine::PrefKind::String:
      return store.get_string(a) == store.get_string(b);
  }
  return false;
}

// Names, never values, of the arrays a load brought to their fixed lengths.
void log_mended(std::string_view source, const std::vector<std::string>& mended) {
  if (mended.empty()) return;
  std::string line = "gameData: ";
  line += source;
  line += " had arrays of other lengths, brought to their fixed lengths:";
  for (const auto& name : mended) {
    line += ' ';
    line += name;
  }
  engine::log().warning(line);
}

}  // namespace

engine::Ref<DataManager> DataManager::s_instance;

DataManager& DataManager::Instance(engine::World& world) {
  if (s_instance) return *s_instance;
  if (auto* found = world.find_component<DataManager>(true)) {
    s_instance = found;
    return *found;
  }
  std::string name = "_";
  name += static_type().name();
  engine::Object& holder = world.create_object(std::move(name));
  return holder.add_component<DataManager>();
}

void DataManager::settings(engine::Settings& s) {
  s.scene("ThisScene", ThisScene);
  s.field("TestMode", TestMode);
}

void DataManager::on_create() {
  if (!engine::take_instance(*this, s_instance)) return;
  const auto* launch = world().service<engine::LaunchOptions>();
  if (!launch) throw std::logic_error("this world has no game data folder");
  m_prefs.emplace(engine::prefs_of(world()));
  m_prefs->Init(load_save_config(launch->game_data).pass_phrase);
  world().make_persistent(object());
  m_stored = load_from_store();
}

void DataManager::on_first_frame() {
  if (m_stored == Stored::Loaded) {
    engine::log().info(kDataLoadLine);
    return;
  }
  if (world().scene_name() != ThisScene) return;
  const bool missing = m_stored == Stored::Missing;
  first_run_setup();
  if (missing) engine::log().info(kNotFoundLine);
  engine::log().info(kDataCreateLine);
}

void DataManager::on_frame() {
  if (TestMode) debug_overlay();
}

void DataManager::on_app_quit() {
  if (s_instance.get() == this) s_instance.reset();
}

bool DataManager::SaveData() {
  if (m_writes_blocked) {
    engine::log().error(
        "gameData: not saved, the unreadable stored record could not be kept aside");
    return false;
  }
  try {
    m_prefs->SetClass(keys::gameData, gameData);
    return true;
  } catch (const engine::StoreError& e) {
    engine::log().error(std::string("gameData: not saved: ") + e.what());
  } catch (const engine::JsonError& e) {
    engine::log().error(std::string("gameData: not saved: ") + e.what());
  }
  return false;
}

bool DataManager::LoadData() {
  switch (load_from_store()) {
    case Stored::Loaded:
      return true;
    case Stored::Missing:
      engine::log().info(kNotFoundLine);
      return false;
    case Stored::Unreadable:
      return false;
  }
  return false;
}

bool DataManager::LoadData_Cloud(const std::string& text) {
  if (text.empty()) return false;
  ReadFailure failure = ReadFailure::NotJson;
  std::optional<GameData> restored =
      m_prefs->GetClass_String<GameData>(keys::gameData, text, &failure);
  if (!restored) {
    engine::log().error(std::string("gameData: the cloud backup was not restored: it is ") +
                        read_failure_text(failure));
    return false;
  }
  log_mended("the cloud backup", restored->fit_lengths());
  GameData previous = std::exchange(gameData, std::move(*restored));
  if (!SaveData()) {
    gameData = std::move(previous);
    return false;
  }
  record_replaced();
  return true;
}

std::string DataManager::CheckID() {
  engine::PrefStore& store = engine::prefs_of(world());
  std::string id = store.get_string(keys::USERID);
  if (id.empty()) {
    id = std::to_string(world().random().range_int(1, kMaxPlayerNumber));
    id += "Player";
    store.set_string(keys::USERID, id);
  }
  UserID = id;
  return id;
}

int DataManager::language_number(std::string_view device_language) {
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
    if (kLanguageNames[i] == device_language) return static_cast<int>(i);
  }
  return 0;
}

void DataManager::CheckLanguage() {
  const auto* device = world().service<engine::Device>();
  if (!device) throw std::logic_error("this world has no device");
  engine::prefs_of(world()).set_int(keys::Language, language_number(device->language_name()));
}

void DataManager::DeleteAllData_Debug() {
  m_prefs->DeleteAll();
  m_problem.reset();
  m_writes_blocked = false;
  gameData = GameData{};
  record_replaced();
  first_run_setup();
  m_stored = Stored::Loaded;
  world().load_scene(kLogoScene);
}

DataManager::Stored DataManager::load_from_store() {
  if (!m_prefs->HasKey(keys::gameData)) return Stored::Missing;
  ReadFailure failure = ReadFailure::NotJson;
  std::optional<GameData> stored = m_prefs->GetClass<GameData>(keys::gameData, &failure);
  if (!stored) {
    keep_unreadable(failure);
    return Stored::Unreadable;
  }
  log_mended("the stored record", stored->fit_lengths());
  gameData = std::move(*stored);
  record_replaced();
  return Stored::Loaded;
}

void DataManager::keep_unreadable(ReadFailure failure) {
  engine::PrefStore& store = engine::prefs_of(world());
  const std::string entry = PrefsPro2::store_key(keys::gameData);
  RecordProblem problem{{}, failure, std::string(kRecordUnreadableMessage)};
  try {
    // The first backup key that is free or already holds this very text.
    for (int n = 1;; ++n) {
      std::string key = keys::gameData_unreadable;
      key += std::to_string(n);
      if (!store.has_key(key)) {
        store.transaction([&] { copy_entry(store, entry, key); });
        problem.backup_key = std::move(key);
        break;
      }
      if (same_entry(store, entry, key)) {
        problem.backup_key = std::move(key);
        break;
      }
    }
    engine::log().error(std::string("gameData: the stored record could not be read (it is ") +
                        read_failure_text(failure) + "); it is kept under \"" + problem.backup_key +
                        "\" and a new game starts");
  } catch (const engine::StoreError& e) {
    m_writes_blocked = true;
    engine::log().error(std::string("gameData: the stored record could not be read (it is ") +
                        read_failure_text(failure) +
                        ") and could not be kept aside; it will not be overwritten: " + e.what());
  }
  m_problem = std::move(problem);
}

void DataManager::first_run_setup() {
  gameData.Inven_Equiped_Turret_Index[kControlTile] = kFirstTurret;
  gameData.Inven_Equiped_Turret_Locked[kControlTile] = true;
  gameData.Turret_Book[kFirstTurret] = true;
  gameData.Turret_Book_Reward[kFirstTurret] = true;
  gameData.Car_Have[kFirstCar] = true;
  gameData.Selected_Car = kFirstCar;
  // The player id, the language and the record go to the store in one commit: a
  // first start syncs the file once for them rather than three times.
  try {
    engine::prefs_of(world()).transaction([&] {
      gameData.playerName = CheckID();
      CheckLanguage();
      SaveData();
    });
  } catch (const engine::StoreError& e) {
    engine::log().error(std::string("gameData: the first run was not saved: ") + e.what());
  }
}

void DataManager::record_replaced() {
  if (DataStreamManager* clock = DataStreamManager::instance.get()) clock->take_record_timers();
}

void DataManager::debug_overlay() {
  auto* overlay = world().service<engine::Overlay>();
  if (!overlay) return;
  const bool wipe = overlay->button(kDeleteButton, "Delete");
  const bool save = overlay->button(kSaveButton, "Save");
  if (wipe) {
    DeleteAllData_Debug();
  } else if (save) {
    SaveData();
    world().load_scene(kLogoScene);
  }
}

}  // namespace save
