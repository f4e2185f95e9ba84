// The turret page of the main scene: the card for each kind of selection, the bag
// cells' states, the crafting card's colours, which picks select a board slot, the
// range preview, and a whole session played through the page's buttons. Turrets of
// the shipped table used here: 1 (1 star, damage 10, fire rate 0.5, range 1.3, TP 2),
// 4 (1 star, special 4 at 18 %), 13 (2 stars, range 1.5).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/turret_script.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/touch_area.hpp"
#include "lobby/btn_turret.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/lobby_turret_bag.hpp"
#include "lobby/main_scene_world.hpp"
#include "rules/data_base_script.hpp"
#include "tables/data_table_manager.hpp"

namespace {

using lobby::GameScript_Lobby;
using lobbytest::MainSceneWorld;

// Drives the lobby's turret page through its handlers, its messages and finally taps on button
// paths, then reads back the labels, sprites, colours and active flags. Tests change the save data
// directly and then call selectbot, a pick handler or SetUI_Turret, because the widgets only
// follow the data when one of these redraws them. The lobby is found through its static instance,
// so a MainSceneWorld must exist first. The last test compares the stored save after a chain of
// taps in which each step relies on the selection left by the one before.
GameScript_Lobby& lobby_of() { return *GameScript_Lobby::instance; }

// An unset reference counts as hidden, so a true result proves both that the object is wired up
// and that it is active.
bool shown(const engine::Ref<engine::Object>& o) { return o && o->active(); }

// The "?" keeps an unset label from passing as a cleared one: a test that expects "" fails on it.
std::string text_of(const engine::Ref<engine::Label>& label) { return label ? label->text() : "?"; }

// Writes the data only. Cells and card keep their old look until the page is redrawn, so tests
// call this before selectbot or a pick.
void put_in_bag(save::GameData& d, int slot, int kind, int lv = 0, int plus = 0, bool locked = false) {
  const auto i = static_cast<std::size_t>(slot);
  d.Inven_Turret_Index[i] = kind;
  d.Inven_Turret_Lv[i] = lv;
  d.Inven_Turret_Plus[i] = plus;
  d.Inven_Turret_Locked[i] = locked;
}

// The bag cell of bag slot `slot` (0: the cell of the selected board slot).
lobby::BTN_Turret_& cell(int slot) {
  // Looks the cell up in the live scene by its path. Slot 0 isn't in the scrolling grid: its cell
  // sits directly under the bag object and mirrors the selected board slot.
  engine::Object* bag = lobby_of().Inventory_Turret_Send.at(0).get();
  engine::Object* o = bag->find_path(slot == 0 ? "Selected_NO_0"
                                               : "Scroll/Grid/BTN_Turret_" + std::to_string(slot));
  EXPECT_NE(o, nullptr) << "no cell for bag slot " << slot;
  return *o->get<lobby::BTN_Turret_>();
}

TEST(TurretPage, TheCardShowsABoardTurret) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // The first run put turret 1, level 0 and locked, on slot 12; the page opens on it.
  lobby.selectbot(0);
  w.game().step();
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 12);

  EXPECT_TRUE(shown(lobby.S_T_ON_OB));
  EXPECT_EQ(lobby.s_t_index, 1);
  EXPECT_EQ(lobby.s_t_star, 1);
  EXPECT_EQ(lobby.s_t_tp, 2);
  EXPECT_TRUE(lobby.s_t_lock);
  EXPECT_EQ(lobby.Sprite_S_Turret->sprite(), "t_1");
  // The icon names the stone that pays for the level, 25 for a 1-star turret, the same index whose
  // amount decides the dimming further down.
  EXPECT_EQ(lobby.Sprite_S_Turret_Upgrade_Icon->sprite(), "m_25");
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Lv), "+0");
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Plus), "");
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Name), tables::DataTableManager::Instance->GetCsv_Name(1));
  // Shows the base damage and, behind a colour tag, the damage one level up: level 0 is displayed,
  // so the second number is worked out for level 1 and plus 0.
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Damage), "10 -> [99FF66]" +
            std::to_string(rules::DataBaseScript::Get_Damage_With_Lv_Plus(10, 1, 0)));
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Fire_Rate), "0.5");
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Range), "1.3");
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Sp), "None");
  EXPECT_EQ(lobby.Label_S_Turret_Sp->color(), engine::Color::white());
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Tp), "2");
  EXPECT_EQ(text_of(lobby.Label_S_Turret_UpgradePrice), "1");
  // A board turret: unequip, no equip; locked: unlock, and no break.
  EXPECT_TRUE(shown(lobby.BTN_S_T_EQUIPED));
  EXPECT_FALSE(shown(lobby.BTN_S_T_EQUIP));
  EXPECT_TRUE(shown(lobby.BTN_S_T_LOCKED));
  EXPECT_FALSE(shown(lobby.BTN_S_T_LOCK));
  EXPECT_FALSE(shown(lobby.BTN_S_T_SELL));
  // No stones yet: the level button is dimmed; with them it is not.
  EXPECT_TRUE(shown(lobby.BTN_S_T_UPGRADE));
  EXPECT_FALSE(shown(lobby.BTN_S_T_MAX));
  EXPECT_FLOAT_EQ(lobby.BTN_S_T_UPGRADE_Alpha->alpha(), 0.3f);
  // One stone is exactly the price shown, so this checks the boundary. The button stays dimmed
  // until SetUI_Turret redraws the card.
  w.data().material_etc[25] = 1;
  lobby.SetUI_Turret();
  EXPECT_FLOAT_EQ(lobby.BTN_S_T_UPGRADE_Alpha->alpha(), 1.0f);
}

