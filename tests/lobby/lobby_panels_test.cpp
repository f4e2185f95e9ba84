// The lobby's panels on the shipped "GamePlay" scene: overlays, pages, tab groups, the
// back key, and a run through every page and tab by the same taps a script makes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/touch_area.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/lobby_widgets.hpp"
#include "lobby/main_scene_world.hpp"
#include "save/pref_keys.hpp"

namespace {

using lobby::GameScript_Lobby;
using lobbytest::MainSceneWorld;

// Dereferences the static instance without a check, so a MainSceneWorld with the lobby's scene has
// to exist first. Tests that make one world per case fetch the reference anew each time, after the
// world is made.
GameScript_Lobby& lobby_of() { return *GameScript_Lobby::instance; }

// Hears the messages the panels send to screens of their own.
class ScreenCalls final : public engine::Component {
  BRIM_COMPONENT(ScreenCalls)
 public:
  // Binds message names to handlers. The strings have to match the names the lobby sends, and the
  // component has to sit on the object that receives them, which is why tests add it to the
  // lobby's own object.
  static void declare(engine::TypeBuilder<ScreenCalls>& t) {
    t.on("Request_Ads", &ScreenCalls::Request_Ads);
    t.on("Check_UI_Runes", &ScreenCalls::Check_UI_Runes);
  }
  void Request_Ads() { ++offer_walls; }
  void Check_UI_Runes() { ++rune_checks; }
  int offer_walls = 0;
  int rune_checks = 0;
};

// Counts the times its object is shown.
class ShownCount final : public engine::Component {
  BRIM_COMPONENT(ShownCount)
 public:
  void on_shown() override { ++count; }
  int count = 0;
};

// Returns the indices, in ascending order, of the roots whose own flag is on; unset references are
// skipped but keep their place in the numbering. Parents don't count: with overlay 2 up and page 5
// chosen, the page list still gives {5}. Comparing with a one-element vector checks that the
// wanted root is on and the others are off.
std::vector<int> shown(const std::vector<engine::Ref<engine::Object>>& roots) {
  std::vector<int> on;
  for (int i = 0; i < static_cast<int>(roots.size()); ++i) {
    if (roots[static_cast<std::size_t>(i)] && roots[static_cast<std::size_t>(i)]->active_self()) {
      on.push_back(i);
    }
  }
  return on;
}

// Interstitial requests to the SDK facade: it logs one line for each, shown or not ready.
int interstitial_requests() {
  int n = 0;
  for (const engine::LogLine& line : engine::log().captured()) {
    if (line.text.find("插屏") != std::string::npos) ++n;
  }
  return n;
}

// The key is only queued here; the step is what lets the lobby handle it, so the state can be
// checked as soon as this returns.
void press_back(MainSceneWorld& w) {
  w.game().world().input().queue_back();
  w.game().step();
}

TEST(LobbyPanels, TheBackKeyFollowsTheOverlayTable) {
  // Each row is a state before and after one press: from the battle view (0) the exit question (2)
  // comes up, 1, 2, 6 and 7 fall back to 0, and 3, 4, 5 and 9 ignore the key.
  struct Case {
    int from, to;
  } cases[] = {{0, 2}, {1, 0}, {2, 0}, {6, 0}, {7, 0}, {3, 3}, {4, 4}, {5, 5}, {9, 9}};
  for (const Case& c : cases) {
    MainSceneWorld w;
    GameScript_Lobby& lobby = lobby_of();
    lobby.UI_STATE_OPEN = c.from;
    lobby.SetUI();
    press_back(w);
    EXPECT_EQ(lobby.UI_STATE_OPEN, c.to) << "from " << c.from;
    if (c.to < static_cast<int>(lobby.UI_OPEN.size())) {
      EXPECT_EQ(shown(lobby.UI_OPEN), std::vector<int>{c.to}) << "from " << c.from;
    }
  }
}

TEST(LobbyPanels, TheBackKeyClosesTheMenuPanelAsTheCloseButtonDoes) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // Opens the panel on page 0 and then zooms the camera, which sets OPEN3; the selection objects
  // of slot 4 are switched on by hand. Closing then has something of each kind to undo.
  lobby.selectbot(0);
  lobby.camsize(2);
  ASSERT_TRUE(lobby.Cam_Ani->get_bool(engine::Name("OPEN3")));
  lobby.OB_TILE_TURRET_SELECT[4]->set_active(true);
  lobby.OB_TILE_TURRET_SELECT_Range[4]->set_active(true);
  ASSERT_TRUE(lobby.OB_TILE_GREEN_GRID_OB[0]->active_self()) << "page 0 shows the grid";

