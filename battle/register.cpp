#include "battle/register.hpp"

#include "battle/effect_manager.hpp"
#include "battle/enemy_normal.hpp"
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
}

}  // namespace battle
