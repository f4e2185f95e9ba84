// The turret page of the main scene: picking a board slot or a bag turret, the turret
// card with its break and plus views, and the board's selection frames and range
// circles.

#include <cstdio>
#include <string>

#include "battle/effect_manager.hpp"
#include "battle/list_access.hpp"
#include "engine/core/log.hpp"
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

constexpr int kTurretPage = 0;
constexpr int kTabBreak = 1;
constexpr int kTabPlus = 2;
constexpr int kClickSound = 0;
// This price and stone index stand in the s_t_ members while no turret is on the card; a turret
// found in the table replaces both.
constexpr int kDefaultUpgradePrice = 100;
constexpr int kDefaultUpgradeStone = 25;
// The button sprites of a level-up or plus grade the player cannot pay for.
constexpr float kUpgradeShortAlpha = 0.3f;
constexpr float kPlusShortAlpha = 0.35f;

constexpr engine::Color kSpecialColour{1, 0, 1, 1};
constexpr engine::Color kShortColour = engine::Color::rgb(0xff4d4d);
constexpr engine::Color kEnoughColour = engine::Color::rgb(0x66ff66);

const engine::Name kSetUi{"SETUI"};

using battle::at;
using battle::at_or_zero;
using battle::set_active;

// Works for widget types that have an object() and switches that whole object. An unset reference
// is skipped, so a scene may leave parts of the card out.
template <class W>
void show_widget(const engine::Ref<W>& widget, bool on) {
  if (widget) set_active(&widget->object(), on);
}

void set_text(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}

void set_alpha(const engine::Ref<engine::SpriteWidget>& sprite, float alpha) {
  if (sprite) sprite->set_alpha(alpha);
}

// A table number as the card shows it: no trailing zeros ("0.5", "3").
std::string plain_number(float value) {
  // "%g" prints at most six significant digits, which also hides float rounding: 0.1f widens to
  // slightly more than 0.1 as a double and still prints "0.1". The longest result fits well inside
  // 32 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

void click() {
  if (auto* fx = battle::EffectManager::instance.get()) fx->AudioPlay_Click(kClickSound);
}

}  // namespace

void GameScript_Lobby::declare_turret_page(engine::TypeBuilder<GameScript_Lobby>& t) {
  t.on("Click_Select_Turret", &GameScript_Lobby::Click_Select_Turret);
  t.on("Click_Select_Turret_Select", &GameScript_Lobby::Click_Select_Turret_Select);
  t.on("select_tr_btn", &GameScript_Lobby::select_tr_btn);
  t.on("SetUI_Turret", &GameScript_Lobby::SetUI_Turret);
  t.on("to_t_sell", &GameScript_Lobby::to_t_sell);
  t.on("to_t_plus", &GameScript_Lobby::to_t_plus);
}

void GameScript_Lobby::settings_turret_page(engine::Settings& s) {
  s.ref("S_T_ON_OB", S_T_ON_OB);
  s.ref("Sprite_S_Turret", Sprite_S_Turret);
  s.ref("Sprite_S_Turret_Flame", Sprite_S_Turret_Flame);
  s.ref("Ob_S_Turret_Star", Ob_S_Turret_Star);
  s.ref("Ob_S_Turret_Star_Real", Ob_S_Turret_Star_Real);
  s.ref("Label_S_Turret_Lv", Label_S_Turret_Lv);
  s.ref("Label_S_Turret_Plus", Label_S_Turret_Plus);
  s.ref("Label_S_Turret_Name", Label_S_Turret_Name);
  s.ref("Label_S_Turret_Damage", Label_S_Turret_Damage);
  s.ref("Label_S_Turret_Fire_Rate", Label_S_Turret_Fire_Rate);
  s.ref("Label_S_Turret_Range", Label_S_Turret_Range);
  s.ref("Label_S_Turret_Sp", Label_S_Turret_Sp);
  s.ref("Label_S_Turret_Tp", Label_S_Turret_Tp);
  s.ref("Label_S_Turret_UpgradePrice", Label_S_Turret_UpgradePrice);
  s.ref("Sprite_S_Turret_Upgrade_Icon", Sprite_S_Turret_Upgrade_Icon);
  s.ref("BTN_S_T_EQUIP", BTN_S_T_EQUIP);
  s.ref("BTN_S_T_EQUIPED", BTN_S_T_EQUIPED);
  s.ref("BTN_S_T_UPGRADE", BTN_S_T_UPGRADE);
  s.ref("BTN_S_T_UPGRADE_Alpha", BTN_S_T_UPGRADE_Alpha);
  s.ref("BTN_S_T_MAX", BTN_S_T_MAX);
  s.ref("BTN_S_T_SELL", BTN_S_T_SELL);
  s.ref("BTN_S_T_LOCK", BTN_S_T_LOCK);
  s.ref("BTN_S_T_LOCKED", BTN_S_T_LOCKED);
  s.ref("BTN_P_T_TOPLUS", BTN_P_T_TOPLUS);
  s.ref("Sprite_P_T_TOPLUS", Sprite_P_T_TOPLUS);
  s.ref("BTN_P_T_MAX", BTN_P_T_MAX);
  s.ref("Label_P_T_price", Label_P_T_price);
  s.ref("Inventory_Turret_Send", Inventory_Turret_Send);
}

