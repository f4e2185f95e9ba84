#include "engine/core/name.hpp"

#include <deque>
#include <unordered_map>

namespace engine {

namespace {

struct InternTable {
  // A deque keeps every string at a fixed address, so the map can key on views.
  std::deque<std::string> texts{std::string()};
  std::unordered_map<std::string_view, std::uint32_t> ids{{std::string_view(), 0}};
};

InternTable& table() {
  static InternTable t;
  return t;
}

}  // namespace

Name::Name(std::string_view text) {
  auto& t = table();
  auto it = t.ids.find(text);
  if (it != t.ids.end()) {
    m_id = it->second;
    return;
  }
  m_id = static_cast<std::uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  t.ids.emplace(std::string_view(t.texts.back()), m_id);
}

const std::string& Name::str() const { return table().texts[m_id]; }

Name Name::find(std::string_view text) {
  auto& t = table();
  auto it = t.ids.find(text);
  Name n;
  if (it != t.ids.end()) n.m_id = it->second;
  return n;
}

std::size_t Name::interned_count() { return table().texts.size(); }

}  // namespace engine
