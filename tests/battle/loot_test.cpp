// Loot in the main scene: the wait on the field, the token's flight, the credit on
// arrival (never at pickup), the chest's content and its once-only tap, the battle
// scene's loot that stays, and the token start from the camera's view.

#include <gtest/gtest.h>

#include <cmath>

#include "battle/item_manager.hpp"
#include "battle/loot.hpp"
#include "battle/reward_tokens.hpp"
#include "battle/uief_w_script.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_root.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/main_scene_world.hpp"

namespace {

using battle::ItemManager;
using battle::UIEF_W_Script;
using lobbytest::MainSceneWorld;

// Each test gets its own main scene with a cleared board. Drops come from the item manager, turn
// into tokens under POS_UP and credit the lobby on arrival, so tests watch those tokens and the
// lobby's totals.
class Loot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared between tests, and w is built before SetUp runs, so this also discards
    // errors counted while the scene was loading.
    engine::log().reset_counts();
    w.clear_board();  // no turret kills anything: the loot is the test's own
  }
  // An error logged anywhere during a test fails it, even if its own checks pass.
  void TearDown() override { EXPECT_EQ(engine::log().count(engine::LogLevel::Error), 0u); }

  engine::World& world() { return w.game().world(); }
  lobby::GameScript_Lobby& lobby() { return *lobby::GameScript_Lobby::instance; }
  ItemManager& items() { return *ItemManager::instance; }
  // The first shown token of a kind, or nullptr.
  template <class T>
  T* token() {
    // Tokens that have landed are switched off and kept for reuse, so an inactive child is not a
    // token in flight.
    for (const auto& c : UIEF_W_Script::instance->POS_UP->children()) {
      if (c->active()) {
        if (auto* t = c->get<T>()) return t;
      }
    }
    return nullptr;
  }

  MainSceneWorld w;
};

TEST_F(Loot, GoldWaitsOnTheFieldThenFliesAndCreditsOnlyOnArrival) {
  const double gold = lobby().GOLD;
  items().Make_Item(battle::Item_Kind_Gold, {0, 0, 0}, 7);
  // Together with the next wait this brackets the pickup between 1.4 and 1.6 s.
  w.game().run_seconds(1.4);
  EXPECT_EQ(token<battle::Gold_Follow>(), nullptr) << "still on the field";
  w.game().run_seconds(0.2);
  battle::Gold_Follow* flying = token<battle::Gold_Follow>();
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->Gold_Get, 7);
  EXPECT_EQ(lobby().GOLD, gold) << "nothing is credited at pickup";

  // From the screen's centre the token flies the straight line to the counter.
  const engine::Vec3 from = flying->object().world_position();
  const engine::Vec3 to = world().find("Target_Gold")->world_position();
  // Flight time is distance over speed, measured from where the token is now. The two waits below
  // stop 0.1 s before arrival and 0.05 s after it.
  const double seconds = std::hypot(to.x - from.x, to.y - from.y) / flying->Speed;
  w.game().run_seconds(seconds - 0.1);
  EXPECT_EQ(lobby().GOLD, gold);
  w.game().run_seconds(0.15);
  EXPECT_EQ(lobby().GOLD, gold + 7);
  EXPECT_EQ(token<battle::Gold_Follow>(), nullptr);
}

TEST_F(Loot, LootAtTheScreenCentreStartsItsTokenAtTheCanvasCentre) {
  // The world point at the middle of the main camera's view.
  const engine::Vec2 centre = w.game().world_of({360, 640});
  engine::Object* t = UIEF_W_Script::instance->Make_Gem_UI(centre.x, centre.y, 0, 2);
  ASSERT_NE(t, nullptr);
  const engine::UIRoot* root = engine::UIRoot::of(*t);
  ASSERT_NE(root, nullptr);
  const engine::Vec2 canvas = root->world_to_canvas(t->world_position());
  EXPECT_NEAR(canvas.x, 360, 0.01);
  EXPECT_NEAR(canvas.y, 640, 0.01);
  EXPECT_EQ(t->parent(), UIEF_W_Script::instance->POS_UP.get());
}

