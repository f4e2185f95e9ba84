#pragma once
// Interned names: message names (and any other name compared often) become a
// small integer once, so a send or a lookup compares integers, not strings.
// The intern table only grows; ids are dense from 1 (0 is the empty name). Names
// may be made and read on any thread (lookups take no lock).

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Name final {
 public:
  constexpr Name() = default;
  Name(std::string_view text);  // NOLINT: names convert from text on purpose
  Name(const char* text) : Name(std::string_view(text)) {}  // NOLINT
  Name(const std::string& text) : Name(std::string_view(text)) {}  // NOLINT

  std::uint32_t id() const { return m_id; }
  const std::string& str() const;
  bool empty() const { return m_id == 0; }

  // Looks a name up without interning it: an unknown text gives the empty name.
  static Name find(std::string_view text);
  static std::size_t interned_count();

  friend bool operator==(Name a, Name b) { return a.m_id == b.m_id; }
  friend bool operator<(Name a, Name b) { return a.m_id < b.m_id; }

 private:
  std::uint32_t m_id = 0;
};

}  // namespace engine
