/*
 * Adds the component types of the lobby battle to the factory it is given, one line per type, in a
 * single call that keeps no state of its own. Nothing here discovers types, so a new component
 * needs its own line below and its header above.
 */
#include "battle/register.hpp"

#include "battle/attack_trigger.hpp"
#include "battle/attack_zombie.hpp"
#include "battle/bomb_trigger.hpp"
#include "battle/damage_numbers.hpp"
#include "battle/effect_looks.hpp"
#include "battle/effect_manager.hpp"
#include "battle/effect_relays.hpp"
#include "battle/enemy_normal.hpp"
#include "battle/item_manager.hpp"
#include "battle/loot.hpp"
#include "battle/reward_tokens.hpp"
#include "battle/spawn_pool.hpp"
#include "battle/system_popups.hpp"
#include "battle/turret_script.hpp"
#include "battle/uief_w_script.hpp"
#include "battle/wave_manager_lobby.hpp"

namespace battle {

void register_battle_components(engine::ComponentFactory& factory) {
  factory.add<EffectManager>();
  factory.add<EffectManager_Gunfire>();
  factory.add<EffectManager_Hit>();
  factory.add<InGameEFManager>();
  factory.add<Wave_Manager_Lobby>();
  factory.add<Enemy_Normal>();
  factory.add<Enemy_Normal_Boss>();

  factory.add<ItemManager>();
  // Templates need not name this one: SpawnPool::take attaches it in code to what it spawns.
  factory.add<Pooled>();
  // The loot types are listed one by one. Their shared base FieldLoot is left out, as it carries
  // no BRIM_COMPONENT of its own.
  factory.add<Item_Gold>();
  factory.add<Item_Gem>();
  factory.add<Item_Redgem>();
  factory.add<Item_Material>();
  factory.add<Item_TRP>();
  factory.add<Item_Chest>();
  // The four tokens share FlyingToken, which is abstract and so cannot be created itself; only the
  // concrete classes are added.
  factory.add<Gold_Follow>();
  factory.add<Gem_Follow>();
  factory.add<Redgem_Follow>();
  factory.add<Mat_Follow>();
  factory.add<UIEF_W_Script>();

  factory.add<Img_Text>();
  factory.add<Img_Text_Cri>();
  factory.add<Img_Text_Timer>();
  factory.add<DamageText_Script>();
  factory.add<DamageEffectScript>();
  factory.add<DissolveOnClick>();
  factory.add<DissolveOnContact>();
  factory.add<DissolveOnSceneLoad>();
  factory.add<EB_GroundWave>();
  factory.add<EB_Car_Dust>();
  factory.add<Door_Ob>();
  factory.add<Des_Second>();
  factory.add<Des_Set_Time>();
  factory.add<Billboard>();
  factory.add<RotateObject>();
  factory.add<RotateTornado>();

  factory.add<SystemMessage_Text>();
  factory.add<Label_Sprite_Gem>();
  factory.add<Label_Sprite_Material>();
  factory.add<System_Reward_One>();
  factory.add<Turret_Script>();
  factory.add<Turret_Collider>();
  factory.add<Turret_Select>();
  factory.add<Attack_Trigger>();
  factory.add<Bim_Shotgun>();
  factory.add<Bomb_Trigger>();
  factory.add<Bomb_Trigger_Moreshot>();
  factory.add<Attack_Zombie>();
  factory.add<Bone_Part>();
  factory.add<mag>();
}

}  // namespace battle
