/*
 * Keeps the player's live wallet, level and experience while the lobby is open, and moves them to
 * and from the save record. PlayerData_Load copies the record into the fields on creation; the Get
 * methods then change the fields, or the record itself for materials, turrets and pieces, and
 * PlayerData_Save copies the fields back and writes everything out. Screens are refreshed by named
 * messages sent to the lobby's own object. Code elsewhere reaches the lobby through instance,
 * which is set in on_create and cleared in on_destroyed.
 */
#include "lobby/game_script_lobby.hpp"

#include <string>

#include "battle/effect_manager.hpp"
#include "battle/wave_manager_lobby.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "rules/data_base_script.hpp"
#include "rules/number_text.hpp"
#include "save/app_hooks.hpp"
#include "save/data_manager.hpp"
#include "save/data_stream_manager.hpp"
#include "save/pref_keys.hpp"
#include "sdk/social_manager.hpp"
#include "sdk/tavix_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace lobby {

// Empty outside a lobby's lifetime, so callers have to test it before use.
engine::Ref<GameScript_Lobby> GameScript_Lobby::instance;

namespace {

// Information text of the full-bag refusal, shown in colour 2 with sound 2.
constexpr int kBagFullText = 196;
constexpr int kWarningColour = 2;
constexpr int kErrorSound = 2;
// Levels whose arrival is reported as achievements 0 to 4.
constexpr int kAchievementLevels[] = {5, 10, 20, 30, 50};

// Index 0 is accepted for materials but not for turrets, where 0 stands for none. With an array of
// 40 the turrets 1 to 39 pass.
template <class T>
bool valid_index(const std::vector<T>& array, int index, bool zero_allowed) {
  return index >= (zero_allowed ? 0 : 1) && index < static_cast<int>(array.size());
}

void bad_index(const char* operation, const char* what, int index) {
  engine::log().error(std::string("GameScript_Lobby.") + operation + ": no " + what + " " +
                      std::to_string(index));
}

battle::EffectManager* effects() { return battle::EffectManager::instance.get(); }

}  // namespace

void GameScript_Lobby::declare(engine::TypeBuilder<GameScript_Lobby>& t) {
  t.on("PlayerData_Save", &GameScript_Lobby::PlayerData_Save);
  t.on("GetGold", &GameScript_Lobby::GetGold);
  t.on("GetGem", &GameScript_Lobby::GetGem);
  t.on("GetRedGem", &GameScript_Lobby::GetRedGem);
  t.on("GetMaterial", &GameScript_Lobby::GetMaterial);
  t.on("GetExp", &GameScript_Lobby::GetExp);
  t.on("SetUI_Items", &GameScript_Lobby::SetUI_Items);
  // The declare_ and settings_ helpers add the handlers and fields of the lobby's other sections,
  // so a new entry belongs with its own section.
  declare_controls(t);
  t.on("camsize", &GameScript_Lobby::camsize);
  t.on("SetCam", &GameScript_Lobby::SetCam);
  declare_inventory(t);
  declare_modes(t);
  declare_turret_page(t);
  declare_panels(t);
}

void GameScript_Lobby::settings(engine::Settings& s) {
  s.ref("Label_Gold", Label_Gold);
  s.ref("Label_Gem", Label_Gem);
  s.ref("Label_Bone", Label_Bone);
  s.ref("Label_RedGem", Label_RedGem);
  s.ref("Label_Pupple", Label_Pupple);
  s.ref("Label_Tp", Label_Tp);
  s.ref("Label_Dps", Label_Dps);
  s.ref("Ani_Gold", Ani_Gold);
  s.ref("Ani_Gem", Ani_Gem);
  s.ref("Ani_Bone", Ani_Bone);
  s.ref("Ani_RedGem", Ani_RedGem);
  s.ref("Ani_Material", Ani_Material);
  controls_settings(s);
  s.ref("Cam_Ani", Cam_Ani);
  s.ref("Sprite_Tap_Camsize", Sprite_Tap_Camsize);
  s.ref("BattleCar_Ob", BattleCar_Ob);
  settings_modes(s);
  settings_turret_page(s);
  settings_panels(s);
}

void GameScript_Lobby::on_create() {
  engine::prefs_of(world()).set_int(save::keys::SAVE, 0);
  save::apply_frame_setting(world());
  // Set before the loading and board building below, so that code they call can already find the
  // lobby.
  instance = this;
  m_save_point.offer(world(), *this, *this);
  m_turret_select.offer(world(), *this, *this);
  Selected_Equiped_Turret_Inven = 0;
  Selected_Turret_Inven = 0;
  UI_STATE_T_ARTIPACT = 2;
  UI_STATE_MID_T_SHOP = 2;
  // The board is built after the load, when the wallet, level and skill data are in place.
  PlayerData_Load();
  build_board();
}

void GameScript_Lobby::on_first_frame() {
  SetUI();
  SetUI_Items();
  tell_screens("Check_UI_Runes");
  SetUI_AutoBtn();
  tell_screens("Tuto_Start");
  // The review check only makes sure the record holder exists.
  save::DataManager::Instance(world());
  Send_Start_Rank_Data();
  Tavix::TavixManager::ShowBanner();
}

