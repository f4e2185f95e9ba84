// The mode page: entering a stage (refused without a ticket or for a locked stage),
// the stage cards' states, the ticket labels over simulated time and the three
// affordability indicators. The shipped stage tables hold defense and boss-raid
// stages 1 to 20; a fresh record holds gem upgrades at level 0, so the ticket limits
// are 2 (defense) and 1 (boss raid).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "lobby/button_message.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/main_scene_world.hpp"
#include "lobby/mode_stage_card.hpp"
#include "lobby/ticket_indicators.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_stream_manager.hpp"
#include "save/pref_keys.hpp"
#include "tables/data_table_manager.hpp"

namespace {

using lobby::GameScript_Lobby;
using lobby::Mode_Stage_Card;
using lobbytest::MainSceneWorld;

GameScript_Lobby& lobby_of() { return *GameScript_Lobby::instance; }

// Expected texts come from the loaded language table by id, so the checks don't depend on wording.
// The table manager's Instance has to be set, which means after a world was booted.
std::string language(int id) { return tables::DataTableManager::Instance->GetLanguageData(id); }

TEST(ModeEntry, EntersOnlyAnOpenStageWithATicket) {
  struct Case {
    const char* name;
    int mode;  // 1 defense, 2 boss raid
    int stage, tickets, cleared;
    bool enters;
  };
  // A stage opens when it is at least 1, has a table row, lies no more than one above the highest
  // cleared, and its own mode has more than 0 tickets. With 5 cleared, stage 6 passes; in the raid
  // with 3 cleared, stage 5 is refused since 4 is the highest allowed. Stage 21 with 20 cleared
  // meets the progress rule and fails only for want of a row.
  const Case cases[] = {
      {"defense stage 1, nothing cleared", 1, 1, 1, 0, true},
      {"defense: the stage after the highest cleared", 1, 6, 2, 5, true},
      {"defense: a cleared stage again", 1, 3, 1, 5, true},
      {"defense stage 2, nothing cleared", 1, 2, 2, 0, false},
      {"defense without a ticket", 1, 1, 0, 0, false},
      {"defense with a negative ticket count", 1, 1, -1, 3, false},
      {"defense: a stage the table lacks", 1, 21, 2, 20, false},
      {"defense stage 0", 1, 0, 2, 5, false},
      {"raid stage 1, nothing cleared", 2, 1, 1, 0, true},
      {"raid: two above the highest cleared", 2, 5, 1, 3, false},
      {"raid without a ticket", 2, 4, 0, 3, false},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    (c.mode == 1 ? d.DefTicket : d.RaidTicket) = c.tickets;
    (c.mode == 1 ? d.RaidTicket : d.DefTicket) = 1;  // the other mode's ticket does not count
    d.Maxstageclear[static_cast<std::size_t>(c.mode)] = c.cleared;
    engine::PrefStore& prefs = w.game().prefs();
    prefs.set_int(save::keys::GAME_MODE, 0);
    prefs.set_int(save::keys::GAME_STAGE, 0);
    lobby_of().GOLD = 777;  // reaches the store only through a save point

    if (c.mode == 1) {
      lobby_of().togo_defense(c.stage);
    } else {
      lobby_of().togo_boss(c.stage);
    }

    // No step has run since the call, so an accepted entry shows as a scene still pending and a
    // refused one as an empty name.
    const engine::World& world = w.game().world();
    if (c.enters) {
      EXPECT_EQ(prefs.get_int(save::keys::GAME_MODE), c.mode) << c.name;
      EXPECT_EQ(prefs.get_int(save::keys::GAME_STAGE), c.stage) << c.name;
      EXPECT_EQ(world.pending_scene(), "4_Loading_togame") << c.name;
      EXPECT_EQ(w.stored().gold, 777) << c.name << ": the record is saved before leaving";
      EXPECT_EQ(w.stored().DefTicket, d.DefTicket) << c.name << ": entering spends no ticket";
    } else {
      EXPECT_EQ(prefs.get_int(save::keys::GAME_MODE), 0) << c.name;
      EXPECT_EQ(prefs.get_int(save::keys::GAME_STAGE), 0) << c.name;
      EXPECT_EQ(world.pending_scene(), "") << c.name;
      EXPECT_NE(w.stored().gold, 777) << c.name << ": a refusal saves nothing";
    }
  }
}

// A card of the template on the main scene's canvas, pointed at `stage`.
template <class Card>
Card& make_card(MainSceneWorld& w, const char* template_name, int stage) {
  engine::World& world = w.game().world();
  engine::Object& card = world.spawn(template_name, world.find_path("UI"));
  // The stage goes in as a message, so the same code serves both card types. The card reads the
  // record at once, so callers set tickets and cleared stages first.
  engine::send(card, "Set_Stage", stage);
  // The template has to carry the requested component, since the result of get is dereferenced
  // unchecked. The card belongs to the world and ends with it.
  return *card.get<Card>();
}

TEST(ModeEntry, ACardIsLockedOpenOrDimmedByTheRecord) {
  struct Case {
    const char* name;
    int stage, cleared, tickets;
    Mode_Stage_Card::State state;
    float enter_alpha;
    bool enter_takes_taps;
  };
  using State = Mode_Stage_Card::State;
  // The state depends on progress and the table row, not on tickets: with none left stage 1 stays
  // Open, and only its button dims to 0.3 and stops taking taps. In the Locked rows the last two
  // values are not compared.
  const Case cases[] = {
      {"stage 1 with nothing cleared", 1, 0, 2, State::Open, 1.f, true},
      {"stage 2 with nothing cleared", 2, 0, 2, State::Locked, 0, false},
      {"the stage after the highest cleared", 4, 3, 1, State::Open, 1.f, true},
      {"an open stage without a ticket", 1, 0, 0, State::Open, 0.3f, false},
      {"a stage the table lacks", 40, 50, 2, State::Locked, 0, false},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    w.data().Maxstageclear[1] = c.cleared;
    w.data().DefTicket = c.tickets;
    auto& card = make_card<lobby::Btn_Defense>(w, "card_defense", c.stage);
    EXPECT_EQ(card.shown_state(), c.state) << c.name;
    EXPECT_FALSE(card.BTN_WAIT->active_self()) << c.name;
    EXPECT_EQ(card.BTN_LOCKED->active_self(), c.state == State::Locked) << c.name;
    if (c.state != State::Open) continue;
    EXPECT_FLOAT_EQ(card.Sprite_EnterBtn->alpha(), c.enter_alpha) << c.name;
    EXPECT_EQ(card.Collider_EnterBtn->enabled(), c.enter_takes_taps) << c.name;
    EXPECT_EQ(card.BTN_ENTER->get<lobby::BtnMsg>()->num, c.stage) << c.name;
  }

  // The button check runs again every Time_Repeat seconds while shown: a ticket
  // that arrives undims the button without any other refresh.
  MainSceneWorld w;
  w.data().DefTicket = 0;
  // Made while there is no ticket, so the button starts dimmed. The run of 1.1 s has to cover at
  // least one repeat of the check.
  auto& card = make_card<lobby::Btn_Defense>(w, "card_defense", 1);
  EXPECT_FALSE(card.Collider_EnterBtn->enabled());
  w.data().DefTicket = 1;
  w.game().run_seconds(1.1);
  EXPECT_TRUE(card.Collider_EnterBtn->enabled());
  EXPECT_FLOAT_EQ(card.Sprite_EnterBtn->alpha(), 1.f);
}

TEST(ModeEntry, CardsShowTheirStageRowAndTheListMakesOnePerStage) {
  MainSceneWorld w;
  const auto& tables = *tables::DataTableManager::Instance;

  auto& defense = make_card<lobby::Btn_Defense>(w, "card_defense", 3);
  const tables::RefStage_DEF& d3 = tables.refStage_DEF.at(3);
  EXPECT_EQ(defense.Label_Stage->text(), language(346) + "3");
  EXPECT_EQ(defense.Label_Lv->text(), "LV." + std::to_string(d3.STAGE_LV));
  EXPECT_FALSE(defense.Label_Lv->object().active_self());
  EXPECT_EQ(defense.Sprite_Boss->sprite(), "z" + std::to_string(d3.STAGE_B3_INDEX));
  EXPECT_EQ(defense.Sprite_Map->sprite(), "MAP_" + std::to_string(d3.STAGE_BG_MAP));
  EXPECT_EQ(defense.Sprite_Material->sprite(), "m_" + std::to_string(d3.STAGE_MAT_INDEX));
  const engine::Color material = rules::DataBaseScript::Get_Color_Material(d3.STAGE_MAT_INDEX);
  // Both colours are forced to alpha 1, so only red, green and blue are compared and a translucent
  // frame still passes.
  for (auto& frame : defense.Sprite_Flame_Mat) EXPECT_EQ(frame->color().with_alpha(1), material.with_alpha(1));

  auto& raid = make_card<lobby::Btn_BossRaid>(w, "card_bossraid", 7);
  const tables::RefStage_BR& r7 = tables.refStage_BR.at(7);
  EXPECT_EQ(raid.Label_Stage->text(), language(169) + "7");
  EXPECT_EQ(raid.Sprite_Boss->sprite(), "ss7");
  EXPECT_EQ(raid.Label_Turret_No->text(), "no." + std::to_string(r7.STAGE_TRP_INDEX));
  // The frames take their colour from the star value in the dropped turret's own row, which the
  // raid row points to by STAGE_TRP_INDEX.
  const engine::Color star =
      rules::DataBaseScript::Get_Color_Star(tables.refTurret.at(r7.STAGE_TRP_INDEX).TR_STAR);
  ASSERT_EQ(raid.Sprite_Drop_Turret.size(), 2u);
  for (auto& turret : raid.Sprite_Drop_Turret) {
    EXPECT_EQ(turret->sprite(), "t_" + std::to_string(r7.STAGE_TRP_INDEX));
  }
  for (auto& frame : raid.Sprite_Flame_Round_Turret) EXPECT_EQ(frame->color().with_alpha(1), star.with_alpha(1));
  for (auto& frame : raid.Sprite_Flame_Bg_Turret) EXPECT_EQ(frame->color().with_alpha(1), star.with_alpha(1));

  // A list of each mode: one card per stage, its enter button aimed at the lobby.
  engine::World& world = w.game().world();
  // Both lists use the same object name, so the first is destroyed before the second is made;
  // otherwise the path UI/Cards could find the wrong one.
  for (const int mode : {1, 2}) {
    engine::Object& holder = world.create_object("Cards", world.find_path("UI"));
    auto& list = holder.add_component<lobby::Mode_Card_List>();
    list.Mode = mode;
    list.Card = mode == 1 ? "card_defense" : "card_bossraid";
    list.Enter_Target = world.find_path("Lobby");
    list.Make_Cards();
    const std::size_t rows = mode == 1 ? tables.refStage_DEF.size() : tables.refStage_BR.size();
    ASSERT_EQ(holder.children().size(), rows);
    engine::Object* last = world.find_path("UI/Cards/Card_" + std::to_string(rows));
    ASSERT_NE(last, nullptr);
    // The cast to the shared base gives both branches of the conditional one pointer type.
    Mode_Stage_Card* card = mode == 1 ? static_cast<Mode_Stage_Card*>(last->get<lobby::Btn_Defense>())
                                      : last->get<lobby::Btn_BossRaid>();
    EXPECT_EQ(card->stage, static_cast<int>(rows));
    EXPECT_EQ(card->BTN_ENTER->get<lobby::BtnMsg>()->target.get(), world.find_path("Lobby"));
    world.destroy_now(holder);
  }
}

TEST(ModeEntry, TheModePageTakesATapOnAnOpenStageOnly) {
  MainSceneWorld w;
  // One raid ticket and nothing cleared: stage 1 is open and stage 2 locked, so one list has a
  // card of each kind.
  w.data().RaidTicket = 1;
  w.data().Maxstageclear[2] = 0;
  GameScript_Lobby& lobby = lobby_of();
  lobby.selectbot(6);
  lobby.SelectBattleInven_Tap(1);
  // Gives the list time to make its cards once its tab shows, before the taps look them up by
  // path.
  w.game().run_seconds(0.5);
  const std::string cards = "UI/UI_PANELS/UI_OPEN_1_Menu/UI_ALL_ONOFF/UI_INVEN_6_Battle/UI_INVEN_T_Battle_1/Stage_List/Cards/";
  engine::PrefStore& prefs = w.game().prefs();
  prefs.set_int(save::keys::GAME_STAGE, 0);

  // Stage 2 is locked: a tap on it does nothing.
  ASSERT_TRUE(w.game().tap_path(cards + "Card_2/BTN_LOCKED"));
  w.game().step();
  EXPECT_EQ(w.game().world().pending_scene(), "");
  EXPECT_EQ(prefs.get_int(save::keys::GAME_STAGE), 0);

  ASSERT_TRUE(w.game().tap_path(cards + "Card_1/BTN_ENTER"));
  w.game().step();
  EXPECT_EQ(prefs.get_int(save::keys::GAME_MODE), 2);
  EXPECT_EQ(prefs.get_int(save::keys::GAME_STAGE), 1);
  // The first step handled the tap and stored mode and stage; the scene itself changes in this
  // second one.
  w.game().step();
  EXPECT_EQ(w.game().world().scene_name(), "4_Loading_togame");
}

TEST(ModeEntry, TheSubTabsJumpWithinBothListsOnlyWhenChanged) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  lobby.selectbot(6);
  w.game().step();
  const std::string page = "UI/UI_PANELS/UI_OPEN_1_Menu/UI_ALL_ONOFF/UI_INVEN_6_Battle/";
  engine::World& world = w.game().world();
  engine::Object& defense = *world.find_path(page + "UI_INVEN_T_Battle_0/Stage_List/Cards");
  // Height with sub-tab 0 chosen. Both lists start from it, so the raid list is measured against
  // it too.
  const float top = defense.transform().position.y;
  const float spacing = defense.get<lobby::Mode_Card_List>()->Spacing;

