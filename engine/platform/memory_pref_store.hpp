#pragma once
// MemoryPrefStore: a PrefStore held entirely in memory, for tests and headless
// runs. It follows every rule of PrefStore exactly as the SQLite backend does
// (kinds, defaults, byte-order keys, exact float bits, nested transactions), so
// behaviour tests can run against both. Nothing survives the object; flush() is
// a no-op.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/pref_store.hpp"

namespace engine {

class MemoryPrefStore final : public PrefStore {
 public:
  MemoryPrefStore() = default;

  void set_int(std::string_view key, std::int32_t value) override;
  void set_float(std::string_view key, float value) override;
  void set_string(std::string_view key, std::string_view value) override;

  std::int32_t get_int(std::string_view key) const override;
  float get_float(std::string_view key) const override;
  std::string get_string(std::string_view key) const override;

  bool has_key(std::string_view key) const override;
  std::optional<PrefKind> kind_of(std::string_view key) const override;
  void delete_key(std::string_view key) override;
  void delete_all() override;
  std::vector<std::string> keys() const override;

  void flush() override {}
  std::optional<std::uint64_t> write_stamp() const override { return m_stamp; }

 protected:
  void begin_transaction() override;
  void commit_transaction() override;
  void rollback_transaction() noexcept override;

 private:
  // Alternative order matches PrefKind minus one.
  using Value = std::variant<std::int32_t, float, std::string>;
  using Map = std::map<std::string, Value, std::less<>>;

  Map m_values;
  // One snapshot per open transaction level, taken when the level began.
  std::vector<Map> m_snapshots;
  std::uint64_t m_stamp = next_write_stamp();  // renewed by every write
};

}  // namespace engine
