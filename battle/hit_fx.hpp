#pragma once
// What a hit shows: the floating damage number and the spark at a field edge, both
// spawned from ItemManager's lists (`Sprite_Number`[4] normal, [5] critical;
// `FX_Hit`[0] the edge spark), and the two display switches that hide them.

#include "engine/core/transform.hpp"

namespace engine {
class World;
}

namespace battle {

// The display switches of the store: "effect_on" nonzero hides hit effects and edge
// sparks, "texton1" nonzero hides damage numbers. A turret reads them at most once a
// frame and hands them down with what it fires (shot → blast or splitter → splinters),
// so that hits cost no store look-up; a piece spawned any other way reads them itself
// when it first needs them.
struct HitDisplay {
  bool hide_effects = false;
  bool hide_numbers = false;
  bool known = false;
  static HitDisplay read(engine::World& world);
  // This, read from the store first if not known yet.
  const HitDisplay& resolve(engine::World& world) {
    if (!known) *this = read(world);
    return *this;
  }
};

// Unless numbers are hidden: the critical number raised by 0.25, or the normal one
// raised by a random 0.1 to 0.16 (cosmetic source), at the enemy, told its damage.
void show_damage_number(engine::World& world, const HitDisplay& display, engine::Vec3 enemy,
                        int damage, bool critical);
// Unless effects are hidden: the edge spark at the shot.
void show_edge_spark(engine::World& world, const HitDisplay& display, engine::Vec3 at);

}  // namespace battle
