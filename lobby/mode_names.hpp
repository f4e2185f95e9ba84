#pragma once
// The side modes as the main scene hands them to the battle scene: the mode number
// stored under "GAME_MODE" (it is also the mode's entry of Maxstageclear), and the
// loading scene that leads to the battle.

namespace lobby {

inline constexpr int kModeDefense = 1;
inline constexpr int kModeBossRaid = 2;
inline constexpr const char* kSceneLoadingToGame = "4_Loading_togame";

}  // namespace lobby