void GameScript_Lobby::on_frame() {
  CheckRay();
  Check_BackBtn();
  SetUI_Stream_Skill();
  // Gathers play time between saves; PlayerData_Save passes it to the record as whole seconds.
  Added_Stream_Time += world().time().delta();
  tell_screens("Stream_UI_Ticket");
  Check_Attack_Limit();
  Check_Slot_Pick();
  step_flash();
}

void GameScript_Lobby::on_destroyed() {
  m_save_point.withdraw();
  m_turret_select.withdraw();
  // Cleared only while it still points here, so a lobby created before this one is destroyed keeps
  // its own entry.
  if (instance.get() == this) instance.reset();
}

save::GameData& GameScript_Lobby::record() { return save::DataManager::Instance(world()).gameData; }

// From here on the fields are the working copy. A currency changed directly in the record would be
// overwritten by the next PlayerData_Save.
void GameScript_Lobby::PlayerData_Load() {
  const save::GameData& data = record();
  GOLD = data.gold;
  GEM = data.gem;
  BONE = data.bone;
  REDGEM = data.redgem;
  PUPPLE = data.pupple;
  LV = data.playerLevel;
  EXP = data.playerExp;
  skills.load_charge(data);
  Set_Skill_Data();
}

// Copies the fields into the record first, then stores the clock's times, writes the save and
// finally refreshes the screens. Callers must finish their changes before calling it, or those
// changes miss this write.
void GameScript_Lobby::PlayerData_Save() {
  save::GameData& data = record();
  data.gold = GOLD;
  data.gem = GEM;
  data.bone = BONE;
  data.redgem = REDGEM;
  data.pupple = PUPPLE;
  data.playerLevel = LV;
  data.playerExp = EXP;
  data.add_whole_seconds_played(Added_Stream_Time);
  data.Now_Wave = lobby_stage();
  // The best stage only rises: saving at stage 12 with a best of 15 keeps 15.
  if (data.Now_Wave > data.Maxstageclear[0]) data.Maxstageclear[0] = data.Now_Wave;
  skills.save_charge(data);
  auto* clock = save::DataStreamManager::instance.get();
  if (clock) clock->Save_Time_Data();
  save::DataManager::Instance(world()).SaveData();
  tell_screens("Check_Red_Icon");
  if (clock) clock->SetTimeData_Research_data();
  SetUI_Items();
}

int GameScript_Lobby::lobby_stage() const {
  const battle::Wave_Manager_Lobby* spawner = battle::Wave_Manager_Lobby::instance.get();
  // A spawner from another world is ignored. The stage then comes from the record itself, so a
  // save writes back the value it already had.
  if (spawner && &spawner->world() == &world()) return spawner->Now_Stage;
  return save::DataManager::Instance(world()).gameData.Now_Wave;
}

void GameScript_Lobby::GetGold(int amount) {
  GOLD += amount;
  pop(Ani_Gold);
  SetUI_Items();
}

// Changes the field and the display but does not save; the caller decides when PlayerData_Save
// runs.
void GameScript_Lobby::GetGem(int amount) {
  GEM = rules::DataBaseScript::add_int(GEM, amount);
  pop(Ani_Gem);
  SetUI_Items();
}

void GameScript_Lobby::GetRedGem(int amount) {
  REDGEM = rules::DataBaseScript::add_int(REDGEM, amount);
  pop(Ani_RedGem);
  SetUI_Items();
}

// Materials have no copy in the lobby, so the count goes straight into the record. The index is
// not tested here; both callers check it first.
void GameScript_Lobby::credit_material(int material, int count) {
  int& held = record().material_etc[static_cast<std::size_t>(material)];
  held = rules::DataBaseScript::add_int(held, count);
}

void GameScript_Lobby::GetMaterial(int material) { GetMaterial_With_UI(material, 1); }

// The quiet variant: no save and no message, which suits a caller that credits several things and
// saves once. GetMaterial_With_UI does both.
void GameScript_Lobby::GetMaterial_Numb(int material, int count) {
  if (!valid_index(record().material_etc, material, true)) {
    return bad_index("GetMaterial_Numb", "material", material);
  }
  credit_material(material, count);
  pop(Ani_Material);
  SetUI_Items();
}

void GameScript_Lobby::GetMaterial_With_UI(int material, int count) {
  if (!valid_index(record().material_etc, material, true)) {
    return bad_index("GetMaterial", "material", material);
  }
  credit_material(material, count);
  PlayerData_Save();
  pop(Ani_Material);
  SetUI_Items();
  if (auto* fx = effects()) fx->SystemMessage_GetMaterial(material, count);
}

