#pragma once
// What the lobby enemies and the wave spawner take from the scene's ItemManager:
// loot templates, damage numbers, markers, the fade and the map art. Each answer
// is empty when the scene has no ItemManager or the list has no such entry, and the
// caller then spawns or changes nothing.

#include <string>

namespace engine {
class World;
}

namespace battle::items {

// Item: 0 gold coin, 1 gem, 2 red gem, 3 chest, 4 material.
inline constexpr int kCoin = 0;
inline constexpr int kChest = 3;
inline constexpr int kMaterial = 4;

std::string loot(const engine::World& world, int entry);
// Sprite_Dam_Text_Sp[number]: the damage number of a condition.
std::string condition_number(const engine::World& world, int number);
std::string immune_marker(const engine::World& world);
std::string resisted_marker(const engine::World& world);
std::string black_fade(const engine::World& world);
// Sprite_Ground, Sprite_Wall, Sprite_Grass by stage-table index.
std::string ground_art(const engine::World& world, int index);
std::string wall_art(const engine::World& world, int index);
std::string grass_art(const engine::World& world, int index);

}  // namespace battle::items

namespace battle::items {

// The main scene's banners (UIEF_W_Script): boss coming, boss beaten, boss escaped.
enum class Banner { BossOut, BossClear, BossFail };
void announce(engine::World& world, Banner banner);

}  // namespace battle::items
