// The draw result screens and their parts: the star row, the single and ten-turret
// screens, the ten-stone screen, the staged reveal, the draw button and the odds panel,
// and the draw offers as the shop's buttons reach them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "lobby/draw_screens.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/main_scene_world.hpp"
#include "lobby/star_grade.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_stream_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace {

using lobby::GameScript_Lobby;
using lobby::Set_Star_Grade;
using lobbytest::MainSceneWorld;

// Looked up on each call because the tests build a new world per case; a reference kept from an
// earlier world would point at a lobby that is gone.
GameScript_Lobby& lobby_of() {
  return *GameScript_Lobby::instance;
}

// Null when the world holds no such component, which the tests use as the sign that a screen is
// not open.
template <class T>
T* shown(MainSceneWorld& w) {
  return w.game().world().find_component<T>();
}

// How often the lobby's screens were asked to redo their red dots.
class RedDots final : public engine::Component {
  BRIM_COMPONENT(RedDots)
 public:
  static void declare(engine::TypeBuilder<RedDots>& t) {
    // Messages find their method by this name, so it has to match the one the lobby's code sends.
    t.on("Check_Red_Icon", &RedDots::Check_Red_Icon);
  }
  void Check_Red_Icon() { ++red_dots; }
  int red_dots = 0;
};

// The lobby with its menu panel shut, on page 0.
void shut_panel() {
  // With both fields at 0 on_shop_page() is false, so a later true comes from what the test did in
  // between.
  lobby_of().UI_STATE_OPEN = 0;
  lobby_of().UI_STATE_INVEN = 0;
}

// Page 4 is the one selectbot(4) opens; both the open state and the page have to match.
bool on_shop_page() {
  return lobby_of().UI_STATE_OPEN == 1 && lobby_of().UI_STATE_INVEN == 4;
}

// The lookup is dereferenced unchecked, so it may be used only with numbers that the turret table
// has.
int turret_star(int turret) {
  return tables::DataTableManager::Instance->refTurret.find(turret)->TR_STAR;
}

std::vector<std::string> star_sprites(const Set_Star_Grade& row) {
  std::vector<std::string> names;
  // An empty star slot becomes "?", so the comparison fails with a readable list where a null
  // pointer would end the test run.
  for (const auto& star : row.Star_Sprites) names.push_back(star ? star->sprite() : "?");
  return names;
}

TEST(StarRow, LightsFullStarsThenSecondGradeStarsThenAllSecondGrade) {
  MainSceneWorld w;
  engine::Object& row = w.game().world().spawn("star_row");
  Set_Star_Grade* grade = row.get<Set_Star_Grade>();
  ASSERT_NE(grade, nullptr);
  ASSERT_EQ(grade->Star_Sprites.size(), 5u);
  const std::string F = "star_full", E = "star_empty", S = "star_full_2";
  // Up to 5, that many stars are full. Above 5 the surplus turns second grade from the left: 8
  // gives 8 - 5 = 3 second-grade stars and 2 full ones. Below 0 counts as 0 and above 10 as 10.
  const struct {
    int n;
    std::vector<std::string> shown;
  } cases[] = {
      {-1, {E, E, E, E, E}}, {0, {E, E, E, E, E}},  {1, {F, E, E, E, E}},
      {3, {F, F, F, E, E}},  {5, {F, F, F, F, F}},  {6, {S, F, F, F, F}},
      {8, {S, S, S, F, F}},  {10, {S, S, S, S, S}}, {11, {S, S, S, S, S}},
      {99, {S, S, S, S, S}},
  };
  for (const auto& c : cases) {
    engine::send(row, "SetStar", c.n);
    EXPECT_EQ(star_sprites(*grade), c.shown) << "SetStar " << c.n;
  }
}

