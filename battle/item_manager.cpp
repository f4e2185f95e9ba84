/*
 * Keeps the scene's lists of template and sprite names and spawns loot, numbers and effects from
 * them. settings() binds the lists, on_create() publishes the component as `instance`, and callers
 * pick a name with entry() and hand it to a Make_ function. A bad index becomes an empty name and
 * an empty name becomes a null result, so it costs a warning and no spawn. Numbers and effects are
 * taken from a pool, while loot is spawned directly.
 */
#include "battle/item_manager.hpp"

#include "battle/fight_names.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace battle {

engine::Ref<ItemManager> ItemManager::instance;

void ItemManager::declare(engine::TypeBuilder<ItemManager>& t) {
  t.on("Drop_Gold", &ItemManager::Drop_Gold);
  t.on("Drop_Gem", &ItemManager::Drop_Gem);
  t.on("Drop_Redgem", &ItemManager::Drop_Redgem);
  t.on("Drop_Material", &ItemManager::Drop_Material);
  t.on("Drop_Chest", &ItemManager::Drop_Chest);
}

void ItemManager::settings(engine::Settings& s) {
  s.template_name("Item", Item);
  s.template_name("Item_InBattle", Item_InBattle);
  s.template_name("Sprite_Number", Sprite_Number);
  s.template_name("Sprite_Number_Items", Sprite_Number_Items);
  s.template_name("Sprite_Regist", Sprite_Regist);
  s.template_name("Sprite_Immune", Sprite_Immune);
  s.template_name("Sprite_Dam_Text_Sp", Sprite_Dam_Text_Sp);
  s.template_name("Turret_Ob", Turret_Ob, {"Turret"});
  s.template_name("FX_Hit", FX_Hit);
  s.template_name("FX_Skill_Ping", FX_Skill_Ping);
  s.template_name("FX_Skill_Loop", FX_Skill_Loop);
  s.template_name("Black_Fade_InOut", Black_Fade_InOut);
  s.sprite("Sprite_Ground", Sprite_Ground, {"Stage.STAGE_BG_GROUND"});
  s.sprite("Sprite_Wall", Sprite_Wall, {"Stage.STAGE_BG_WALL"});
  // The main scene picks its grass by the lobby stage, the battle scene its map by
  // the mode stages; each scene's list covers both.
  s.sprite("Sprite_Grass", Sprite_Grass,
           {"Stage.STAGE_BG_GRASS", "Stage_DEF.STAGE_BG_MAP", "Stage_BR.STAGE_BG_MAP"});
  s.sprite("Sprite_Car_UP", Sprite_Car_UP, {"Battlecar"});
  s.sprite("Sprite_Car_SIDE", Sprite_Car_SIDE, {"Battlecar"});
  s.sprite("Sprite_Car_TR", Sprite_Car_TR, {"Battlecar"});
  s.sprite("Sprite_Car_TL", Sprite_Car_TL, {"Battlecar"});
  s.sprite("Sprite_Car_BR", Sprite_Car_BR, {"Battlecar"});
  s.sprite("Sprite_Car_BL", Sprite_Car_BL, {"Battlecar"});
}

void ItemManager::on_create() {
  // Per scene: the newest scene's registry replaces the last one's.
  instance = this;
}

void ItemManager::on_frame() { m_flights.advance(world().time().time()); }

void ItemManager::on_destroyed() {
  m_flights.clear();
  // A newer scene's manager may already have replaced this one in `instance`; resetting without
  // the test would unpublish the newer one.
  if (instance.get() == this) instance.reset();
}

// Returns a reference, either into the list or to a static empty string, so the failing case never
// refers to a dead temporary. A list of 6 accepts 0 to 5; both -1 and 6 log a warning and give the
// empty string.
const std::string& ItemManager::entry(const std::vector<std::string>& list,
                                      std::string_view list_name, int n) {
  static const std::string none;
  if (n < 0 || n >= static_cast<int>(list.size())) {
    engine::log().warning("ItemManager: no entry " + std::to_string(n) + " in " +
                          std::string(list_name));
    return none;
  }
  return list[static_cast<std::size_t>(n)];
}

engine::Object* ItemManager::Make_Item(int kind, engine::Vec3 position, int amount) {
  // The kind doubles as the index into Item, so the order of that list must match the kinds: kind
  // 3, the chest, takes the fourth entry.
  const std::string& name = entry(Item, "Item", kind);
  if (name.empty()) return nullptr;
  engine::Object& loot = world().spawn(name, position, 0);
  if (kind == Item_Kind_Gold)
    engine::send(loot, "Set_Gold", amount);
  else if (kind != Item_Kind_Chest)
    engine::send(loot, "Set_Item", amount);
  return &loot;
}

engine::Object* ItemManager::Make_Number(const std::string& template_name, engine::Vec3 position,
                                         int value) {
  if (template_name.empty()) return nullptr;
  engine::Object& number = m_pool.take(world(), template_name, position);
  // A pooled number may have been shown before with another value, so the text is sent on every
  // take.
  engine::send(number, msg::SetTextData, value);
  return &number;
}

engine::Object* ItemManager::Make_Effect(const std::string& template_name, engine::Vec3 position) {
  if (template_name.empty()) return nullptr;
  return &m_pool.take(world(), template_name, position);
}

engine::Vec3 ItemManager::drop_point() {
  // Spread a little (cosmetic random, so the fight's own draws are untouched) so that
  // several drops in a row stay apart on screen.
  engine::Random& r = world().cosmetic_random();
  const engine::Vec3 p = object().world_position();
  // A manager at x 2 drops between 1.6 and 2.4; z is kept as it is.
  return {p.x + r.range_float(-0.4f, 0.4f), p.y + r.range_float(-0.25f, 0.25f), p.z};
}

void ItemManager::Drop_Gold(int amount) {
  Make_Item(Item_Kind_Gold, drop_point(), amount);
}
void ItemManager::Drop_Gem(int amount) {
  Make_Item(Item_Kind_Gem, drop_point(), amount);
}
void ItemManager::Drop_Redgem(int amount) {
  Make_Item(Item_Kind_Redgem, drop_point(), amount);
}
// The argument says which material, not how many, and travels through the amount parameter of
// Make_Item().
void ItemManager::Drop_Material(int material) {
  Make_Item(Item_Kind_Material, drop_point(), material);
}
void ItemManager::Drop_Chest() {
  // The 0 only fills the parameter, since Make_Item() sends a chest no message.
  Make_Item(Item_Kind_Chest, drop_point(), 0);
}

}  // namespace battle