  // Sub-tab 1 shifts the list by ten card spacings, so ten cards leave the top and card 11 comes
  // first.
  lobby.SelectBattle_1_Inven_MidTap(1);
  w.game().step();
  EXPECT_FLOAT_EQ(defense.transform().position.y - top, 10 * spacing) << "card 11 at the top";

  // The player scrolls a little; a panel refresh leaves the list there.
  defense.transform().position.y += 50;
  // SetUI refreshes the panel with the sub-tab unchanged. The list must keep the extra 50, so it
  // may move only when the sub-tab differs from the one it last applied.
  lobby.SetUI();
  w.game().step();
  EXPECT_FLOAT_EQ(defense.transform().position.y - top, 10 * spacing + 50);

  // The raid list, made when its tab first shows, takes the sub-tab then; a list
  // hidden at a change follows when it shows again.
  lobby.SelectBattleInven_Tap(1);
  w.game().step();
  engine::Object& raid = *world.find_path(page + "UI_INVEN_T_Battle_1/Stage_List/Cards");
  EXPECT_FLOAT_EQ(raid.transform().position.y - top, 10 * spacing);
  // Changed while the raid list shows and the defense list is hidden. The first moves in the next
  // step; the second moves when its tab opens, and lands on the starting height exactly, with the
  // 50 of scrolling gone.
  lobby.SelectBattle_1_Inven_MidTap(0);
  w.game().step();
  EXPECT_FLOAT_EQ(raid.transform().position.y, top);
  lobby.SelectBattleInven_Tap(0);
  w.game().step();
  EXPECT_FLOAT_EQ(defense.transform().position.y, top);
}

