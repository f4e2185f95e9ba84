#include "battle/enemy_normal_items.hpp"

#include "engine/core/world.hpp"

namespace battle::items {

std::string loot(const engine::World&, int) {
  return {};
}
std::string condition_number(const engine::World&, int) {
  return {};
}
std::string immune_marker(const engine::World&) {
  return {};
}
std::string resisted_marker(const engine::World&) {
  return {};
}
std::string black_fade(const engine::World&) {
  return {};
}
std::string ground_art(const engine::World&, int) {
  return {};
}
std::string wall_art(const engine::World&, int) {
  return {};
}
std::string grass_art(const engine::World&, int) {
  return {};
}
void announce(engine::World&, Banner) {}

}  // namespace battle::items
