/*
 * Both hooks format their numbers into one debug line and return; no range is checked, so unknown
 * boards are logged too.
 */
#include "sdk/social_manager.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace Tavix {

void SocialManager::RankEnd(int board, std::int64_t score) {
  engine::log().debug("RankEnd board " + std::to_string(board) + " score " + std::to_string(score));
}

void SocialManager::AchieveEnd(int achievement) {
  engine::log().debug("AchieveEnd " + std::to_string(achievement));
}

}  // namespace Tavix