TEST(ModeEntry, TicketLabelsFollowTheClockWhileThePanelIsUp) {
  MainSceneWorld w;
  w.clear_board();  // no kills, so no level-up refills the tickets
  GameScript_Lobby& lobby = lobby_of();
  engine::World& world = w.game().world();
  for (auto* field : {&lobby.Label_Ticket_Def, &lobby.Label_Ticket_Br, &lobby.Label_Ticket_Def_Max,
                      &lobby.Label_Ticket_Br_Max, &lobby.Label_Ticket_Shop_Def, &lobby.Label_Ticket_Shop_Br}) {
    engine::Object& o = world.create_object("TicketLabel", world.find_path("UI"));
    *field = &o.add_component<engine::Label>();
  }
  save::GameData& d = w.data();
  save::DataStreamManager& clock = *save::DataStreamManager::instance;
  d.DefTicket = 0;
  d.RaidTicket = 1;  // the raid limit
  clock.Time_defense_T = 300;

  // The countdown runs in this second too, though nothing is written to the labels; that is why
  // the steps below begin at 299 s left.
  lobby.UI_STATE_OPEN = 0;
  w.game().run_seconds(1);
  EXPECT_EQ(lobby.Label_Ticket_Def->text(), "") << "the labels wait for the panel";

  lobby.UI_STATE_OPEN = 1;
  struct Step {
    double run;
    const char* def;
    const char* def_shop;
  };
  // 299 s left after the first second; the ticket arrives when 300 s have run, and
  // the last part-second reads as whole seconds, "0:00".
  const Step steps[] = {
      {0.5, "0 (04:58)", "0/2"},
      {297.0, "0 (00:01)", "0/2"},
      {1.0, "0 (0:00)", "0/2"},
      {1.0, "1 (04:59)", "1/2"},
      {300.0, "2 (", "2/2"},
  };
  // Traced: 1.5 s gone leaves 298.5, read as 04:58; 298.5 gone leaves 1.5, read as 00:01; 299.5
  // gone leaves 0.5. At 300.5 the first ticket has come and the next count stands at 299.5, read
  // as 04:59. Another 300 s brings the second ticket and the limit.
  for (const Step& s : steps) {
    w.game().run_seconds(s.run);
    const std::string def = lobby.Label_Ticket_Def->text();
    if (std::string(s.def).back() == '(') {
      EXPECT_EQ(def, s.def + language(1169) + ")") << "at the limit the timer reads full";
    } else {
      EXPECT_EQ(def, s.def);
    }
    EXPECT_EQ(lobby.Label_Ticket_Shop_Def->text(), s.def_shop);
  }
  EXPECT_EQ(d.DefTicket, 2);
  EXPECT_EQ(w.stored().DefTicket, 2) << "each new ticket is saved";
  EXPECT_EQ(lobby.Label_Ticket_Def_Max->text(), language(1015) + " : 2");
  EXPECT_EQ(lobby.Label_Ticket_Br->text(), "1 (" + language(1169) + ")");
  EXPECT_EQ(lobby.Label_Ticket_Br_Max->text(), language(1015) + " : 1");
  EXPECT_EQ(lobby.Label_Ticket_Shop_Br->text(), "1/1");

  // Another hour at the limit: nothing more.
  w.game().run_seconds(600);
  // 600 s is twice the 300 s a defense ticket takes, so a count that still ran at the limit would
  // show here.
  EXPECT_EQ(d.DefTicket, 2);
  EXPECT_EQ(d.RaidTicket, 1);
}

