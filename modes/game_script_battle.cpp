#include "modes/game_script_battle.hpp"

#include <string>

#include "battle/effect_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "rules/data_base_script.hpp"
#include "save/app_hooks.hpp"
#include "save/data_manager.hpp"
#include "save/data_stream_manager.hpp"
#include "save/pref_keys.hpp"
#include "sdk/social_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace modes {

engine::Ref<GameScript_Battle> GameScript_Battle::instance;

namespace {

constexpr int kBagFullText = 196;
constexpr int kWarningColour = 2;
// Leaderboards of the two modes' best stage.
constexpr int kDefenseBoard = 1;
constexpr int kBossRaidBoard = 2;

template <class T>
bool in_record(const std::vector<T>& array, int index, int lowest) {
  return index >= lowest && index < static_cast<int>(array.size());
}

}  // namespace

void GameScript_Battle::declare(engine::TypeBuilder<GameScript_Battle>& t) {
  t.on("PlayerData_Save", &GameScript_Battle::PlayerData_Save);
}

void GameScript_Battle::settings(engine::Settings& s) { s.ref("OB_UI_OB_SKILL", OB_UI_OB_SKILL); }

void GameScript_Battle::on_create() {
  instance = this;
  save::apply_frame_setting(world());
  engine::PrefStore& prefs = engine::prefs_of(world());
  MODE = prefs.get_int(save::keys::GAME_MODE);
  STAGE_NUMBER = prefs.get_int(save::keys::GAME_STAGE);
  PlayerData_Load();
}

void GameScript_Battle::on_frame() { Added_Stream_Time += world().time().delta(); }

void GameScript_Battle::on_destroyed() {
  if (instance.get() == this) instance.reset();
}

save::GameData& GameScript_Battle::record() { return save::DataManager::Instance(world()).gameData; }

void GameScript_Battle::PlayerData_Load() {
  const save::GameData& data = record();
  if (auto* book = rules::DataBaseScript::instance.get()) {
    Max_Player_Hp = Player_Hp = book->Player_Car_Hp();
    skills.Set_Skill_Data(*book, data, OB_UI_OB_SKILL);
  } else {
    engine::log().error("GameScript_Battle: no rule book in this world");
  }
  skills.load_charge(data);
}

void GameScript_Battle::PlayerData_Save() {
  skills.save_charge(record());
  if (auto* clock = save::DataStreamManager::instance.get()) clock->Save_Time_Data();
  save::DataManager::Instance(world()).SaveData();
}

void GameScript_Battle::credit_amounts(save::GameData& data) {
  data.gold += Get_Gold;
  data.gem = rules::DataBaseScript::add_int(data.gem, Get_Gem);
  data.redgem = rules::DataBaseScript::add_int(data.redgem, Get_RedGem);
  if (Get_MAT_BOOL) {
    if (in_record(data.material_etc, Get_Material_index, 0)) {
      int& held = data.material_etc[static_cast<std::size_t>(Get_Material_index)];
      held = rules::DataBaseScript::add_int(held, Get_Material_numb);
    } else {
      engine::log().error("GameScript_Battle: no material " + std::to_string(Get_Material_index));
    }
  }
  if (Get_TRP_BOOL) {
    if (in_record(data.Turret_Piece_Numb, Get_Index_Turret_Piece, 1)) {
      int& pieces = data.Turret_Piece_Numb[static_cast<std::size_t>(Get_Index_Turret_Piece)];
      pieces = rules::DataBaseScript::add_int(pieces, Get_Index_Turret_Piece_Numb);
    } else {
      engine::log().error("GameScript_Battle: no turret " + std::to_string(Get_Index_Turret_Piece));
    }
  }
}

void GameScript_Battle::credit_turret(save::GameData& data) {
  if (!in_record(data.Turret_Book, Get_Index_Turret, 1)) {
    engine::log().error("GameScript_Battle: no turret " + std::to_string(Get_Index_Turret));
    return;
  }
  auto* fx = battle::EffectManager::instance.get();
  auto* book = rules::DataBaseScript::instance.get();
  const int slot = book && book->Bool_Can_Get_Turret() ? book->Check_Inven_Inven_Empty() : 0;
  if (slot <= 0) {
    auto* texts = tables::DataTableManager::Instance.get();
    if (fx && texts) fx->SystemMessage(texts->GetLanguageData_2(kBagFullText), kWarningColour);
    return;
  }
  data.Inven_Turret_Index[static_cast<std::size_t>(slot)] = Get_Index_Turret;
  const auto key = static_cast<std::size_t>(Get_Index_Turret);
  if (!data.Turret_Book[key]) {
    data.Turret_Book[key] = true;
    if (fx) fx->SystemMessage_GET_TURRET_InBattle(Get_Index_Turret);
  }
}

bool GameScript_Battle::GetItems_Save() {
  if (m_credited) return false;
  m_credited = true;
  save::GameData& data = record();
  credit_amounts(data);
  if (Get_TR_BOOL) credit_turret(data);
  if (MODE == kDefenseMode) {
    if (STAGE_NUMBER > data.Maxstageclear[1]) data.Maxstageclear[1] = STAGE_NUMBER;
    data.DefTicket -= 1;
    Tavix::SocialManager::RankEnd(kDefenseBoard, STAGE_NUMBER);
  } else if (MODE == kBossRaidMode) {
    if (STAGE_NUMBER > data.Maxstageclear[2]) data.Maxstageclear[2] = STAGE_NUMBER;
    data.RaidTicket -= 1;
    Tavix::SocialManager::RankEnd(kBossRaidBoard, STAGE_NUMBER);
  }
  return true;
}

bool GameScript_Battle::GetItems_Save_2x() {
  if (!m_credited || m_doubled) return false;
  m_doubled = true;
  credit_amounts(record());
  return true;
}

}  // namespace modes
