#pragma once
// The preference store of the world, and the keys the shell reads and writes.

#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "save/pref_keys.hpp"

namespace shell {

// The preference keys are declared once, with the player record's.
namespace keys = save::keys;

// The store every shell service uses; the runtime always installs one.
inline engine::PrefStore& prefs(engine::World& world) { return engine::prefs_of(world); }

}  // namespace shell
