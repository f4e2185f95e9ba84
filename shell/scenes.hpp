#pragma once
// Fixed scene names of the boot and scene flow. Scenes whose names are settings
// (consent, comic, battle) are named in their callers' scene files.

namespace shell::scenes {

inline constexpr const char* Logo = "0_Logo";
inline constexpr const char* GamePlay = "GamePlay";
inline constexpr const char* Loading_ToGame = "4_Loading_togame";
inline constexpr const char* Loading_ToLobby = "5_Loading_tolobby";
inline constexpr const char* Return = "6_Return";

}  // namespace shell::scenes
