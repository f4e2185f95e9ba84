#pragma once
// GameScript_Battle: the controller of the mode battle scene (defense and boss raid).
//
// It has no working copies: its rewards go straight into the player record. The
// reward of a cleared battle (Get_Gold to Get_Index_Turret, rolled at the scene start)
// is credited once by GetItems_Save, and once more, without the whole turret, the
// stage record and the ticket, by GetItems_Save_2x after a rewarded video. A
// doubling before the reward was credited, or a second doubling, does nothing, so a
// repeated video result can never pay twice.
//
// A won turret goes into the first empty bag slot. With the bag's last slot (49)
// taken it is refused like every other turret credit: information text 196 is shown
// as the in-battle message and the rest of the reward is still paid.

#include "battle/skill_gauges.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "save/game_data.hpp"

namespace modes {

// Mode numbers of "GAME_MODE".
inline constexpr int kDefenseMode = 1;
inline constexpr int kBossRaidMode = 2;

class GameScript_Battle final : public engine::Component {
  BRIM_COMPONENT(GameScript_Battle)
 public:
  static engine::Ref<GameScript_Battle> instance;

  static void declare(engine::TypeBuilder<GameScript_Battle>& t);
  void settings(engine::Settings& s) override;
  // Becomes the instance, reads the mode and stage of this battle and loads its
  // player data.
  void on_create() override;
  void on_frame() override;
  void on_destroyed() override;

  // Line hit points from the rule book's car hit points, the saved skill charge and
  // the skill data.
  void PlayerData_Load();
  // Skill charge and timers into the record, then the record written.
  void PlayerData_Save();
  // Credits the cleared battle's reward; runs once. False when it already ran.
  bool GetItems_Save();
  // Credits gold, gems, red gems, the material and the pieces a second time; false
  // unless GetItems_Save ran and no doubling has been paid yet.
  bool GetItems_Save_2x();

  // The battle's mode (1 defense, 2 boss raid) and stage, from "GAME_MODE" and
  // "GAME_STAGE" as mode entry stored them.
  int MODE = 0;
  int STAGE_NUMBER = 0;

  int Player_Hp = 0;
  int Max_Player_Hp = 0;
  float Added_Stream_Time = 0;
  battle::SkillGauges skills;
  std::vector<engine::Ref<engine::Object>> OB_UI_OB_SKILL;

  double Get_Gold = 0;
  int Get_Gem = 0;
  int Get_RedGem = 0;
  bool Get_MAT_BOOL = false;
  int Get_Material_index = 0;
  int Get_Material_numb = 0;
  bool Get_TRP_BOOL = false;
  int Get_Index_Turret_Piece = 0;
  int Get_Index_Turret_Piece_Numb = 0;
  bool Get_TR_BOOL = false;
  int Get_Index_Turret = 0;

 private:
  save::GameData& record();
  // Steps 1 to 3 of the credit: currencies, material, pieces.
  void credit_amounts(save::GameData& data);
  void credit_turret(save::GameData& data);

  bool m_credited = false;
  bool m_doubled = false;
};

}  // namespace modes
