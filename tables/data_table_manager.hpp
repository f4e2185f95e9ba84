#pragma once
// tables/: the content tables. All balance content and every localised text come
// from twelve comma-separated tables shipped in GAME_DATA/tables. DataTableManager,
// a service on a persistent object of the first scene, parses them once, on its
// first frame, into twelve int-keyed dictionaries of plain records (records.hpp);
// every other component reads them through DataTableManager::Instance.
//
// Invariants:
// - The dictionaries exist, empty, from construction. Nothing changes a record after
//   loading; only the stage dictionaries may later be replaced whole by the online
//   stage sheets.
// - Tables load in one fixed order. The first malformed line (csv_reader.hpp) stops
//   loading: the rows before it stay, that table's later lines and every later table
//   stay unloaded, the error is logged, and load_error() keeps it. loaded() is true
//   only when every table loaded whole; the boot flow must not enter the main scene
//   otherwise, but show load_error()->message().
// - Lookups never insert (dictionary.hpp): a missing key is logged as the caller's
//   error.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "tables/content_check.hpp"
#include "tables/content_tables.hpp"
#include "tables/csv_reader.hpp"

namespace tables {

// The number of content tables.
inline constexpr std::size_t kTableCount = 12;

// Starts reading the shipped tables of game_data (GAME_DATA/tables, every table under
// its shipped name) on a worker thread, so that a start's first frame finds them read.
// The first DataTableManager::Initialize of the process that would read those same
// files takes what the worker read (waiting for it if need be), with the same rows,
// sources and error as its own read would give; any other reads its files itself.
// Called by the game's start; a call while tables read ahead before still wait to be
// taken does nothing.
void read_tables_ahead(const std::filesystem::path& game_data);

// Logged once every table has loaded.
inline constexpr std::string_view kTablesLoadedLine = "csv...LOAD done";

class DataTableManager final : public engine::Component, public ContentTables {
  BRIM_COMPONENT(DataTableManager)
 public:
  // The live instance; set on creation.
  static engine::Ref<DataTableManager> Instance;

  void settings(engine::Settings& s) override;
  void on_create() override;
  void on_first_frame() override;

  // Parses every table, in order, into empty dictionaries (or takes them from
  // read_tables_ahead). Called once, from the first frame. The three stage tables are always read from the shipped files, also
  // with Down_By_Server: the online sheets may replace them later, but the stage
  // dictionaries are never left empty or partial while a download is pending.
  void Initialize();

  // Reads the table file named csvFile (a table setting's value) from
  // GAME_DATA/tables. False when it did not load whole; the error is logged and
  // kept (the first one) in load_error().
  bool CSVLoad(const std::string& csvFile, const AddDictionary& addDictionary);
  // Reads a table held in a string (a downloaded sheet); `source` names it in errors.
  bool CSVLoad_Text(std::string_view csvFile, const AddDictionary& addDictionary,
                    std::string_view source);

  // One record builder per table: builds the line's record and adds it to its
  // dictionary.
  std::optional<FieldProblem> AddDictionaryRefLanguage(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefInforText(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefDataText(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefTurret(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefTurretCollect(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefZombie(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefZombie_B(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefQuest_Lv(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefBattlecar(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefStage(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefStage_DEF(const CsvLine& line);
  std::optional<FieldProblem> AddDictionaryRefStage_BR(const CsvLine& line);

  // The text with id l_num in the current language, from the language, information
  // and data texts (see tables/localization.hpp for the language rule).
  std::string GetLanguageData(int l_num) const;
  std::string GetLanguageData_2(int l_num) const;
  std::string GetCsv_Name(int l_num) const;
  // Whether the switch of language 1..9 is on; language 0 is always English.
  bool language_switch(int language) const;

  // The highest turret index the rule book draws and browses (its MAX_INDEX_TURRET).
  // The turret table must hold exactly the keys 1 to that index; otherwise the tables
  // count as not loaded, and load_error() names the turret table and the mismatch. The
  // check runs now when the tables are loaded, and again after every Initialize.
  void Require_Max_Index_Turret(int max_index_turret);

  // True once Initialize has loaded every table whole.
  bool loaded() const { return m_loaded; }
  // The first load error of this run, if any.
  const std::optional<TableError>& load_error() const { return m_error; }

  // check_content_but_turrets of the tables as they are, when the tables were read
  // ahead (the worker checks them too) and no row was added or removed since; else
  // null.
  const ContentCheckParts* content_checked_ahead() const;

  // Where the table called `name` lives: GAME_DATA/tables/NAME.csv. Empty when the
  // world knows no game data folder.
  std::filesystem::path table_path(std::string_view name) const;

  // Table settings: the name of each table file, without ".csv". The defaults are
  // the names of the shipped tables.
  std::string csv_Language = "Language";
  std::string csv_Language_2 = "Language_2";
  std::string csv_Name = "Name";
  std::string csv_Turret = "Turret";
  std::string csv_Turret_Collect = "Turret_Collect";
  std::string csv_Zombie = "Zombie";
  std::string csv_Zombie_B = "Zombie_B";
  std::string csv_Quest_Lv = "Quest_Lv";
  std::string csv_Battlecar = "Battlecar";
  std::string csv_Stage = "Stage";
  std::string csv_Stage_DEF = "Stage_DEF";
  std::string csv_Stage_BR = "Stage_BR";

  // Language switches: whether the text tables' column of that language is used.
  bool EN = false;
  bool KR = false;
  bool JP = false;
  bool CN = false;
  bool TI = false;
  bool IN = false;
  bool RU = false;
  bool VI = false;
  bool PO = false;
  bool GE = false;

  // The three stage tables come from the online sheets.
  bool Down_By_Server = false;

 private:
  bool fail(TableError error);
  bool check_max_index_turret();
  // Every dictionary's row count, in load order.
  std::array<std::size_t, kTableCount> row_counts() const;

  bool m_kept = false;
  bool m_loaded = false;
  bool m_read_whole = false;   // every table read, before the turret-index check
  int m_max_index_turret = 0;  // 0: no requirement yet
  std::optional<TableError> m_error;
  std::optional<ContentCheckParts> m_checked_ahead;
  std::array<std::size_t, kTableCount> m_checked_rows{};  // row_counts() when checked
};

}  // namespace tables
