/*
 * Keeps buttons in step with what the player holds by polling. The shared base owns the timer and
 * the show handling and calls Check, which each indicator overrides to load Value_Need and
 * Value_Now and then set its widgets. Nothing here changes the save record, so a purchase made
 * elsewhere appears at the next Check. Widgets left unset are skipped.
 */
#include "lobby/ticket_indicators.hpp"

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/mode_names.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"

namespace lobby {

namespace {

constexpr float kShortAlpha = 0.4f;
constexpr engine::Color kRed = engine::Color::rgb(0xff4040);
constexpr engine::Color kGreen = engine::Color::rgb(0x99ff00);

const save::GameData& record_of(engine::World& world) { return save::DataManager::Instance(world).gameData; }

void show(engine::Ref<engine::Object>& object, bool on) {
  if (object) object->set_active(on);
}

}  // namespace

void Affordability_Indicator::settings(engine::Settings& s) { s.field("Time_Repeat", Time_Repeat); }

void Affordability_Indicator::on_first_frame() {
  StartBool = true;
  Check();
}

void Affordability_Indicator::on_shown() {
  // The first showing is the first frame's to refresh.
  if (StartBool) Check();
}

void Affordability_Indicator::on_frame() {
  Stream_Time += world().time().delta();
  if (Stream_Time >= Time_Repeat) {
    // Restarting from zero drops the overshoot, so a long frame causes one Check rather than
    // several to catch up.
    Stream_Time = 0;
    Check();
  }
}

void Btn_Check_Ticket_Btn::settings(engine::Settings& s) {
  Affordability_Indicator::settings(s);
  s.field("Type_Ticket", Type_Ticket);
  s.ref("UI_BTN_BUY", UI_BTN_BUY);
  s.ref("UI_BTN_FULL", UI_BTN_FULL);
}

// Without the rule book neither branch runs and the buttons follow the values already held. Both
// start at 0, and 0 >= 0 shows UI_BTN_FULL.
void Btn_Check_Ticket_Btn::Check() {
  auto* book = rules::DataBaseScript::instance.get();
  const save::GameData& data = record_of(world());
  if (book && Type_Ticket == kModeDefense) {
    Value_Need = book->Max_Ticket_Def();
    Value_Now = data.DefTicket;
  } else if (book && Type_Ticket == kModeBossRaid) {
    Value_Need = book->Max_Ticket_BR();
    Value_Now = data.RaidTicket;
  }
  show(UI_BTN_BUY, Value_Now < Value_Need);
  show(UI_BTN_FULL, Value_Now >= Value_Need);
}

void Btn_Check_Box::settings(engine::Settings& s) {
  Affordability_Indicator::settings(s);
  s.field("Box_Type", Box_Type);
  s.ref("Label_Now", Label_Now);
  s.ref("Sprite_Btn_Buy", Sprite_Btn_Buy);
  s.ref("REDICON", REDICON);
}

void Btn_Check_Box::Check() {
  const save::GameData& data = record_of(world());
  Value_Need = 1;
  // A Box_Type outside the record's list counts as no boxes held, which keeps the index below in
  // range.
  const bool known = Box_Type >= 0 && Box_Type < static_cast<int>(data.Gift.size());
  Value_Now = known ? data.Gift[static_cast<std::size_t>(Box_Type)] : 0;
  const bool has_box = Value_Now >= Value_Need;
  if (Label_Now) {
    Label_Now->set_text(std::to_string(Value_Now) + "/" + std::to_string(Value_Need));
    Label_Now->set_color(has_box ? kGreen : kRed);
  }
  if (Sprite_Btn_Buy) Sprite_Btn_Buy->set_alpha(has_box ? 1.f : kShortAlpha);
  show(REDICON, has_box);
}

void Btn_Check_Gem::settings(engine::Settings& s) {
  Affordability_Indicator::settings(s);
  s.field("NeedGem", NeedGem);
  s.ref("Sprite_Btn_Buy", Sprite_Btn_Buy);
}

void Btn_Check_Gem::Check() {
  Value_Need = NeedGem;
  const GameScript_Lobby* lobby = GameScript_Lobby::instance.get();
  // The lobby's gem count is taken only from a lobby in this object's own world, since the
  // instance is shared by the whole program; otherwise the save record answers.
  Value_Now = lobby && &lobby->world() == &world() ? lobby->Now_Gem() : record_of(world()).gem;
  if (Sprite_Btn_Buy) Sprite_Btn_Buy->set_alpha(Value_Now < Value_Need ? kShortAlpha : 1.f);
}

}  // namespace lobby