TEST(TurretPage, TheCardShowsABagTurretWithItsSpecialAndPlusPrice) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // Kind 4 at level 2 and plus 3, not locked; every value differs from the board turret's, so the
  // card can't pass by still showing slot 12.
  put_in_bag(w.data(), 1, 4, 2, 3);
  lobby.selectbot(0);
  // Must come after selectbot, which opens the page on board slot 12; this pick then moves the
  // card to the bag turret.
  lobby.select_tr_btn(1);

  EXPECT_EQ(text_of(lobby.Label_S_Turret_Lv), "+2");
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Plus), "+3");
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Sp), "Shock(18%)");
  EXPECT_EQ(lobby.Label_S_Turret_Sp->color(), (engine::Color{1, 0, 1, 1}));
  EXPECT_TRUE(shown(lobby.BTN_S_T_EQUIP));
  EXPECT_FALSE(shown(lobby.BTN_S_T_EQUIPED));
  EXPECT_TRUE(shown(lobby.BTN_S_T_SELL));
  EXPECT_TRUE(shown(lobby.BTN_S_T_LOCK));
  // Plus 3 of a 1-star turret costs 1 x (5 x 9 + 10) = 55 pieces.
  EXPECT_EQ(text_of(lobby.Label_P_T_price), "0/55");
  EXPECT_FLOAT_EQ(lobby.Sprite_P_T_TOPLUS->alpha(), 0.35f);
  EXPECT_EQ(lobby.Label_P_T_price->color(), engine::Color::rgb(0xff4d4d));
  // Exactly the price, so the button must light up at "equal" and not only at "more".
  w.data().Turret_Piece_Numb[4] = 55;
  lobby.SetUI_Turret();
  EXPECT_EQ(text_of(lobby.Label_P_T_price), "55/55");
  EXPECT_FLOAT_EQ(lobby.Sprite_P_T_TOPLUS->alpha(), 1.0f);
  EXPECT_EQ(lobby.Label_P_T_price->color(), engine::Color::rgb(0x66ff66));
  // Locked in the bag: no break either.
  w.data().Inven_Turret_Locked[1] = true;
  lobby.SetUI_Turret();
  EXPECT_FALSE(shown(lobby.BTN_S_T_SELL));
}

TEST(TurretPage, AnEmptySlotHidesTheCardAndLeavesTheDefaultCache) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  lobby.selectbot(0);
  // Board slot 0 is empty in a new game, where only slot 12 holds a turret.
  lobby.Click_Select_Turret_Select(0);
  EXPECT_FALSE(shown(lobby.S_T_ON_OB));
  EXPECT_FALSE(shown(lobby.Ob_S_Turret_Star_Real));
  // The list holds pointers to the lobby's label references, so each is read in place. All eight
  // must be wired up and cleared, as text_of would give "?" for an unset one.
  for (const auto* label : {&lobby.Label_S_Turret_Lv, &lobby.Label_S_Turret_Plus, &lobby.Label_S_Turret_Name,
                            &lobby.Label_S_Turret_Damage, &lobby.Label_S_Turret_Fire_Rate,
                            &lobby.Label_S_Turret_Range, &lobby.Label_S_Turret_Sp, &lobby.Label_S_Turret_Tp}) {
    EXPECT_EQ(text_of(*label), "");
  }
  EXPECT_EQ(lobby.s_t_index, 0);
  // With no turret the cached values go back to fixed defaults, not to those of the turret shown
  // before: price 100, stone 25, not locked.
  EXPECT_EQ(lobby.s_t_upgrade_price, 100);
  EXPECT_EQ(lobby.s_t_upgrade_stone_index, 25);
  EXPECT_FALSE(lobby.s_t_lock);
}

