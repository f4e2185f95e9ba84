#pragma once
// rules/: the rule book. DataBaseScript answers every balance question of the game
// (bonus sums, damage, hit points, TP, DPS, experience, gold, prices, level caps,
// crafting, runes, the bag and the tickets) from the content tables and the player
// record. It keeps no state of its own: every call reads the current record and
// tables again, so a purchase or an equip shows in the very next answer.
//
// Invariants:
// - One rule book per world. The first copy becomes `instance` on its first frame and
//   marks its object persistent; a copy created while one lives destroys its own
//   object at once.
// - Integer rules follow 32-bit arithmetic with truncating division, each division
//   on its own. Products that could pass the int range (DPS with a large bonus,
//   prices and experience at levels far beyond the caps) are worked out in 64 bits
//   and clamped to the int range, so they never wrap to a negative number; inside
//   the range the answer is the plain 32-bit one.
// - A float or double turned into an int is truncated toward zero; one beyond the
//   int range is clamped, and a value that is not a number gives 0.
// - Random draws include both ends and come from the gameplay random source.
// - Record indexes outside an array (a rune slot, a skill, a book entry) read as 0.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/color.hpp"
#include "save/game_data.hpp"
#include "save/stream_hooks.hpp"
#include "tables/content_tables.hpp"

namespace rules {

class DataBaseScript final : public engine::Component, public save::TicketRules {
  BRIM_COMPONENT(DataBaseScript)
 public:
  // The live rule book; set on its first frame.
  static engine::Ref<DataBaseScript> instance;

  static constexpr int MAX_TURRET_COLLECT = 20;
  static constexpr int MAX_BATTLECAR_NUMB = 17;
  static constexpr int MAX_LV_RUNE_1 = 50;
  static constexpr int MAX_LV_RUNE_2 = 50;
  static constexpr int MAX_RUNE_1_INVEN_MAX = 10;
  static constexpr int MAX_RUNE_2_INVEN_MAX = 10;
  // Board tiles, and the one holding the player-controlled turret.
  static constexpr int kTiles = 25;
  static constexpr int kControlTile = 12;
  // Slots of the collection bonus array (bonus kinds 0 to 24).
  static constexpr int kBonusKinds = 25;

  // A float turned into an int by the rules above: truncated, clamped, NaN 0.
  static int to_int(double v);
  // A sum of counts (currencies, pieces, materials) by the same rule: clamped to the
  // int range instead of wrapping.
  static int add_int(int a, std::int64_t b);

  void settings(engine::Settings& s) override;
  void on_create() override;
  void on_first_frame() override;
  void on_destroyed() override;

  // Highest turret index; follows the turret table (50 in the shipped content). On its
  // first frame the rule book asks the content tables to hold exactly keys 1 to this.
  int MAX_INDEX_TURRET = 50;

  // --- Bonus sums --------------------------------------------------------------------
  int Get_Damage_Up_Persent_All() const;
  float Get_Cri_Per_Up_Persent_All() const;
  int Get_Cri_Dam_Up_Persent_All() const;
  float Get_Fire_Rate_Up_All() const;
  // The attack-speed factor turrets multiply by: 1 + the fire-rate bonus / 100.
  float Get_Fire_Rate_Up_All_float() const;
  int Get_Sp_Up_All() const;
  int Get_Gold_Up_All() const;
  int Get_ItemDrop_Up_All() const;
  float Get_Cooldown_All() const;

  // Upgrade-tree parts.
  int Get_Damage_Passive() const;
  float Get_Cri_Per_Passive() const;
  int Get_Cri_Dam_Passive() const;
  int Get_Gold_Up_Passive() const;
  int Get_ItemDrop_Up_Passive() const;
  int Get_Tp_Up_Passive() const;

