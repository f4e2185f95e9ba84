/*
 * Holds the progress record in memory and moves it between the encrypted store entry, the cloud
 * text and a first-run default. Creation opens the store and loads at once; the first frame then
 * reads the outcome from m_stored to decide whether a new record is set up. Local and cloud loads
 * both mend array lengths before gameData is replaced, then let the clock take the new countdowns.
 * m_prefs is filled in on_create, so saving and loading need that to have run. Once
 * m_writes_blocked is set, SaveData refuses until the debug wipe clears it.
 */
#include "save/data_manager.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/settings.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/platform/crypto.hpp"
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

int RecordProblem::text_id() const {
  switch (kind) {
    case Kind::Unreadable:
      return kRecordUnreadableText;
    case Kind::PartlyRead:
      return kRecordPartlyReadText;
    case Kind::NotKeptAside:
      return kRecordNotKeptAsideText;
    case Kind::StoreMovedAside:
      return kStoreMovedAsideText;
    case Kind::StoreCarriedOver:
      return kStoreCarriedOverText;
  }
  // Reached only if kind holds a value outside the enum; with no default case above, compilers can
  // warn about a kind left out.
  return kRecordUnreadableText;
}

std::string make_player_id() {
  // Uniform over 1..999,999: four random bytes, drawn again in the rare case they
  // fall in the last, incomplete run of 999,999.
  constexpr std::uint32_t kSpan = kMaxPlayerNumber;
  // The largest multiple of 999,999 that fits: 4294 * 999,999 = 4,293,995,706. Values from there
  // up are redrawn, since keeping them would make the low numbers slightly more likely.
  constexpr std::uint32_t kLimit = std::numeric_limits<std::uint32_t>::max() / kSpan * kSpan;
  std::uint32_t value = 0;
  do {
    const engine::Bytes bytes = engine::random_bytes(sizeof value);
    std::memcpy(&value, bytes.data(), sizeof value);
  } while (value >= kLimit);
  // The remainder runs from 0 to 999,998, so adding 1 gives 1 to 999,999; a remainder of 0 gives
  // "1Player".
  return std::to_string(value % kSpan + 1) + "Player";
}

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
  // A duplicate leaves here, before it opens the store or loads anything, so m_prefs stays empty
  // in it.
  if (!engine::take_instance(*this, s_instance)) return;
  const auto* launch = world().service<engine::LaunchOptions>();
  if (!launch) throw std::logic_error("this world has no game data folder");
  engine::PrefStore& store = engine::prefs_of(world());
  m_prefs.emplace(store);
  // The pass phrase has to be set before load_from_store below, which decrypts the entry through
  // m_prefs.
  m_prefs->Init(load_save_config(launch->game_data).pass_phrase);
  world().make_persistent(object());
  if (const auto& recovered = store.recovered()) {
    const bool carried = recovered->carried_over > 0;
    m_problem = RecordProblem{
        carried ? RecordProblem::Kind::StoreCarriedOver : RecordProblem::Kind::StoreMovedAside,
        recovered->kept_as, recovered->cause};
    engine::log().error("the store file could not be used (" + recovered->cause +
                        "); it is kept as " + recovered->kept_as +
                        (carried ? " and the entries that read were carried over"
                                 : " and a new game starts"));
  }
  // Runs after the store-file check on purpose: if the record itself is also damaged, keep_aside
  // replaces the m_problem set above with the record's own.
  m_stored = load_from_store();
}

void DataManager::on_first_frame() {
  if (m_stored == Stored::Loaded) {
    engine::log().info(kDataLoadLine);
    return;
  }
  if (world().scene_name() != ThisScene) return;
  // An unreadable record also gets a first run, but an entry did exist, so the not-found line is
  // kept for a missing one.
  const bool missing = m_stored == Stored::Missing;
  first_run_setup();
  if (missing) engine::log().info(kNotFoundLine);
  engine::log().info(kDataCreateLine);
}

void DataManager::on_frame() {
  if (TestMode) debug_overlay();
}

void DataManager::on_app_quit() {
  // The comparison keeps a duplicate that is quitting from clearing the reference to the live
  // instance.
  if (s_instance.get() == this) s_instance.reset();
}

bool DataManager::SaveData() {
  // The entry still holds the only copy of the damaged record, so writing now would destroy it.
  // This also makes a cloud restore fail and roll back.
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

// Reads the entry again but leaves m_stored as creation set it; only the returned value tells the
// caller how this load went.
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
  ReadDamage damage;
  std::optional<GameData> restored =
      m_prefs->GetClass_String<GameData>(keys::gameData, text, &failure, &damage);
  if (!restored) {
    engine::log().error(std::string("gameData: the cloud backup was not restored: it is ") +
                        read_failure_text(failure));
    return false;
  }
  if (damage.any()) {
    engine::log().error("gameData: the cloud backup was not restored: it is damaged (" +
                        read_damage_text(damage) + ")");
    return false;
  }
  log_mended("the cloud backup", restored->fit_lengths());
  // SaveData writes the member gameData, so the restored record must be in place before the save;
  // the old one is held here to be put back if the save fails.
  GameData previous = std::exchange(gameData, std::move(*restored));
  if (!SaveData()) {
    gameData = std::move(previous);
    return false;
  }
  // Called only once the save has succeeded, so after a rollback the clock has never seen the
  // rejected record's countdowns.
  record_replaced();
  return true;
}

