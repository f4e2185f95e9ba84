#pragma once
// ItemManager: the scene's registry of everything the fight spawns from a list, and
// the pool that reuses short-lived spawns (spawn_pool.hpp).
//
// One per scene (main and battle), reachable through the class-wide `instance`, which
// it takes on creation so the controllers can spawn its turret templates during their
// own creation. Every list is a scene setting:
//   Item                 loot of the main scene: 0 gold coin, 1 gem, 2 red gem, 3 chest,
//                        4 material
//   Item_InBattle        loot of the battle's end screen: 0 gold, 2 red gem, 4 material,
//                        5 turret piece, 6 whole turret
//   Sprite_Number        damage numbers: 4 normal, 5 critical; 0 and 1 give their rotation
//   Sprite_Number_Items  numbers of the item displays
//   Sprite_Regist, Sprite_Immune   resisted and immune markers
//   Sprite_Dam_Text_Sp   condition damage numbers, one per condition number
//   Turret_Ob            turret templates by turret table key
//   FX_Hit               hit sparks; 0 is the field-edge spark
//   FX_Skill_Ping, FX_Skill_Loop   skill bursts and loops, one per skill
//   Black_Fade_InOut     the full-screen fade between stages
//   Sprite_Ground, Sprite_Wall, Sprite_Grass   map art by stage-table index
//   Sprite_Car_UP, _SIDE, _TR, _TL, _BR, _BL   battle car art by car number
// Every entry is a template name (data/templates) or, for the Sprite_Ground.. and
// Sprite_Car_.. lists, a sprite name.
//
// Numbers (Make_Number) come through the pool, and those whose flight (Rise_Fade) is
// over end together in this component's frame call.
//
// Drops by name, for scenes and scripts: "Drop_Gold" (amount), "Drop_Gem" (amount),
// "Drop_Redgem" (amount), "Drop_Material" (material number) and "Drop_Chest" spawn the
// loot near this object's place (within 0.4 across and 0.25 up or down), exactly as a
// kill drops it.

#include <string>
#include <string_view>
#include <vector>

#include "battle/damage_numbers.hpp"
#include "battle/spawn_pool.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"

namespace battle {

// Indexes of ItemManager::Item.
enum ItemKind : int {
  Item_Kind_Gold = 0,
  Item_Kind_Gem = 1,
  Item_Kind_Redgem = 2,
  Item_Kind_Chest = 3,
  Item_Kind_Material = 4
};

class ItemManager final : public engine::Component {
  BRIM_COMPONENT(ItemManager)
 public:
  static engine::Ref<ItemManager> instance;

  ItemManager() : m_pool(*this) {}
  static void declare(engine::TypeBuilder<ItemManager>& t);
  void settings(engine::Settings& s) override;
  void on_create() override;
  void on_frame() override;
  void on_destroyed() override;

  // Entry n of a list, or empty (with a warning naming the list) outside it.
  static const std::string& entry(const std::vector<std::string>& list, std::string_view list_name,
                                  int n);

  // Spawns Item[kind] at `position` (a root of the scene) and gives it its amount:
  // "Set_Gold" for gold, "Set_Item" for the others (nothing for a chest). nullptr when
  // the list has no such entry.
  engine::Object* Make_Item(int kind, engine::Vec3 position, int amount);
  // Spawns number template `template_name` through the pool at `position` and sends
  // it "SetTextData" with `value`. nullptr for an empty name.
  engine::Object* Make_Number(const std::string& template_name, engine::Vec3 position, int value);
  // A pooled spawn of any short-lived template (markers, sparks).
  engine::Object* Make_Effect(const std::string& template_name, engine::Vec3 position);

  void Drop_Gold(int amount);
  void Drop_Gem(int amount);
  void Drop_Redgem(int amount);
  void Drop_Material(int material);
  void Drop_Chest();

  SpawnPool& pool() { return m_pool; }
  // The scene's numbers in flight, ended in this component's frame call.
  NumberFlights& flights() { return m_flights; }

  std::vector<std::string> Item, Item_InBattle, Sprite_Number, Sprite_Number_Items, Sprite_Regist,
      Sprite_Immune, Sprite_Dam_Text_Sp, Turret_Ob, FX_Hit, FX_Skill_Ping, FX_Skill_Loop;
  std::string Black_Fade_InOut;
  std::vector<std::string> Sprite_Ground, Sprite_Wall, Sprite_Grass;
  std::vector<std::string> Sprite_Car_UP, Sprite_Car_SIDE, Sprite_Car_TR, Sprite_Car_TL,
      Sprite_Car_BR, Sprite_Car_BL;

 private:
  engine::Vec3 drop_point();
  SpawnPool m_pool;
  NumberFlights m_flights;
};

}  // namespace battle