  // Rune parts: both sets' slot values added; the int ones truncate the sum.
  int Get_Damage_Rune() const;
  float Get_Cri_Per_Rune() const;
  int Get_Cri_Dam_Rune() const;
  int Get_Fire_Rate_Rune() const;
  int Get_Gold_Up_Rune() const;
  int Get_ItemDrop_Up_Rune() const;
  float Get_Skill_Coldtime_Rune() const;
  int Get_Sp_Up_Rune() const;
  int Get_Tp_Up_Rune() const;
  float Get_Ticket_Coldtime_Rune() const;
  // One slot's bonus of the first or second rune set; 0 for a slot outside 0 to 9.
  float Get_Artipact_1_Value(int index_at) const;
  float Get_Artipact_2_Value(int index_at) const;

  // Collection parts, bonus kinds 1 to 8.
  int GetData_TRCL_Damage_Per_Now() const;
  int GetData_TRCL_Firerate_Now() const;
  int GetData_TRCL_Cri_Per_Now() const;
  int GetData_TRCL_Cri_Dam_Now() const;
  int GetData_TRCL_Spup_Now() const;
  int GetData_TRCL_Gold_Up_Now() const;
  int GetData_TRCL_Item_Up_Now() const;
  int GetData_TRCL_TP_Up_Now() const;
  // The bonus of every complete collection, summed per bonus kind. A kind outside 0
  // to 24 is left out, with an error line.
  std::array<int, kBonusKinds> Get_Data_Turret_Collection_Data_All() const;
  // Every member place is empty or holds a turret in the book. A collection number
  // the table lacks is not complete.
  bool Check_Turret_Collection_Have(int numb) const;

  // Battle-car parts, bonus kinds 1 to 7: every owned car counts, selected or not.
  int GetData_BCar_Damage_Per_Now() const;
  int GetData_BCar_AttackSpeed_Per_Now() const;
  int GetData_BCar_Cri_Per_Now() const;
  int GetData_BCar_Cri_Damage_Per_Now() const;
  int GetData_BCar_Spup_Per_Now() const;
  int GetData_BCar_Gold_Per_Now() const;
  int GetData_BCar_Item_Per_Now() const;

  // --- The player-controlled turret (tile 12) and turret damage ----------------------
  int Get_Damage_Control_Turret() const;
  float Get_Cri_Per_Control_Turret() const;
  int Get_Cri_Dam_Control_Turret() const;
  int Get_Plus_Gold_Control_Turret() const;
  int Get_Damage_Control_Turret_Default() const;
  static int Get_Damage_With_Lv_Plus(int default_dam, int lv, int plus);

  // --- Enemies, car, TP, DPS ---------------------------------------------------------
  static double Enemy_Hp_By_Lv(double default_hp, int lv);
  int Player_Car_Hp() const;
  static float Get_Auto_Attack_Speed() { return 0.1f; }
  int Default_Tp() const;
  int Tp_By_Level() const;
  int Get_Max_Tp() const;
  int Get_Now_Tp() const;
  // A turret whose fire rate is not above 0 adds nothing.
  int Get_Now_Dps() const;
  int Get_Total_Dps() const;

  // --- Experience --------------------------------------------------------------------
  static int Need_Exp(int lv_now);
  static int Get_Exp_by_enemy(int lv_enemy);
  static int Get_Exp_by_enemy_boss(int lv_enemy);
  int Get_Exp_by_PlayerLv(int getexp) const;
  static float View_Persent_Exp(float getfloat);
  static std::string View_Persent_Exp_String(float getfloat);

  // --- Gold and return rewards -------------------------------------------------------
  int Get_Gold_by_enemy(int lv_enemy) const;
  int Get_Gold_by_enemy_boss(int lv_enemy) const;
  int Get_Gold_Passive_With_Gold(int default_gold) const;
  static double Get_Gold_With_Stage(int stage);
  static int Get_Pupple_With_Stage(int stage);
  static int Get_Pupple_2x_Price(int stage) { return stage; }
  static int Get_Minium_Return_Stage() { return 50; }

  // --- Damage over time --------------------------------------------------------------
  static int Condition_Dam_Fire(double e_hp);
  static int Condition_Dam_Blood(double e_hp);
  static int Condition_Dam_Poison_Green(double e_hp);
  static int Condition_Dam_Poison_Pupple(double e_hp);
  static double Max_Damage_Dot(double getdam);

