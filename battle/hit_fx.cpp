/*
 * Shows a hit's damage number or edge spark through the ItemManager. The display switches arrive
 * as an argument and are tested first, so a hidden effect costs neither a list lookup nor a spawn.
 */
#include "battle/hit_fx.hpp"

#include "battle/item_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "save/pref_keys.hpp"

namespace battle {

namespace {

constexpr int kNormalNumber = 4;
constexpr int kCriticalNumber = 5;
constexpr int kEdgeSpark = 0;
constexpr float kCriticalLift = 0.25f;

}  // namespace

HitDisplay HitDisplay::read(engine::World& world) {
  engine::PrefStore& prefs = engine::prefs_of(world);
  // The last field marks the switches as known, so resolve() does not read the store again.
  return {prefs.get_int(save::keys::effect_on) != 0, prefs.get_int(save::keys::texton1) != 0,
          true};
}

void show_damage_number(engine::World& world, const HitDisplay& display, engine::Vec3 enemy,
                        int damage, bool critical) {
  // The switches are taken as given: a HitDisplay that was never resolved has both off and shows
  // the number.
  if (display.hide_numbers) return;
  ItemManager* items = ItemManager::instance.get();
  if (!items) return;
  const std::string& number = ItemManager::entry(items->Sprite_Number, "Sprite_Number",
                                                 critical ? kCriticalNumber : kNormalNumber);
  if (number.empty()) return;
  // For an enemy at y 2, a normal number appears between 2.1 and 2.16 and a critical one at 2.25.
  const float lift =
      critical ? kCriticalLift : world.cosmetic_random().range_float(0.1f, 0.16f);
  items->Make_Number(number, {enemy.x, enemy.y + lift, enemy.z}, damage);
}

void show_edge_spark(engine::World& /*world*/, const HitDisplay& display, engine::Vec3 at) {
  if (display.hide_effects) return;
  ItemManager* items = ItemManager::instance.get();
  if (!items) return;
  const std::string& spark = ItemManager::entry(items->FX_Hit, "FX_Hit", kEdgeSpark);
  if (!spark.empty()) items->Make_Effect(spark, at);
}

}  // namespace battle
