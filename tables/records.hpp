#pragma once
// The content records: one plain record per table row, with every field in the
// column order of its table, and the shared code lists that give some of those
// fields their meaning (special-effect kinds, turret types, bonus kinds).
//
// Column 0 of every table is the row's key; it keys the dictionary and is not
// stored in the record. Column c (from 1) fills columns_of<R>[c - 1]. A field that
// no rule reads is still parsed and kept, so its column must be present and
// well-formed. Records never change after loading.
//
// Layout contract: columns_of<R> is the single list the reader, the content check
// and the tools take column names, numbers and types from. A field added to a
// record must be added there in the same place.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tables {

enum class FieldType { Int, Float, Text };

// One column of a record: its name as the content tables spell it, and the field
// it fills.
template <class R>
struct Column {
  constexpr Column(std::string_view column_name, int R::*member)
      : name(column_name), type(FieldType::Int), int_member(member) {}
  constexpr Column(std::string_view column_name, float R::*member)
      : name(column_name), type(FieldType::Float), float_member(member) {}
  constexpr Column(std::string_view column_name, std::string R::*member)
      : name(column_name), type(FieldType::Text), text_member(member) {}

  std::string_view name;
  FieldType type;
  int R::*int_member = nullptr;
  float R::*float_member = nullptr;
  std::string R::*text_member = nullptr;
};

// Specialised for each record below.
template <class R>
inline constexpr std::array<Column<R>, 0> columns_of{};

// Fields per line, key included.
template <class R>
inline constexpr std::size_t line_width = columns_of<R>.size() + 1;

// --- Text tables -------------------------------------------------------------------
// Language texts, information texts and data texts share one layout: one text per
// language. Column TI holds Thai, the language the text lookups use it for.

struct RefLanguage {
  std::string EN, KO, JP, CN, TI, IN, RU, VI, PO, GE;
};
struct RefInforText {
  std::string EN, KO, JP, CN, TI, IN, RU, VI, PO, GE;
};
struct RefDataText {
  std::string EN, KO, JP, CN, TI, IN, RU, VI, PO, GE;
};

template <class R>
constexpr std::array<Column<R>, 10> text_columns() {
  return {{{"EN", &R::EN},
           {"KO", &R::KO},
           {"JP", &R::JP},
           {"CN", &R::CN},
           {"TI", &R::TI},
           {"IN", &R::IN},
           {"RU", &R::RU},
           {"VI", &R::VI},
           {"PO", &R::PO},
           {"GE", &R::GE}}};
}
template <>
inline constexpr auto columns_of<RefLanguage> = text_columns<RefLanguage>();
template <>
inline constexpr auto columns_of<RefInforText> = text_columns<RefInforText>();
template <>
inline constexpr auto columns_of<RefDataText> = text_columns<RefDataText>();

// --- Turrets (key: turret index 1 to MAX_INDEX_TURRET) ------------------------------

struct RefTurret {
  std::string TR_NAME;
  int TR_NAME_INT = 0;  // data text of the name
  int TR_STAR = 0;      // grade 1 to 5
  int TR_TP = 0;
  int TR_TYPE = 0;
  int TR_DAMAGE = 0;
  float TR_FIRERATE = 0;  // seconds between shots
  float TR_RANGE = 0;
  float TR_CRI_PER = 0;
  int TR_CRI_DAM = 0;
  int TR_SP_INDEX = 0;  // special-effect kind; 0 is none
  int TR_SP_PERSENT = 0;
  float TR_SP_TIME = 0;
  int TR_BULLET_INDEX = 0;
  int TR_GUNFIRE_INDEX = 0;
  int TR_M1_INDEX = 0;  // the three materials are shown on the crafting panel only
  int TR_M2_INDEX = 0;
  int TR_M3_INDEX = 0;
  int TR_M1_NUMB = 0;
  int TR_M2_NUMB = 0;
  int TR_M3_NUMB = 0;
  int ITEM_CRAFT_PRICE = 0;
};

