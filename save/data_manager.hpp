#pragma once
// save/: the player's progress and everything stored about it.
//   game_data      GameData, the one record of progress, and its JSON text
//                  (record_json.cpp); Global_GameData, the build's version and pages
//   data_manager   DataManager, the record's holder and its only writer
//   prefs_pro2     PrefsPro2, objects as encrypted entries: the stored form
//   data_stream_manager   DataStreamManager, the ticket and shop-offer clock, and
//                  stream_hooks, what it asks of the rule book, lobby and shop
//   pref_keys      every plain preference key; save_config, the pass phrase setting
//
// Invariants:
// - One DataManager per world. Instance() returns the live one, or makes
//   "_DataManager" when there is none; a copy created while one lives (the first
//   scene entered again) destroys its own object at once.
// - The record is loaded when DataManager is created, before any first frame, so
//   every reader sees the stored record from the start.
// - Every array of gameData has its fixed length: by construction, and after every
//   load, local or cloud (GameData::fit_lengths).
// - The entry is written whole, in one store transaction: a crash at any instant
//   leaves the old record or the new one.
// - A stored record that exists but cannot be read is never overwritten unseen: its
//   text is first copied under a plain backup key ("gameData.unreadable.N"), an
//   error is logged, record_problem() tells the boot flow what to show, and the game
//   starts as on a first run. If the copy cannot be made, nothing overwrites the
//   entry during this run.
// - The pass phrase comes from data/config/save.json. Neither it, the cipher key nor
//   the record's JSON is ever logged.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "save/game_data.hpp"
#include "save/prefs_pro2.hpp"

namespace save {

// Scenes this folder names.
inline constexpr const char* kLogoScene = "0_Logo";
inline constexpr const char* kGamePlayScene = "GamePlay";

// Log lines of the first run.
inline constexpr std::string_view kDataLoadLine = "Data Load : 完成";
inline constexpr std::string_view kNotFoundLine = "NotFound : gameData Key";
inline constexpr std::string_view kDataCreateLine = "Data Create : 数据生成";

// Shown to the player when the stored record could not be read.
inline constexpr std::string_view kRecordUnreadableMessage =
    "Your saved game could not be read. A copy of it has been kept, and a new game has "
    "been started.";

struct RecordProblem {
  std::string backup_key;  // the plain key now holding the unreadable text; empty if
                           // it could not be copied
  ReadFailure failure = ReadFailure::NotJson;
  std::string message;  // for the player
};

class DataManager final : public engine::Component {
  BRIM_COMPONENT(DataManager)
 public:
  // The live DataManager of the world: the known one, else one found in the world,
  // else a fresh one on a new persistent object "_DataManager".
  static DataManager& Instance(engine::World& world);

  void settings(engine::Settings& s) override;
  // Opens the encrypted store with the pass phrase, becomes persistent and loads the
  // stored record. Throws engine::DataError when data/config/save.json is missing or
  // malformed.
  void on_create() override;
  // A loaded record logs "Data Load : 完成". Otherwise, only in the scene named
  // ThisScene, the first run: turret 1 equipped and locked on tile 12, its book
  // entry and reward set, car 1 owned and selected, playerName from CheckID,
  // CheckLanguage, then the record is saved. Elsewhere the defaults stay unsaved.
  void on_first_frame() override;
  // The debug overlay, while TestMode is set.
  void on_frame() override;
  void on_app_quit() override;

  // Writes the whole record to the entry "gameData"; the only writer of that entry.
  // False (and an error line) when it could not be written; the stored record is
  // then the previous one.
  bool SaveData();
  // Replaces gameData with the stored record when the entry exists and reads; false
  // otherwise ("NotFound : gameData Key" when it is missing; an unreadable one is
  // kept aside as described above), leaving gameData as it was.
  bool LoadData();
  // Makes a cloud backup text the record and saves it at once. Nothing changes when
  // the text is empty, does not decrypt or parse, or cannot be saved; true only when
  // the record was replaced and stored.
  bool LoadData_Cloud(const std::string& text);
  // The player id; made once as a random number 1 to 999,999 followed by "Player"
  // and stored under "USERID".
  std::string CheckID();
  // Stores the device language's number (language_number) under "Language".
  void CheckLanguage();
  // The debug "Delete": clears the whole store, starts a fresh record as on a first
  // run (turret, book entries, car, id, language), saves it and loads "0_Logo".
  void DeleteAllData_Debug();

  // "English" 0, "Korean" 1, "Japanese" 2, "Chinese" 3, "Thai" 4, "Indonesian" 5,
  // "Russian" 6, "Vietnamese" 7, "Portuguese" 8, "German" 9; anything else 0.
  static int language_number(std::string_view device_language);

  PrefsPro2& prefs() { return *m_prefs; }
  // Set when the stored record could not be read at creation (or by LoadData).
  const std::optional<RecordProblem>& record_problem() const { return m_problem; }

  GameData gameData;
  std::string ThisScene = kLogoScene;  // where a first run creates and saves a record
  std::string UserID;
  bool TestMode = false;  // shows the debug overlay

 private:
  enum class Stored { Loaded, Missing, Unreadable };

  Stored load_from_store();
  void keep_unreadable(ReadFailure failure);
  void first_run_setup();
  // gameData was replaced: the clock takes its countdowns.
  void record_replaced();
  void debug_overlay();

  static engine::Ref<DataManager> s_instance;
  std::optional<PrefsPro2> m_prefs;
  Stored m_stored = Stored::Missing;
  std::optional<RecordProblem> m_problem;
  bool m_writes_blocked = false;  // an unreadable entry could not be kept aside
};

}  // namespace save