  press_back(w);
  EXPECT_EQ(lobby.UI_STATE_OPEN, 0);
  // Checks all three zoom flags, so that a close which cleared one flag by setting another would
  // be caught.
  for (const char* zoom : {"OPEN", "OPEN2", "OPEN3"}) {
    EXPECT_FALSE(lobby.Cam_Ani->get_bool(engine::Name(zoom))) << zoom;
  }
  EXPECT_FALSE(lobby.OB_TILE_TURRET_SELECT[4]->active_self());
  EXPECT_FALSE(lobby.OB_TILE_TURRET_SELECT_Range[4]->active_self());
  EXPECT_FALSE(lobby.OB_TILE_GREEN_GRID_OB[0]->active_self());
  EXPECT_EQ(shown(lobby.UI_OPEN), std::vector<int>{0});

  // Close_UI leaves another overlay up.
  lobby.UI_STATE_OPEN = 6;
  lobby.Close_UI();
  EXPECT_EQ(lobby.UI_STATE_OPEN, 6);
}

TEST(LobbyPanels, TheBottomMenuObeysTheActiveFlagAndTheOverlayAbove) {
  // In these rows two things decide: UI_ACTIVE has to be true, and the overlay must not be the
  // exit question. Over the return question (6) the page still changes to 4, but the overlay
  // stays; from 0 or 1 the panel ends up open.
  struct Case {
    const char* name;
    bool active;
    int open;
    int open_after, page_after;
  } cases[] = {
      {"battle view", true, 0, 1, 4},
      {"menu panel", true, 1, 1, 4},
      {"a popup is up", false, 0, 0, 0},
      {"a popup over the panel", false, 1, 1, 0},
      {"exit question", true, 2, 2, 0},
      {"return question", true, 6, 6, 4},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    GameScript_Lobby& lobby = lobby_of();
    lobby.UI_ACTIVE = c.active;
    lobby.UI_STATE_OPEN = c.open;
    lobby.SetUI();
    // Taken after SetUI and just before the press, so the difference below belongs to selectbot(4)
    // alone. It is 1 when the shop page was reached and 0 when the press was refused.
    const int requests = interstitial_requests();
    lobby.selectbot(4);
    EXPECT_EQ(lobby.UI_STATE_OPEN, c.open_after) << c.name;
    EXPECT_EQ(lobby.UI_STATE_INVEN, c.page_after) << c.name;
    EXPECT_EQ(interstitial_requests() - requests, c.page_after == 4 ? 1 : 0) << c.name;
  }
}

TEST(LobbyPanels, TheExitQuestionCoversTheMenuAndItsButtonsSaveAndClose) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  press_back(w);
  ASSERT_EQ(lobby.UI_STATE_OPEN, 2);
  EXPECT_FALSE(lobby.UI_OPEN_ALWAYS_UI->active_self());
  // A press where the bottom menu was lands on the question's blocker.
  w.game().tap({36, 1230});
  w.game().step();
  EXPECT_EQ(lobby.UI_STATE_OPEN, 2);

  // GOLD is the lobby's working copy. The stored record can hold 4321 only if the exit button's
  // handler saves, which is what the check after the tap relies on.
  lobby.GOLD = 4321;
  ASSERT_TRUE(w.game().tap_path("UI/UI_PANELS/UI_OPEN_2_Exit/BTN_EXIT"));
  w.game().step();
  EXPECT_EQ(w.stored().gold, 4321) << "confirming saves";
  EXPECT_EQ(lobby.UI_STATE_OPEN, 0);
  EXPECT_TRUE(lobby.UI_OPEN_ALWAYS_UI->active_self());

  press_back(w);
  ASSERT_TRUE(w.game().tap_path("UI/UI_PANELS/UI_OPEN_2_Exit/BTN_STAY"));
  w.game().step();
  EXPECT_EQ(lobby.UI_STATE_OPEN, 0);
}