bool GameScript_Lobby::Turret_Page_Open() const {
  return UI_STATE_OPEN == 1 && UI_STATE_INVEN == kTurretPage;
}

engine::Object* GameScript_Lobby::board_tile(int slot) const { return at(OB_TILE_TURRET_BOX, slot); }

// Makes a board slot the card's subject. A slot outside 0 to kSlots - 1 is logged and dropped
// before any state changes, so the previous pick stays on screen.
void GameScript_Lobby::Click_Select_Turret_Select(int slot) {
  if (slot < 0 || slot >= kSlots) {
    engine::log().error("GameScript_Lobby.Click_Select_Turret_Select: no board slot " +
                        std::to_string(slot));
    return;
  }
  Selected_Equiped_Turret_Inven = slot;
  // Zero means that no bag turret is picked. SetUI_Turret looks at this field first, so without
  // the reset the card would go on showing the bag turret instead of the board slot just picked.
  Selected_Turret_Inven = 0;
  // The whole set of frames and circles goes off before the picked one goes on, so at most one
  // stays lit without the previous slot having to be known.
  for (auto& frame : OB_TILE_TURRET_SELECT) set_active(frame, false);
  for (auto& circle : OB_TILE_TURRET_SELECT_Range) set_active(circle, false);
  set_active(at(OB_TILE_TURRET_SELECT, slot), true);
  if (engine::Object* circle = at(OB_TILE_TURRET_SELECT_Range, slot)) {
    set_active(circle, true);
    const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
    const int turret = at_or_zero(record().Inven_Equiped_Turret_Index, slot);
    const tables::RefTurret* row = tables && turret != 0 ? tables->refTurret.find(turret) : nullptr;
    // The range is used directly as the circle's scale: a TR_RANGE of 2.5 gives 2.5 by 2.5. For an
    // empty slot or an unknown turret the circle shrinks to nothing, though its object stays
    // active.
    circle->transform().scale =
        row ? engine::Vec3{row->TR_RANGE, row->TR_RANGE, 1} : engine::Vec3{0, 0, 0};
  }
  if (UI_STATE_OPEN == 0) UI_STATE_OPEN = 1;
  SetCam();
  UI_STATE_INVEN = kTurretPage;
  SetUI_Turret();
  click();
}

// Puts a bag turret on the card while the board pick stays, so that both slot numbers can go to
// SetUI_Collider_Range. A number outside the bag list is logged and changes nothing.
void GameScript_Lobby::select_tr_btn(int bag_slot) {
  if (bag_slot < 0 || bag_slot >= static_cast<int>(record().Inven_Turret_Index.size())) {
    engine::log().error("GameScript_Lobby.select_tr_btn: no bag slot " + std::to_string(bag_slot));
    return;
  }
  Selected_Turret_Inven = bag_slot;
  SetUI_Turret();
  SetUI_Collider_Range(Selected_Equiped_Turret_Inven, bag_slot);
  click();
}

// Nothing is sold here: the method only turns the card to its break view and redraws through
// SetUI.
void GameScript_Lobby::to_t_sell() {
  UI_STATE_T_TURRET = kTabBreak;
  SetUI();
  click();
}

void GameScript_Lobby::to_t_plus() {
  UI_STATE_T_TURRET = kTabPlus;
  SetUI();
  click();
}

