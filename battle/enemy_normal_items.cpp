/*
 * Passes requests for loot, numbers, markers, map art and banners on to the scene's ItemManager
 * and UIEF_W_Script. Each function first looks up the shared instance and gives up quietly, with
 * null or an empty string where it returns something, if there is none or it belongs to another
 * world. Callers therefore need no check of their own before asking.
 */
#include "battle/enemy_normal_items.hpp"

#include "battle/item_manager.hpp"
#include "battle/uief_w_script.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_root.hpp"

namespace battle::items {

namespace {

// The scene's ItemManager, when it belongs to this world.
ItemManager* manager(const engine::World& world) {
  ItemManager* m = ItemManager::instance.get();
  // ItemManager spawns into its own world, so without this comparison loot could appear in a
  // different world from the enemy that dropped it.
  return m && &m->world() == &world ? m : nullptr;
}

// `list` is a pointer to member that selects which of the manager's lists to read, so the three
// art functions share one lookup; `list_name` serves only the warning for a bad index.
std::string art(const engine::World& world, const std::vector<std::string> ItemManager::*list,
                const char* list_name, int index) {
  const ItemManager* m = manager(world);
  return m ? ItemManager::entry(m->*list, list_name, index) : std::string();
}

}  // namespace

engine::Object* drop(engine::World& world, int kind, engine::Vec3 position, int amount) {
  ItemManager* m = manager(world);
  return m ? m->Make_Item(kind, position, amount) : nullptr;
}

engine::Object* condition_number(engine::World& world, int number, engine::Vec3 position,
                                 int amount) {
  ItemManager* m = manager(world);
  if (!m) return nullptr;
  // The condition number is the list index itself. A number outside the list yields an empty name,
  // which Make_Number() turns into null.
  return m->Make_Number(ItemManager::entry(m->Sprite_Dam_Text_Sp, "Sprite_Dam_Text_Sp", number),
                        position, amount);
}

engine::Object* marker(engine::World& world, bool immune, engine::Vec3 position) {
  ItemManager* m = manager(world);
  if (!m) return nullptr;
  const std::string& name = immune ? ItemManager::entry(m->Sprite_Immune, "Sprite_Immune", 0)
                                   : ItemManager::entry(m->Sprite_Regist, "Sprite_Regist", 0);
  return m->Make_Effect(name, position);
}

engine::Object* black_fade(engine::World& world) {
  ItemManager* m = manager(world);
  // The name is spawned directly, without the empty-name test of Make_Effect(), so it is tested
  // here.
  if (!m || m->Black_Fade_InOut.empty()) return nullptr;
  engine::UIRoot* root = engine::UIRoot::current(world);
  // The fade hangs under the UI root when there is one and is spawned without a parent otherwise.
  return &world.spawn(m->Black_Fade_InOut, root ? &root->object() : nullptr);
}

std::string ground_art(const engine::World& world, int index) {
  return art(world, &ItemManager::Sprite_Ground, "Sprite_Ground", index);
}
std::string wall_art(const engine::World& world, int index) {
  return art(world, &ItemManager::Sprite_Wall, "Sprite_Wall", index);
}
std::string grass_art(const engine::World& world, int index) {
  return art(world, &ItemManager::Sprite_Grass, "Sprite_Grass", index);
}

void announce(engine::World& world, Banner banner) {
  UIEF_W_Script* banners = UIEF_W_Script::instance.get();
  if (!banners || &banners->world() != &world) return;
  switch (banner) {
    case Banner::BossOut:
      banners->View_Boss_Out();
      break;
    case Banner::BossClear:
      banners->View_Boss_Clear();
      break;
    case Banner::BossFail:
      banners->View_Boss_Fail();
      break;
  }
}

}  // namespace battle::items
