#pragma once
// Wave_Manager_Lobby: the endless fight of the main scene. It holds the stage and the
// wave, dresses the map for the stage, spawns each wave's line of enemies from the
// stage table, counts them down as they die, brings on the boss at wave 10, advances
// the stage when the boss dies and falls back to an endless run of ordinary waves
// (11, 12, ...) when the boss escapes, from which the to-boss button calls it again.
// It also drives the wave caption and the boss panel.
//
// Stage rows: the stage table has 100 rows and repeats every 100 stages 800 levels
// higher: row = ((stage - 1) mod 100) + 1, bonus = 800 x ((stage - 1) div 100).
// Wave slots: wave w spawns STAGE_M[(w - 1) mod 10 + 1], so the endless run cycles
// through the ten columns again.
//
// Cycle of a stage: waves 1 to 9 (each ends when its last enemy dies) → boss
// announcement, 3 s → boss (wave 10) → killed: stage + 1, 2 s, clear announcement,
// 3 s, fade, 1 s, new map, 3 s, wave 1; or escaped: failure announcement, waves 11,
// 12, ... with the to-boss button shown until it is used.
//
// Persistence: the record's Now_Wave field holds the stage (written by the lobby's
// save point from Now_Stage); the store key "Wave" the last wave whose enemies were
// all killed, restored on start only when it is 11 or more (an endless run resumes,
// an interrupted stage starts again at wave 1). A boss kill stores 0 there, and so
// must a return to stage 1 (Forget_Endless_Run), so that a new stage never resumes an
// old endless run.
//
// Active_On is false while a timed transition runs (the start included); the to-boss
// button only works while it is true and the button is up (wave above 10).
//
// Messages answered (bound by the scene): "toboss", "Make_Chest".

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Animator;
class Label;
class Object;
class ProgressBar;
class World;
}  // namespace engine

namespace battle {

class Enemy_Normal_Boss;

// The stage-table row of a stage and the levels added above stage 100.
struct StageRow {
  int row = 1;
  int plus = 0;   // hundreds passed: stage div 100
  int bonus = 0;  // level bonus
};
StageRow stage_row(int stage);

class Wave_Manager_Lobby final : public engine::Component {
  BRIM_COMPONENT(Wave_Manager_Lobby)
 public:
  static engine::Ref<Wave_Manager_Lobby> instance;

  static void declare(engine::TypeBuilder<Wave_Manager_Lobby>& t);
  void settings(engine::Settings& s) override;
  // Becomes the instance, reads the caption text and takes the record's stage.
  void on_create() override;
  // Hides the boss panel, takes the stage from the record and the endless wave from
  // the store, shows the black cover and starts Wait_Start_Start.
  void on_first_frame() override;
  // The to-boss button, the caption and the boss panel.
  void on_frame() override;
  void on_destroyed() override;

  // Stores 0 under "Wave" (a return to stage 1 calls it with the stage it sets).
  static void Forget_Endless_Run(engine::World& world);

  void Set_Map(int stage);
  void Make_Wave(int wave);
  void Make_Boss(int wave);
  void Check_Wave();

  // Called by the enemies.
  void Make_Enemy() { ++Now_Enemy; }
  void Make_Enemy_Boss() {}
  void Death_Enemy();
  void Death_Boss();
  void Default_Boss();

  // Bound in the scene.
  void toboss();
  void Make_Chest();

  bool Active_On = true;
  std::vector<std::string> OB_ENEMY;       // by zombie-table key (entry 0 unused)
  std::vector<std::string> OB_ENEMY_BOSS;  // by boss-table key (entry 0 unused)
  std::vector<engine::Ref<engine::Object>> enemy_in;
  // Objects whose renderers (or UI sprites) take the stage's art.
  std::vector<engine::Ref<engine::Object>> Sprite_Map_Ground, Sprite_Map_Wall, Sprite_Map_Grass;
  engine::Ref<engine::Animator> Ani_Car;
  engine::Ref<engine::Object> OB_BOSS_OUT;
  bool bool_boss_on = false;
  engine::Ref<engine::Object> Pos_Enemy_Make;
  int Now_Stage = 1;
  int Now_Wave = 0;
  int Now_Stage_Csv = 1;
  int Now_Stage_Plus = 0;
  int Now_Stage_Setmap = 1;
  int Index_Enemy = 0;
  int Enemy_Out_Numb = 1;
  float Enemy_Out_Scale = 1;
  int Lv_Enemy = 0, Lv_Enemy_Boss = 0;
  int Lv_Plus_Wave = 0;
  int Max_Enemy = 10;
  std::vector<int> enemy_index = std::vector<int>(10, 0);
  int Now_Enemy = 0;
  engine::Ref<engine::Object> UI_TOBOSS_BTN, UI_BOSS_ON;
  engine::Ref<engine::ProgressBar> Bar_Hp_Boss, Bar_Time_Boss;
  engine::Ref<engine::Label> Label_Hp_Boss, Label_Time_Boss, Label_Wave;
  float val_hp = 0, val_time = 0;
  double boss_hp = 0, boss_max_hp = 0;
  float boss_time = 0, boss_max_time = 0;
  int map_ground = 0, map_wall = 0, map_grass = 0;
  engine::Ref<engine::Object> BlackFade_UI;
  std::string String_Stage;

  // The routine of the running transition, if any (for tests and tools).
  bool transition_running() const;

 private:
  engine::Routine Wait_Start_Start();
  engine::Routine WaitWaveClear();
  engine::Routine WaitWaveClear_Go_Boss();
  engine::Routine Clear_Boss_UI();
  engine::Routine Wait_Start_First();

  // The record's stage, 1 when it is below 2.
  int stored_stage() const;
  // Row and levels of a stage into the fields.
  void set_levels(int stage);
  void show_boss_panel(bool on);
  void draw_boss_panel();
  std::string caption() const;
  Enemy_Normal_Boss* boss() const;

  engine::RoutineHandle m_transition;
  int m_caption_stage = -1, m_caption_wave = -1;
};

}  // namespace battle
