#pragma once
// BoardControls: the fight controls that the lobby controller (GameScript_Lobby) and the
// mode battle controller (GameScript_Battle) share. Both derive from it, so the board,
// the taps, auto attack and the skills exist once and keep the same member names in
// both controllers.
//
// - The board: 25 slots with anchors OB_TILE_TURRET_BOX. SetTurret_In_With_Data(slot)
//   spawns the record's equipped turret from ItemManager::Turret_Ob and sends it, in
//   order, "Set_Index", "Set_Range" (the table's range times the board's range factor),
//   "Set_As", "Set_Cri_Per", "Set_Cri_Dam", "Set_Dam" and, on a battle board,
//   "Set_In_Battle"; slot 12 is the control turret ("Set_Control_Turret", scale 1.25,
//   range divided by 1.25). A turret number without a table row or template leaves the
//   slot empty (logged).
// - Taps: toattack sends the control turret "Click_Attack" and flashes the tap mark for
//   0.1 s; a one-second window counts taps, at most Max_Attack_Sec + 1 a window
//   (Check_Attack_Limit, once a frame); auto attack (toauto, pref "auto_attack") taps
//   every Max_Time_AutoAttack seconds.
// - Skills: five gauges charged by one per control-turret volley
//   (Stream_Skill_Click_Coldtime), toskill(i) when full; SetUI_Stream_Skill draws them.
//
// The derived controller registers the handlers with declare_controls and the shared
// settings with controls_settings, and calls step_flash once a frame.

#include <vector>

#include "battle/skill_gauges.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/sprite_widget.hpp"

namespace save {
struct GameData;
}

namespace battle {

class BoardControls : public engine::Component {
 public:
  static constexpr int kSlots = 25;
  static constexpr int kControlSlot = 12;
  static constexpr float kControlScale = 1.25f;

  // Rebuilds slot s from the record (empty when it holds no turret).
  void SetTurret_In_With_Data(int slot);
  void toattack();
  void toauto();
  // Reads "auto_attack" and gives the auto button its on or off look.
  void SetUI_AutoBtn();
  void toskill(int skill);
  // One volley of the control turret: every skill not running charges by one.
  void Stream_Skill_Click_Coldtime();
  // Maximum and duration of each skill, and which skill buttons show.
  void Set_Skill_Data();
  void Check_Attack_Limit();
  void SetUI_Stream_Skill();
  // The turret on the control slot, or nullptr.
  engine::Object* control_turret() const;

  std::vector<engine::Ref<engine::Object>> OB_TILE_TURRET_BOX, OB_TURRET, OB_TILE_TURRET_SELECT,
      OB_TILE_TURRET_SELECT_Range, OB_TILE_GREEN_GRID_OB;
  engine::Ref<engine::Object> Ob_Attack_Grid_Green_Onoff;
  std::vector<engine::Ref<engine::Object>> OB_UI_OB_SKILL, OB_UI_SKILL_ON, OB_UI_SKILL_OFF;
  std::vector<engine::Ref<engine::Label>> Label_UI_Skill, Label_Skill_LastTime;
  std::vector<engine::Ref<engine::ProgressBar>> Bar_UI_SKILL;
  float Stream_Time_Attack = 0;
  int Max_Attack_Sec = 12;
  int Stream_Attack_Sec = 0;
  bool Can_Attack_Click = true;
  bool AutoAttack_On = false;
  float Stream_Time_AutoAttack = 0;
  float Max_Time_AutoAttack = 0.2f;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Btn_Auto;
  engine::Ref<engine::Label> Label_Auto;
  float Added_Stream_Time = 0;
  SkillGauges skills;

  // The shared handlers, registered by the derived controller's declare.
  template <class T>
  static void declare_controls(engine::TypeBuilder<T>& t) {
    using Int = void (T::*)(int);
    using None = void (T::*)();
    t.on("SetTurret_In_With_Data", static_cast<Int>(&BoardControls::SetTurret_In_With_Data));
    t.on("Set_Skill_Data", static_cast<None>(&BoardControls::Set_Skill_Data));
    t.on("Stream_Skill_Click_Coldtime", static_cast<None>(&BoardControls::Stream_Skill_Click_Coldtime));
    t.on("toattack", static_cast<None>(&BoardControls::toattack));
    t.on("toauto", static_cast<None>(&BoardControls::toauto));
    t.on("toskill", static_cast<Int>(&BoardControls::toskill));
  }

 protected:
  // The shared settings, from OB_UI_OB_SKILL to Label_Auto.
  void controls_settings(engine::Settings& s);
  // Every slot rebuilt from the record, the tap mark hidden, the auto-attack interval
  // from the rule book.
  void build_board();
  // Counts the tap mark's 0.1 s down; once a frame.
  void step_flash();
  void show_flash(bool on);
  save::GameData& board_record() const;

  // Factor on every turret's range, and whether the turrets fight a mode battle.
  float m_board_range = 1.0f;
  bool m_board_in_battle = false;

 private:
  engine::Routine Wait_Skill_End(int skill);
  void spawn_skill_effects(int skill, engine::Object& at);

  float m_flash_left = 0;
};

}  // namespace battle
