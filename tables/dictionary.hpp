#pragma once
// An int-keyed table of records, as loaded from one content table.
//
// Lookups never insert: asking at() for a key the table lacks is the caller's error,
// logged with the table's name, and answers an empty record (every number 0, every
// text empty) instead of inventing a row. Each record remembers the line it came
// from, so checks can name the row where a fault sits.

#include <map>
#include <string>
#include <utility>

#include "engine/core/log.hpp"

namespace tables {

template <class R>
class Dictionary final {
 public:
  using Record = R;

  explicit Dictionary(std::string name) : m_name(std::move(name)) {}

  // The dictionary's name ("refTurret"), used in error lines.
  const std::string& name() const { return m_name; }
  // Where the rows came from (a table file or a downloaded sheet); empty when the
  // rows were added in code.
  const std::string& source() const { return m_source; }
  void set_source(std::string source) { m_source = std::move(source); }

  const R* find(int key) const {
    auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : &it->second;
  }
  bool contains(int key) const { return m_records.count(key) != 0; }

  const R& at(int key) const {
    if (const R* r = find(key)) return *r;
    std::string line = m_name;
    line += " has no key ";
    line += std::to_string(key);
    engine::log().error(line);
    static const R empty{};
    return empty;
  }

  // Adds a row; false (and nothing changes) when the key is already there.
  bool add(int key, R record, int line = 0) {
    if (!m_records.try_emplace(key, std::move(record)).second) return false;
    m_lines[key] = line;
    return true;
  }

  // The table line a row came from; 0 for rows added in code or absent keys.
  int line_of(int key) const {
    auto it = m_lines.find(key);
    return it == m_lines.end() ? 0 : it->second;
  }

  std::size_t size() const { return m_records.size(); }
  bool empty() const { return m_records.empty(); }
  void clear() {
    m_records.clear();
    m_lines.clear();
    m_source.clear();
  }

  // Rows in key order.
  const std::map<int, R>& records() const { return m_records; }
  auto begin() const { return m_records.begin(); }
  auto end() const { return m_records.end(); }

 private:
  std::string m_name;
  std::string m_source;
  std::map<int, R> m_records;
  std::map<int, int> m_lines;
};

}  // namespace tables
