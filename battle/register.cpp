#include "battle/register.hpp"

#include "battle/effect_manager.hpp"

namespace battle {

void register_battle_components(engine::ComponentFactory& factory) {
  factory.add<EffectManager>();
  factory.add<EffectManager_Gunfire>();
  factory.add<EffectManager_Hit>();
  factory.add<InGameEFManager>();
}

}  // namespace battle