TEST(LobbyPanels, SetUIShowsExactlyTheStatesRootsAndColours) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  const engine::Color green = engine::Color::rgb(0x5cff6a);
  struct Case {
    int open, page;
    bool always_ui;
  } cases[] = {{0, 0, true}, {1, 3, true}, {1, 9, true}, {2, 5, false}, {3, 1, false},
               {4, 1, false}, {5, 1, true}, {6, 8, false}, {7, 2, true}};
  // All rows share one world, so each SetUI also has to switch off what the row before it left on.
  for (const Case& c : cases) {
    lobby.UI_STATE_OPEN = c.open;
    lobby.UI_STATE_INVEN = c.page;
    lobby.SetUI();
    EXPECT_EQ(shown(lobby.UI_OPEN), std::vector<int>{c.open}) << c.open;
    EXPECT_EQ(lobby.UI_OPEN_ALWAYS_UI->active_self(), c.always_ui) << c.open;
    EXPECT_EQ(shown(lobby.UI_INVEN), std::vector<int>{c.page});
    ASSERT_EQ(lobby.Sprite_UI_Inven.size(), 10u);
    for (int i = 0; i < 10; ++i) {
      const engine::SpriteWidget& button = *lobby.Sprite_UI_Inven[static_cast<std::size_t>(i)];
      // A button is lit only while the menu panel is up and its index is the page. With {1, 3}
      // button 3 is green with list_off_b and the other nine are white with list_on_b; with {2, 5}
      // all ten are white.
      const bool open = c.open == 1 && i == c.page;
      EXPECT_EQ(button.sprite(), open ? "list_off_b" : "list_on_b") << c.open << " " << i;
      EXPECT_EQ(button.color(), open ? green : engine::Color::white()) << c.open << " " << i;
    }
  }

  // Tabs: one root and one green sprite per group, at its state.
  lobby.UI_STATE_T_UPGRADE = 3;
  lobby.UI_STATE_MID_T_SHOP = 0;
  lobby.UI_STATE_MID_T_BOOK_1 = 4;
  // SetUI_Tap applies the tab states. The groups are independent, so changing three of them leaves
  // the rune tab at its starting value.
  lobby.SetUI_Tap();
  EXPECT_EQ(shown(lobby.UI_INVEN_T_Upgrade), std::vector<int>{3});
  EXPECT_EQ(shown(lobby.UI_INVEN_MID_T_Shop), std::vector<int>{0});
  EXPECT_EQ(shown(lobby.UI_INVEN_MID_T_Book_1), std::vector<int>{4});
  EXPECT_EQ(shown(lobby.UI_INVEN_T_Artipact), std::vector<int>{2}) << "the rune tab starts on 2";
  EXPECT_EQ(lobby.Sprite_UI_Inven_T_Upgrade[3]->color(), green);
  EXPECT_EQ(lobby.Sprite_UI_Inven_T_Upgrade[0]->color(), engine::Color::white());
  EXPECT_EQ(lobby.Sprite_UI_Inven_MID_T_Book_1[4]->color(), green);

  // A refresh shows every open panel below the common root again, and only those.
  lobby.UI_STATE_OPEN = 1;
  lobby.UI_STATE_INVEN = 4;
  lobby.SetUI();
  // Adding the counters after SetUI keeps its switching out of the counts. Adding one to a visible
  // object may itself count as showing, so the open page is measured from a reading taken before
  // the refresh. The hidden page has to stay at 0.
  auto& open_page = lobby.UI_INVEN[4]->add_component<ShownCount>();
  auto& closed_page = lobby.UI_INVEN[5]->add_component<ShownCount>();
  const int open_before = open_page.count;
  lobby.SetUI_OnOff();
  EXPECT_EQ(open_page.count - open_before, 1);
  EXPECT_EQ(closed_page.count, 0);
  EXPECT_TRUE(lobby.UI_ALL_ONOFF->active());
}

