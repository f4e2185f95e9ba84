#pragma once
// Battle_Map_Manager: sets up and drives the mode battle scene for the chosen mode and
// stage. One instance lives in the scene, reachable through `instance` from creation.
//
// It reads the stage row (RefStage_DEF for defense, RefStage_BR for boss raid), dresses
// the scrolling map, rolls on its first frame the reward a victory pays (written into
// GameScript_Battle's reward fields), starts the mode's music and spawns the enemies:
// - defense: three waves of ordinary zombies (OB_E by zombie key), each wave ending in
//   its bosses (OB_E_B by boss key), one spawn every stage interval +-10 % while the
//   controller's state is 0; victory when every spawned enemy is dead;
// - boss raid: one raid boss (OB_E_BOSSRAID by index) placed at the start; victory
//   when it dies.
// A dying defense enemy or raid boss calls Die_Monster (raid drones do not). A stage
// without a row, or a special zombie key without a zombie row, is logged: the battle
// spawns nothing for a missing row, and the ordinary key for a missing special one.
//
// Spawned enemies get, with no receiver required: ordinary and boss "Set_Lv" (int) then
// "SET_INDEX" (int key); the raid boss "Set_Lv" (int) only. The raid boss's hit points
// are read each frame through RaidBossHealth, which its component implements.

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/sprite_widget.hpp"

namespace modes {

// The raid boss's hit points as the map manager's bar shows them.
class RaidBossHealth {
 public:
  virtual ~RaidBossHealth() = default;
  virtual double raid_hp() const = 0;
  virtual double raid_max_hp() const = 0;
};

class Battle_Map_Manager final : public engine::Component {
  BRIM_COMPONENT(Battle_Map_Manager)
 public:
  static engine::Ref<Battle_Map_Manager> instance;
  static constexpr int kWaves = 3;

  static void declare(engine::TypeBuilder<Battle_Map_Manager>& t);
  void settings(engine::Settings& s) override;
  // Instance, mode and stage, banners and captions, the stage data and the raid boss.
  void on_create() override;
  // The reward roll and the mode's music.
  void on_first_frame() override;
  void on_frame() override;
  void on_destroyed() override;

  // A defense enemy or the raid boss died.
  void Die_Monster();
  // The next defense spawn.
  void Make_Enemy();
  void Build_Enemy(int wave, bool boss);
  // The reward a victory pays, into GameScript_Battle's reward fields.
  void Roll_Reward();
  // Wave of a spawn count, and whether that spawn is a boss; wave 3 past the last.
  std::pair<int, bool> wave_of(int spawned) const;

  int MODE = 0;
  int STAGE_NUMBER = 0;
  std::vector<engine::Ref<engine::Object>> UI_START_TYPE;
  std::vector<engine::Ref<engine::Label>> Label_Stage;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Stage_Round;
  bool Start_Hunting = false;
  int Lv_Map = 0;
  int Lv_Map_Normal = 0;
  int Num_Map = 0;
  float Default_Term = 0;
  float Default_Term_Plus = 0;
  float Term_Plus = 0;
  float Term_Stream = 0;
  float Term_MakeZombie = 0;
  float Player_X_Speed = 1;
  engine::Vec3 Pos_Plus{};
  int Max_Enemy = 0;
  int Out_Enemy = 0;
  int Remain_Enemy = 0;
  int Killed_Enemy = 0;
  int enemy_alive = 0;
  int W1_MAX = 0;
  int W2_MAX = 0;
  int W3_MAX = 0;
  int Now_Wave = 0;
  std::array<bool, kWaves> BOSS_BOOL{};
  std::array<int, kWaves> BOSS_INDEX{};
  std::array<int, kWaves> BOSS_Num{};
  std::array<int, kWaves> ENEMY_INDEX_Normal{};
  std::array<int, kWaves> ENEMY_INDEX_Speacial{};
  std::array<int, kWaves> ENEMY_Persent_Speacial{};
  std::array<int, kWaves> ENEMY_Num_Normal{};
  int Item_Index = 0;
  int Item_numb = 0;
  int Gold_Get = 0;
  int Redgem_Get = 0;
  int TRP_Index = 0;
  int TRP_Persent = 0;
  int TR_Index = 0;
  int TR_Persent = 0;
  int BossRaid_Index = 0;
  // Templates: ordinary enemies by zombie key, bosses by boss key, raid bosses by index.
  std::vector<std::string> OB_E, OB_E_B, OB_E_BOSSRAID;
  engine::Ref<engine::Object> BOSS_RAID_OB;
  double boss_hp = 0;
  double boss_max_hp = 0;
  float boss_float_val = 0;
  engine::Ref<engine::Label> Label_Hp_Boss, Label_Def;
  engine::Ref<engine::ProgressBar> Bar_Hp_Boss, Bar_Hp_Def;
  float def_float_val = 0;
  engine::Ref<engine::Object> BAR_OB_DEFENSE, BAR_OB_BOSSRAID;
  engine::Ref<engine::Object> Pos_Enemy_BossRaid;
  std::vector<engine::Ref<engine::Object>> Transform_Map_Scroll;
  std::vector<engine::Ref<engine::SpriteRenderer>> Sprite_Map_Ground;
  bool On_Moving = true;
  float Csv_Map_Speed = 1;
  float Speed_Move = 1;

 private:
  void Load_Defense();
  void Load_BossRaid();
  void Set_Map();
  void Set_Captions(int text, engine::Color colour);
  void Victory(const char* log_line);
  void Update_Raid_Bar();
  void Update_Defense_Bar();
  engine::Vec3 spawn_point() const;
  bool m_won = false;
};

}  // namespace modes
