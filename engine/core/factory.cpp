/*
 * Maps names to component types owned elsewhere; add() fills the map that find() and names() read.
 */
#include "engine/core/factory.hpp"

#include <algorithm>
#include <stdexcept>

namespace engine {

void ComponentFactory::add(const ComponentType& type) {
  // emplace leaves an existing entry alone, so adding the same type twice does nothing, while a
  // different type under that name throws.
  auto [it, inserted] = m_types.emplace(std::string_view(type.name()), &type);
  if (!inserted && it->second != &type) {
    throw std::logic_error("two component types are named " + type.name());
  }
}

const ComponentType* ComponentFactory::find(std::string_view name) const {
  auto it = m_types.find(name);
  return it == m_types.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentFactory::names() const {
  std::vector<std::string> out;
  for (const auto& [name, type] : m_types) out.emplace_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
