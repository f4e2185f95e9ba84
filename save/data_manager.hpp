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
// - A stored record is never overwritten unseen. When it cannot be read, or reads
//   but holds what the record does not (a member the record lacks, a member twice,
//   bytes that are not UTF-8: a save would drop them), or is of a kind the store
//   does not know, the stored entry is first copied whole under a plain backup key
//   ("gameData.unreadable.N") and an error is logged. An unreadable record then
//   gives way to a first run; one read in part is loaded as far as it reads. If the
//   copy cannot be made, nothing overwrites the entry during this run.
// - A store file that could not be used was moved aside by the store and a fresh
//   one made (engine/platform/sqlite_pref_store.hpp).
// - record_problem() says which of these happened, for the first screen to tell the
//   player (information texts 1030 to 1034).
// - The player id is drawn from the system's secure random source, never from the
//   gameplay random numbers (which a seed makes the same for everyone).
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

// The information texts that tell the player what became of the stored progress.
inline constexpr int kRecordUnreadableText = 1030;   // kept aside, a new game started
inline constexpr int kRecordPartlyReadText = 1031;   // kept aside, the rest loaded
inline constexpr int kStoreMovedAsideText = 1032;    // the file moved aside, a new game
inline constexpr int kRecordNotKeptAsideText = 1033;  // left as it was, nothing saved
inline constexpr int kStoreCarriedOverText = 1034;    // the file moved aside, what read kept

struct RecordProblem {
  enum class Kind {
    Unreadable,       // the stored record did not read
    PartlyRead,       // it read, but held what the record does not
    NotKeptAside,     // either of those, and the copy could not be made
    StoreMovedAside,  // the store file could not be used
    StoreCarriedOver, // the same, and what could be read of it was carried over
  };
  Kind kind = Kind::Unreadable;
  std::string kept_as;  // the backup key, or the file the store was moved to
  std::string cause;    // what was wrong; names no stored value
  // The information text for the player.
  int text_id() const;
};

// A new player id: a whole number 1 to 999,999 from the system's secure random
// source, followed by "Player" ("40213Player").
std::string make_player_id();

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
  // the text is empty, does not decrypt or parse, holds what a record does not (see
  // above: the local record is not traded for a damaged one), or cannot be saved;
  // true only when the record was replaced and stored.
  bool LoadData_Cloud(const std::string& text);
  // The cloud backup of the record: its stored text, as LoadData_Cloud takes it.
  // Changes nothing; empty (and an error line) when the record has no stored form.
  std::string SaveData_Cloud() const;
  // The player id; made once by make_player_id and stored under "USERID".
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
  // Set when the stored progress was kept aside at creation (or by LoadData).
  const std::optional<RecordProblem>& record_problem() const { return m_problem; }

  GameData gameData;
  std::string ThisScene = kLogoScene;  // where a first run creates and saves a record
  std::string UserID;
  bool TestMode = false;  // shows the debug overlay

 private:
  enum class Stored { Loaded, Missing, Unreadable };

  Stored load_from_store();
  // Copies the stored entry under a free backup key and records the problem.
  void keep_aside(RecordProblem::Kind kind, std::string cause);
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
