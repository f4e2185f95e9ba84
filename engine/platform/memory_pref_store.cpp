/*
 * Holds each entry as a variant in an ordered map, so setting a key with another kind replaces
 * both value and kind. Writes, deletes and rollbacks take a new stamp, which tells a reader that
 * its kept value may be stale. Beginning a transaction copies the whole map; commit drops that
 * copy and rollback moves it back.
 */
#include "engine/platform/memory_pref_store.hpp"

namespace engine {

namespace {

template <class T, class Map>
const T* find_as(const Map& map, std::string_view key) {
  auto it = map.find(key);
  if (it == map.end()) return nullptr;
  // Gives null for a value of another kind, so the getters return the same default as for a
  // missing key.
  return std::get_if<T>(&it->second);
}

}  // namespace

void MemoryPrefStore::set_int(std::string_view key, std::int32_t value) {
  m_stamp = next_write_stamp();
  m_values.insert_or_assign(std::string(key), Value(value));
}

void MemoryPrefStore::set_float(std::string_view key, float value) {
  m_stamp = next_write_stamp();
  m_values.insert_or_assign(std::string(key), Value(value));
}

void MemoryPrefStore::set_string(std::string_view key, std::string_view value) {
  m_stamp = next_write_stamp();
  m_values.insert_or_assign(std::string(key), Value(std::string(value)));
}

std::int32_t MemoryPrefStore::get_int(std::string_view key) const {
  const auto* v = find_as<std::int32_t>(m_values, key);
  return v ? *v : 0;
}

float MemoryPrefStore::get_float(std::string_view key) const {
  const auto* v = find_as<float>(m_values, key);
  return v ? *v : 0.0f;
}

std::string MemoryPrefStore::get_string(std::string_view key) const {
  const auto* v = find_as<std::string>(m_values, key);
  return v ? *v : std::string();
}

bool MemoryPrefStore::has_key(std::string_view key) const {
  return m_values.find(key) != m_values.end();
}

std::optional<PrefKind> MemoryPrefStore::kind_of(std::string_view key) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return std::nullopt;
  // The variant index starts at 0 and PrefKind at 1: a float has index 1 and gives 2,
  // PrefKind::Float.
  return static_cast<PrefKind>(static_cast<int>(it->second.index()) + 1);
}

void MemoryPrefStore::delete_key(std::string_view key) {
  m_stamp = next_write_stamp();
  auto it = m_values.find(key);
  if (it != m_values.end()) m_values.erase(it);
}

void MemoryPrefStore::delete_all() {
  m_stamp = next_write_stamp();
  m_values.clear();
}

std::vector<std::string> MemoryPrefStore::keys() const {
  std::vector<std::string> out;
  out.reserve(m_values.size());
  for (const auto& [key, value] : m_values) out.push_back(key);
  return out;
}

void MemoryPrefStore::begin_transaction() {
  m_snapshots.push_back(m_values);
}

void MemoryPrefStore::commit_transaction() {
  // An enclosing level's snapshot predates these writes, so its rollback still undoes them.
  m_snapshots.pop_back();
}

void MemoryPrefStore::rollback_transaction() noexcept {
  // A new stamp, not the earlier one, because a reader may have kept a value written inside the
  // transaction.
  m_stamp = next_write_stamp();
  m_values = std::move(m_snapshots.back());
  m_snapshots.pop_back();
}

}  // namespace engine