TEST_F(Loot, ATokenFromATapStartsAtThePointerAndCarriesItsAmountOrMaterial) {
  UIEF_W_Script& ui = *UIEF_W_Script::instance;
  world().input().queue_pointer(engine::PointerEvent::Kind::Move, {460, 840});
  // The queued move has to be processed by a step before the token is made, or it would start from
  // the old pointer position.
  w.game().step();
  // The first argument picks the kind: 3 is a material and takes the second argument as its index,
  // while 1 is a gem and takes the third as its amount.
  engine::Object* t = ui.Make_UI_Get_Item(3, 27, 9);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->get<battle::Mat_Follow>()->Index_Mat, 27);
  const engine::Vec2 canvas = engine::UIRoot::of(*t)->world_to_canvas(t->world_position());
  EXPECT_NEAR(canvas.x, 460, 0.01);
  EXPECT_NEAR(canvas.y, 840, 0.01);
  EXPECT_EQ(ui.Make_UI_Get_Item(1, 0, 12)->get<battle::Gem_Follow>()->Gem_Get, 12);
  EXPECT_EQ(ui.Make_UI_Get_Item(7, 0, 1), nullptr) << "no such token";
}

TEST_F(Loot, AReusedTokenFliesItsNewFlightFromTheStart) {
  UIEF_W_Script& ui = *UIEF_W_Script::instance;
  const double gold = lobby().GOLD;
  engine::Object* first = ui.Make_Gold_UI(0, 0, 0, 5);
  w.game().run_seconds(2);
  EXPECT_EQ(lobby().GOLD, gold + 5);
  EXPECT_FALSE(first->active_self()) << "back in the pool";
  // If this count stays the same and the same object comes back, the pool reused the token instead
  // of spawning another.
  const std::size_t spawned = items().pool().spawned();
  engine::Object* second = ui.Make_Gold_UI(1, -2, 0, 9);
  EXPECT_EQ(second, first);
  EXPECT_EQ(items().pool().spawned(), spawned);
  // The flag must be cleared on reuse, or the second flight would count as already paid.
  EXPECT_FALSE(second->get<battle::Gold_Follow>()->credited());
  // The token last stood at the counter. Had it kept that position, it would arrive and pay on
  // this very step.
  w.game().step();
  EXPECT_EQ(lobby().GOLD, gold + 5) << "a new flight, not an arrival";
  w.game().run_seconds(3);
  EXPECT_EQ(lobby().GOLD, gold + 14);
}

TEST_F(Loot, WithoutItsCounterATokenCreditsOnItsFirstFrame) {
  // The counter has to go before the token is made, so that the token finds no target.
  world().destroy_now(*world().find("Target_Gem"));
  const int gem = lobby().GEM;
  UIEF_W_Script::instance->Make_Gem_UI(0, 0, 0, 4);
  EXPECT_EQ(lobby().GEM, gem);
  w.game().step();
  EXPECT_EQ(lobby().GEM, gem + 4);
}

TEST_F(Loot, EachKindCreditsItsOwnCurrency) {
  const int gem = lobby().GEM, redgem = lobby().REDGEM;
  // The third argument of Make_Item is an amount for gems but an index for a material, so 26 adds
  // one piece of material 26, not 26 pieces.
  const int stones = w.data().material_etc[26];
  items().Make_Item(battle::Item_Kind_Gem, {0.5f, 0, 0}, 3);
  items().Make_Item(battle::Item_Kind_Redgem, {-0.5f, 0, 0}, 2);
  engine::Object* mat = items().Make_Item(battle::Item_Kind_Material, {0, 0.5f, 0}, 26);
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->get<battle::Item_Material>()->Sprite_Item->sprite(), "m_26");
  w.game().run_seconds(2.1);
  auto* flying = token<battle::Mat_Follow>();
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->Sprite_Mat->sprite(), "m_26");
  w.game().run_seconds(3);
  EXPECT_EQ(lobby().GEM, gem + 3);
  EXPECT_EQ(lobby().REDGEM, redgem + 2);
  EXPECT_EQ(w.data().material_etc[26], stones + 1);
}

