#pragma once
// Shared pieces of the save tests: the fixture game (tests/save/fixtures), the
// stand-ins for the rule book and the main scene that the clock calls, and helpers
// that put records into a store the way the game does.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/factory.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/runtime/game.hpp"
#include "save/data_manager.hpp"
#include "save/game_data.hpp"
#include "save/stream_hooks.hpp"

namespace savetest {

inline const std::filesystem::path kFixtures =
    std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "tests" / "save" / "fixtures";

// The ticket limits as the rule book gives them: 2 + gem-tree slot 3 for defense,
// 1 + gem-tree slot 4 for the boss raid.
class SaveTest_Rules final : public engine::Component, public save::TicketRules {
  BRIM_COMPONENT(SaveTest_Rules)
 public:
  void on_create() override { m_hook.offer(world(), *this, *this); }
  int Max_Ticket_Def() override;
  int Max_Ticket_BR() override;

 private:
  save::Hook<save::TicketRules> m_hook;
};

// The main scene's controller reduced to what the clock meets: play time counted
// every frame, the save point (play time, timers, write, ticket limits) and the
// shop's re-check, each counted.
class SaveTest_Lobby final : public engine::Component,
                             public save::LobbySavePoint,
                             public save::ShopTimers {
  BRIM_COMPONENT(SaveTest_Lobby)
 public:
  void on_create() override;
  void on_frame() override;
  void PlayerData_Save() override;
  void Check_Shop_Time() override { ++shop_checks; }

  float Added_Stream_Time = 0;
  int saves = 0;
  int shop_checks = 0;

 private:
  save::Hook<save::LobbySavePoint> m_save_point;
  save::Hook<save::ShopTimers> m_shop;
};

// A store in memory whose writes fail, as a full disk's would: while `failing` holds
// a key prefix, every set of a key with that prefix, and every delete, throws
// engine::StoreError and changes nothing ("" fails every write).
class FailingStore final : public engine::PrefStore {
 public:
  std::optional<std::string> failing;

  void set_int(std::string_view key, std::int32_t value) override { write(key, value); }
  void set_float(std::string_view key, float value) override { write(key, value); }
  void set_string(std::string_view key, std::string_view value) override {
    write(key, std::string(value));
  }
  std::int32_t get_int(std::string_view key) const override { return get<std::int32_t>(key); }
  float get_float(std::string_view key) const override { return get<float>(key); }
  std::string get_string(std::string_view key) const override { return get<std::string>(key); }
  bool has_key(std::string_view key) const override { return m_values.find(key) != m_values.end(); }
  std::optional<engine::PrefKind> kind_of(std::string_view key) const override;
  void delete_key(std::string_view key) override;
  void delete_all() override;
  std::vector<std::string> keys() const override;
  void flush() override {}

 protected:
  void begin_transaction() override { m_snapshots.push_back(m_values); }
  void commit_transaction() override { m_snapshots.pop_back(); }
  void rollback_transaction() noexcept override {
    m_values = std::move(m_snapshots.back());
    m_snapshots.pop_back();
  }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  void check(std::string_view key) const;
  void write(std::string_view key, Value value);
  template <class T>
  T get(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return T{};
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : T{};
  }
  std::map<std::string, Value, std::less<>> m_values;
  std::vector<std::map<std::string, Value, std::less<>>> m_snapshots;
};

void register_test_components(engine::ComponentFactory& factory);

// Names of the record's members whose values differ, for short failure messages.
std::vector<std::string> differing_members(const save::GameData& a, const save::GameData& b);

// The fixture game, in memory or on a SQLite store in `store_dir`.
engine::GameConfig fixture_config(std::optional<std::filesystem::path> store_dir = std::nullopt);

// The fixture's pass phrase.
std::string pass_phrase();

// Writes `json` (a record's JSON text) encrypted as the entry "gameData".
void store_record_json(engine::PrefStore& store, const std::string& json);
void store_record(engine::PrefStore& store, const save::GameData& data);
// The stored record, decoded with the fixture's phrase.
std::optional<save::GameData> stored_record(engine::PrefStore& store);

}  // namespace savetest
