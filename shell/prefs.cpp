/*
 * Fetches the preference store from the world's services and throws std::logic_error when there is
 * none.
 */
#include "shell/prefs.hpp"

#include <stdexcept>

namespace shell {

engine::PrefStore& prefs(engine::World& world) {
  auto* store = world.service<engine::PrefStore>();
  if (!store) throw std::logic_error("this world has no preference store");
  return *store;
}

}  // namespace shell