TEST(TurretDrawScreen, ADrawShowsItsTurretAndHoldsTheLobbyUntilClosed) {
  MainSceneWorld w;
  // Exactly the price of one draw.
  lobby_of().GEM = 200;
  const std::vector<int> drawn = lobby_of().Draw_Turret_Gem();
  ASSERT_EQ(drawn.size(), 1u);
  auto* screen = shown<lobby::Turret_Draw_Item>(w);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(lobby_of().UI_ACTIVE);
  const int t = drawn[0];
  EXPECT_EQ(screen->Numb, t);
  EXPECT_EQ(screen->Label_No->text(), "No." + std::to_string(t));
  EXPECT_EQ(screen->Sprite_Turret->sprite(), "t_" + std::to_string(t));
  EXPECT_EQ(screen->Star_Ob->get<Set_Star_Grade>()->Star_Numb, turret_star(t));
  ASSERT_EQ(screen->Sprite_Glow.size(), 3u);
  // The glow takes the colour of the turret's star grade. Only green is compared here, and the
  // third glow is much fainter than the first.
  const engine::Color colour = rules::DataBaseScript::Get_Color_Star(turret_star(t));
  EXPECT_EQ(screen->Sprite_Glow[0]->color().g, colour.g);
  EXPECT_FLOAT_EQ(screen->Sprite_Glow[0]->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(screen->Sprite_Glow[2]->alpha(), 0.2f);

  // The lightning shows above three stars only.
  for (int turret : {1, 34, 35, 50}) {
    // The same open screen is set again for each turret, so the lightning has to be switched off
    // as well as on.
    screen->SetUI_Turret(turret);
    EXPECT_EQ(screen->OB_Lightning->active_self(), turret_star(turret) > 3) << turret;
  }

  // The hold has to outlast a frame, not just the call that opened the screen.
  w.game().step();
  EXPECT_FALSE(lobby_of().UI_ACTIVE) << "held while it is up";
  // Closing frees the lobby at once, while the screen is looked for only after the next step, when
  // its destruction has been carried out.
  engine::send(screen->object(), "DesThis");
  EXPECT_TRUE(lobby_of().UI_ACTIVE);
  w.game().step();
  EXPECT_EQ(shown<lobby::Turret_Draw_Item>(w), nullptr);
}

TEST(TurretDrawScreen, TenDrawsFillTenItemsThatHoldNothingThemselves) {
  MainSceneWorld w;
  lobby_of().GEM = 2000;
  const std::vector<int> drawn = lobby_of().Draw_Turret_Gem_10x();
  ASSERT_EQ(drawn.size(), 10u);
  auto* screen = shown<lobby::Draw_Turret_10X>(w);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(lobby_of().UI_ACTIVE);
  ASSERT_EQ(screen->TR_Items.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    auto* item = screen->TR_Items[i]->get<lobby::Turret_Draw_Item>();
    ASSERT_NE(item, nullptr);
    // This flag marks an item as part of the ten-turret screen, where the outer screen does the
    // holding and freeing of the lobby.
    EXPECT_TRUE(item->bool_10x);
    EXPECT_EQ(item->Numb, drawn[i]) << "item " << i;
    EXPECT_EQ(item->Sprite_Turret->sprite(), "t_" + std::to_string(drawn[i]));
  }
  // An item alone neither holds nor frees the lobby.
  lobby_of().UI_ACTIVE = true;
  engine::Object& lone = w.game().world().spawn("turret_draw_item_10x");
  engine::send(lone, "SetUI_Turret", 3);
  EXPECT_TRUE(lobby_of().UI_ACTIVE);
  lobby_of().UI_ACTIVE = false;
  engine::send(lone, "DesThis");
  EXPECT_FALSE(lobby_of().UI_ACTIVE);

  // The ten-turret screen spells its close message with a small t, unlike the single one. Messages
  // go by name, so the spelling has to stay.
  engine::send(screen->object(), "Desthis");
  EXPECT_TRUE(lobby_of().UI_ACTIVE);
}

TEST(StoneDrawScreen, ElevenEntriesTheirStonesAndTheCloseOpensTheBag) {
  MainSceneWorld w;
  // Put on the lobby's own object, so it receives the messages sent to that object.
  auto& calls = lobby_of().object().add_component<RedDots>();
  shut_panel();
  lobby_of().GEM = 1000;
  const auto drawn = lobby_of().Draw_Stone_Gem_10x();
  // A ten-stone draw yields eleven entries, each a pair of stone index and amount; the item's two
  // fields and its texts are checked against that pair.
  ASSERT_EQ(drawn.size(), 11u);
  auto* screen = shown<lobby::Draw_Stone_10X>(w);
  ASSERT_NE(screen, nullptr);
  w.game().step();
  EXPECT_FALSE(lobby_of().UI_ACTIVE);
  ASSERT_EQ(screen->Stone_Items.size(), 11u);
  for (std::size_t i = 0; i < 11; ++i) {
    auto* item = screen->Stone_Items[i]->get<lobby::Stone_Draw_Item>();
    EXPECT_EQ(item->Index_, drawn[i][0]) << i;
    EXPECT_EQ(item->Numb, drawn[i][1]) << i;
    EXPECT_EQ(item->Sprite_Mat->sprite(), "m_" + std::to_string(drawn[i][0]));
    EXPECT_EQ(item->Label_Numb->text(), "+" + std::to_string(drawn[i][1]));
    EXPECT_TRUE(item->OB_Content->active_self());
  }
  // Ten entries of data: the eleventh item gets 0 and 0 and shows nothing.
  engine::send(screen->object(), "GETDATA_INDEX_", std::vector<int>(10, 26));
  engine::send(screen->object(), "GETDATA_NUMB", std::vector<int>(10, 2));
  auto* last = screen->Stone_Items[10]->get<lobby::Stone_Draw_Item>();
  EXPECT_EQ(last->Index_, 0);
  EXPECT_EQ(last->Numb, 0);
  EXPECT_FALSE(last->OB_Content->active_self());
  EXPECT_EQ(screen->Stone_Items[9]->get<lobby::Stone_Draw_Item>()->Index_, 26);

  const std::size_t before = w.sounds().size();
  // Taken just before the close, so only the red-dot request made by the close itself is counted.
  const int red_dots = calls.red_dots;
  engine::send(screen->object(), "DesThis");
  EXPECT_TRUE(lobby_of().UI_ACTIVE);
  EXPECT_TRUE(on_shop_page()) << "selectbot 4";
  EXPECT_EQ(calls.red_dots, red_dots + 1);
  // Makes sure a new sound was played before back() is read: the last sound could otherwise be an
  // older one, or the list could be empty.
  ASSERT_GT(w.sounds().size(), before);
  EXPECT_EQ(w.sounds().back(), "sfx_click");
}

TEST(DrawPopups, OneStoneAndPiecesShowTheirPairAndCloseToTheShop) {
  MainSceneWorld w;
  shut_panel();
  lobby_of().GEM = 100;
  const auto stone = lobby_of().Draw_Stone_Gem();
  ASSERT_EQ(stone.size(), 1u);
  auto* one = shown<lobby::UI_Stone_One_Get>(w);
  ASSERT_NE(one, nullptr);
  EXPECT_FALSE(lobby_of().UI_ACTIVE);
  EXPECT_EQ(one->Sprite_Mat->sprite(), "m_" + std::to_string(stone[0][0]));
  EXPECT_EQ(one->Label_Numb->text(), "+" + std::to_string(stone[0][1]));
  engine::send(one->object(), "DesThis");
  EXPECT_TRUE(lobby_of().UI_ACTIVE);
  EXPECT_TRUE(on_shop_page());
  // The first close left the shop page open, so it has to be shut again or the check after the
  // second popup would prove nothing.
  shut_panel();

  // The stone index is 24 plus the star grade, so 3 stars use 27; ten stones pay for one draw.
  w.data().material_etc[27] = 10;  // the stones of a 3-star piece draw
  const auto pieces = lobby_of().Draw_Piece_Star(3);
  // The result is a pair of turret and number of pieces, and a refused draw gives 0 pieces. The
  // popup is worth looking for only once this is above 0.
  ASSERT_GT(pieces[1], 0);
  auto* popup = shown<lobby::UI_Turret_Piece_Get>(w);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(lobby_of().UI_ACTIVE);
  EXPECT_EQ(popup->Label_Numb->text(), "+" + std::to_string(pieces[1]));
  EXPECT_EQ(popup->Sprite_Turret->sprite(), "t_" + std::to_string(pieces[0]));
  EXPECT_EQ(popup->Star_Ob->get<Set_Star_Grade>()->Star_Numb, 3);
  engine::send(popup->object(), "DesThis");
  EXPECT_TRUE(lobby_of().UI_ACTIVE);
  EXPECT_TRUE(on_shop_page());
}

TEST(DrawOffers, ShortOfThePriceOrOfBagRoomNothingIsSpentAndNoScreenOpens) {
  struct Case {
    const char* name;
    int gems, gifts, bag;
    std::function<bool()> draw;
  };
  // Each price case is one short of the price. The bag holds turrets in slots 1 to 49, so 49 taken
  // means full, and slot 40 taken leaves 41 to 49, nine places for ten turrets. The bag cases have
  // gems or boxes to spare, so only the room can stop them.
  const Case cases[] = {
      {"one turret, 199 gems", 199, 0, 0, [] { return !lobby_of().Draw_Turret_Gem().empty(); }},
      {"ten turrets, 1999 gems", 1999, 0, 0, [] { return !lobby_of().Draw_Turret_Gem_10x().empty(); }},
      {"gift box, none", 5000, 0, 0, [] { return !lobby_of().Draw_Turret_Gift().empty(); }},
      {"stone, 99 gems", 99, 0, 0, [] { return !lobby_of().Draw_Stone_Gem().empty(); }},
      {"eleven stones, 999 gems", 999, 0, 0, [] { return !lobby_of().Draw_Stone_Gem_10x().empty(); }},
      {"pieces, no stones", 5000, 0, 0, [] { return lobby_of().Draw_Piece_Star(2)[1] > 0; }},
      {"one turret, bag full", 5000, 0, 49, [] { return !lobby_of().Draw_Turret_Gem().empty(); }},
      {"gift box, bag full", 5000, 3, 49, [] { return !lobby_of().Draw_Turret_Gift().empty(); }},
      {"ten turrets, slot 40 taken", 5000, 0, 40, [] { return !lobby_of().Draw_Turret_Gem_10x().empty(); }},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    for (int slot = 1; slot <= c.bag; ++slot) d.Inven_Turret_Index[static_cast<std::size_t>(slot)] = 2;
    d.Gift[0] = c.gifts;
    lobby_of().GEM = c.gems;
    // Each lambda turns its draw's result into "something was drawn", as the offers return
    // different types.
    EXPECT_FALSE(c.draw()) << c.name;
    EXPECT_EQ(lobby_of().GEM, c.gems) << c.name;
    EXPECT_EQ(d.Gift[0], c.gifts) << c.name;
    EXPECT_TRUE(lobby_of().UI_ACTIVE) << c.name;
    auto& world = w.game().world();
    // Every kind of result screen is looked for, so a refused offer that opens another offer's
    // screen is caught too.
    EXPECT_EQ(world.find_component<lobby::Turret_Draw_Item>(), nullptr) << c.name;
    EXPECT_EQ(world.find_component<lobby::Draw_Turret_10X>(), nullptr) << c.name;
    EXPECT_EQ(world.find_component<lobby::Draw_Stone_10X>(), nullptr) << c.name;
    EXPECT_EQ(world.find_component<lobby::UI_Stone_One_Get>(), nullptr) << c.name;
    EXPECT_EQ(world.find_component<lobby::UI_Turret_Piece_Get>(), nullptr) << c.name;
  }
}

TEST(DrawOffers, TheLastFreeSlotsTakeADrawAndItsScreen) {
  MainSceneWorld w;
  save::GameData& d = w.data();
  // Leaves slot 49 as the only free one, the counterpart of the full-bag cases: the limit must not
  // refuse one turret too early.
  for (int slot = 1; slot <= 48; ++slot) d.Inven_Turret_Index[static_cast<std::size_t>(slot)] = 2;
  d.Gift[0] = 1;
  const std::vector<int> drawn = lobby_of().Draw_Turret_Gift();
  ASSERT_EQ(drawn.size(), 1u);
  // The drawn turret and the used box are both read from the saved record, so the draw has to save
  // the two together.
  EXPECT_EQ(w.stored().Inven_Turret_Index[49], drawn[0]);
  EXPECT_EQ(w.stored().Gift[0], 0);
  ASSERT_NE(shown<lobby::Turret_Draw_Item>(w), nullptr);
  EXPECT_FALSE(lobby_of().UI_ACTIVE);
}

TEST(StagedReveal, ShowsEachStageForItsTimeEveryTimeItIsShown) {
  for (bool end_noting : {false, true}) {
    MainSceneWorld w;
    engine::World& world = w.game().world();
    engine::Object& panel = world.create_object("Reveal");
    // Kept hidden while it is built, so the sequence starts only after the three stages and
    // End_Noting are set.
    panel.set_active(false);
    engine::Object* stages[3] = {&world.create_object("First", &panel),
                                 &world.create_object("Second", &panel),
                                 &world.create_object("Third", &panel)};
    auto& reveal = panel.add_component<lobby::UI_WaitActive3_draw>();
    reveal.UI_FIRST = stages[0];
    reveal.UI_SEC = stages[1];
    reveal.UI_THIRD = stages[2];
    reveal.End_Noting = end_noting;
    // One digit per stage in order, so "010" means that only the second shows.
    auto state = [&] {
      std::string s;
      for (engine::Object* o : stages) s += o->active_self() ? '1' : '0';
      return s;
    };
    // Times in game seconds after the panel shows, and what shows then.
    const std::vector<std::pair<double, std::string>> timeline = {
        {0.05, "000"}, {0.2, "100"}, {2.0, "100"}, {2.2, "010"}, {4.0, "010"},
        {4.2, "001"}, {6.0, "001"}, {6.2, end_noting ? "001" : "000"}, {9.0, end_noting ? "001" : "000"}};
    // The second showing follows straight on the first. With End_Noting the third stage was still
    // on then, so "000" at 0.05 shows that each start clears what the last one left.
    for (int showing = 0; showing < 2; ++showing) {
      panel.set_active(true);
      double at = 0;
      for (const auto& [t, expected] : timeline) {
        // run_seconds takes a length of time, not a point in it, so the time already run is
        // subtracted: from 0.2 to 2.0 it runs 1.8.
        w.game().run_seconds(t - at);
        at = t;
        EXPECT_EQ(state(), expected) << "showing " << showing << " at " << t << " End_Noting " << end_noting;
      }
      panel.set_active(false);
    }
  }
}

TEST(DrawButton, DimsWhileShortOfThePriceAndFollowsTheWallet) {
  MainSceneWorld w;
  engine::World& world = w.game().world();
  save::GameData& d = w.data();
  struct Case {
    int numb;
    std::function<void(bool)> afford;  // gives the player just enough, or one short
  };
  // Numb picks the price: 0 and 6 to 8 cost gems, 9 a gift box, and 1 and 5 ten stones of index 24
  // + Numb, that is 25 and 29.
  const Case cases[] = {
      {0, [](bool ok) { lobby_of().GEM = ok ? 200 : 199; }},
      {6, [](bool ok) { lobby_of().GEM = ok ? 2000 : 1999; }},
      {7, [](bool ok) { lobby_of().GEM = ok ? 100 : 99; }},
      {8, [](bool ok) { lobby_of().GEM = ok ? 1000 : 999; }},
      {9, [&d](bool ok) { d.Gift[0] = ok ? 1 : 0; }},
      {1, [&d](bool ok) { d.material_etc[25] = ok ? 10 : 9; }},
      {5, [&d](bool ok) { d.material_etc[29] = ok ? 10 : 9; }},
  };
  for (const Case& c : cases) {
    engine::Object& button = world.create_object("Btn");
    // Hidden until Numb and Sprite_Buy are set, since the button works out its look when it is
    // shown.
    button.set_active(false);
    auto& sprite = button.add_component<engine::SpriteWidget>();
    auto& draw = button.add_component<lobby::Btn_Draw_Turret>();
    draw.Numb = c.numb;
    draw.Sprite_Buy = &sprite;
    c.afford(false);
    button.set_active(true);
    w.game().step();
    EXPECT_FLOAT_EQ(sprite.alpha(), 0.4f) << "Numb " << c.numb << " short";
    c.afford(true);
    // The wallet is looked at on a timer, not every frame: 0.5 seconds after the change the button
    // is still dim, and by 1.1 seconds it has noticed.
    w.game().run_seconds(0.5);
    EXPECT_FLOAT_EQ(sprite.alpha(), 0.4f) << "not before Time_Repeat";
    w.game().run_seconds(0.6);
    EXPECT_FLOAT_EQ(sprite.alpha(), 1.0f) << "Numb " << c.numb << " paid";
    c.afford(false);
    // Hiding and showing must refresh the look at once. No step runs before the check, so the
    // timer cannot be what dims it.
    button.set_active(false);
    button.set_active(true);
    EXPECT_FLOAT_EQ(sprite.alpha(), 0.4f) << "Numb " << c.numb << " shown again";
    // Removes the button before the next case, whose wallet changes would otherwise also drive
    // this one.
    world.destroy(button);
  }
}

TEST(DrawRates, EachPanelShowsItsDrawsOddsAsPercent) {
  MainSceneWorld w;
  engine::World& world = w.game().world();
  // One row per type_persent and one text per label. Each row adds up to 100, for example 45 + 35
  // + 15 + 5, and a chance of zero is still written out as "0%".
  const std::vector<std::vector<std::string>> expected = {
      {"0%", "60%", "39%", "1%", "0%"},
      {"50%", "40%", "10%", "0%", "0%"},
      {"0%", "45%", "35%", "15%", "5%"},
  };
  for (int type = 0; type < 3; ++type) {
    engine::Object& panel = world.create_object("Rates");
    panel.set_active(false);
    auto& rates = panel.add_component<lobby::BTN_Persent>();
    rates.type_persent = type;
    for (int i = 0; i < 5; ++i) {
      engine::Object& row = world.create_object("Rate", &panel);
      // Labels are added in column order and before the panel is shown, as the texts are filled in
      // by position.
      rates.Label_Persent.push_back(&row.add_component<engine::Label>());
    }
    panel.set_active(true);
    w.game().step();
    std::vector<std::string> texts;
    for (const auto& label : rates.Label_Persent) texts.push_back(label->text());
    EXPECT_EQ(texts, expected[static_cast<std::size_t>(type)]) << "type " << type;
  }
  // Neither value is exact as a float, so the text has to be rounded to two decimals; whole values
  // show no decimals, as the "60%" above.
  EXPECT_EQ(lobby::BTN_Persent::Percent_Text(0.31f), "0.31%");
  EXPECT_EQ(lobby::BTN_Persent::Percent_Text(89.69f), "89.69%");
}

TEST(VideoDraws, AWatchedVideoDrawsOnceThenTheSlotWaitsTenMinutes) {
  for (int slot : {3, 4}) {
    MainSceneWorld w;
    engine::Object& section = w.game().world().create_object("Draws");
    section.add_component<lobby::Shop_Draws>();
    save::DataStreamManager& clock = *save::DataStreamManager::instance;
    const auto i = static_cast<std::size_t>(slot);
    // True with a time of 0 means the slot is ready. A paid video turns it to false with 600
    // seconds to wait, which is the ten minutes.
    clock.BuffBool[i] = true;
    clock.TimeBuff[i] = 0;
    // A copy, since the draw changes the live record and a reference would compare it with itself.
    const save::GameData before = w.data();
    // Sends the end of the video directly, so only the payout is tested here: slot 3 pays turret
    // pieces and slot 4 a stone.
    engine::send(section, slot == 3 ? "videoads_3_end" : "videoads_4_end");
    EXPECT_FALSE(clock.BuffBool[i]);
    EXPECT_FLOAT_EQ(clock.TimeBuff[i], 600);
    EXPECT_FLOAT_EQ(w.stored().LastTime_Buff[i], 600) << "the wait is saved";
    if (slot == 3) {
      EXPECT_NE(w.stored().Turret_Piece_Numb, before.Turret_Piece_Numb);
      ASSERT_NE(shown<lobby::UI_Turret_Piece_Get>(w), nullptr);
    } else {
      EXPECT_NE(w.stored().material_etc, before.material_etc);
      ASSERT_NE(shown<lobby::UI_Stone_One_Get>(w), nullptr);
    }
    // A second or late result while the slot waits pays nothing.
    const save::GameData paid = w.stored();
    engine::send(section, slot == 3 ? "videoads_3_end" : "videoads_4_end");
    EXPECT_EQ(w.stored().Turret_Piece_Numb, paid.Turret_Piece_Numb);
    EXPECT_EQ(w.stored().material_etc, paid.material_etc);
  }
}

TEST(VideoDraws, TheShopsVideoButtonAsksForTheVideoAndItsEndPaysOnce) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // Page, tab and sub-tab are opened in the order a player would tap them, and the step lets the
  // section come up before it is looked for.
  lobby.selectbot(4);
  lobby.SelectShopInven_Tap(1);
  lobby.SelectShopInven_Mid2Tap(0);
  w.game().step();
  auto* draws = w.game().world().find_component<lobby::Shop_Draws>();
  ASSERT_NE(draws, nullptr) << "the draws section shows on the shop's piece-draw tab";
  save::DataStreamManager& clock = *save::DataStreamManager::instance;
  // Makes slot 3 ready by hand, so the test does not depend on the wait a fresh record starts
  // with.
  clock.BuffBool[3] = true;
  clock.TimeBuff[3] = 0;
  const int videos = w.data().Infor_ViewVideo;
  const std::vector<int> pieces = w.data().Turret_Piece_Numb;
  ASSERT_TRUE(draws->BTN_FREE[0]->active_self());

  draws->videoads_3();
  EXPECT_EQ(w.data().Turret_Piece_Numb, pieces) << "nothing before the video ends";
  // Plays the part of the video player reporting the end. The assertion makes sure that something
  // received the message; otherwise the missing reward would be blamed on the shop.
  ASSERT_TRUE(w.game().send("TavixDesktopVideo", "VideoFinish"));
  EXPECT_NE(w.stored().Turret_Piece_Numb, pieces);
  EXPECT_EQ(w.data().Infor_ViewVideo, videos + 1);
  EXPECT_FALSE(clock.BuffBool[3]);
  EXPECT_FLOAT_EQ(clock.TimeBuff[3], 600);

  // While the slot waits the button is gone and a press asks for no video.
  lobby.UI_ACTIVE = true;
  lobby.selectbot(4);
  w.game().step();
  EXPECT_FALSE(draws->BTN_FREE[0]->active_self());
  EXPECT_TRUE(draws->BTN_FREE_WAIT[0]->active_self());
  // The remaining 600 seconds are shown as minutes and seconds.
  EXPECT_EQ(draws->Label_WaitTime[0]->text(), "10:00");
  draws->videoads_3();
  // The result is not asserted, because with no video asked for there may be nobody to receive
  // this. The unchanged count is what matters.
  w.game().send("TavixDesktopVideo", "VideoFinish");
  EXPECT_EQ(w.data().Infor_ViewVideo, videos + 1) << "no second video";
}