  // --- Texts and colours -------------------------------------------------------------
  static std::string Get_String_Number_Gold(double gold_numb);
  static std::string SecondToTime(int getsec);
  static std::string SecondToTime_3(int getsec);
  static engine::Color Get_Color_Star(int star_numb);
  engine::Color Get_Color_by_tr(int index_tr) const;
  static engine::Color Get_Color_Material(int material_index);
  // The name of a turret's special effect: language text 410 + index for 0 (none) to
  // 15, empty for any other index.
  std::string Get_Name_Sp(int sp_index) const;

  // --- Upgrade trees -----------------------------------------------------------------
  // Price of the next level from level lv; 0 for an index outside the tree.
  static int GetData_Price_Upgrade_Gold(int index, int lv);
  static int GetData_Price_Upgrade_Redgem(int index, int lv);
  static int GetData_Price_Upgrade_Gem(int index, int lv);
  static int GetData_Price_Upgrade_Pupple(int index, int lv);
  // Total effect at level lv, for display.
  static float GetData_Upgrade_Gold(int index, int lv);
  static float GetData_Upgrade_Redgem(int index, int lv);
  static float GetData_Upgrade_Gem(int index, int lv);
  static float GetData_Upgrade_Pupple(int index, int lv);
  // Sign before and unit after the effect; both empty outside the tree.
  static std::array<std::string, 2> GetString_Upgrade_Gold_FB(int index);
  static std::array<std::string, 2> GetString_Upgrade_Redgem_FB(int index);
  static std::array<std::string, 2> GetString_Upgrade_Gem_FB(int index);
  static std::array<std::string, 2> GetString_Upgrade_Pupple_FB(int index);
  static int GetData_MaxLv_Upgrade_Gold(int index);
  static int GetData_MaxLv_Upgrade_Redgem(int index);
  static int GetData_MaxLv_Upgrade_Gem(int index);
  static int GetData_MaxLv_Upgrade_Pupple(int index);

  // --- Skills ------------------------------------------------------------------------
  // [0] learning price, [1] next-level price, [2] gauge size, [3] duration in
  // seconds; four zeros outside skills 0 to 4.
  std::array<float, 4> Get_Skill_Data(int skill_index, int skill_lv) const;
  static int GetData_MaxLv_Upgrade_Skill(int) { return 100; }
  // The skill to train first and the level it needs ({0, 0}: no condition).
  static std::array<int, 2> Get_Unlock_Skill_Data(int numb);
  bool Get_Check_Can_Learn_Skill(int numb) const;
  std::string Get_Name_Skill(int sk_index) const;
  std::string Get_Name_Skill_infor(int sk_index) const;

  // --- Turret levels, plus steps, crafting and breaking ------------------------------
  static int MAXLV_TURRET_By_Star(int star);
  int MAXLV_TURRET_By_Index(int index) const;
  static int Get_Upgrade_Priece_Turret(int star, int lv);
  static int Get_U_Stone_by_Star(int star_numb);
  static int Get_Max_Plus() { return 10; }
  int Get_Price_Plus_Upgrade(int index_tr, int now_plus) const;
  int Get_Need_Piece_Turret(int t_index) const;
  // Stone of the turret's grade, 1 to 5 of it, and 0.
  std::array<int, 3> Get_Material_With_Break(int w_index, int w_lv, int w_plus) const;
  static std::array<int, 2> Get_Need_Material_With_Star(int star);
  // Stone consumed, how many, and the gold paid.
  static std::array<int, 3> NEED_MATERIAL_CRAFT(int end_mat_index);
  static int Get_Index_Stone_By_Star(int star);
  static int Get_Index_Star_By_Stone(int stone);
  static int Get_Book_Gem_By_Star(int star);