template <>
inline constexpr auto columns_of<RefTurret> = std::array<Column<RefTurret>, 22>{{
    {"TR_NAME", &RefTurret::TR_NAME},
    {"TR_NAME_INT", &RefTurret::TR_NAME_INT},
    {"TR_STAR", &RefTurret::TR_STAR},
    {"TR_TP", &RefTurret::TR_TP},
    {"TR_TYPE", &RefTurret::TR_TYPE},
    {"TR_DAMAGE", &RefTurret::TR_DAMAGE},
    {"TR_FIRERATE", &RefTurret::TR_FIRERATE},
    {"TR_RANGE", &RefTurret::TR_RANGE},
    {"TR_CRI_PER", &RefTurret::TR_CRI_PER},
    {"TR_CRI_DAM", &RefTurret::TR_CRI_DAM},
    {"TR_SP_INDEX", &RefTurret::TR_SP_INDEX},
    {"TR_SP_PERSENT", &RefTurret::TR_SP_PERSENT},
    {"TR_SP_TIME", &RefTurret::TR_SP_TIME},
    {"TR_BULLET_INDEX", &RefTurret::TR_BULLET_INDEX},
    {"TR_GUNFIRE_INDEX", &RefTurret::TR_GUNFIRE_INDEX},
    {"TR_M1_INDEX", &RefTurret::TR_M1_INDEX},
    {"TR_M2_INDEX", &RefTurret::TR_M2_INDEX},
    {"TR_M3_INDEX", &RefTurret::TR_M3_INDEX},
    {"TR_M1_NUMB", &RefTurret::TR_M1_NUMB},
    {"TR_M2_NUMB", &RefTurret::TR_M2_NUMB},
    {"TR_M3_NUMB", &RefTurret::TR_M3_NUMB},
    {"ITEM_CRAFT_PRICE", &RefTurret::ITEM_CRAFT_PRICE},
}};

// --- Turret collections (key: collection 1 to 20) ----------------------------------

struct RefTurretCollect {
  std::string S_SCO_NAME_STRING;
  int S_SCO_NAME_INT = 0;  // data text of the name
  int S_SCO_S1 = 0;        // member turrets; 0 leaves the place empty
  int S_SCO_S2 = 0;
  int S_SCO_S3 = 0;
  int S_SCO_S4 = 0;
  int S_SCO_S5 = 0;
  int S_SCO_S6 = 0;
  int S_SCO_SP_INDEX = 0;  // bonus kind
  int S_SCO_SP_VALUE = 0;
  std::string S_SCO_ETC;
};

// The six member places in order.
inline constexpr std::array<int RefTurretCollect::*, 6> kCollectionMembers = {
    &RefTurretCollect::S_SCO_S1, &RefTurretCollect::S_SCO_S2, &RefTurretCollect::S_SCO_S3,
    &RefTurretCollect::S_SCO_S4, &RefTurretCollect::S_SCO_S5, &RefTurretCollect::S_SCO_S6};

template <>
inline constexpr auto columns_of<RefTurretCollect> = std::array<Column<RefTurretCollect>, 11>{{
    {"S_SCO_NAME_STRING", &RefTurretCollect::S_SCO_NAME_STRING},
    {"S_SCO_NAME_INT", &RefTurretCollect::S_SCO_NAME_INT},
    {"S_SCO_S1", &RefTurretCollect::S_SCO_S1},
    {"S_SCO_S2", &RefTurretCollect::S_SCO_S2},
    {"S_SCO_S3", &RefTurretCollect::S_SCO_S3},
    {"S_SCO_S4", &RefTurretCollect::S_SCO_S4},
    {"S_SCO_S5", &RefTurretCollect::S_SCO_S5},
    {"S_SCO_S6", &RefTurretCollect::S_SCO_S6},
    {"S_SCO_SP_INDEX", &RefTurretCollect::S_SCO_SP_INDEX},
    {"S_SCO_SP_VALUE", &RefTurretCollect::S_SCO_SP_VALUE},
    {"S_SCO_ETC", &RefTurretCollect::S_SCO_ETC},
}};

// --- Enemies (key: enemy index) and bosses (key: boss index) -----------------------
// The two layouts differ only in column 7.

struct RefZombie {
  std::string E_NAME;
  int E_NAME_INT = 0;
  int E_DAMAGE = 0;
  float E_ATSPEED = 0;  // seconds between attacks
  float E_MOVESPEED = 0;
  int E_HP = 0;
  int E_OUT_NUMB = 0;  // how many of this enemy one lobby wave spawns
  float E_SCALE = 0;
  int E_CHEST_PER = 0;
  int E_GOLD = 0;  // gold pickups dropped
  float E_RANGE = 0;
  int E_REGIST = 0;  // resistance in percent
};