TEST(TurretPage, AtTheCapsTheCardShowsMax) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // The cap is asked of the rules by turret index instead of being written here, so the test
  // follows the table if a 1-star turret's cap changes.
  const int cap = rules::DataBaseScript::instance->MAXLV_TURRET_By_Index(1);
  w.data().Inven_Equiped_Turret_Lv[12] = cap;
  w.data().Inven_Equiped_Turret_Plus[12] = 10;
  lobby.selectbot(0);
  EXPECT_FALSE(shown(lobby.BTN_S_T_UPGRADE));
  EXPECT_TRUE(lobby.BTN_S_T_MAX && lobby.BTN_S_T_MAX->active());
  // At the cap there is no next level, so the label is the current damage alone, without the arrow
  // and colour tag.
  EXPECT_EQ(text_of(lobby.Label_S_Turret_Damage),
            std::to_string(rules::DataBaseScript::Get_Damage_With_Lv_Plus(10, cap, 10)));
  // Asks for the button's own flag because the plus button lies on another card of the page, one
  // this test doesn't open; active() would mix in the state of that card.
  EXPECT_FALSE(lobby.BTN_P_T_TOPLUS->active_self());
  EXPECT_TRUE(lobby.BTN_P_T_MAX->active_self());
  // One grade below: the plus button again.
  w.data().Inven_Equiped_Turret_Plus[12] = 9;
  lobby.SetUI_Turret();
  EXPECT_TRUE(lobby.BTN_P_T_TOPLUS->active_self());
  EXPECT_FALSE(lobby.BTN_P_T_MAX->active_self());
}

TEST(TurretPage, BagCellsShowTheirSlot) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  put_in_bag(w.data(), 1, 13, 4, 2, true);
  put_in_bag(w.data(), 2, 1, 0, 0, false);
  lobby.selectbot(0);
  lobby.Click_Select_Turret_Select(0);  // an empty board slot
  // Picking bag slot 2 puts the selection mark on that cell. The empty board slot chosen just
  // before makes cell 0 show its empty look.
  lobby.select_tr_btn(2);

  // What a cell must show for its slot. `sprite` also stands for the star row, which is visible
  // exactly when the turret picture is.
  struct Case {
    int slot;
    bool active, sprite, lock, selected;
    const char* lv;
    const char* plus;
    float first_alpha;
  };
  const Case cases[] = {
      {1, true, true, true, false, "+4", "+2", 1.0f},  // occupied, locked
      {2, true, true, false, true, "+0", "", 1.0f},    // occupied, selected
      {3, false, false, false, false, "", "", 0.3f},   // empty
      {0, true, false, false, false, "", "", 1.0f},    // the empty board slot's cell
  };
  for (const Case& c : cases) {
    lobby::BTN_Turret_& b = cell(c.slot);
    SCOPED_TRACE("bag slot " + std::to_string(c.slot));
    // The row for slot 0 is the odd one: the cell stays an active button although its board slot
    // is empty, while the empty bag slot 3 is inactive and dimmed to 0.3.
    EXPECT_EQ(b.ACTIVE_BUTTON, c.active);
    EXPECT_EQ(b.Sprite_Turret->object().active(), c.sprite);
    EXPECT_EQ(b.UIOB_LOCK->active(), c.lock);
    EXPECT_EQ(b.UI_SELECT->active(), c.selected);
    EXPECT_EQ(b.StarOb->active(), c.sprite);
    EXPECT_EQ(b.Label_Lv->text(), c.lv);
    EXPECT_EQ(b.Label_Plus->text(), c.plus);
    EXPECT_FLOAT_EQ(b.Sprite_Flame[0]->alpha(), c.first_alpha);
  }
  EXPECT_EQ(cell(1).Sprite_Turret->sprite(), "t_13");
  // An occupied cell takes its second frame colour from the star count, 2 for turret 13; the empty
  // bag cell uses gray instead.
  EXPECT_EQ(cell(1).Sprite_Flame[1]->color(), rules::DataBaseScript::Get_Color_Star(2));
  EXPECT_EQ(cell(0).Sprite_Flame[0]->color(), engine::Color::white());
  EXPECT_EQ(cell(3).Sprite_Flame[1]->color(), engine::Color::rgb(0x808080));

  // The board slot's cell follows the board: slot 12 holds turret 1.
  lobby.Click_Select_Turret_Select(12);
  EXPECT_EQ(cell(0).Sprite_Turret->sprite(), "t_1");
  // Choosing a board slot drops the bag selection, so the mark jumps from cell 2 to cell 0.
  EXPECT_TRUE(cell(0).UI_SELECT->active());
  EXPECT_FALSE(cell(2).UI_SELECT->active());

  // Only a cell with a turret passes its press on.
  cell(3).send_now();  // what a press sends, whatever the cell's state
  const int before = lobby.Selected_Turret_Inven;
  engine::TouchArea& area = *cell(3).object().get<engine::TouchArea>();
  const engine::TouchEvent press{engine::TouchKind::Click, {0, 0}, area};
  cell(3).on_touch(press);
  EXPECT_EQ(lobby.Selected_Turret_Inven, 3) << "send_now sends";
  lobby.Selected_Turret_Inven = before;
  cell(3).on_touch(press);
  EXPECT_EQ(lobby.Selected_Turret_Inven, before) << "an empty cell passes nothing on";
  // The event still carries cell 3's touch area, yet slot 1 gets selected: the cell that receives
  // the press decides which slot is sent.
  cell(1).on_touch(press);
  EXPECT_EQ(lobby.Selected_Turret_Inven, 1);
}

