#pragma once
// The names the fight's pieces meet by: collider tags and the by-name messages of
// turrets, detection circles, projectiles, hit areas and enemies. Declared once
// here so that a hot send never interns its name again.

#include <string_view>

#include "engine/core/name.hpp"

namespace battle {

namespace tags {
inline constexpr std::string_view ENEMY = "ENEMY";        // every enemy's trigger
inline constexpr std::string_view DESBOX = "DESBOX";      // boxes around the field
inline constexpr std::string_view CARFENSE = "CARFENSE";  // the defended line (mode battle)
inline constexpr std::string_view TURRET = "TURRET";      // board turrets, tappable
inline constexpr std::string_view Mag = "Mag";            // pickup attractors
}  // namespace tags

namespace msg {
// To enemies.
inline const engine::Name GetDamage{"GetDamage"};
inline const engine::Name Condition_Hit{"Condition_Hit"};
// To projectiles, hit areas and splitters.
inline const engine::Name setdam{"setdam"};
inline const engine::Name setcri{"setcri"};
inline const engine::Name setsp_3{"setsp_3"};
inline const engine::Name setsp{"setsp"};
inline const engine::Name Collider_On{"Collider_On"};
// To damage numbers.
inline const engine::Name SetTextData{"SetTextData"};
// Between a turret and its detection circle.
inline const engine::Name SET_ENEMY_OB{"SET_ENEMY_OB"};
inline const engine::Name SET_ENEMY_OUT{"SET_ENEMY_OUT"};
inline const engine::Name Get_Range{"Get_Range"};
inline const engine::Name ONOFF_THIS{"ONOFF_THIS"};
// To the battle controllers.
inline const engine::Name Stream_Skill_Click_Coldtime{"Stream_Skill_Click_Coldtime"};
// Animator trigger of a turret's volley.
inline const engine::Name SHOT{"SHOT"};
}  // namespace msg

}  // namespace battle