struct RefZombie_B {
  std::string E_NAME;
  int E_NAME_INT = 0;
  int E_DAMAGE = 0;
  float E_ATSPEED = 0;
  float E_MOVESPEED = 0;
  int E_HP = 0;
  float E_TIME = 0;  // the lobby boss's time limit in seconds
  float E_SCALE = 0;
  int E_CHEST_PER = 0;
  int E_GOLD = 0;
  float E_RANGE = 0;
  int E_REGIST = 0;
};

template <>
inline constexpr auto columns_of<RefZombie> = std::array<Column<RefZombie>, 12>{{
    {"E_NAME", &RefZombie::E_NAME},
    {"E_NAME_INT", &RefZombie::E_NAME_INT},
    {"E_DAMAGE", &RefZombie::E_DAMAGE},
    {"E_ATSPEED", &RefZombie::E_ATSPEED},
    {"E_MOVESPEED", &RefZombie::E_MOVESPEED},
    {"E_HP", &RefZombie::E_HP},
    {"E_OUT_NUMB", &RefZombie::E_OUT_NUMB},
    {"E_SCALE", &RefZombie::E_SCALE},
    {"E_CHEST_PER", &RefZombie::E_CHEST_PER},
    {"E_GOLD", &RefZombie::E_GOLD},
    {"E_RANGE", &RefZombie::E_RANGE},
    {"E_REGIST", &RefZombie::E_REGIST},
}};

template <>
inline constexpr auto columns_of<RefZombie_B> = std::array<Column<RefZombie_B>, 12>{{
    {"E_NAME", &RefZombie_B::E_NAME},
    {"E_NAME_INT", &RefZombie_B::E_NAME_INT},
    {"E_DAMAGE", &RefZombie_B::E_DAMAGE},
    {"E_ATSPEED", &RefZombie_B::E_ATSPEED},
    {"E_MOVESPEED", &RefZombie_B::E_MOVESPEED},
    {"E_HP", &RefZombie_B::E_HP},
    {"E_TIME", &RefZombie_B::E_TIME},
    {"E_SCALE", &RefZombie_B::E_SCALE},
    {"E_CHEST_PER", &RefZombie_B::E_CHEST_PER},
    {"E_GOLD", &RefZombie_B::E_GOLD},
    {"E_RANGE", &RefZombie_B::E_RANGE},
    {"E_REGIST", &RefZombie_B::E_REGIST},
}};

// --- Level quests (key: quest level 1 to 100) --------------------------------------

struct RefQuest_Lv {
  std::string STRING_NAME;
  int ITEM_TYPE = 0;  // reward kind
  int ITEM_INDEX = 0;
  int ITEM_NUMB = 0;
};

template <>
inline constexpr auto columns_of<RefQuest_Lv> = std::array<Column<RefQuest_Lv>, 4>{{
    {"STRING_NAME", &RefQuest_Lv::STRING_NAME},
    {"ITEM_TYPE", &RefQuest_Lv::ITEM_TYPE},
    {"ITEM_INDEX", &RefQuest_Lv::ITEM_INDEX},
    {"ITEM_NUMB", &RefQuest_Lv::ITEM_NUMB},
}};

// --- Battle cars (key: car 1 to 17) ------------------------------------------------

struct RefBattlecar {
  std::string STRING_NAME;
  int NAME_INT = 0;  // data text of the name
  int BC_TP = 0;
  int BC_HP = 0;
  int BC_SP_INDEX = 0;  // bonus kind; 0 is none
  int BC_SP_VAL = 0;
  int BC_BUY_TYPE = 0;  // 0 gold, 1 gem, 2 red gem
  int BC_BUY_PRICE = 0;
  int BC_LOCKED = 0;  // the car to own first; 0 for none
};