TEST(TurretPage, TheCraftingCardColoursFollowPiecesAndBook) {
  MainSceneWorld w;
  engine::World& world = w.game().world();
  // The card is assembled by hand from bare widgets, since only SetUI's colour rules are of
  // interest. Each reference it draws to is assigned before the first SetUI call.
  engine::Object& card = world.create_object("Craft_Card");
  auto& c = card.add_component<lobby::Lobby_Turret_Bag>();
  c.Index = 1;  // 1 star: 2 pieces
  c.Sprite_Weapon = &world.create_object("Weapon", &card).add_component<engine::SpriteWidget>();
  c.Label_Numb = &world.create_object("Numb", &card).add_component<engine::Label>();
  c.Sprite_Flame = {&world.create_object("Flame_0", &card).add_component<engine::SpriteWidget>(),
                    &world.create_object("Flame_1", &card).add_component<engine::SpriteWidget>()};
  const engine::Color black = engine::Color::black(), white = engine::Color::white(),
                      gray = engine::Color::rgb(0x808080), green = engine::Color::rgb(0x66ff66),
                      red = engine::Color::rgb(0xff4d4d);
  // `sprite` is the turret picture's colour, `second` that of the second frame, `count` that of
  // the piece label, and `first_alpha` the strength of the first frame.
  struct Case {
    int pieces;
    bool book;
    engine::Color sprite, second, count;
    float first_alpha;
  };
  // In these rows the picture is black until the turret is in the book, and the count is red at 0,
  // white at 1 and green from 2. The second frame is green only when the turret can be crafted and
  // isn't in the book yet, so 2 pieces with the book entry stay gray. The first frame is faded
  // only with no pieces and no entry.
  const Case cases[] = {
      {0, false, black, gray, red, 0.5f},  {1, false, black, gray, white, 1},
      {0, true, white, gray, red, 1},      {1, true, white, gray, white, 1},
      {2, true, white, gray, green, 1},    {3, false, black, green, green, 1},
  };
  // One card serves all rows, so SetUI has to set every colour anew; a white picture left from an
  // earlier row would fail the last one, which wants black again.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.pieces) + " pieces, in book " + std::to_string(k.book));
    w.data().Turret_Piece_Numb[1] = k.pieces;
    w.data().Turret_Book[1] = k.book;
    c.SetUI();
    EXPECT_EQ(c.Label_Numb->text(), std::to_string(k.pieces) + " / 2");
    EXPECT_EQ(c.Can_Craft, k.pieces >= 2);
    EXPECT_EQ(c.Sprite_Weapon->sprite(), "t_1");
    EXPECT_EQ(c.Sprite_Weapon->color(), k.sprite);
    EXPECT_EQ(c.Sprite_Flame[1]->color(), k.second);
    EXPECT_EQ(c.Label_Numb->color(), k.count);
    EXPECT_FLOAT_EQ(c.Sprite_Flame[0]->alpha(), k.first_alpha);
  }
}

