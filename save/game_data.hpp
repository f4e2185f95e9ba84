#pragma once
// GameData, the player record: every bit of progress, held in memory by DataManager
// and stored as one encrypted entry (prefs_pro2.hpp). Global_GameData, the build's
// name, version and page addresses.
//
// The members below are the stored form: their names, their order and their types
// are what the stored JSON holds, member for member, so none may be renamed,
// reordered, retyped or removed without losing every existing save. Arrays have a
// fixed length, given by their default value here; fit_lengths() brings a record
// read from outside back to those lengths.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/platform/json.hpp"
#include "engine/runtime/build_info.hpp"
#include "save/read_failure.hpp"

namespace save {

struct GameData {
  std::string UserName;    // reserved: shown on the profile, never set
  std::string playerName;  // the player id from CheckID
  int playerLevel = 0;
  int playerExp = 0;          // experience within the current level
  double Infor_PlayTime = 0;  // whole seconds played in the main scene
  int Infor_KillMonster = 0;
  int Infor_ClearNumber = 0;  // reserved
  int Infor_ViewVideo = 0;
  int Infor_Return = 0;
  std::vector<int> material_etc = std::vector<int>(100);  // count by material index
  double gold = 0;
  int redgem = 0;
  int pupple = 0;
  int gem = 0;
  std::vector<int> Gift = std::vector<int>(5);  // gift boxes by box type
  int Selected_Car = 0;
  std::vector<bool> Car_Have = std::vector<bool>(50);  // by car number
  std::vector<int> Car_Lv = std::vector<int>(50);
  int sliver = 0;  // reserved
  int food = 0;    // reserved
  int alien = 0;   // reserved
  double bone = 0;
  int cd = 0;  // reserved
  std::vector<int> Upgrade_Lv_Gold = std::vector<int>(100);
  std::vector<int> Upgrade_Lv_Redgem = std::vector<int>(100);
  std::vector<int> Upgrade_Lv_Gem = std::vector<int>(100);
  std::vector<int> Upgrade_Lv_PuppleCoin = std::vector<int>(100);
  std::vector<bool> Skill_Unlock = std::vector<bool>(5);
  std::vector<int> Skill_Lv = std::vector<int>(5);
  std::vector<int> Skill_Coldtime = std::vector<int>(5);  // skill gauges between scenes
  // The 25 battle tiles; tile 12 holds the player-controlled turret, index 0 is empty.
  std::vector<int> Inven_Equiped_Turret_Index = std::vector<int>(25);
  std::vector<int> Inven_Equiped_Turret_Lv = std::vector<int>(25);
  std::vector<int> Inven_Equiped_Turret_Plus = std::vector<int>(25);
  std::vector<int> Inven_Equiped_Turret_Sp = std::vector<int>(25);
  std::vector<bool> Inven_Equiped_Turret_Locked = std::vector<bool>(25);
  // The bag; slots 1 to 49 are used, slot 0 never.
  std::vector<int> Inven_Turret_Index = std::vector<int>(200);
  std::vector<int> Inven_Turret_Lv = std::vector<int>(200);
  std::vector<int> Inven_Turret_Plus = std::vector<int>(200);
  std::vector<int> Inven_Turret_Sp = std::vector<int>(200);
  std::vector<bool> Inven_Turret_Locked = std::vector<bool>(200);
  // By turret index.
  std::vector<bool> Turret_Book = std::vector<bool>(300);
  std::vector<bool> Turret_Book_Reward = std::vector<bool>(300);
  std::vector<int> Turret_Piece_Numb = std::vector<int>(300);
  std::vector<int> Artipact_Lv_1 = std::vector<int>(100);
  std::vector<int> Artipact_Lv_2 = std::vector<int>(100);
  std::vector<int> Artipact_Lv_3 = std::vector<int>(100);  // reserved
  int DefTicket = 0;
  float DefTime = 0;  // seconds until the next defense ticket
  int RaidTicket = 0;
  float RaidTime = 0;  // seconds until the next boss-raid ticket
  int Now_Wave = 0;    // the lobby stage the player is on
  // [0] highest lobby stage, [1] highest defense stage, [2] highest boss-raid stage.
  std::vector<int> Maxstageclear = std::vector<int>(10);
  std::vector<float> LastTime_Buff = std::vector<float>(20);  // seconds left per shop offer
  std::vector<float> LastTime_Etc = std::vector<float>(10);   // reserved
  // Reserved pairs, each unlock array directly before its level array.
  std::vector<bool> lab_unlock = std::vector<bool>(100);
  std::vector<int> lab_lv = std::vector<int>(100);
  std::vector<bool> reserch_unlock = std::vector<bool>(100);
  std::vector<int> reserch_lv = std::vector<int>(100);
  std::vector<bool> building_unlock = std::vector<bool>(100);
  std::vector<int> building_lv = std::vector<int>(100);
  std::vector<bool> alienun_lock = std::vector<bool>(100);
  std::vector<int> alien_lv = std::vector<int>(100);
  std::vector<bool> item_unlock = std::vector<bool>(100);
  std::vector<int> item_Lv = std::vector<int>(100);
  std::vector<bool> weapon_unlock = std::vector<bool>(100);
  std::vector<int> weapon_Lv = std::vector<int>(100);
  std::vector<int> INAPP = std::vector<int>(20);           // purchases per store pack
  std::vector<bool> GOALPACK_END = std::vector<bool>(20);  // goal-pack rewards taken
  std::vector<bool> ITEM_BUY = std::vector<bool>(50);      // [0] auto attack bought
  std::vector<int> QuestLv = std::vector<int>(100);
  std::vector<bool> Quest_LV_Quest_End = std::vector<bool>(300);
  std::vector<bool> Tutorial_unLock = std::vector<bool>(100);  // reserved
  int Tutorial_Number = 0;                                     // reserved