  // --- Draws (draw_rules.cpp) --------------------------------------------------------
  // Star grades drawn from fixed odds. The first two roll 1 to 10000, the others 0 to
  // 9999, each against its own thresholds.
  int Get_Star_Draw_Turret_Rare() const;    // 4: 1%, 3: 39%, 2: 60%
  int Get_Star_Draw_Turret_Gift_0() const;  // 3: 10%, 2: 40%, 1: 50%
  int Get_Star_Draw_Turret_Normal() const;  // 3: 0.31%, 2: 10%, 1: 89.69%
  int Get_Star_Draw_Stone_Normal() const;   // 3: 5.01%, 2: 30%, 1: 64.99%
  int Get_Star_Draw_Stone_Rare() const;     // 5: 5.01%, 4: 15%, 3: 35%, 2: 44.99%
  // A turret of that star, every one equally likely: indexes 1 to MAX_INDEX_TURRET are
  // drawn until one has the star, at most 10,000 times; after that many misses the
  // last index drawn is the answer whatever its star.
  int Get_Index_Turret_By_Star(int getstar) const;
  // Turret index and piece count.
  std::array<int, 2> Get_Turret_Piece_Draw_With_Star(int star) const;
  std::array<int, 2> Get_Turret_Piece_Draw_Ads() const;
  std::array<int, 2> Get_Turret_Piece_Draw_Gem() const;
  // Stone index and count: type 1 rare (stones 26 to 29, 2 to 5 of them), type 0
  // normal (25 to 27, 1 to 3), any other type one stone 25.
  std::array<int, 2> Get_Stone_Draw_End(int type_rare) const;
  std::array<int, 2> Get_Stone_Draw_Ads() const { return Get_Stone_Draw_End(0); }
  std::array<int, 2> Get_Stone_Draw_Rare() const { return Get_Stone_Draw_End(1); }
  static int Draw_Turret_Piece_Gem_Price() { return 200; }
  static int Draw_Turret_Piece_Gem_Price10x() { return 2000; }
  static int Draw_Stone_Gem_Price() { return 100; }
  // The odds shown on the draw-rate panel, in hundredths of a percent; 0 for a star
  // the draw never gives.
  static int Get_Persent_Draw_Turret_Gem(int Star);
  static int Get_Persent_Draw_Turret_Gift_0(int Star);
  static int Get_Persent_Draw_Stone_Gem(int Star);

  // --- Runes -------------------------------------------------------------------------
  static int Get_Price_Rune_1() { return 200; }
  static int Get_Price_Rune_2() { return 10000000; }
  bool Check_Can_Buy_Rune_1() const;
  bool Check_Can_Buy_Rune_2() const;
  // The slot a purchase raises. Slot 0 when no slot below the cap came up; callers
  // check Check_Can_Buy_Rune_N first.
  int Draw_Rune_1() const;
  int Draw_Rune_2() const;
  // Name, description, sign and unit of a slot.
  std::array<std::string, 4> Get_String_Artipact_1(int index_at) const;
  std::array<std::string, 4> Get_String_Artipact_2(int index_at) const;

  // --- Bag, tickets, lobby drops -----------------------------------------------------
  static int Get_Inven_Turret_Max_Default() { return 49; }
  // Lowest bag slot from 1 holding no turret; 0 when none. Callers check
  // Bool_Can_Get_Turret first: the search runs past the 49 bag slots.
  int Check_Inven_Inven_Empty() const;
  bool Bool_Can_Get_Turret() const;
  bool Bool_Can_Get_Turret_10x() const;
  int Max_Ticket_Def() override;
  int Max_Ticket_BR() override;
  static int Max_Def_Time() { return 300; }
  static int Max_Raid_Time() { return 600; }
  // Material index and the chance in percent of a lobby boss dropping it.
  static std::array<float, 2> Get_Drop_Material_By_Level(int lv);
  float Get_Drop_Persent_Chest_By_Level(int lv) const;

 private:
  const save::GameData& record() const;
  const tables::ContentTables& content() const;
  int car_bonus(int kind) const;
  int collection_bonus(int kind) const;
  int draw_rune(const std::vector<int>& levels, int cap) const;
  std::array<std::string, 4> rune_texts(int index_at, int first_name) const;

  save::Hook<save::TicketRules> m_ticket_rules;
};

}  // namespace rules