TEST(TurretPage, ATilePickSelectsOnlyOnTheOpenTurretPageAndItsCard) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // Tile 7 differs from the starting selection 12, so a pick that gets through is visible.
  engine::Object* tile = lobby.OB_TILE_TURRET_BOX.at(7).get();
  struct Case {
    int open, page, tab;
    bool selects;
  };
  // Only state 1 with page 0 and tab 0 lets the pick through. Each other row changes a single
  // value, which shows that every one of the three conditions is checked.
  const Case cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {2, 0, 0, false},
                        {1, 3, 0, false}, {1, 0, 1, false}, {1, 0, 2, false}};
  for (const Case& c : cases) {
    // Reset for each row, because the first one leaves 7 behind and a later refusal would
    // otherwise look like a selection.
    lobby.Selected_Equiped_Turret_Inven = 12;
    lobby.UI_STATE_OPEN = c.open;
    lobby.UI_STATE_INVEN = c.page;
    lobby.UI_STATE_T_TURRET = c.tab;
    // Sent by name to the tile object, so the tile's own handler and the lobby's check of the page
    // state both run.
    engine::send(*tile, "Select_Turret");
    EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, c.selects ? 7 : 12)
        << "open " << c.open << ", page " << c.page << ", tab " << c.tab;
  }
}

TEST(TurretPage, TheRangeCircleShowsTheBoardTurretOrTheBagTurretsReach) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // Turret 13 reaches 1.5 against the 1.3 of turret 1 on slot 12, so the circle's scale tells
  // which of the two is being shown.
  put_in_bag(w.data(), 1, 13);
  lobby.selectbot(0);
  engine::Object* circle = lobby.OB_TILE_TURRET_SELECT_Range.at(12).get();
  EXPECT_TRUE(circle->active());
  EXPECT_FLOAT_EQ(circle->transform().scale.x, 1.3f);
  EXPECT_FLOAT_EQ(circle->transform().scale.y, 1.3f);
  EXPECT_TRUE(lobby.OB_TILE_TURRET_SELECT.at(12)->active());
  // Just one slot may carry the mark and the circle, so all the others are checked to be off.
  for (int slot = 0; slot < GameScript_Lobby::kSlots; ++slot) {
    if (slot == 12) continue;
    EXPECT_FALSE(lobby.OB_TILE_TURRET_SELECT.at(slot)->active()) << slot;
    EXPECT_FALSE(lobby.OB_TILE_TURRET_SELECT_Range.at(slot)->active()) << slot;
  }
  // The bag turret's reach, previewed on the selected slot; an empty bag slot shows none.
  lobby.select_tr_btn(1);
  EXPECT_FLOAT_EQ(circle->transform().scale.x, 1.5f);
  lobby.select_tr_btn(2);
  // An empty bag slot shrinks the circle to 0, so no reach is shown, and going back to bag slot 0
  // brings the board turret's 1.3 back.
  EXPECT_FLOAT_EQ(circle->transform().scale.x, 0.0f);
  lobby.select_tr_btn(0);
  EXPECT_FLOAT_EQ(circle->transform().scale.x, 1.3f);
  // An empty board slot: no circle.
  lobby.Click_Select_Turret_Select(3);
  // The circle belongs to its slot: picking slot 3 turns slot 12's object off, and slot 3's own
  // has scale 0 for want of a turret.
  EXPECT_FLOAT_EQ(lobby.OB_TILE_TURRET_SELECT_Range.at(3)->transform().scale.x, 0.0f);
  EXPECT_FALSE(circle->active());
  EXPECT_EQ(lobby.UI_STATE_OPEN, 1);
  EXPECT_EQ(lobby.UI_STATE_INVEN, 0);
}

}  // namespace