std::string DataManager::SaveData_Cloud() const {
  try {
    return m_prefs->GetStringData(keys::gameData, gameData);
  } catch (const engine::JsonError& e) {
    engine::log().error(std::string("gameData: no cloud backup: ") + e.what());
  }
  return std::string();
}

std::string DataManager::CheckID() {
  engine::PrefStore& store = engine::prefs_of(world());
  std::string id = store.get_string(keys::USERID);
  // An empty text counts as no id yet; any other stored text is returned unchanged, so repeated
  // calls give the same id.
  if (id.empty()) {
    id = make_player_id();
    store.set_string(keys::USERID, id);
  }
  UserID = id;
  return id;
}

// The position in kLanguageNames is the number that gets stored, so reordering that array would
// change what saved numbers mean. The match is exact, including case: "Japanese" gives 2,
// "japanese" gives 0.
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
  // Must be cleared before first_run_setup, whose SaveData would otherwise refuse. The entry it
  // protected has just been deleted with the rest.
  m_writes_blocked = false;
  gameData = GameData{};
  record_replaced();
  first_run_setup();
  // Marks the record as present, so a first frame still to come does not run the setup a second
  // time.
  m_stored = Stored::Loaded;
  world().load_scene(kLogoScene);
}

DataManager::Stored DataManager::load_from_store() {
  if (!m_prefs->HasKey(keys::gameData)) return Stored::Missing;
  ReadFailure failure = ReadFailure::NotJson;
  ReadDamage damage;
  std::optional<GameData> stored = m_prefs->GetClass<GameData>(keys::gameData, &failure, &damage);
  if (!stored) {
    keep_aside(RecordProblem::Kind::Unreadable, read_failure_text(failure));
    return Stored::Unreadable;
  }
  // The copy is made before the record is taken over, because the next save rewrites the entry
  // without the parts that did not read.
  if (damage.any()) keep_aside(RecordProblem::Kind::PartlyRead, read_damage_text(damage));
  // Lengths are fixed before the record becomes gameData, since code such as first_run_setup
  // indexes its arrays without checking bounds.
  log_mended("the stored record", stored->fit_lengths());
  gameData = std::move(*stored);
  record_replaced();
  return Stored::Loaded;
}

// Tries backup keys 1, 2, 3 and so on. If key 1 holds a different entry and key 2 is free, the
// copy goes to key 2; a later start that meets the same bad entry finds it there and adds no
// further copy.
void DataManager::keep_aside(RecordProblem::Kind kind, std::string cause) {
  engine::PrefStore& store = engine::prefs_of(world());
  // The entry is stored under a derived key, not the plain name, so the copy has to start from
  // store_key's result.
  const std::string entry = PrefsPro2::store_key(keys::gameData);
  const bool unreadable = kind == RecordProblem::Kind::Unreadable;
  // Both texts open a bracket that the log messages below close after the cause.
  const std::string what = unreadable ? "the stored record could not be read (it is "
                                      : "part of the stored record could not be read (it has ";
  RecordProblem problem{kind, {}, cause};
  try {
    // The first backup key that is free or already holds this very entry.
    for (int n = 1;; ++n) {
      std::string key = keys::gameData_unreadable;
      key += std::to_string(n);
      if (!store.has_key(key)) {
        store.transaction([&] { store.copy_key(entry, key); });
        problem.kept_as = std::move(key);
        break;
      }
      if (store.same_value(entry, key)) {
        problem.kept_as = std::move(key);
        break;
      }
    }
    engine::log().error("gameData: " + what + cause + "); it is kept under \"" +
                        problem.kept_as + "\" and " +
                        (unreadable ? "a new game starts" : "the rest is loaded"));
  } catch (const engine::StoreError& e) {
    // From here SaveData refuses, which leaves the damaged entry as the player's only copy
    // untouched.
    m_writes_blocked = true;
    problem.kind = RecordProblem::Kind::NotKeptAside;
    engine::log().error("gameData: " + what + cause +
                        ") and could not be kept aside; it will not be overwritten: " + e.what());
  }
  // Replaces any problem noted earlier, so record_problem() reports just the latest one.
  m_problem = std::move(problem);
}

// Changes only the fields named here, so gameData should still hold its defaults when this runs;
// the indexes rely on the arrays having their fixed lengths.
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
      // The id has to be in gameData before SaveData below, or the stored record would lack the
      // player's name.
      gameData.playerName = CheckID();
      CheckLanguage();
      SaveData();
    });
  } catch (const engine::StoreError& e) {
    // The new record stays in gameData, so play can go on and a later SaveData can still store it.
    engine::log().error(std::string("gameData: the first run was not saved: ") + e.what());
  }
}

void DataManager::record_replaced() {
  // The clock may not exist yet, in which case there is nothing to tell.
  if (DataStreamManager* clock = DataStreamManager::instance.get()) clock->take_record_timers();
}

void DataManager::debug_overlay() {
  auto* overlay = world().service<engine::Overlay>();
  if (!overlay) return;
  // Both buttons are asked for before either is acted on; if both report a press in one frame, the
  // wipe wins and the save is skipped.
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
