#pragma once
// Placeholder art: a sprite drawn from its name alone, for every sprite the game
// names that has no PNG in DATA/art/. The prefix picks the shape and palette and
// the number after it the colour and details, with the number itself written on
// the sprite, so every name shows something distinct and readable at phone size:
//
//   "t_N"              turret: a plate, a head, one to three barrels
//   "gun_N"            the fight's turret gun by type: 1 twin guns, 2 a fat cannon,
//                      3 a long rail, 4 a coil, 5 a rocket box
//   "turret_ring"      a white ring (tinted by star grade in the templates)
//   "bim_..."          projectiles and blasts: a bright glowing blob, elongated
//                      for shots, colour from the number or the name
//   "m_N"              material: a faceted gem, four cuts
//   "bc_N"             battle car, seen from above
//   "zN", "ssN"        bosses: a horned head / a spiked one-eyed body
//   "btn_", "list_", "Btn_"   buttons: rounded bars; "_on"/"On" lit and bright,
//                      "_off"/"Off" dark with an unlit lamp
//   "icon_"            icons: gold coin, gem, red gem, purple gem; others a badge
//   "MAP_N"            map tile, 7.2 x 4.76 units at 100 pixels a unit
//   "Rune_1_N", "Rune_2_N"   rune stones, round and hexagonal
//   "star_full", "star_empty"   a filled and a hollow star
//   "chest_close", "chest_open" a closed chest with its lock / an open one,
//                      gold spilling out
//   "digit_N"          digit N (0 to 9) alone, white with a dark outline, for
//                      numbers built of digit sprites (tinted by their renderer)
//   anything else      a framed box in a colour hashed from the name
//
// Pure CPU and deterministic: the same name gives the same pixels everywhere.

#include <cstdint>
#include <string_view>

#include "engine/render/image.hpp"

namespace engine {

enum class PlaceholderKind : std::uint8_t {
  Turret,
  Material,
  BattleCar,
  ZombieBoss,
  SpikeBoss,
  Button,
  Icon,
  MapTile,
  RoundRune,
  HexRune,
  StarFull,
  StarEmpty,
  Gun,
  Ring,
  Shot,
  Chest,
  Digit,
  Box
};

struct PlaceholderName {
  PlaceholderKind kind = PlaceholderKind::Box;
  int number = -1;  // the number after the prefix; -1 when there is none
  bool lit = true;  // buttons: false for the "off" variant
};

PlaceholderName parse_placeholder_name(std::string_view name);

// 64-bit FNV-1a of the name: the colour of names without a number.
std::uint64_t name_hash(std::string_view name);

Image draw_placeholder(std::string_view name);

}  // namespace engine