template <>
inline constexpr auto columns_of<RefBattlecar> = std::array<Column<RefBattlecar>, 9>{{
    {"STRING_NAME", &RefBattlecar::STRING_NAME},
    {"NAME_INT", &RefBattlecar::NAME_INT},
    {"BC_TP", &RefBattlecar::BC_TP},
    {"BC_HP", &RefBattlecar::BC_HP},
    {"BC_SP_INDEX", &RefBattlecar::BC_SP_INDEX},
    {"BC_SP_VAL", &RefBattlecar::BC_SP_VAL},
    {"BC_BUY_TYPE", &RefBattlecar::BC_BUY_TYPE},
    {"BC_BUY_PRICE", &RefBattlecar::BC_BUY_PRICE},
    {"BC_LOCKED", &RefBattlecar::BC_LOCKED},
}};

// --- Lobby stages (key: stage row 1 to 100) ----------------------------------------

struct RefStage {
  std::string STAGE_NAME;
  int STAGE_LV_BOSS = 0;
  int STAGE_BOSS = 0;  // boss index
  int STAGE_LV = 0;
  int STAGE_M1 = 0;  // enemy index of each of the ten waves
  int STAGE_M2 = 0;
  int STAGE_M3 = 0;
  int STAGE_M4 = 0;
  int STAGE_M5 = 0;
  int STAGE_M6 = 0;
  int STAGE_M7 = 0;
  int STAGE_M8 = 0;
  int STAGE_M9 = 0;
  int STAGE_M10 = 0;
  int STAGE_BG_GROUND = 0;
  int STAGE_BG_WALL = 0;
  int STAGE_BG_GRASS = 0;
  int STAGE_BGM = 0;
  int STAGE_GETITEM = 0;
  int STAGE_OBSTACLE = 0;
  int STAGE_GETGOLD = 0;
  int STAGE_GETBONE = 0;
};

// STAGE_M1 to STAGE_M10 in order: wave n uses entry (n - 1) mod 10.
inline constexpr std::array<int RefStage::*, 10> kStageWaveEnemies = {
    &RefStage::STAGE_M1, &RefStage::STAGE_M2, &RefStage::STAGE_M3, &RefStage::STAGE_M4,
    &RefStage::STAGE_M5, &RefStage::STAGE_M6, &RefStage::STAGE_M7, &RefStage::STAGE_M8,
    &RefStage::STAGE_M9, &RefStage::STAGE_M10};

template <>
inline constexpr auto columns_of<RefStage> = std::array<Column<RefStage>, 22>{{
    {"STAGE_NAME", &RefStage::STAGE_NAME},
    {"STAGE_LV_BOSS", &RefStage::STAGE_LV_BOSS},
    {"STAGE_BOSS", &RefStage::STAGE_BOSS},
    {"STAGE_LV", &RefStage::STAGE_LV},
    {"STAGE_M1", &RefStage::STAGE_M1},
    {"STAGE_M2", &RefStage::STAGE_M2},
    {"STAGE_M3", &RefStage::STAGE_M3},
    {"STAGE_M4", &RefStage::STAGE_M4},
    {"STAGE_M5", &RefStage::STAGE_M5},
    {"STAGE_M6", &RefStage::STAGE_M6},
    {"STAGE_M7", &RefStage::STAGE_M7},
    {"STAGE_M8", &RefStage::STAGE_M8},
    {"STAGE_M9", &RefStage::STAGE_M9},
    {"STAGE_M10", &RefStage::STAGE_M10},
    {"STAGE_BG_GROUND", &RefStage::STAGE_BG_GROUND},
    {"STAGE_BG_WALL", &RefStage::STAGE_BG_WALL},
    {"STAGE_BG_GRASS", &RefStage::STAGE_BG_GRASS},
    {"STAGE_BGM", &RefStage::STAGE_BGM},
    {"STAGE_GETITEM", &RefStage::STAGE_GETITEM},
    {"STAGE_OBSTACLE", &RefStage::STAGE_OBSTACLE},
    {"STAGE_GETGOLD", &RefStage::STAGE_GETGOLD},
    {"STAGE_GETBONE", &RefStage::STAGE_GETBONE},
}};

// --- Defense stages (key: stage 1 to 20) -------------------------------------------
// Three sub-waves, each with a normal enemy, a special enemy that replaces it by
// chance, and a boss.

