#pragma once
// What the lobby enemies and the wave spawner take from the scene's ItemManager and
// UIEF_W_Script: loot, condition damage numbers, markers, the fade between stages,
// the map art and the boss banners. Without an ItemManager (or UIEF_W_Script) in the
// world, or with no such list entry, nothing is spawned or shown.

#include <string>

#include "engine/core/transform.hpp"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace battle::items {

inline constexpr int kCoin = 0;
inline constexpr int kChest = 3;
inline constexpr int kMaterial = 4;

// Item: 0 gold coin, 1 gem, 2 red gem, 3 chest, 4 material; "Set_Gold" for a coin,
// "Set_Item" with `amount` for a gem, red gem or material, nothing for a chest.
engine::Object* drop(engine::World& world, int kind, engine::Vec3 position, int amount);
// Sprite_Dam_Text_Sp[number] sent "SetTextData" with the amount.
engine::Object* condition_number(engine::World& world, int number, engine::Vec3 position,
                                 int amount);
// Sprite_Immune or Sprite_Regist.
engine::Object* marker(engine::World& world, bool immune, engine::Vec3 position);
engine::Object* black_fade(engine::World& world);
// Sprite_Ground, Sprite_Wall, Sprite_Grass by stage-table index; empty when none.
std::string ground_art(const engine::World& world, int index);
std::string wall_art(const engine::World& world, int index);
std::string grass_art(const engine::World& world, int index);

// The main scene's banners: boss coming, boss beaten, boss escaped.
enum class Banner { BossOut, BossClear, BossFail };
void announce(engine::World& world, Banner banner);

}  // namespace battle::items