TEST(ModeEntry, IndicatorsShowWhatThePlayerCanAfford) {
  MainSceneWorld w;
  engine::World& world = w.game().world();
  // The return type is spelled out because a lambda without it would return the object by value.
  auto child = [&](engine::Object& parent, const char* name) -> engine::Object& {
    return world.create_object(name, &parent);
  };
  engine::Object& ui = *world.find_path("UI");

  // Ticket purchase: the buy button below the limit, the full marker at it.
  engine::Object& ticket = child(ui, "Ticket");
  auto& check = ticket.add_component<lobby::Btn_Check_Ticket_Btn>();
  check.UI_BTN_BUY = &child(ticket, "Buy");
  check.UI_BTN_FULL = &child(ticket, "Full");
  struct TicketCase {
    int type, def, raid;
    bool buy;
  };
  // The limits are 2 for type 1 and 1 for type 2, and each type looks at its own count: with 2
  // defense tickets and no raid ticket, type 2 can still buy. A count above the limit, 5 of 2,
  // reads as full.
  const TicketCase tickets[] = {{1, 0, 0, true}, {1, 2, 0, false}, {1, 5, 0, false},
                                {2, 2, 0, true}, {2, 0, 1, false}};
  for (const TicketCase& c : tickets) {
    check.Type_Ticket = c.type;
    w.data().DefTicket = c.def;
    w.data().RaidTicket = c.raid;
    check.Check();
    EXPECT_EQ(check.UI_BTN_BUY->active_self(), c.buy) << c.type << " " << c.def << " " << c.raid;
    EXPECT_EQ(check.UI_BTN_FULL->active_self(), !c.buy);
  }
  // A type other than 1 and 2 has no count of its own, so both values stay at what the last row
  // left: limit 1 and 1 raid ticket held.
  check.Type_Ticket = 3;  // keeps the last values
  check.Check();
  EXPECT_EQ(check.Value_Need, 1);
  EXPECT_EQ(check.Value_Now, 1);

  // Gift box: label, alpha and red dot; a box type past the record counts none.
  engine::Object& box = child(ui, "Box");
  auto& gift = box.add_component<lobby::Btn_Check_Box>();
  gift.Label_Now = &child(box, "Label").add_component<engine::Label>();
  gift.Sprite_Btn_Buy = &child(box, "Sprite").add_component<engine::SpriteWidget>();
  gift.REDICON = &child(box, "Red");
  struct BoxCase {
    int type, held;
    const char* label;
    bool has;
  };
  // Type 9 lies past the end of Gift and has to read as 0, although Gift[0] holds 3 in that row.
  const BoxCase boxes[] = {{0, 0, "0/1", false}, {0, 3, "3/1", true}, {9, 3, "0/1", false}};
  for (const BoxCase& c : boxes) {
    gift.Box_Type = c.type;
    w.data().Gift[0] = c.held;
    gift.Check();
    EXPECT_EQ(gift.Label_Now->text(), c.label);
    EXPECT_FLOAT_EQ(gift.Sprite_Btn_Buy->alpha(), c.has ? 1.f : 0.4f);
    EXPECT_EQ(gift.REDICON->active_self(), c.has);
    EXPECT_EQ(gift.Label_Now->color().g > gift.Label_Now->color().r, c.has) << "green with a box";
  }

  // Gem price: the working copy counts, not the record.
  engine::Object& gem = child(ui, "Gem");
  auto& price = gem.add_component<lobby::Btn_Check_Gem>();
  price.Sprite_Btn_Buy = &child(gem, "Sprite").add_component<engine::SpriteWidget>();
  price.NeedGem = 200;
  // The record could pay the price of 200 many times over while the working copy is one gem short,
  // so a dimmed button shows which of the two is read. Exactly 200 is enough.
  w.data().gem = 5000;
  lobby_of().GEM = 199;
  price.Check();
  EXPECT_FLOAT_EQ(price.Sprite_Btn_Buy->alpha(), 0.4f);
  lobby_of().GEM = 200;
  w.game().run_seconds(1.1);  // its own repeat
  EXPECT_FLOAT_EQ(price.Sprite_Btn_Buy->alpha(), 1.f);
}

}  // namespace