struct RefStage_DEF {
  std::string STAGE_NAME;
  int STAGE_LV_BOSS = 0;
  int STAGE_LV = 0;
  int STAGE_B1_INDEX = 0;
  int STAGE_B2_INDEX = 0;
  int STAGE_B3_INDEX = 0;
  int STAGE_B1_NUM = 0;  // 0 for no boss
  int STAGE_B2_NUM = 0;
  int STAGE_B3_NUM = 0;
  int STAGE_M1_INDEX = 0;
  int STAGE_M1_SP_INDEX = 0;
  int STAGE_M2_INDEX = 0;
  int STAGE_M2_SP_INDEX = 0;
  int STAGE_M3_INDEX = 0;
  int STAGE_M3_SP_INDEX = 0;
  int STAGE_M1_NUM = 0;
  int STAGE_M1_SP_PERSENT = 0;
  int STAGE_M2_NUM = 0;
  int STAGE_M2_SP_PERSENT = 0;
  int STAGE_M3_NUM = 0;
  int STAGE_M3_SP_PERSENT = 0;
  float STAGE_TERM = 0;  // seconds between spawns
  int STAGE_BG_MAP = 0;
  int STAGE_OBSTACLE = 0;
  int STAGE_BGM = 0;
  int STAGE_MAT_INDEX = 0;
  int STAGE_MAT_NUMB = 0;
  int STAGE_GET_GOLD = 0;
  int STAGE_GET_REDGEM = 0;
  int STAGE_SP_INDEX = 0;
  int STAGE_SP_PERSENT = 0;
  float STAGE_MAP_SPEED = 0;
};

// The fields of one defense sub-wave.
struct DefenseSubWave {
  int RefStage_DEF::*boss;
  int RefStage_DEF::*boss_count;
  int RefStage_DEF::*enemy;
  int RefStage_DEF::*special_enemy;
  int RefStage_DEF::*enemy_count;
  int RefStage_DEF::*special_percent;
};
inline constexpr std::array<DefenseSubWave, 3> kDefenseSubWaves = {{
    {&RefStage_DEF::STAGE_B1_INDEX, &RefStage_DEF::STAGE_B1_NUM, &RefStage_DEF::STAGE_M1_INDEX,
     &RefStage_DEF::STAGE_M1_SP_INDEX, &RefStage_DEF::STAGE_M1_NUM,
     &RefStage_DEF::STAGE_M1_SP_PERSENT},
    {&RefStage_DEF::STAGE_B2_INDEX, &RefStage_DEF::STAGE_B2_NUM, &RefStage_DEF::STAGE_M2_INDEX,
     &RefStage_DEF::STAGE_M2_SP_INDEX, &RefStage_DEF::STAGE_M2_NUM,
     &RefStage_DEF::STAGE_M2_SP_PERSENT},
    {&RefStage_DEF::STAGE_B3_INDEX, &RefStage_DEF::STAGE_B3_NUM, &RefStage_DEF::STAGE_M3_INDEX,
     &RefStage_DEF::STAGE_M3_SP_INDEX, &RefStage_DEF::STAGE_M3_NUM,
     &RefStage_DEF::STAGE_M3_SP_PERSENT},
}};