TEST(LobbyPanels, ShopSubTabOneSelectsTwoAndThreeAsksForTheOfferWall) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  auto& calls = lobby.object().add_component<ScreenCalls>();
  EXPECT_EQ(lobby.UI_STATE_MID_T_SHOP, 2);
  // Sub-tab 2 is already selected at the start, so the test moves to 0 first; otherwise a press on
  // 1 that did nothing would also leave 2 selected.
  lobby.SelectShopInven_MidTap(0);
  lobby.SelectShopInven_MidTap(1);
  EXPECT_EQ(lobby.UI_STATE_MID_T_SHOP, 2);
  EXPECT_EQ(shown(lobby.UI_INVEN_MID_T_Shop), std::vector<int>{2});
  EXPECT_EQ(calls.offer_walls, 0);
  lobby.SelectShopInven_MidTap(3);
  EXPECT_EQ(lobby.UI_STATE_MID_T_SHOP, 3);
  EXPECT_EQ(calls.offer_walls, 1);
}

TEST(LobbyPanels, ToeventOpensTheShopsEventTabFromAClosedPanel) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // Both shop tab states are moved away from 0 and 2, the values toevent has to set, so the checks
  // below can't pass on values left alone.
  lobby.UI_STATE_T_SHOP = 1;
  lobby.UI_STATE_MID_T_SHOP = 0;
  lobby.toevent();
  EXPECT_EQ(lobby.UI_STATE_OPEN, 1);
  EXPECT_EQ(lobby.UI_STATE_INVEN, 4);
  EXPECT_EQ(lobby.UI_STATE_T_SHOP, 0);
  EXPECT_EQ(lobby.UI_STATE_MID_T_SHOP, 2);
  EXPECT_EQ(shown(lobby.UI_INVEN_T_Shop), std::vector<int>{0});
  EXPECT_EQ(shown(lobby.UI_INVEN_MID_T_Shop), std::vector<int>{2});

  lobby.Close_UI();
  lobby.goinfor_data(3);
  EXPECT_EQ(lobby.UI_STATE_INVEN, 9);
  EXPECT_EQ(shown(lobby.UI_INVEN_T_Infor), std::vector<int>{3});
}

TEST(LobbyPanels, PageZeroReopensOnTheDetailsTabWithSlot12AndClearsItsDot) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  auto& calls = lobby.object().add_component<ScreenCalls>();
  engine::prefs_of(w.game().world()).set_int(save::keys::inven_on, 1);
  lobby.selectbot(0);
  // Leaves page 0 on tab 2 and the book on tab 1, then sets both selections to other values, so
  // that the second selectbot(0) has a tab and two selections to reset. The equipped slot goes to
  // 12 and the inventory choice to 0.
  lobby.SelectTurretInven_Tap(2);
  lobby.selectbot(7);
  lobby.SelectBookInven_Tap(1);
  lobby.Selected_Equiped_Turret_Inven = 3;
  lobby.Selected_Turret_Inven = 1;
  lobby.selectbot(0);
  EXPECT_EQ(lobby.UI_STATE_T_TURRET, 0);
  EXPECT_EQ(shown(lobby.UI_INVEN_T_Turret), std::vector<int>{0});
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 12);
  EXPECT_EQ(lobby.Selected_Turret_Inven, 0);
  EXPECT_EQ(engine::prefs_of(w.game().world()).get_int(save::keys::inven_on), 0);
  // The book goes back to its list, the rune page refreshes its prices.
  lobby.selectbot(7);
  EXPECT_EQ(lobby.UI_STATE_T_BOOK, 0);
  lobby.selectbot(2);
  EXPECT_EQ(calls.rune_checks, 1);
}

TEST(LobbyPanels, CreditsPopTheirCountersAndTheBoneCounterShowsTheWorkingCopy) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers; the pointer to
    // member beside them lets a row name the counter its credit should move.
    void (*credit)(GameScript_Lobby&);
    engine::Ref<engine::AnimationPlayer> GameScript_Lobby::*counter;
  } cases[] = {
      {"gold", [](GameScript_Lobby& l) { l.GetGold(5); }, &GameScript_Lobby::Ani_Gold},
      {"gems", [](GameScript_Lobby& l) { l.GetGem(5); }, &GameScript_Lobby::Ani_Gem},
      {"red gems", [](GameScript_Lobby& l) { l.GetRedGem(5); }, &GameScript_Lobby::Ani_RedGem},
      {"material", [](GameScript_Lobby& l) { l.GetMaterial_Numb(25, 1); },
       &GameScript_Lobby::Ani_Material},
  };
  for (const Case& c : cases) {
    engine::AnimationPlayer* pop = (lobby.*c.counter).get();
    ASSERT_NE(pop, nullptr) << c.name;
    c.credit(lobby);
    // One step is enough for the animation to have scaled the counter above 1; half a second later
    // it has to be back at its normal size.
    w.game().step();
    EXPECT_GT(pop->object().transform().scale.x, 1.0f) << c.name;
    w.game().run_seconds(0.5);
    EXPECT_FLOAT_EQ(pop->object().transform().scale.x, 1.0f) << c.name;
  }
  lobby.BONE = 1234;
  lobby.SetUI_Items();
  EXPECT_EQ(lobby.Label_Bone->text(), "1,234");
}