namespace {

// kCard and kBag are built from this string, so it has to be defined above them: constants in one
// source file are initialised in order. The first two end in a slash to take a button's name,
// while kBag takes a slot number.
const std::string kPage = "UI/UI_PANELS/UI_OPEN_1_Menu/UI_ALL_ONOFF/UI_INVEN_0_Turret/";
const std::string kCard = kPage + "UI_INVEN_T_Turret_0/S_T_ON_OB/";
const std::string kBag = kPage + "Turret_Bag/Scroll/Grid/BTN_Turret_";

// One tap as a script's "tap-path" makes it, and a frame for it to land.
void tap(MainSceneWorld& w, const std::string& path) {
  // A failed ASSERT leaves only this helper, not the calling test, so the later taps still run;
  // the path in the message tells which one went wrong first.
  ASSERT_TRUE(w.game().tap_path(path)) << path;
  w.game().step();
}

// Counts only active objects at the top level of the scene with this name; effects hung below
// another object wouldn't be found.
int spawned(MainSceneWorld& w, const char* name) {
  int n = 0;
  for (const auto& root : w.game().world().scene_roots()) n += root->name() == name && root->active();
  return n;
}

TEST(TurretPage, ASessionThroughThePagesButtonsIsStoredAsPlayed) {
  // The callback prepares the save and writes it with SaveData. The amounts are chosen to be used
  // up or traced: 10 pieces are the price of plus 0, and 10 stones cover one level.
  MainSceneWorld w("GamePlay", [](MainSceneWorld& before) {
    save::GameData& d = before.data();
    put_in_bag(d, 1, 2);
    put_in_bag(d, 2, 5);
    d.material_etc[25] = 10;
    d.Turret_Piece_Numb[2] = 10;
    before.holder().SaveData();
  });
  GameScript_Lobby& lobby = lobby_of();
  tap(w, "UI/UI_PANELS/UI_OPEN_ALWAYS_UI/BTN_MENU_0");
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 12);
  tap(w, "Field/BattleCar/Grid/Slot_0");
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 0);

  tap(w, kBag + "1");
  EXPECT_EQ(lobby.Selected_Turret_Inven, 1);
  tap(w, kCard + "BTN_S_T_EQUIP");
  // Equipping also moves the card to the turret now on slot 0 and frees bag slot 1, so the
  // following level, plus and lock taps act on turret 2 on the board.
  EXPECT_EQ(spawned(w, "FX_Select_Turret"), 1);
  tap(w, kCard + "BTN_S_T_UPGRADE");
  EXPECT_EQ(spawned(w, "UI_Sprite_EF_0"), 1);
  tap(w, kCard + "BTN_TO_PLUS");
  // The plus button sits on card 2, so that card must be open before its tap, and BTN_BACK is
  // needed to reach the lock button on card 0.
  EXPECT_EQ(lobby.UI_STATE_T_TURRET, 2);
  tap(w, kPage + "UI_INVEN_T_Turret_2/BTN_P_T_TOPLUS");
  tap(w, kPage + "UI_INVEN_T_Turret_2/BTN_BACK");
  tap(w, kCard + "BTN_S_T_LOCK");

  tap(w, kBag + "1");  // turret 5, moved up when turret 2 left the bag
  tap(w, kCard + "BTN_S_T_SELL");
  // The sell button only opens card 1; the turret isn't broken until BTN_BREAK is tapped there. It
  // must still be unlocked, which holds since the lock went to turret 2.
  EXPECT_EQ(lobby.UI_STATE_T_TURRET, 1);
  tap(w, kPage + "UI_INVEN_T_Turret_1/BTN_BREAK");
  EXPECT_EQ(lobby.UI_STATE_T_TURRET, 0);
  // After the break the page returns to card 0 and to board slot 12, not to slot 0, which was
  // selected during the session.
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 12);

  // The stored save is read once, after the last tap, so these checks show that the whole chain
  // was written and not just held in memory.
  const save::GameData stored = w.stored();
  EXPECT_EQ(stored.Inven_Equiped_Turret_Index[0], 2);
  EXPECT_EQ(stored.Inven_Equiped_Turret_Lv[0], 1);
  EXPECT_EQ(stored.Inven_Equiped_Turret_Plus[0], 1);
  EXPECT_TRUE(stored.Inven_Equiped_Turret_Locked[0]);
  EXPECT_EQ(stored.Inven_Turret_Index[1], 0) << "the bag is empty";
  // 10 - 10 = 0: the single plus step took all the pieces.
  EXPECT_EQ(stored.Turret_Piece_Numb[2], 0);
  // One stone paid for the level, 1 to 5 back from the break.
  EXPECT_GE(stored.material_etc[25], 10);
  // 10 - 1 = 9 after the level; turret 5 is a 1-star and gives the same stone 25, so 1 to 5 more
  // make 10 to 14.
  EXPECT_LE(stored.material_etc[25], 14);
  // Catches errors the scene recorded along the way that left no trace in the save.
  EXPECT_TRUE(w.game().errors().empty());
}

}  // namespace
