/*
 * Fills the component's twelve dictionaries from the CSV files of the game data folder, in a fixed
 * order that ends at the first table that fails. read_tables_ahead can start that work on a
 * worker, together with most of the content check; Initialize takes the result when it fits its
 * own settings and otherwise reads the files itself. Afterwards the turret keys are compared with
 * MAX_INDEX_TURRET, whichever of the number and the tables arrives first. m_read_whole says that
 * the files were read, m_loaded that the turret keys passed as well, and m_error keeps the first
 * failure.
 */
#include "tables/data_table_manager.hpp"

#include <array>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/made_ahead.hpp"
#include "engine/core/object.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "tables/record_builder.hpp"

namespace tables {

engine::Ref<DataTableManager> DataTableManager::Instance;

void DataTableManager::settings(engine::Settings& s) {
  // The csv_ names are repeated in each_table, which uses them in errors; rename both together.
  s.field("csv_Language", csv_Language);
  s.field("csv_Language_2", csv_Language_2);
  s.field("csv_Name", csv_Name);
  s.field("csv_Turret", csv_Turret);
  s.field("csv_Turret_Collect", csv_Turret_Collect);
  s.field("csv_Zombie", csv_Zombie);
  s.field("csv_Zombie_B", csv_Zombie_B);
  s.field("csv_Quest_Lv", csv_Quest_Lv);
  s.field("csv_Battlecar", csv_Battlecar);
  s.field("csv_Stage", csv_Stage);
  s.field("csv_Stage_DEF", csv_Stage_DEF);
  s.field("csv_Stage_BR", csv_Stage_BR);
  s.field("EN", EN);
  s.field("KR", KR);
  s.field("JP", JP);
  s.field("CN", CN);
  s.field("TI", TI);
  s.field("IN", IN);
  s.field("RU", RU);
  s.field("VI", VI);
  s.field("PO", PO);
  s.field("GE", GE);
  s.field("Down_By_Server", Down_By_Server);
}

void DataTableManager::on_create() {
  // A second copy (the first scene entered again) removes its own object at once.
  m_kept = engine::take_instance(*this, Instance);
}

void DataTableManager::on_first_frame() {
  // A copy that was not kept reads nothing and leaves the tables read ahead to the one that was.
  if (m_kept) Initialize();
}

namespace {

// The twelve tables in load order: the setting that names each one's file, the name
// it holds, and where the table's rows go.
template <class F>
bool each_table(ContentTables& t, const std::array<std::string_view, kTableCount>& files, F&& load) {
  // && stops at the first table that does not load whole.
  return load("csv_Language", files[0], t.refLanguage) &&
         load("csv_Language_2", files[1], t.refInforText) &&
         load("csv_Turret", files[2], t.refTurret) &&
         load("csv_Turret_Collect", files[3], t.refTurretCollect) &&
         load("csv_Zombie", files[4], t.refZombie) &&
         load("csv_Zombie_B", files[5], t.refZombie_B) &&
         load("csv_Name", files[6], t.refDataText) &&
         load("csv_Quest_Lv", files[7], t.refQuest_Lv) &&
         load("csv_Battlecar", files[8], t.refBattlecar) &&
         load("csv_Stage", files[9], t.refStage) &&
         load("csv_Stage_DEF", files[10], t.refStage_DEF) &&
         load("csv_Stage_BR", files[11], t.refStage_BR);
}

// The shipped tables' names, in load order: the csv_ settings' defaults.
constexpr std::array<std::string_view, kTableCount> kShippedTables = {
    "Language", "Language_2", "Turret", "Turret_Collect", "Zombie", "Zombie_B",
    "Name", "Quest_Lv", "Battlecar", "Stage", "Stage_DEF", "Stage_BR"};

// The name comes without its extension: "Stage_BR" gives tables/Stage_BR.csv under game_data.
std::filesystem::path table_file(const std::filesystem::path& game_data, std::string_view name) {
  std::string file(name);
  file += ".csv";
  return game_data / "tables" / file;
}

// Every table read into `t` from its file under game_data, in load order, up to the
// first one that does not load whole: its error.
std::optional<TableError> read_tables(ContentTables& t,
                                      const std::array<std::string_view, kTableCount>& files,
                                      const std::filesystem::path& game_data) {
  std::optional<TableError> error;
  // The result of each_table is dropped because error says the same: it is set exactly when a load
  // returns false.
  each_table(t, files, [&](std::string_view setting, std::string_view name, auto& dictionary) {
    if (name.empty()) {
      std::string problem(setting);
      problem += " names no table";
      // With no file, line or column the message is the problem alone, such as "csv_Zombie names
      // no table".
      error = TableError{{}, 0, -1, {}, std::move(problem)};
      return false;
    }
    // Without this test the path would become relative and be looked up in the working directory.
    if (game_data.empty()) {
      std::string problem = "no game data folder to read table ";
      problem += name;
      problem += " from";
      error = TableError{{}, 0, -1, {}, std::move(problem)};
      return false;
    }
    const std::filesystem::path path = table_file(game_data, name);
    dictionary.set_source(path.string());
    error = read_csv_file(
        path, [&dictionary](const CsvLine& line) { return add_record(dictionary, line); });
    // The rows before a bad line stay in this dictionary, and the tables after it are not read.
    return !error;
  });
  return error;
}

// The tables a start began reading on a worker (read_tables_ahead), until the first
// DataTableManager that loads the same files takes them.
struct ReadAhead {
  // After a failure this holds the rows read up to the bad line. Initialize moves them in all the
  // same, so the outcome matches a read done there.
  ContentTables tables;
  std::optional<TableError> error;
  std::optional<ContentCheckParts> checked;  // when every table loaded whole
};

// The folder alone is enough as key, because the work reads kShippedTables and nothing else;
// Initialize compares the file names before it takes the result.
engine::MadeAhead<std::filesystem::path, std::unique_ptr<ReadAhead>> g_ahead;

}  // namespace

void read_tables_ahead(const std::filesystem::path& game_data) {
  if (game_data.empty()) return;
  // The folder is captured by value, since the work can outlast this call.
  g_ahead.start(game_data, [game_data] {
    auto ahead = std::make_unique<ReadAhead>();
    ahead->error = read_tables(ahead->tables, kShippedTables, game_data);
    // The turret table is left out because MAX_INDEX_TURRET is not known here.
    if (!ahead->error) ahead->checked = check_content_but_turrets(ahead->tables);
    return ahead;
  });
}

void DataTableManager::Initialize() {
  // A key seen before is an error, so loading again over the old rows would fail at once.
  // m_max_index_turret is not reset: a number given before the load still counts.
  clear_all();
  m_loaded = false;
  m_read_whole = false;
  m_error.reset();
  m_checked_ahead.reset();
  // The order must match each_table and kShippedTables place by place; csv_Name stands seventh,
  // after csv_Zombie_B. A swap would load rows into the wrong dictionary.
  const std::array<std::string_view, kTableCount> files = {
      csv_Language, csv_Language_2, csv_Turret,  csv_Turret_Collect, csv_Zombie,    csv_Zombie_B,
      csv_Name,     csv_Quest_Lv,   csv_Battlecar, csv_Stage,        csv_Stage_DEF, csv_Stage_BR};
  const auto* options = world().service<engine::LaunchOptions>();
  // Without launch options the folder stays empty, and read_tables reports that as its error.
  const std::filesystem::path game_data = options ? options->game_data : std::filesystem::path();
  std::unique_ptr<ReadAhead> ahead;
  if (files == kShippedTables && !game_data.empty()) {
    // Waits for the worker while it still reads; nothing when it failed as a whole
    // (out of memory): read here then.
    if (auto taken = g_ahead.take(game_data)) ahead = std::move(*taken);
  }
  std::optional<TableError> error;
  if (ahead) {
    // Assigns the dictionaries only; the component's other members keep their values.
    static_cast<ContentTables&>(*this) = std::move(ahead->tables);
    error = std::move(ahead->error);
    m_checked_ahead = std::move(ahead->checked);
    // Remembers the sizes the check was made for, so that content_checked_ahead can tell when rows
    // were added or removed since.
    m_checked_rows = row_counts();
  } else {
    error = read_tables(*this, files, game_data);
  }
  m_loaded = !error;
  if (error) fail(std::move(*error));
  // Set before the turret check and not changed by it, so Require_Max_Index_Turret can judge the
  // same rows again with another number.
  m_read_whole = m_loaded;
  if (m_loaded) m_loaded = check_max_index_turret();
  if (m_loaded) engine::log().info(kTablesLoadedLine);
}

void DataTableManager::Require_Max_Index_Turret(int max_index_turret) {
  m_max_index_turret = max_index_turret;
  // Before the tables are read the number is only stored, and Initialize checks it then.
  if (m_read_whole) m_loaded = check_max_index_turret();
}

bool DataTableManager::check_max_index_turret() {
  const int n = m_max_index_turret;
  // 0 means that no number was given, so there is nothing to compare.
  if (n == 0) return true;
  std::string problem;
  if (n < 1) {
    problem = "MAX_INDEX_TURRET " + std::to_string(n) + " is below 1";
  } else if (!refTurret.empty() && refTurret.records().rbegin()->first > n) {
    problem = "MAX_INDEX_TURRET is " + std::to_string(n) + " but the turret table goes up to key " +
              std::to_string(refTurret.records().rbegin()->first);
  } else {
    // Reached when no key is above n, so this finds gaps. With keys 1, 2 and 4 and n = 4 it stops
    // at 3 and reports that one. An empty table fails at key 1.
    for (int key = 1; key <= n; ++key) {
      if (refTurret.contains(key)) continue;
      problem = "MAX_INDEX_TURRET is " + std::to_string(n) + " but the turret table has no key " + std::to_string(key);
      break;
    }
  }
  if (problem.empty()) return true;
  return fail(TableError{refTurret.source(), 0, -1, {}, std::move(problem)});
}

std::array<std::size_t, kTableCount> DataTableManager::row_counts() const {
  return {refLanguage.size(),      refInforText.size(), refTurret.size(),  refTurretCollect.size(),
          refZombie.size(),        refZombie_B.size(),  refDataText.size(), refQuest_Lv.size(),
          refBattlecar.size(),     refStage.size(),     refStage_DEF.size(), refStage_BR.size()};
}

const ContentCheckParts* DataTableManager::content_checked_ahead() const {
  // A null result means there is no check that fits these rows, and check_content then checks
  // every table. Otherwise the pointer is into this component and lasts until the next Initialize,
  // CSVLoad or CSVLoad_Text.
  if (!m_checked_ahead || row_counts() != m_checked_rows) return nullptr;
  return &*m_checked_ahead;
}

bool DataTableManager::CSVLoad(const std::string& csvFile, const AddDictionary& addDictionary) {
  // Dropped before reading, because even a load that fails halfway may have added rows. The
  // dictionary is not cleared here, and m_loaded and m_read_whole stay as they are.
  m_checked_ahead.reset();
  const std::filesystem::path path = table_path(csvFile);
  if (path.empty()) {
    std::string problem = "no game data folder to read table ";
    problem += csvFile;
    problem += " from";
    return fail(TableError{{}, 0, -1, {}, std::move(problem)});
  }
  if (auto error = read_csv_file(path, addDictionary)) return fail(std::move(*error));
  return true;
}

// Here csvFile is the table's text itself, not a name; source is what errors call it.
bool DataTableManager::CSVLoad_Text(std::string_view csvFile, const AddDictionary& addDictionary,
                                    std::string_view source) {
  m_checked_ahead.reset();
  if (auto error = read_csv(csvFile, source, addDictionary)) return fail(std::move(*error));
  return true;
}

bool DataTableManager::fail(TableError error) {
  engine::log().error(error.message());
  // Later failures are logged but do not replace the first one, which stays until Initialize runs
  // again. The log line comes first because the error is moved from here.
  if (!m_error) m_error = std::move(error);
  return false;
}

std::filesystem::path DataTableManager::table_path(std::string_view name) const {
  const auto* options = world().service<engine::LaunchOptions>();
  // An empty path tells CSVLoad that there is no folder to read from.
  if (!options || options->game_data.empty()) return {};
  return table_file(options->game_data, name);
}

// This and the functions below have the shape of an AddDictionary callback, for use with CSVLoad
// and CSVLoad_Text. read_tables calls add_record directly, so a rule added in one of them would
// not apply to Initialize.
std::optional<FieldProblem> DataTableManager::AddDictionaryRefLanguage(const CsvLine& line) {
  return add_record(refLanguage, line);
}
// These are the rows of the table that csv_Language_2 names.
std::optional<FieldProblem> DataTableManager::AddDictionaryRefInforText(const CsvLine& line) {
  return add_record(refInforText, line);
}
// These rows come from the table csv_Name names, which loads after the turret and zombie tables.
std::optional<FieldProblem> DataTableManager::AddDictionaryRefDataText(const CsvLine& line) {
  return add_record(refDataText, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefTurret(const CsvLine& line) {
  return add_record(refTurret, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefTurretCollect(const CsvLine& line) {
  return add_record(refTurretCollect, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefZombie(const CsvLine& line) {
  return add_record(refZombie, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefZombie_B(const CsvLine& line) {
  return add_record(refZombie_B, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefQuest_Lv(const CsvLine& line) {
  return add_record(refQuest_Lv, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefBattlecar(const CsvLine& line) {
  return add_record(refBattlecar, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefStage(const CsvLine& line) {
  return add_record(refStage, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefStage_DEF(const CsvLine& line) {
  return add_record(refStage_DEF, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefStage_BR(const CsvLine& line) {
  return add_record(refStage_BR, line);
}

}  // namespace tables