TEST(LobbyPanels, TheSmallPanelComponentsDoWhatTheirSettingsSay) {
  MainSceneWorld w;
  engine::World& world = w.game().world();
  // The fraction tells cutting from rounding: 98765.9 has to show as 98765, where rounding would
  // give 98766.
  w.data().gold = 98765.9;
  w.data().gem = 321;
  engine::prefs_of(world).set_string(save::keys::NOTICE1, "notice");

  engine::Object& form = world.create_object("Form");
  auto& gold = world.create_object("Gold", &form).add_component<engine::Label>();
  auto& gem = world.create_object("Gem", &form).add_component<engine::Label>();
  auto& top = form.add_component<lobby::UI_TOPFORM>();
  top.LABEL_GOLD = &gold;
  top.LABEL_GEM = &gem;
  auto& notice = world.create_object("Notice").add_component<engine::Label>();
  world.create_object("Event").add_component<lobby::Lobby_Event>().Label_Event = &notice;
  engine::Object& blinking = world.create_object("Blink");
  auto& shows = blinking.add_component<ShownCount>();
  auto& blink = world.create_object("Blinker").add_component<lobby::OnOff_Set>();
  blink.OnOff_Ob = &blinking;
  blink.OnOff_Time = 0.5f;
  w.game().step();
  EXPECT_EQ(gold.text(), "98765");
  EXPECT_EQ(gem.text(), "321");
  EXPECT_EQ(notice.text(), "notice");
  // Read after the first step, so that a showing at the start isn't counted. One second at an
  // OnOff_Time of 0.5 gives two more.
  const int first = shows.count;
  w.game().run_seconds(1.0);
  EXPECT_EQ(shows.count - first, 2) << "shown again every half second";
  EXPECT_TRUE(blinking.active_self());

  // The back key and a click load their scenes, with sound 0.
  const std::size_t sounds = w.sounds().size();
  world.create_object("Back").add_component<lobby::ToBackBtn>().BackScene = "5_Loading_tolobby";
  // The new component gets a step before the key is pressed. Afterwards one step handles the key
  // and a second carries out the scene change.
  w.game().step();
  w.game().back_key();
  w.game().step();
  w.game().step();
  EXPECT_EQ(world.scene_name(), "5_Loading_tolobby");
  EXPECT_GT(w.sounds().size(), sounds);
}

TEST(LobbyPanels, ASceneButtonLoadsItsSceneOnAClickWithSoundZero) {
  MainSceneWorld w;
  engine::World& world = w.game().world();
  engine::Object& button = world.create_object("To_Return", world.find_path("UI"));
  button.add_component<engine::SpriteWidget>().set_size(200, 80);
  button.add_component<engine::TouchArea>();
  auto& to_scene = button.add_component<lobby::Button_ToScene>();
  to_scene.NEXTSCENE = "6_Return";
  w.game().step();
  const std::size_t sounds = w.sounds().size();
  ASSERT_TRUE(w.game().tap_path("UI/To_Return"));
  w.game().step();
  w.game().step();
  EXPECT_EQ(world.scene_name(), "6_Return");
  EXPECT_GT(w.sounds().size(), sounds);
}

