#pragma once
// The SDK's own objects ("TAVIX_TOAST_GUI", "TavixDesktopVideo", ...): one
// persistent root of that name carrying a T, found again or made on first use.

#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace Tavix {

template <class T>
T& persistent_component(engine::World& world, std::string_view name) {
  for (const auto& root : world.persistent_roots()) {
    if (root->name() != name) continue;
    if (auto* c = root->get<T>()) return *c;
  }
  engine::Object& o = world.create_object(std::string(name));
  T& c = o.add_component<T>();
  world.make_persistent(o);
  return c;
}

}  // namespace Tavix