// Scales the amount by the rule book, then raises at most one level per call. With 130 experience
// and a need of 100 the level goes up and 30 stay; experience short of a level is not saved here.
void GameScript_Lobby::GetExp(int experience) {
  auto* book = rules::DataBaseScript::instance.get();
  if (!book) {
    engine::log().error("GameScript_Lobby.GetExp: no rule book in this world");
    return;
  }
  EXP = rules::DataBaseScript::add_int(EXP, book->Get_Exp_by_PlayerLv(experience));
  const int old_level = LV;
  const int need = rules::DataBaseScript::Need_Exp(old_level);
  if (EXP >= need) {
    if (auto* fx = effects()) fx->SystemMessage_LVUP(old_level);
    EXP -= need;
    LV = old_level + 1;

    save::GameData& data = record();
    auto* clock = save::DataStreamManager::instance.get();
    const int def_limit = book->Max_Ticket_Def();
    // Refills the tickets to the limit but takes none away: with a limit of 5, a player holding 2
    // gets 5 and one holding 7 keeps 7 along with the running timer.
    if (def_limit >= data.DefTicket) {
      data.DefTicket = def_limit;
      if (clock) clock->Time_defense_T = static_cast<float>(rules::DataBaseScript::Max_Def_Time());
    }
    const int raid_limit = book->Max_Ticket_BR();
    if (raid_limit >= data.RaidTicket) {
      data.RaidTicket = raid_limit;
      if (clock) clock->Time_raid_T = static_cast<float>(rules::DataBaseScript::Max_Raid_Time());
    }

    PlayerData_Save();
    tell_screens("Check_Btn_Unlock");
    tell_screens("Check_GoalPack_UI");
    // The position in the list is the achievement number, so reaching level 20 reports 2. Equality
    // is enough because a call moves the level by one.
    for (int i = 0; i < static_cast<int>(std::size(kAchievementLevels)); ++i) {
      if (LV == kAchievementLevels[i]) Tavix::SocialManager::AchieveEnd(i);
    }
  }
  tell_screens("SetUI_Lv");
}

// Returns true only when the turret is in the bag and saved, so a caller can take payment on that
// result.
bool GameScript_Lobby::Get_Turret(int turret) {
  save::GameData& data = record();
  if (!valid_index(data.Turret_Book, turret, false)) {
    bad_index("Get_Turret", "turret", turret);
    return false;
  }
  auto* book = rules::DataBaseScript::instance.get();
  const int last_slot = rules::DataBaseScript::Get_Inven_Turret_Max_Default();
  const int slot = book ? book->Check_Inven_Inven_Empty() : 0;
  // An occupied last slot means a full bag, and so does finding no free slot. Without the rule
  // book the slot is 0, which also refuses.
  if (data.Inven_Turret_Index[static_cast<std::size_t>(last_slot)] != 0 || slot <= 0) {
    if (auto* fx = effects()) {
      if (auto* texts = tables::DataTableManager::Instance.get()) {
        fx->SystemMessage(texts->GetLanguageData_2(kBagFullText), kWarningColour);
      }
      fx->AudioPlay(kErrorSound);
    }
    return false;
  }
  Put_Turret_Into_Bag(slot, turret);
  PlayerData_Save();
  if (auto* fx = effects()) {
    fx->AudioPlay_Success(0);
    fx->SystemMessage_GET_TURRET(turret);
  }
  // Redraws every tile from the record, since the new turret may have changed what they should
  // show.
  for (int tile = 0; tile < kSlots; ++tile) SetTurret_In_With_Data(tile);
  return true;
}

// Pieces are plain counters per turret, so unlike Get_Turret this needs no free bag slot and
// redraws no tiles.
void GameScript_Lobby::Get_Turret_Piece(int turret, int count) {
  save::GameData& data = record();
  if (!valid_index(data.Turret_Piece_Numb, turret, false)) {
    return bad_index("Get_Turret_Piece", "turret", turret);
  }
  int& pieces = data.Turret_Piece_Numb[static_cast<std::size_t>(turret)];
  pieces = rules::DataBaseScript::add_int(pieces, count);
  PlayerData_Save();
  if (auto* fx = effects()) fx->AudioPlay_Success(0);
}

void GameScript_Lobby::SetUI_Items() {
  auto show = [](engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->set_text(text);
  };
  show(Label_Gold, rules::Get_String_Number_Gold(GOLD));
  show(Label_Gem, rules::Get_String_Number_Gold(GEM));
  show(Label_Bone, rules::Get_String_Number_Gold(BONE));
  show(Label_RedGem, rules::Get_String_Number_Gold(REDGEM));
  show(Label_Pupple, rules::Get_String_Number_Gold(PUPPLE));
  // The two book figures keep their old text when there is no rule book; the currencies above do
  // not depend on it.
  if (auto* book = rules::DataBaseScript::instance.get()) {
    show(Label_Tp, std::to_string(book->Get_Now_Tp()) + " / " + std::to_string(book->Get_Max_Tp()));
    show(Label_Dps, std::to_string(book->Get_Now_Dps()) + " (+" +
                        std::to_string(book->Get_Damage_Up_Persent_All()) + "%)");
  }
  tell_screens("Check_Red_Icon");
}

void GameScript_Lobby::pop(engine::Ref<engine::AnimationPlayer>& animation) {
  // An inactive object is skipped, so a hidden counter is updated without its animation.
  if (animation && animation->object().active()) animation->play();
}

void GameScript_Lobby::tell_screens(const char* message) { engine::send(object(), message); }

}  // namespace lobby
