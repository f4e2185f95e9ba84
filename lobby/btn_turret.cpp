/*
 * Fills one turret cell from the saved inventory and decides whether it reacts to touches. SETUI
 * does the work: it reads the cached index, level, plus grade and lock from the save data, looks
 * the index up in the turret table, and sets sprites, labels and frames from the result. It runs
 * on the first frame, on later showings and on its message. It also sets ACTIVE_BUTTON, which
 * on_touch tests before handing an event to the base class.
 */
#include "lobby/btn_turret.hpp"

#include <string>

#include "battle/list_access.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/star_grade.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace lobby {

namespace {

constexpr float kEmptyFrameAlpha = 0.3f;
constexpr engine::Color kEmptyFrame = engine::Color::rgb(0x808080);

using battle::at_or_zero;
using battle::set_active;

}  // namespace

void BTN_Turret_::settings(engine::Settings& s) {
  ButtonMessageBase::settings(s);
  s.field("Selected_NO_0", Selected_NO_0);
  s.ref("StarOb", StarOb);
  s.ref("Sprite_Turret", Sprite_Turret);
  s.ref("Sprite_Flame", Sprite_Flame);
  s.ref("Label_Lv", Label_Lv);
  s.ref("Label_Plus", Label_Plus);
  s.ref("UIOB_LOCK", UIOB_LOCK);
  s.ref("UI_SELECT", UI_SELECT);
}

void BTN_Turret_::on_shown() {
  // The first draw waits for the first frame, when the scene's references are set.
  if (!FirstRun) SETUI();
}

void BTN_Turret_::on_first_frame() {
  // From now on on_shown refreshes the cell itself.
  FirstRun = false;
  SETUI();
}

void BTN_Turret_::on_touch(const engine::TouchEvent& event) {
  // ACTIVE_BUTTON starts out false, so touches that arrive before the first SETUI are dropped.
  if (ACTIVE_BUTTON) ButtonMessageBase::on_touch(event);
}

void BTN_Turret_::SETUI() {
  // Cleared first because a bag cell with num below 1 reads nothing further down; it must not keep
  // an earlier turret's values. Index 0 means no turret.
  turret_index_ = turret_lv_ = turret_plus_ = 0;
  turret_star_ = 1;
  weaponlocked_ = false;

  const save::GameData& data = save::DataManager::Instance(world()).gameData;
  const GameScript_Lobby* lobby = GameScript_Lobby::instance.get();
  if (Selected_NO_0) {
    // Without a lobby the board slot falls back to 0.
    const int slot = lobby ? lobby->Selected_Equiped_Turret_Inven : 0;
    turret_index_ = at_or_zero(data.Inven_Equiped_Turret_Index, slot);
    turret_lv_ = at_or_zero(data.Inven_Equiped_Turret_Lv, slot);
    turret_plus_ = at_or_zero(data.Inven_Equiped_Turret_Plus, slot);
    weaponlocked_ = at_or_zero(data.Inven_Equiped_Turret_Locked, slot) != 0;
  } else if (num >= 1) {
    turret_index_ = at_or_zero(data.Inven_Turret_Index, num);
    turret_lv_ = at_or_zero(data.Inven_Turret_Lv, num);
    turret_plus_ = at_or_zero(data.Inven_Turret_Plus, num);
    weaponlocked_ = at_or_zero(data.Inven_Turret_Locked, num) != 0;
  }
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  // Null in three cases, which all lead to the empty look below: no table manager, index 0, or an
  // index the table lacks.
  const tables::RefTurret* row =
      tables && turret_index_ != 0 ? tables->refTurret.find(turret_index_) : nullptr;

  // Stays null when the list is empty or its first reference is unset, hence the tests before each
  // use.
  engine::SpriteWidget* first_frame = Sprite_Flame.empty() ? nullptr : Sprite_Flame[0].get();
  if (row) {
    turret_star_ = row->TR_STAR;
    if (Sprite_Turret) {
      set_active(&Sprite_Turret->object(), true);
      Sprite_Turret->set_sprite("t_" + std::to_string(turret_index_));
    }
    // A plus grade of 3 reads "+3" and 0 reads as nothing, while the level below keeps its sign
    // even at 0, as "+0".
    if (Label_Plus) Label_Plus->set_text(turret_plus_ != 0 ? "+" + std::to_string(turret_plus_) : "");
    if (Label_Lv) Label_Lv->set_text("+" + std::to_string(turret_lv_));
    ACTIVE_BUTTON = true;
    set_active(StarOb.get(), true);
    if (auto* stars = StarOb ? StarOb->get<Set_Star_Grade>() : nullptr) stars->SetStar(turret_star_);
    set_active(UIOB_LOCK.get(), weaponlocked_);
    const engine::Color colour = rules::DataBaseScript::Get_Color_Star(turret_star_);
    for (auto& frame : Sprite_Flame) {
      if (frame) frame->set_color(colour);
    }
    // Must follow the loop: set_color overwrites the alpha with the colour's own, which would undo
    // a value set earlier.
    if (first_frame) first_frame->set_alpha(1);
  } else {
    // An empty slot, or a number the turret table does not know.
    turret_index_ = 0;
    if (Label_Plus) Label_Plus->set_text("");
    if (Label_Lv) Label_Lv->set_text("");
    ACTIVE_BUTTON = false;
    set_active(StarOb.get(), false);
    set_active(UIOB_LOCK.get(), false);
    if (Sprite_Turret) set_active(&Sprite_Turret->object(), false);
    for (auto& frame : Sprite_Flame) {
      if (frame) frame->set_color(kEmptyFrame);
    }
    if (first_frame) first_frame->set_alpha(kEmptyFrameAlpha);
    // Runs last, since it overrides two things set just above: ACTIVE_BUTTON goes back to true,
    // and white's own alpha replaces the dimmed one on the first frame.
    if (Selected_NO_0) {
      ACTIVE_BUTTON = true;
      if (first_frame) first_frame->set_color(engine::Color::white());
    }
  }

  // With no lobby the value is -1, so a cell whose num is 0 or more hides its mark.
  const int selected = lobby ? lobby->Selected_Turret_Inven : -1;
  set_active(UI_SELECT.get(), selected == num);
}

}  // namespace lobby
