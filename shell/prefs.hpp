#pragma once
// The preference store of the world, and the keys the shell reads and writes.

#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"

namespace shell {

namespace keys {
inline constexpr const char* bgm = "bgm";              // 0: app-wide music audible, 1: muted
inline constexpr const char* bgmoff = "bgmoff";        // nonzero: the player switched music off
inline constexpr const char* effectoff = "effectoff";  // nonzero: sound effects off
inline constexpr const char* frame = "frame";          // 0: 60, 1: 30, 2: 15 frames a second
inline constexpr const char* TUTOEND = "TUTOEND";      // 1 once the comic tutorial was seen
inline constexpr const char* GDPR = "GDPR";            // 1 once the player gave consent
inline constexpr const char* EVENT1 = "EVENT1";
inline constexpr const char* EVENT2 = "EVENT2";
inline constexpr const char* EVENT3 = "EVENT3";
inline constexpr const char* NOTICE1 = "NOTICE1";      // notice text of the logo's event table
inline constexpr const char* GETPUPPLE = "GETPUPPLE";            // shown by "6_Return"
inline constexpr const char* GETGOLD_RETURN = "GETGOLD_RETURN";  // shown by "6_Return"
}  // namespace keys

// The store every shell service uses; the runtime always installs one.
engine::PrefStore& prefs(engine::World& world);

}  // namespace shell