template <>
inline constexpr auto columns_of<RefStage_DEF> = std::array<Column<RefStage_DEF>, 32>{{
    {"STAGE_NAME", &RefStage_DEF::STAGE_NAME},
    {"STAGE_LV_BOSS", &RefStage_DEF::STAGE_LV_BOSS},
    {"STAGE_LV", &RefStage_DEF::STAGE_LV},
    {"STAGE_B1_INDEX", &RefStage_DEF::STAGE_B1_INDEX},
    {"STAGE_B2_INDEX", &RefStage_DEF::STAGE_B2_INDEX},
    {"STAGE_B3_INDEX", &RefStage_DEF::STAGE_B3_INDEX},
    {"STAGE_B1_NUM", &RefStage_DEF::STAGE_B1_NUM},
    {"STAGE_B2_NUM", &RefStage_DEF::STAGE_B2_NUM},
    {"STAGE_B3_NUM", &RefStage_DEF::STAGE_B3_NUM},
    {"STAGE_M1_INDEX", &RefStage_DEF::STAGE_M1_INDEX},
    {"STAGE_M1_SP_INDEX", &RefStage_DEF::STAGE_M1_SP_INDEX},
    {"STAGE_M2_INDEX", &RefStage_DEF::STAGE_M2_INDEX},
    {"STAGE_M2_SP_INDEX", &RefStage_DEF::STAGE_M2_SP_INDEX},
    {"STAGE_M3_INDEX", &RefStage_DEF::STAGE_M3_INDEX},
    {"STAGE_M3_SP_INDEX", &RefStage_DEF::STAGE_M3_SP_INDEX},
    {"STAGE_M1_NUM", &RefStage_DEF::STAGE_M1_NUM},
    {"STAGE_M1_SP_PERSENT", &RefStage_DEF::STAGE_M1_SP_PERSENT},
    {"STAGE_M2_NUM", &RefStage_DEF::STAGE_M2_NUM},
    {"STAGE_M2_SP_PERSENT", &RefStage_DEF::STAGE_M2_SP_PERSENT},
    {"STAGE_M3_NUM", &RefStage_DEF::STAGE_M3_NUM},
    {"STAGE_M3_SP_PERSENT", &RefStage_DEF::STAGE_M3_SP_PERSENT},
    {"STAGE_TERM", &RefStage_DEF::STAGE_TERM},
    {"STAGE_BG_MAP", &RefStage_DEF::STAGE_BG_MAP},
    {"STAGE_OBSTACLE", &RefStage_DEF::STAGE_OBSTACLE},
    {"STAGE_BGM", &RefStage_DEF::STAGE_BGM},
    {"STAGE_MAT_INDEX", &RefStage_DEF::STAGE_MAT_INDEX},
    {"STAGE_MAT_NUMB", &RefStage_DEF::STAGE_MAT_NUMB},
    {"STAGE_GET_GOLD", &RefStage_DEF::STAGE_GET_GOLD},
    {"STAGE_GET_REDGEM", &RefStage_DEF::STAGE_GET_REDGEM},
    {"STAGE_SP_INDEX", &RefStage_DEF::STAGE_SP_INDEX},
    {"STAGE_SP_PERSENT", &RefStage_DEF::STAGE_SP_PERSENT},
    {"STAGE_MAP_SPEED", &RefStage_DEF::STAGE_MAP_SPEED},
}};

// --- Boss-raid stages (key: stage 1 to 20) -----------------------------------------

struct RefStage_BR {
  std::string STAGE_NAME;
  int STAGE_LV = 0;
  int STAGE_BOSS_INDEX = 0;  // raid boss template, not a boss-table key
  int STAGE_BG_MAP = 0;
  int STAGE_OBSTACLE = 0;
  int STAGE_BGM = 0;
  int STAGE_MAT_INDEX = 0;
  int STAGE_MAT_NUM = 0;
  int STAGE_TRP_INDEX = 0;    // turret whose piece may drop; 0 for none
  int STAGE_TRP_PERSENT = 0;  // out of 10,000
  int STAGE_GET_GOLD = 0;
  int STAGE_TR_INDEX = 0;    // turret that may drop whole; 0 for none
  int STAGE_TR_PERSENT = 0;  // out of 10,000
  float STAGE_MAP_SPEED = 0;
};

template <>
inline constexpr auto columns_of<RefStage_BR> = std::array<Column<RefStage_BR>, 14>{{
    {"STAGE_NAME", &RefStage_BR::STAGE_NAME},
    {"STAGE_LV", &RefStage_BR::STAGE_LV},
    {"STAGE_BOSS_INDEX", &RefStage_BR::STAGE_BOSS_INDEX},
    {"STAGE_BG_MAP", &RefStage_BR::STAGE_BG_MAP},
    {"STAGE_OBSTACLE", &RefStage_BR::STAGE_OBSTACLE},
    {"STAGE_BGM", &RefStage_BR::STAGE_BGM},
    {"STAGE_MAT_INDEX", &RefStage_BR::STAGE_MAT_INDEX},
    {"STAGE_MAT_NUM", &RefStage_BR::STAGE_MAT_NUM},
    {"STAGE_TRP_INDEX", &RefStage_BR::STAGE_TRP_INDEX},
    {"STAGE_TRP_PERSENT", &RefStage_BR::STAGE_TRP_PERSENT},
    {"STAGE_GET_GOLD", &RefStage_BR::STAGE_GET_GOLD},
    {"STAGE_TR_INDEX", &RefStage_BR::STAGE_TR_INDEX},
    {"STAGE_TR_PERSENT", &RefStage_BR::STAGE_TR_PERSENT},
    {"STAGE_MAP_SPEED", &RefStage_BR::STAGE_MAP_SPEED},
}};