  // Pads every array with default elements, or trims it, to its fixed length, and
  // returns the names of the arrays that had another length (empty when none).
  std::vector<std::string> fit_lengths();

  // The lobby save point's play-time rule: adds the whole seconds of
  // `stream_seconds` (fraction dropped) to Infor_PlayTime and resets it to 0.
  void add_whole_seconds_played(float& stream_seconds);
};

// Every member, in stored order.
#define BRIMHOLD_GAME_DATA_FIELDS                                                                 \
  UserName, playerName, playerLevel, playerExp, Infor_PlayTime, Infor_KillMonster,                \
      Infor_ClearNumber, Infor_ViewVideo, Infor_Return, material_etc, gold, redgem, pupple, gem,  \
      Gift, Selected_Car, Car_Have, Car_Lv, sliver, food, alien, bone, cd, Upgrade_Lv_Gold,       \
      Upgrade_Lv_Redgem, Upgrade_Lv_Gem, Upgrade_Lv_PuppleCoin, Skill_Unlock, Skill_Lv,           \
      Skill_Coldtime, Inven_Equiped_Turret_Index, Inven_Equiped_Turret_Lv,                        \
      Inven_Equiped_Turret_Plus, Inven_Equiped_Turret_Sp, Inven_Equiped_Turret_Locked,            \
      Inven_Turret_Index, Inven_Turret_Lv, Inven_Turret_Plus, Inven_Turret_Sp,                    \
      Inven_Turret_Locked, Turret_Book, Turret_Book_Reward, Turret_Piece_Numb, Artipact_Lv_1,     \
      Artipact_Lv_2, Artipact_Lv_3, DefTicket, DefTime, RaidTicket, RaidTime, Now_Wave,           \
      Maxstageclear, LastTime_Buff, LastTime_Etc, lab_unlock, lab_lv, reserch_unlock, reserch_lv, \
      building_unlock, building_lv, alienun_lock, alien_lv, item_unlock, item_Lv, weapon_unlock,  \
      weapon_Lv, INAPP, GOALPACK_END, ITEM_BUY, QuestLv, Quest_LV_Quest_End, Tutorial_unLock,     \
      Tutorial_Number

BRIM_JSON_FIELDS(GameData, BRIMHOLD_GAME_DATA_FIELDS)

// The stored JSON of a record, straight from and into the members (record_json.cpp),
// without building a document: exactly the text and the rules of the generic
// functions above. write_json_text gives engine::dump_json(record, -1); it throws
// engine::JsonError for a NaN or infinite member, naming it. read_json_text accepts
// any standard JSON object: members it lacks keep what `data` holds, unknown members
// are ignored, a repeated member's last value counts, arrays take the length they
// have in the text; NotJson when the text is not JSON, NotRecord when a member has
// the wrong type or range or the text is not an object. `damage`, when given, counts
// the unknown and the repeated members of a text that reads.
std::string write_json_text(const GameData& data);
std::optional<ReadFailure> read_json_text(std::string_view json, GameData& data,
                                          ReadDamage* damage = nullptr);

// The build's identity and the pages the option screen opens. On creation it
// becomes the instance and stores Version under "VERSION".
class Global_GameData final : public engine::Component {
  BRIM_COMPONENT(Global_GameData)
 public:
  static engine::Ref<Global_GameData> instance;

  void settings(engine::Settings& s) override;
  void on_create() override;

  std::string Version = engine::build_version();  // the build's, unless a scene sets one
  std::string APPID = "com.lumacrest.Brimhold";
  std::string URL_FACEBOOK;
  std::string URL_COMMU;  // opened instead of URL_FACEBOOK when the language is Korean
  std::string URL_REVIEW;
  std::string URL_REVIEW_Ios;
};

}  // namespace save