struct ChestCase {
  std::vector<double> forced;  // the content draw, then the coin count
  double gold;
  int gem, redgem;
};

TEST_F(Loot, AChestTappedTwicePaysItsContentOnce) {
  // A content draw of 0 or 2 means gold, with the second draw giving the coins at 10 each: 5 pay
  // 50 and 8 pay 80. Draws of 3 and 4 give one gem or one red gem and need no second draw.
  const ChestCase cases[] = {
      {{0, 5}, 50, 0, 0}, {{2, 8}, 80, 0, 0}, {{3}, 0, 1, 0}, {{4}, 0, 0, 1}};
  for (const ChestCase& c : cases) {
    const double gold = lobby().GOLD;
    const int gem = lobby().GEM, redgem = lobby().REDGEM;
    engine::Object* chest = items().Make_Item(battle::Item_Kind_Chest, {0, 0.3f, 0}, 0);
    ASSERT_NE(chest, nullptr);
    w.game().step();
    // Forced values are used in the order they were queued, content before count.
    for (double v : c.forced) world().random().force_value(v);
    engine::send(*chest, "Click_Chest");
    // The second tap comes in the same frame, before the chest has gone, so the chest itself must
    // refuse it.
    engine::send(*chest, "Click_Chest");
    EXPECT_EQ(world().random().forced_left(), 0u);
    auto* look = chest->get<battle::Item_Chest>();
    EXPECT_TRUE(look->End_Get);
    EXPECT_TRUE(look->OB_OPEN->active_self());
    EXPECT_FALSE(look->OB_CLOSE->active_self());
    EXPECT_FALSE(look->ColliderThis->enabled());
    // Long enough for the tokens to land and the chest to vanish, so the next case starts with no
    // chest in the scene.
    w.game().run_seconds(6);
    EXPECT_EQ(world().find("Item_Chest"), nullptr) << "gone 5 s after opening";
    EXPECT_EQ(lobby().GOLD, gold + c.gold);
    EXPECT_EQ(lobby().GEM, gem + c.gem);
    EXPECT_EQ(lobby().REDGEM, redgem + c.redgem);
  }
}

TEST_F(Loot, AnUnopenedChestGoesAfter300SecondsWithNothingPaid) {
  const double gold = lobby().GOLD;
  items().Make_Item(battle::Item_Kind_Chest, {0, 0.3f, 0}, 0);
  // Checked on both sides of the limit: still there at 299 s, gone at 300.1 s.
  w.game().run_seconds(299);
  EXPECT_NE(world().find("Item_Chest"), nullptr);
  w.game().run_seconds(1.1);
  EXPECT_EQ(world().find("Item_Chest"), nullptr);
  EXPECT_EQ(lobby().GOLD, gold);
}

TEST_F(Loot, BattleLootStaysWhereItFellAndCreditsNothing) {
  const double gold = lobby().GOLD;
  const int redgem = lobby().REDGEM;
  for (const char* name : {"item_gold_inbattle", "item_redgem_inbattle", "item_material_inbattle",
                           "item_trp_inbattle"}) {
    // Templates are spawned by key, but the roots carry the same names as the lobby's loot, which
    // is why the lookup below uses other strings.
    world().spawn(name, {0, 0, 0}, 0);
  }
  // Far longer than the 1.6 s within which lobby gold has taken off, so loot that was going to fly
  // would have done so.
  w.game().run_seconds(5);
  for (const char* name : {"Item_Gold", "Item_Redgem", "Item_Material", "Item_TRP"}) {
    EXPECT_NE(world().find(name), nullptr) << name;
  }
  EXPECT_EQ(token<battle::Gold_Follow>(), nullptr);
  EXPECT_EQ(lobby().GOLD, gold);
  EXPECT_EQ(lobby().REDGEM, redgem);
}

}  // namespace
