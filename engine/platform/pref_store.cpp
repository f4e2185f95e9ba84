#include "engine/platform/pref_store.hpp"

#include "engine/core/world.hpp"

namespace engine {

const char* pref_kind_name(PrefKind kind) {
  switch (kind) {
    case PrefKind::Int:
      return "int";
    case PrefKind::Float:
      return "float";
    case PrefKind::String:
      return "string";
  }
  return "?";
}

StoreError::StoreError(std::string path, std::string detail)
    : std::runtime_error("pref store '" + path + "': " + detail),
      m_path(std::move(path)),
      m_detail(std::move(detail)) {}

PrefStore& prefs_of(World& world) {
  auto* store = world.service<PrefStore>();
  if (!store) throw std::logic_error("this world has no preference store");
  return *store;
}

}  // namespace engine
