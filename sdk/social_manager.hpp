#pragma once
// The social service's leaderboard and achievement hooks. The game reports to them
// (stage, damage per second, level and returns; the level achievements), but no
// social service is wired to them: each report is only written to the debug log,
// where a developer can follow what would have been sent.

#include <cstdint>

namespace Tavix {

class SocialManager final {
 public:
  // Boards: 0 lobby stage, 1 defense stage, 2 boss-raid stage, 3 total damage per
  // second, 4 player level, 5 returns.
  static void RankEnd(int board, std::int64_t score);
  // Achievements 0 to 4: player levels 5, 10, 20, 30 and 50.
  static void AchieveEnd(int achievement);
};

}  // namespace Tavix
