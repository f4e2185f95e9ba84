// The side modes seen from the main scene: entering a defense or boss-raid stage, and
// the ticket labels of the mode page and the shop page.

#include <string>

#include "battle/effect_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/mode_names.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "save/data_stream_manager.hpp"
#include "save/pref_keys.hpp"
#include "tables/data_table_manager.hpp"

namespace lobby {

namespace {

constexpr int kErrorSound = 2;
// Language texts: "MAX" before the ticket limit, "Full" in place of the timer.
constexpr int kMaxText = 1015;
// Shown when the tickets held reach or pass the limit, so no countdown appears at the cap.
constexpr int kFullText = 1169;
constexpr int kPanelOpen = 1;

const tables::DataTableManager* texts() { return tables::DataTableManager::Instance.get(); }

// Without the tables the text is empty, not an error, so the ticket labels are still written with
// their numbers.
std::string language_text(int id) { return texts() ? texts()->GetLanguageData(id) : std::string(); }

void set(engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}

}  // namespace

// Stream_UI_Ticket is bound as a message like the two entry handlers, so the labels can be
// refreshed by name from outside this class.
void GameScript_Lobby::declare_modes(engine::TypeBuilder<GameScript_Lobby>& t) {
  t.on("togo_defense", &GameScript_Lobby::togo_defense);
  t.on("togo_boss", &GameScript_Lobby::togo_boss);
  t.on("Stream_UI_Ticket", &GameScript_Lobby::Stream_UI_Ticket);
}

// Each key ties a label from the scene's settings to a member. A label left unset is skipped by
// set(), so a scene may leave some of them out.
void GameScript_Lobby::settings_modes(engine::Settings& s) {
  s.ref("Label_Ticket_Def", Label_Ticket_Def);
  s.ref("Label_Ticket_Br", Label_Ticket_Br);
  s.ref("Label_Ticket_Def_Max", Label_Ticket_Def_Max);
  s.ref("Label_Ticket_Br_Max", Label_Ticket_Br_Max);
  s.ref("Label_Ticket_Shop_Def", Label_Ticket_Shop_Def);
  s.ref("Label_Ticket_Shop_Br", Label_Ticket_Shop_Br);
}

// A stage is open when its mode's table has it and it is at most one past the last cleared. With 4
// cleared, stage 5 is open and 6 is not; with none cleared, only stage 1 is.
bool GameScript_Lobby::Mode_Stage_Open(int mode, int stage) {
  const tables::DataTableManager* tables = texts();
  if (!tables || stage < 1) return false;
  if (mode == kModeDefense && !tables->refStage_DEF.contains(stage)) return false;
  if (mode == kModeBossRaid && !tables->refStage_BR.contains(stage)) return false;
  if (mode != kModeDefense && mode != kModeBossRaid) return false;
  const save::GameData& data = record();
  const auto entry = static_cast<std::size_t>(mode);
  // A record whose list is too short for this mode counts as nothing cleared, so stage 1 stays
  // open instead of the list being read past its end.
  const int cleared = entry < data.Maxstageclear.size() ? data.Maxstageclear[entry] : 0;
  return stage <= cleared + 1;
}

// Only tests that a ticket is held and takes none. A mode other than the two handled here has no
// ticket, so entry is refused.
bool GameScript_Lobby::Mode_Has_Ticket(int mode) {
  const save::GameData& data = record();
  if (mode == kModeDefense) return data.DefTicket > 0;
  if (mode == kModeBossRaid) return data.RaidTicket > 0;
  return false;
}

namespace {

void enter_mode(GameScript_Lobby& lobby, int mode, int stage) {
  if (!lobby.Mode_Stage_Open(mode, stage) || !lobby.Mode_Has_Ticket(mode)) {
    if (auto* fx = battle::EffectManager::instance.get()) fx->AudioPlay(kErrorSound);
    return;
  }
  // The order matters: progress is saved and the chosen mode and stage are stored before the scene
  // load, because the preferences are how the choice outlives this scene.
  lobby.PlayerData_Save();
  engine::PrefStore& prefs = engine::prefs_of(lobby.world());
  prefs.set_int(save::keys::GAME_MODE, mode);
  prefs.set_int(save::keys::GAME_STAGE, stage);
  lobby.world().load_scene(kSceneLoadingToGame);
}

}  // namespace

void GameScript_Lobby::togo_defense(int stage) { enter_mode(*this, kModeDefense, stage); }

void GameScript_Lobby::togo_boss(int stage) { enter_mode(*this, kModeBossRaid, stage); }

void GameScript_Lobby::Stream_UI_Ticket() {
  // Ticket texts are rebuilt only while overlay 1 is open, which spares the string work on the
  // bare main scene.
  if (UI_STATE_OPEN != kPanelOpen) return;
  auto* book = rules::DataBaseScript::instance.get();
  if (!book) return;
  const save::GameData& data = record();
  const int def_max = book->Max_Ticket_Def();
  const int br_max = book->Max_Ticket_BR();
  const save::DataStreamManager* clock = save::DataStreamManager::instance.get();
  // Chooses between the "full" text and a countdown. With 3 of 5 held and 125.7 seconds left, the
  // cast drops the fraction and 125 is formatted; with 5 or 6 of 5 the time is ignored.
  const auto timer_text = [&](int held, int max, float left) {
    if (held >= max) return language_text(kFullText);
    return rules::DataBaseScript::SecondToTime(static_cast<int>(left));
  };
  // Without the clock object the time falls back to 0 seconds. The mode page labels below join
  // this text to the count, as in "3 (time)", while the shop labels show count and limit, as in
  // "3/5".
  string_ticket_def = timer_text(data.DefTicket, def_max, clock ? clock->Time_defense_T : 0.f);
  string_ticket_br = timer_text(data.RaidTicket, br_max, clock ? clock->Time_raid_T : 0.f);
  const std::string max_caption = language_text(kMaxText) + " : ";
  set(Label_Ticket_Def, std::to_string(data.DefTicket) + " (" + string_ticket_def + ")");
  set(Label_Ticket_Def_Max, max_caption + std::to_string(def_max));
  set(Label_Ticket_Br, std::to_string(data.RaidTicket) + " (" + string_ticket_br + ")");
  set(Label_Ticket_Br_Max, max_caption + std::to_string(br_max));
  set(Label_Ticket_Shop_Def, std::to_string(data.DefTicket) + "/" + std::to_string(def_max));
  set(Label_Ticket_Shop_Br, std::to_string(data.RaidTicket) + "/" + std::to_string(br_max));
}

}  // namespace lobby
