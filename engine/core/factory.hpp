#pragma once
// The component factory: component types by class name, for scene files and for
// anything else that creates components from a name held in data.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"

namespace engine {

class ComponentFactory final {
 public:
  void add(const ComponentType& type);
  template <class T>
  void add() {
    add(T::static_type());
  }
  // nullptr when no type has that name.
  const ComponentType* find(std::string_view name) const;
  // Sorted.
  std::vector<std::string> names() const;

 private:
  // Keyed by the type's own name, which lives as long as the type.
  std::unordered_map<std::string_view, const ComponentType*> m_types;
};

}  // namespace engine