// Fields per line of each table, key included.
static_assert(line_width<RefLanguage> == 11 && line_width<RefInforText> == 11 &&
              line_width<RefDataText> == 11);
static_assert(line_width<RefTurret> == 23 && line_width<RefTurretCollect> == 12);
static_assert(line_width<RefZombie> == 13 && line_width<RefZombie_B> == 13);
static_assert(line_width<RefQuest_Lv> == 5 && line_width<RefBattlecar> == 10);
static_assert(line_width<RefStage> == 23 && line_width<RefStage_DEF> == 33 &&
              line_width<RefStage_BR> == 15);

// --- Key ranges the rules ask for -------------------------------------------------
// MAX_INDEX_TURRET is not here: it follows the turret table's contents.

inline constexpr int kTurretCollections = 20;
inline constexpr int kBattlecars = 17;
inline constexpr int kQuestLevels = 100;
inline constexpr int kLobbyStageRows = 100;
inline constexpr int kDefenseStages = 20;
inline constexpr int kBossRaidStages = 20;
inline constexpr int kTurretStars = 5;
// The player record keeps 300 entries per turret (book, reward, pieces), index 0 unused.
inline constexpr int kTurretIndexLimit = 299;

// Materials exist only as indexes: 0 to 39 by the material colour plan, the stones
// of stars 1 to 5 being 25 to 29.
inline constexpr int kMaterialIndexes = 40;
inline constexpr int kFirstStone = 25;

// --- Code lists ---------------------------------------------------------------------

// Special-effect kinds (TR_SP_INDEX): 0 (none) to 15; kind k is named by language
// text 410 + k. Enemies keep condition slots only for 0 to 14.
inline constexpr int kSpecialEffectKinds = 16;
inline constexpr int kSpecialEffectNameText = 410;

// The language text naming a special-effect kind; none (an empty text) outside 0 to 15.
constexpr std::optional<int> special_effect_name_text(int kind) {
  if (kind < 0 || kind >= kSpecialEffectKinds) return std::nullopt;
  return kSpecialEffectNameText + kind;
}

// The language text naming a turret type: 112 to 115 for types 2 to 5, 111 for any
// other type up to 15, none (an empty text) above 15.
constexpr std::optional<int> turret_type_text(int type) {
  if (type > 15) return std::nullopt;
  if (type >= 2 && type <= 5) return 110 + type;
  return 111;
}

// How a bonus kind (S_SCO_SP_INDEX, BC_SP_INDEX) is shown: label, one blank, sign,
// value, unit. Kinds 1 to 8 take effect through the bonus sums; 9 to 18 are labels.
struct BonusKind {
  int label_text;  // language text
  std::string_view sign;
  std::string_view unit;
  bool takes_effect;
};

inline constexpr int kBonusKinds = 18;
// Kinds 1 to 18 in order.
inline constexpr std::array<BonusKind, kBonusKinds> kBonusKindList = {{
    {15, "+", "%", true},
    {16, "+", "%", true},
    {266, "+", "%", true},
    {274, "+", "%", true},
    {438, "+", "%", true},
    {163, "+", "%", true},
    {165, "+", "%", true},
    {365, "+", "", true},
    {86, "+", "%", false},
    {230, "", "%", false},
    {231, "+", "%", false},
    {87, "+", "%", false},
    {352, "+", "", false},
    {72, "+", "%", false},
    {78, "+", "%", false},
    {73, "+", "%", false},
    {79, "+", "%", false},
    {80, "+", "%", false},
}};

// The display of a bonus kind; none (empty label, no sign, no unit) for 0 and for
// any kind outside 1 to 18.
constexpr std::optional<BonusKind> bonus_kind(int kind) {
  if (kind < 1 || kind > kBonusKinds) return std::nullopt;
  return kBonusKindList[static_cast<std::size_t>(kind - 1)];
}

// The collection bonus sum keeps one slot per kind 0 to 24; a kind outside that
// range is outside the data model and must be left out of the sum.
inline constexpr int kCollectionBonusSlots = 25;

}  // namespace tables
