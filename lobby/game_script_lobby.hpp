#pragma once
// GameScript_Lobby: the controller of the main scene "GamePlay".
//
// It keeps working copies of the currencies, the level and the experience between
// save points. Every credit in the main scene goes through them (GetGold, GetGem,
// GetRedGem, GetExp, or the copies themselves followed by the save point), because
// the save point copies them over the record: a grant written to the record alone
// would be wiped by the next save. Materials, turrets and pieces live only in the
// record and are credited there.
//
// The save point (PlayerData_Save), in order:
//   1. working gold, gems, bone, red gems, purple, level and experience into the record;
//   2. the whole seconds of Added_Stream_Time into Infor_PlayTime (the fraction is dropped
//      and the time restarts at 0; the lobby adds the frame time every frame);
//   3. Now_Wave from the lobby battle's stage, raising Maxstageclear[0] when higher;
//   4. the five skill gauges into Skill_Coldtime;
//   5. the ticket and shop timers into the record (DataStreamManager::Save_Time_Data);
//   6. the record written (DataManager::SaveData);
//   7. red dots, the clock's ticket limits and the currency bar refreshed.
//
// Screens built on this controller answer by-name messages that it sends to its own
// object, none of them required: "Check_Red_Icon", "Check_Btn_Unlock" and "SetUI_Lv"
// (red dots, level locks, level bar), "Check_GoalPack_UI" (goal packs) and
// "SetTurret_In_With_Data" (int slot: rebuild one board turret).

#include <string>
#include <vector>

#include "battle/skill_gauges.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"
#include "save/game_data.hpp"
#include "save/stream_hooks.hpp"

namespace lobby {

class GameScript_Lobby final : public engine::Component, public save::LobbySavePoint {
  BRIM_COMPONENT(GameScript_Lobby)
 public:
  static engine::Ref<GameScript_Lobby> instance;

  static void declare(engine::TypeBuilder<GameScript_Lobby>& t);
  void settings(engine::Settings& s) override;
  // Stores 0 under "SAVE", becomes the instance, offers its save point to the ticket
  // clock and loads the working copies from the record.
  void on_create() override;
  // The status labels.
  void on_first_frame() override;
  void on_frame() override;
  void on_destroyed() override;

  // Working copies and skill gauges from the record, then the skill data.
  void PlayerData_Load();
  void PlayerData_Save() override;

  double Now_Gold() const { return GOLD; }
  int Now_Gem() const { return GEM; }
  int Now_Redgem() const { return REDGEM; }
  int NowLv() const { return LV; }

  // Add to the working copy (saturating), pop the bar and refresh it; no save.
  void GetGold(int amount);
  void GetGem(int amount);
  void GetRedGem(int amount);
  // One unit of a material: saved, popped, refreshed, and announced with count 1.
  void GetMaterial(int material);
  // Count units, popped and refreshed; no save, no message.
  void GetMaterial_Numb(int material, int count);
  // Count units: saved, popped, refreshed and announced with that count.
  void GetMaterial_With_UI(int material, int count);
  // Experience through the level scaling; at most one level per gain. A level-up
  // announces the old level, refills both ticket stocks to their limits (when not
  // already above), saves, re-checks the level locks and goal packs and reports the
  // achievement of levels 5, 10, 20, 30 and 50. The level display is refreshed always.
  void GetExp(int experience);
  // A whole turret into the first empty bag slot; refused with information text 196
  // and the error sound when the bag's last slot (49) is taken. True when added.
  bool Get_Turret(int turret);
  // Pieces of a turret, saved, with the success sound.
  void Get_Turret_Piece(int turret, int count);

  // Maximum and duration of each skill, and which skill buttons show.
  void Set_Skill_Data();
  // The currency, turret-point and damage labels, then the red dots.
  void SetUI_Items();

  double GOLD = 0;
  int GEM = 0;
  double BONE = 0;
  int REDGEM = 0;
  int PUPPLE = 0;
  int LV = 0;
  int EXP = 0;
  float Added_Stream_Time = 0;
  battle::SkillGauges skills;

  engine::Ref<engine::Label> Label_Gold, Label_Gem, Label_Bone, Label_RedGem, Label_Pupple,
      Label_Tp, Label_Dps;
  engine::Ref<engine::AnimationPlayer> Ani_Gold, Ani_Gem, Ani_Bone, Ani_RedGem, Ani_Material;
  std::vector<engine::Ref<engine::Object>> OB_UI_OB_SKILL;

 private:
  save::GameData& record();
  void credit_material(int material, int count);
  void pop(engine::Ref<engine::AnimationPlayer>& animation);
  void tell_screens(const char* message);
  int lobby_stage() const;

  save::Hook<save::LobbySavePoint> m_save_point;
};

}  // namespace lobby
