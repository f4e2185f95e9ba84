#include "tables/data_table_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "tables/record_builder.hpp"

namespace tables {

engine::Ref<DataTableManager> DataTableManager::Instance;

void DataTableManager::settings(engine::Settings& s) {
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
  if (m_kept) Initialize();
}

template <class R>
bool DataTableManager::load(std::string_view setting, const std::string& name,
                            Dictionary<R>& dictionary, Builder builder) {
  if (name.empty()) {
    std::string problem(setting);
    problem += " names no table";
    return fail(TableError{{}, 0, -1, {}, std::move(problem)});
  }
  dictionary.set_source(table_path(name).string());
  return CSVLoad(name, [this, builder](const CsvLine& line) { return (this->*builder)(line); });
}

void DataTableManager::Initialize() {
  clear_all();
  m_loaded = false;
  m_read_whole = false;
  m_error.reset();
  using M = DataTableManager;
  // && stops at the first table that does not load whole.
  m_loaded = load("csv_Language", csv_Language, refLanguage, &M::AddDictionaryRefLanguage) &&
             load("csv_Language_2", csv_Language_2, refInforText, &M::AddDictionaryRefInforText) &&
             load("csv_Turret", csv_Turret, refTurret, &M::AddDictionaryRefTurret) &&
             load("csv_Turret_Collect", csv_Turret_Collect, refTurretCollect,
                  &M::AddDictionaryRefTurretCollect) &&
             load("csv_Zombie", csv_Zombie, refZombie, &M::AddDictionaryRefZombie) &&
             load("csv_Zombie_B", csv_Zombie_B, refZombie_B, &M::AddDictionaryRefZombie_B) &&
             load("csv_Name", csv_Name, refDataText, &M::AddDictionaryRefDataText) &&
             load("csv_Quest_Lv", csv_Quest_Lv, refQuest_Lv, &M::AddDictionaryRefQuest_Lv) &&
             load("csv_Battlecar", csv_Battlecar, refBattlecar, &M::AddDictionaryRefBattlecar) &&
             load("csv_Stage", csv_Stage, refStage, &M::AddDictionaryRefStage) &&
             load("csv_Stage_DEF", csv_Stage_DEF, refStage_DEF, &M::AddDictionaryRefStage_DEF) &&
             load("csv_Stage_BR", csv_Stage_BR, refStage_BR, &M::AddDictionaryRefStage_BR);
  m_read_whole = m_loaded;
  if (m_loaded) m_loaded = check_max_index_turret();
  if (m_loaded) engine::log().info(kTablesLoadedLine);
}

void DataTableManager::Require_Max_Index_Turret(int max_index_turret) {
  m_max_index_turret = max_index_turret;
  if (m_read_whole) m_loaded = check_max_index_turret();
}

bool DataTableManager::check_max_index_turret() {
  const int n = m_max_index_turret;
  if (n == 0) return true;
  std::string problem;
  if (n < 1) {
    problem = "MAX_INDEX_TURRET " + std::to_string(n) + " is below 1";
  } else if (!refTurret.empty() && refTurret.records().rbegin()->first > n) {
    problem = "MAX_INDEX_TURRET is " + std::to_string(n) + " but the turret table goes up to key " +
              std::to_string(refTurret.records().rbegin()->first);
  } else {
    for (int key = 1; key <= n; ++key) {
      if (refTurret.contains(key)) continue;
      problem = "MAX_INDEX_TURRET is " + std::to_string(n) + " but the turret table has no key " + std::to_string(key);
      break;
    }
  }
  if (problem.empty()) return true;
  return fail(TableError{refTurret.source(), 0, -1, {}, std::move(problem)});
}

bool DataTableManager::CSVLoad(const std::string& csvFile, const AddDictionary& addDictionary) {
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

bool DataTableManager::CSVLoad_Text(std::string_view csvFile, const AddDictionary& addDictionary,
                                    std::string_view source) {
  if (auto error = read_csv(csvFile, source, addDictionary)) return fail(std::move(*error));
  return true;
}

bool DataTableManager::fail(TableError error) {
  engine::log().error(error.message());
  if (!m_error) m_error = std::move(error);
  return false;
}

std::filesystem::path DataTableManager::table_path(std::string_view name) const {
  const auto* options = world().service<engine::LaunchOptions>();
  if (!options || options->game_data.empty()) return {};
  std::string file(name);
  file += ".csv";
  return options->game_data / "tables" / file;
}

std::optional<FieldProblem> DataTableManager::AddDictionaryRefLanguage(const CsvLine& line) {
  return add_record(refLanguage, line);
}
std::optional<FieldProblem> DataTableManager::AddDictionaryRefInforText(const CsvLine& line) {
  return add_record(refInforText, line);
}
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