TEST(VideoDraws, AVideoThatEndsAfterThePlayerLeftTheShopPaysWhenTheShopShowsAgain) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  lobby.selectbot(4);
  lobby.SelectShopInven_Tap(1);
  lobby.SelectShopInven_Mid2Tap(0);
  w.game().step();
  auto* draws = w.game().world().find_component<lobby::Shop_Draws>();
  ASSERT_NE(draws, nullptr);
  save::DataStreamManager& clock = *save::DataStreamManager::instance;
  clock.BuffBool[3] = true;
  clock.TimeBuff[3] = 0;
  const std::vector<int> pieces = w.data().Turret_Piece_Numb;
  draws->videoads_3();
  // Leaves the shop between the request and the end of the video, so the section that asked is no
  // longer showing when the result arrives.
  lobby.Close_UI();  // the back key while the video plays
  w.game().step();
  ASSERT_TRUE(w.game().send("TavixDesktopVideo", "VideoFinish"));
  w.game().step();
  // A step has passed since the video ended, so the reward is really being held back and not just
  // late by a frame.
  EXPECT_EQ(w.data().Turret_Piece_Numb, pieces) << "the shop is closed: the reward waits";
  lobby.UI_ACTIVE = true;
  lobby.selectbot(4);
  w.game().step();
  // The reward is looked for two frames after reopening, which leaves the section one frame to
  // show and one to pay.
  w.game().step();
  EXPECT_NE(w.stored().Turret_Piece_Numb, pieces) << "paid once the shop shows again";
  // The late payout must start the wait as well, or the same slot could pay again straight away.
  EXPECT_FALSE(clock.BuffBool[3]);
}

TEST(ShopDraws, TheShopsButtonsDrawThroughTheOffersWithTheTouchEffectOnlyWhenPaid) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  lobby.selectbot(4);
  lobby.SelectShopInven_Tap(1);
  lobby.SelectShopInven_Mid2Tap(1);
  w.game().step();
  auto* draws = w.game().world().find_component<lobby::Shop_Draws>();
  ASSERT_NE(draws, nullptr);
  auto touched = [&] { return w.game().world().find("UI_Effect_Touch") != nullptr; };
  // The refused press comes first: an effect left over from a paid one could still be on screen
  // and hide a wrong one.
  lobby.GEM = 199;
  engine::send(draws->object(), "buy_turret_by_gem");
  EXPECT_EQ(lobby.GEM, 199);
  EXPECT_FALSE(touched()) << "a refused draw shows no effect";
  lobby.GEM = 200;
  engine::send(draws->object(), "buy_turret_by_gem");
  // The price is taken exactly once: 200 - 200 = 0.
  EXPECT_EQ(lobby.GEM, 0);
  EXPECT_TRUE(touched());
  EXPECT_NE(shown<lobby::Turret_Draw_Item>(w), nullptr);
}

}  // namespace
