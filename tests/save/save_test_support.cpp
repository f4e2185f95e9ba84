#include "save_test_support.hpp"

#include "engine/core/world.hpp"
#include "save/data_stream_manager.hpp"
#include "save/pref_keys.hpp"
#include "save/prefs_pro2.hpp"
#include "save/register.hpp"
#include "save/save_config.hpp"

namespace savetest {

int SaveTest_Rules::Max_Ticket_Def() {
  return save::DataManager::Instance(world()).gameData.Upgrade_Lv_Gem[3] + 2;
}

int SaveTest_Rules::Max_Ticket_BR() {
  return save::DataManager::Instance(world()).gameData.Upgrade_Lv_Gem[4] + 1;
}

void SaveTest_Lobby::on_create() {
  m_save_point.offer(world(), *this, *this);
  m_shop.offer(world(), *this, *this);
  save::DataManager::Instance(world());
}

void SaveTest_Lobby::on_frame() {
  Added_Stream_Time += world().time().delta();
}

// Play time enters the record before SaveData, so the write includes it. The clock is optional:
// without one the record is still written and the save counted.
void SaveTest_Lobby::PlayerData_Save() {
  save::DataManager& holder = save::DataManager::Instance(world());
  holder.gameData.add_whole_seconds_played(Added_Stream_Time);
  auto* clock = save::DataStreamManager::instance.get();
  if (clock) clock->Save_Time_Data();
  holder.SaveData();
  if (clock) clock->SetTimeData_Research_data();
  ++saves;
}

// The variant's index plus one must match PrefKind: an int32 sits at index 0 and gives 1, a float
// 2, a string 3. Reordering Value's alternatives would change the kinds reported.
std::optional<engine::PrefKind> FailingStore::kind_of(std::string_view key) const {
  const auto it = m_values.find(key);
  if (it == m_values.end()) return std::nullopt;
  return static_cast<engine::PrefKind>(it->second.index() + 1);
}

void FailingStore::check(std::string_view key) const {
  if (failing && key.starts_with(*failing)) throw engine::StoreError("failing store", "disk full");
}

void FailingStore::write(std::string_view key, Value value) {
  check(key);
  m_values.insert_or_assign(std::string(key), std::move(value));
}

void FailingStore::delete_key(std::string_view key) {
  check("");
  const auto it = m_values.find(key);
  if (it != m_values.end()) m_values.erase(it);
}

void FailingStore::delete_all() {
  check("");
  m_values.clear();
}

std::vector<std::string> FailingStore::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : m_values) out.push_back(k);
  return out;
}

void register_test_components(engine::ComponentFactory& factory) {
  save::register_save_components(factory);
  factory.add<SaveTest_Rules>();
  factory.add<SaveTest_Lobby>();
}

std::vector<std::string> differing_members(const save::GameData& a, const save::GameData& b) {
  const engine::OrderedJson ja(a), jb(b);
  std::vector<std::string> out;
  // Walks a's members in their order; a name that b lacks compares as null.
  for (const auto& [name, value] : ja.items()) {
    if (jb.value(name, engine::OrderedJson()) != value) out.push_back(name);
  }
  return out;
}

engine::GameConfig fixture_config(std::optional<std::filesystem::path> store_dir) {
  engine::GameConfig config;
  config.game_data = kFixtures;
  config.store_dir = std::move(store_dir);
  return config;
}

std::string pass_phrase() {
  return save::load_save_config(kFixtures).pass_phrase;
}

// Encrypts the text as given, without passing it through GameData.
void store_record_json(engine::PrefStore& store, const std::string& json) {
  save::PrefsPro2 prefs(store);
  prefs.Init(pass_phrase());
  prefs.store_text(save::keys::gameData, prefs.encrypt_json(json));
}

void store_record(engine::PrefStore& store, const save::GameData& data) {
  save::PrefsPro2 prefs(store);
  prefs.Init(pass_phrase());
  prefs.SetClass(save::keys::gameData, data);
}

std::optional<save::GameData> stored_record(engine::PrefStore& store) {
  save::PrefsPro2 prefs(store);
  prefs.Init(pass_phrase());
  return prefs.GetClass<save::GameData>(save::keys::gameData);
}

}  // namespace savetest
