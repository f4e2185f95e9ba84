#include "battle/enemy_normal_items.hpp"

#include "engine/core/world.hpp"

namespace battle::items {

engine::Object* drop(engine::World&, int, engine::Vec3, int) { return nullptr; }
engine::Object* condition_number(engine::World&, int, engine::Vec3, int) { return nullptr; }
engine::Object* marker(engine::World&, bool, engine::Vec3) { return nullptr; }
engine::Object* black_fade(engine::World&) { return nullptr; }
std::string ground_art(const engine::World&, int) { return {}; }
std::string wall_art(const engine::World&, int) { return {}; }
std::string grass_art(const engine::World&, int) { return {}; }
void announce(engine::World&, Banner) {}

}  // namespace battle::items