// The taps a script makes ("tap-path"): every page through the bottom menu, then every
// visible tab of it, then the close button; each tap shows what it names.
TEST(LobbyPanels, TappingThroughEveryPageAndTabShowsWhatEachNames) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  const std::string menu = "UI/UI_PANELS/UI_OPEN_ALWAYS_UI/BTN_MENU_";
  const std::string pages = "UI/UI_PANELS/UI_OPEN_1_Menu/UI_ALL_ONOFF/";
  struct Tab {
    int page;
    std::string path;  // below the page root
    std::vector<engine::Ref<engine::Object>>* roots;
    int tab;
  };
  // Rows run top to bottom, and a nested tab needs its outer tab open first: Tab_T_Shop_1 comes
  // before the MID2 tab inside its root, and Tab_T_Shop_0 before the MID tab inside the other.
  // Page 5 has no row, so only its menu button is tapped.
  const std::vector<Tab> tabs = {
      {0, "Tab_T_Turret_1", &lobby.UI_INVEN_T_Turret, 1},
      {0, "Tab_T_Turret_2", &lobby.UI_INVEN_T_Turret, 2},
      {1, "Tab_T_Upgrade_3", &lobby.UI_INVEN_T_Upgrade, 3},
      {1, "Tab_T_Upgrade_0", &lobby.UI_INVEN_T_Upgrade, 0},
      {1, "UI_INVEN_T_Upgrade_0/Tab_MID_T_Upgrade_1_2", &lobby.UI_INVEN_MID_T_Upgrade_1, 2},
      {2, "Tab_T_Artipact_0", &lobby.UI_INVEN_T_Artipact, 0},
      {3, "Tab_T_Bag_1", &lobby.UI_INVEN_T_Bag, 1},
      {3, "Tab_T_Bag_0", &lobby.UI_INVEN_T_Bag, 0},
      {3, "UI_INVEN_T_Bag_0/Tab_MID_T_Craft_1_4", &lobby.UI_INVEN_MID_T_Craft_1, 4},
      {4, "Tab_T_Shop_1", &lobby.UI_INVEN_T_Shop, 1},
      {4, "UI_INVEN_T_Shop_1/Tab_MID2_T_Shop_3", &lobby.UI_INVEN_MID2_T_Shop, 3},
      {4, "Tab_T_Shop_0", &lobby.UI_INVEN_T_Shop, 0},
      {4, "UI_INVEN_T_Shop_0/Tab_MID_T_Shop_0", &lobby.UI_INVEN_MID_T_Shop, 0},
      {6, "Tab_T_Battle_1", &lobby.UI_INVEN_T_Battle, 1},
      {6, "Tab_MID_T_Battle_1_1", &lobby.UI_INVEN_MID_T_Battle_1, 1},
      {7, "Tab_T_Book_1", &lobby.UI_INVEN_T_Book, 1},
      {7, "Tab_T_Book_0", &lobby.UI_INVEN_T_Book, 0},
      {7, "UI_INVEN_T_Book_0/Tab_MID_T_Book_1_3", &lobby.UI_INVEN_MID_T_Book_1, 3},
      {8, "Tab_T_Quest_1", &lobby.UI_INVEN_T_Quest, 1},
      {9, "Tab_T_Infor_2", &lobby.UI_INVEN_T_Infor, 2},
  };
  const char* const page_names[] = {"0_Turret", "1_Upgrade", "2_Artipact", "3_Bag", "4_Shop",
                                    "5_Option", "6_Battle", "7_Book", "8_Quest", "9_Infor"};
  for (int page = 0; page < 10; ++page) {
    ASSERT_TRUE(w.game().tap_path(menu + std::to_string(page)));
    w.game().step();
    EXPECT_EQ(lobby.UI_STATE_OPEN, 1) << page;
    EXPECT_EQ(lobby.UI_STATE_INVEN, page);
    for (const Tab& t : tabs) {
      if (t.page != page) continue;
      const std::string path = pages + "UI_INVEN_" + page_names[page] + "/" + t.path;
      ASSERT_TRUE(w.game().tap_path(path)) << path;
      w.game().step();
      const std::vector<int> root = shown(*t.roots);
      EXPECT_EQ(root, std::vector<int>{t.tab}) << path;
    }
  }
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(w.game().errors().empty()) << w.game().errors().front();
  ASSERT_TRUE(w.game().tap_path("UI/UI_PANELS/UI_OPEN_1_Menu/BTN_CLOSE"));
  w.game().step();
  EXPECT_EQ(lobby.UI_STATE_OPEN, 0);
  EXPECT_EQ(shown(lobby.UI_OPEN), std::vector<int>{0});
}

}  // namespace