// Draws the card for the picked turret and leaves its numbers in the s_t_ members. Those describe
// the turret last drawn, so the selection fields must be set before the call, and a change in the
// record shows only after another call.
void GameScript_Lobby::SetUI_Turret() {
  // Comes before the early return for an empty card, so the bag grids are told to redraw in that
  // case too.
  for (auto& grid : Inventory_Turret_Send) {
    if (grid) engine::send_subtree(*grid, kSetUi);
  }

  s_t_index = s_t_lv = s_t_tp = s_t_plus = s_t_star = 0;
  s_t_upgrade_price = kDefaultUpgradePrice;
  s_t_upgrade_stone_index = kDefaultUpgradeStone;
  s_t_lock = false;

  const save::GameData& data = record();
  // The bag pick wins over the board pick: with bag slot 3 and board slot 5 the card shows bag
  // slot 3, and it shows board slot 5 only once the bag field is 0.
  const bool in_bag = Selected_Turret_Inven != 0;
  const int slot = in_bag ? Selected_Turret_Inven : Selected_Equiped_Turret_Inven;
  if (in_bag) {
    // Index, level, plus grade and lock sit in parallel lists under the same slot number; an index
    // of 0 is treated as an empty slot.
    s_t_index = at_or_zero(data.Inven_Turret_Index, slot);
    s_t_lv = at_or_zero(data.Inven_Turret_Lv, slot);
    s_t_plus = at_or_zero(data.Inven_Turret_Plus, slot);
    s_t_lock = at_or_zero(data.Inven_Turret_Locked, slot) != 0;
  } else {
    s_t_index = at_or_zero(data.Inven_Equiped_Turret_Index, slot);
    s_t_lv = at_or_zero(data.Inven_Equiped_Turret_Lv, slot);
    s_t_plus = at_or_zero(data.Inven_Equiped_Turret_Plus, slot);
    s_t_lock = at_or_zero(data.Inven_Equiped_Turret_Locked, slot) != 0;
  }

  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  const rules::DataBaseScript* book = rules::DataBaseScript::instance.get();
  const tables::RefTurret* row = tables && s_t_index != 0 ? tables->refTurret.find(s_t_index) : nullptr;
  if (!row || !book) {
    // No turret (or one the table does not know): an empty card.
    set_active(S_T_ON_OB, false);
    set_active(Ob_S_Turret_Star_Real, false);
    show_widget(Sprite_S_Turret, false);
    for (auto* label : {&Label_S_Turret_Lv, &Label_S_Turret_Plus, &Label_S_Turret_Name,
                        &Label_S_Turret_Damage, &Label_S_Turret_Fire_Rate, &Label_S_Turret_Range,
                        &Label_S_Turret_Sp, &Label_S_Turret_Tp}) {
      set_text(*label, {});
    }
    return;
  }

  set_active(S_T_ON_OB, true);
  s_t_star = row->TR_STAR;
  s_t_tp = row->TR_TP;
  // The price depends on both the star and the current level, the kind of stone on the star alone.
  s_t_upgrade_price = rules::DataBaseScript::Get_Upgrade_Priece_Turret(s_t_star, s_t_lv);
  s_t_upgrade_stone_index = rules::DataBaseScript::Get_U_Stone_by_Star(s_t_star);
  if (Sprite_S_Turret_Upgrade_Icon) {
    Sprite_S_Turret_Upgrade_Icon->set_sprite("m_" + std::to_string(s_t_upgrade_stone_index));
  }
  if (Sprite_S_Turret) {
    show_widget(Sprite_S_Turret, true);
    Sprite_S_Turret->set_sprite("t_" + std::to_string(s_t_index));
  }
  set_active(Ob_S_Turret_Star_Real, true);
  // Directly: the card is drawn while its page may still be hidden.
  if (auto* row = Ob_S_Turret_Star_Real ? Ob_S_Turret_Star_Real->get<Set_Star_Grade>() : nullptr) {
    row->SetStar(s_t_star);
  }
  const engine::Color star_colour = rules::DataBaseScript::Get_Color_Star(s_t_star);
  for (auto& frame : Sprite_S_Turret_Flame) {
    if (frame) frame->set_color(star_colour);
  }

  set_text(Label_S_Turret_Lv, "+" + std::to_string(s_t_lv));
  set_text(Label_S_Turret_Plus, s_t_plus >= 1 ? "+" + std::to_string(s_t_plus) : std::string());
  if (Label_S_Turret_Name) {
    Label_S_Turret_Name->set_text(tables->GetCsv_Name(row->TR_NAME_INT));
    Label_S_Turret_Name->set_color(star_colour);
  }
  // Only the level is a parameter; base damage and plus grade stay those of the shown turret, so
  // one formula gives both the present value and that of the next level.
  const auto damage = [&](int lv) {
    return std::to_string(rules::DataBaseScript::Get_Damage_With_Lv_Plus(row->TR_DAMAGE, lv, s_t_plus));
  };
  set_text(Label_S_Turret_Fire_Rate, plain_number(row->TR_FIRERATE));
  set_text(Label_S_Turret_Range, plain_number(row->TR_RANGE));
  if (Label_S_Turret_Sp) {
    const std::string name = book->Get_Name_Sp(row->TR_SP_INDEX);
    // The label keeps its colour between draws, so the branch without a special has to set white
    // again. A special with a percent of 30 reads as its name followed by "(30%)".
    if (row->TR_SP_INDEX != 0) {
      Label_S_Turret_Sp->set_text(name + "(" + std::to_string(row->TR_SP_PERSENT) + "%)");
      Label_S_Turret_Sp->set_color(kSpecialColour);
    } else {
      Label_S_Turret_Sp->set_text(name);
      Label_S_Turret_Sp->set_color(engine::Color::white());
    }
  }
  set_text(Label_S_Turret_Tp, std::to_string(s_t_tp));
  set_text(Label_S_Turret_UpgradePrice, std::to_string(s_t_upgrade_price));

  // One level below the cap the upgrade is still offered. At the cap the MAX object takes its
  // place and no next-level damage is worked out.
  if (s_t_lv < book->MAXLV_TURRET_By_Index(s_t_index)) {
    set_active(BTN_S_T_UPGRADE, true);
    set_active(BTN_S_T_MAX, false);
    const int stones = at_or_zero(data.material_etc, s_t_upgrade_stone_index);
    // The price is counted in stones of the kind chosen above: with a price of 100, 99 stones dim
    // the sprite and 100 do not. BTN_S_T_UPGRADE itself stays active either way.
    set_alpha(BTN_S_T_UPGRADE_Alpha, stones < s_t_upgrade_price ? kUpgradeShortAlpha : 1.0f);
    set_text(Label_S_Turret_Damage, damage(s_t_lv) + " -> [99FF66]" + damage(s_t_lv + 1));
  } else {
    set_active(BTN_S_T_UPGRADE, false);
    set_active(BTN_S_T_MAX, true);
    set_text(Label_S_Turret_Damage, damage(s_t_lv));
  }

  set_active(BTN_S_T_EQUIP, in_bag);
  set_active(BTN_S_T_EQUIPED, !in_bag);
  set_active(BTN_S_T_LOCK, !s_t_lock);
  set_active(BTN_S_T_LOCKED, s_t_lock);
  // Selling needs a turret that is both unlocked and in the bag, so a turret on the board does not
  // get the button.
  set_active(BTN_S_T_SELL, !s_t_lock && in_bag);

  const int plus_price = book->Get_Price_Plus_Upgrade(s_t_index, s_t_plus);
  // Pieces are counted per turret kind, so this list is indexed by s_t_index and not by the slot.
  const int pieces = at_or_zero(data.Turret_Piece_Numb, s_t_index);
  // The plus section has to stay last, because the return at the highest grade ends the whole
  // method.
  if (s_t_plus >= rules::DataBaseScript::Get_Max_Plus()) {
    set_active(BTN_P_T_TOPLUS, false);
    set_active(BTN_P_T_MAX, true);
    return;
  }
  set_active(BTN_P_T_TOPLUS, true);
  set_active(BTN_P_T_MAX, false);
  // Holding exactly the price is enough: 10 of 10 turns green, while 9 of 10 turns red and dims
  // the sprite.
  const bool short_of_pieces = pieces < plus_price;
  if (Label_P_T_price) {
    Label_P_T_price->set_text(std::to_string(pieces) + "/" + std::to_string(plus_price));
    Label_P_T_price->set_color(short_of_pieces ? kShortColour : kEnoughColour);
  }
  set_alpha(Sprite_P_T_TOPLUS, short_of_pieces ? kPlusShortAlpha : 1.0f);
}

}  // namespace lobby
