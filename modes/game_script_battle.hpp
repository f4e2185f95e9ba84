#pragma once
// GameScript_Battle: the controller of the mode battle scene "3_Battle" (defense and boss
// raid). One instance lives in the scene, reachable through `instance` from creation.
//
// The board, taps, auto attack and the five skills are the lobby's (battle::BoardControls)
// with the turrets' range times Added_Range_inbattle and the turrets told "Set_In_Battle".
// This controller adds the line the car defends, the battle's states and its end:
//
//   Game_State   4 opening (2 s) -> 0 fight <-> 1 pause -> 8 end (4 s) -> 9 game over
//                                                                      or 10 victory
//
// Enemies and the map manager act only in state 0. The line's hit points (Player_Hp of
// Max_Player_Hp, the rule book's car hit points) go down by Get_Damage(d), taken only in
// state 0 and outside the 1.5 s grace after a hit; five crack levels and a blink show
// them. At 0 the battle is lost (GameOver_Go); the map manager calls GameClear_Go when it
// is won. The first end wins; a later one does nothing.
//
// It has no working copies: its rewards go straight into the player record. The reward
// of a won battle (Get_Gold to Get_Index_Turret, rolled by the map manager at the scene
// start) is credited once by GetItems_Save, 4 s after the victory. A lost battle pays
// nothing and keeps the ticket; a won one spends one ticket of its mode, only while the
// count is above 0. The 2x button (reward2x) asks for a rewarded video only on the
// victory panel, once the reward was credited and while no doubling is pending or done;
// its answer reward2x_end pays gold, gems, red gems, the material and the pieces once
// more (not the turret, the ticket or the best stage), once per battle.
//
// A won turret goes into the first empty bag slot. With the bag's last slot (49) taken
// it is refused like every other turret credit: information text 196 is shown as the
// in-battle message and the rest of the reward is still paid.
//
// Calls from the mode enemies: Get_Damage(int) (also by name "Get_Damage"), Game_State
// (read), Pos_Death_Boss (written by a dying boss). From the map manager: GameClear_Go,
// the reward fields. From the control turret: "Stream_Skill_Click_Coldtime".

#include <string>
#include <vector>

#include "battle/board_controls.hpp"
#include "battle/effect_looks.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/touch_area.hpp"
#include "save/game_data.hpp"

namespace modes {

// Mode numbers of "GAME_MODE".
inline constexpr int kDefenseMode = 1;
inline constexpr int kBossRaidMode = 2;

// Game_State values.
inline constexpr int kStatePlaying = 0;
inline constexpr int kStatePaused = 1;
inline constexpr int kStateStarting = 4;
inline constexpr int kStateEnding = 8;
inline constexpr int kStateOver = 9;
inline constexpr int kStateVictory = 10;

class GameScript_Battle final : public battle::BoardControls {
  BRIM_COMPONENT(GameScript_Battle)
 public:
  static engine::Ref<GameScript_Battle> instance;

  static void declare(engine::TypeBuilder<GameScript_Battle>& t);
  void settings(engine::Settings& s) override;
  // Frame setting, instance, state 4, the mode and stage of this battle, its player
  // data, the board and the range view.
  void on_create() override;
  // Panels, the auto button and its holder, the opening routine.
  void on_first_frame() override;
  void on_frame() override;
  void on_shown() override;
  void on_hidden() override;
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

  // A hit on the line for d points (enemy attacks).
  void Get_Damage(int damage);
  // The battle is lost / won; each runs once, and only the first end of a battle.
  void GameOver_Go();
  void GameClear_Go();
  // The crack object of the line's hit-point ratio, the hit-point label and bar.
  void Set_Crack();
  // Panels by Game_State.
  void SetUI_State();

  // Buttons.
  void topause();
  void toresume();
  void togiveup();
  void torange();
  void tomain();
  void torank();
  void reward2x();
  // The rewarded video's answer: the doubled reward, once.
  void reward2x_end();
  // Every slot's range circle hidden but, with "inbattle_range_view" 1, the control
  // turret's; the switch sprite's colour.
  void Set_Range_View();

  // The line's hit-point ratio, 0 when the maximum is not above 0.
  float hp_ratio() const;
  // Index of the crack object for a ratio.
  static int crack_level(float ratio);
  // Gold coins burst for a gold reward.
  static int gold_coins(double gold);
  // A doubling video has been asked for and not answered, or a doubling was paid.
  bool doubling_pending() const { return m_video_pending; }
  bool doubled() const { return m_doubled; }

  // The battle's mode (1 defense, 2 boss raid) and stage, from "GAME_MODE" and
  // "GAME_STAGE" as mode entry stored them.
  int MODE = 0;
  int STAGE_NUMBER = 0;
  // The scene "tomain" loads.
  std::string NextScene = "5_Loading_tolobby";

  int Game_State = kStateStarting;
  bool End_Game = false;
  bool UI_ACTIVE = true;
  int Player_Hp = 0;
  int Max_Player_Hp = 0;
  float Player_Hp_Float = 0;
  bool Damage_Can_Get = true;
  float Added_Range_inbattle = 1.25f;
  engine::Vec3 Pos_Death_Boss{0, 2.5f, 0};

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

  engine::Ref<engine::Animator> Cam_Ani, Ani_Car, Truck_Ani;
  engine::Ref<engine::Object> UI_START, UI_GAME, UI_PAUSE, UI_OVER, UI_CLEAR;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Exit_Btn;
  std::vector<engine::Ref<engine::TouchArea>> Collider_Exit_Btn;
  engine::Ref<engine::Object> Car_Dust, DEATH_FX;
  std::string FX_BONE, FX_EXPLOSION;
  std::vector<engine::Ref<engine::Object>> CRACKOB;
  std::vector<engine::Ref<battle::DamageEffectScript>> damageEffectScript;
  engine::Ref<engine::Label> Label_Player_Hp;
  engine::Ref<engine::ProgressBar> Bar_Player_Hp;
  engine::Ref<engine::Object> GI_GOLD, GI_REDGEM, GI_MAT, GI_TRP, GI_TR;
  engine::Ref<engine::Label> Label_Gold, Label_Redgem, Label_Mat, Label_Trp;
  engine::Ref<engine::SpriteWidget> Sprite_Mat, Sprite_Trp, Sprite_Tr;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_flame_Mat, Sprite_flame_Trp, Sprite_flame_Tr;
  std::vector<engine::Ref<engine::Object>> BTN_REWARD2X;
  engine::Ref<engine::Object> BTN_AUTO;
  engine::Ref<engine::SpriteWidget> Sprite_OnOff_RangeView;

 private:
  save::GameData& record();
  // Steps 1 to 3 of the credit: currencies, material, pieces.
  void credit_amounts(save::GameData& data);
  void credit_turret(save::GameData& data);
  void Check_BackBtn();
  // Ends the fight: state 8, the turrets off, the truck leaves.
  bool begin_end();
  void Set_Clear_Panel();
  void burst_rewards();
  void show_reward_rows(int times);
  void set_end_buttons(bool on);
  void stop_map();
  engine::Routine Start_Routine();
  engine::Routine Over_Routine();
  engine::Routine Clear_Routine();
  engine::Routine Damage_Grace();

  bool m_credited = false;
  bool m_doubled = false;
  bool m_video_pending = false;
};

}  // namespace modes
