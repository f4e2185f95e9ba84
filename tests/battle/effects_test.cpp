// Numbers, the hit blink, the banners, the pool and the system-message popups, on the
// shipped templates in the main scene.

#include <gtest/gtest.h>

#include "battle/damage_numbers.hpp"
#include "battle/effect_looks.hpp"
#include "battle/effect_manager.hpp"
#include "battle/effect_relays.hpp"
#include "battle/item_manager.hpp"
#include "battle/system_popups.hpp"
#include "battle/uief_w_script.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/label.hpp"
#include "lobby/main_scene_world.hpp"

namespace {

using battle::ItemManager;
using lobbytest::MainSceneWorld;

// Gives each test a fresh main scene and checks that no error was logged while it ran. The member
// w is built before SetUp, so errors logged while the scene is being built are wiped by the reset;
// TearDown runs before w is destroyed, so what its destructor logs is not counted.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override { engine::log().reset_counts(); }
  void TearDown() override { EXPECT_EQ(engine::log().count(engine::LogLevel::Error), 0u); }
  engine::World& world() { return w.game().world(); }
  MainSceneWorld w;
};

// The digits a number shows, ones first, as the digit sprites' numbers.
std::string shown(const std::vector<engine::Ref<engine::SpriteRenderer>>& digits) {
  std::string out;
  for (const auto& r : digits) {
    // A disabled renderer is an unused digit place and is skipped; the digit is the last character
    // of the sprite's name.
    if (r->enabled()) out += r->sprite().back();
  }
  return out;
}
std::string shown(const engine::SpriteRow& row) {
  std::string out;
  // The row is walked from its last glyph back, so both overloads give the ones first: 1234
  // becomes "4321". Each glyph is an index into sprites(), and at() throws if it falls outside.
  for (auto g = row.glyphs().rbegin(); g != row.glyphs().rend(); ++g) {
    out += row.sprites().at(static_cast<std::size_t>(*g)).back();
  }
  return out;
}

TEST_F(Effects, DamageNumbersShowTheirDigitsAndSixNinesFromSevenDigits) {
  struct Case {
    int value;
    const char* ones_first;
  };
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {1234, "4321"},
                        {999999, "999999"},
                        {1000000, "999999"},
                        {2147483647, "999999"},
                        {-42, "24"}};
  ItemManager& items = *ItemManager::instance;
  for (const Case& c : cases) {
    engine::Object* n = items.Make_Number(items.Sprite_Number[4], {0, 0, 0}, c.value);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(shown(*n->get<battle::Img_Text>()->NumberRender), c.ones_first) << c.value;
  }
}

TEST_F(Effects, TheCriticalMarkFollowsTheNumbersWidth) {
  ItemManager& items = *ItemManager::instance;
  // By the formula below, the x offset is 0.225 for one digit, 0.151 for three and 0.04 for six.
  // 12345678 counts as six digits because of the cap, so the mark moves no further for longer
  // values.
  for (const auto& [value, digits] : {std::pair{5, 1}, {123, 3}, {12345678, 6}}) {
    engine::Object* n = items.Make_Number(items.Sprite_Number[5], {0, 0, 0}, value);
    auto* cri = n->get<battle::Img_Text_Cri>();
    EXPECT_EQ(static_cast<int>(shown(*cri->NumberRender).size()), digits);
    EXPECT_FLOAT_EQ(cri->CRI_TEXT_POS->badge_offset().x, -0.037f * (digits - 1) + 0.225f);
    EXPECT_FLOAT_EQ(cri->CRI_TEXT_POS->badge_offset().y, 0.108f);
  }
}

TEST_F(Effects, TheTimerTurnsRedFromFiveDown) {
  engine::Object& t = world().spawn("number_timer", {0, 0, 0}, 0);
  auto* timer = t.get<battle::Img_Text_Timer>();
  engine::send(t, "SetTextData", 12);
  EXPECT_EQ(shown(timer->NumberRender), "21");
  EXPECT_EQ(timer->NumberRender[0]->color().g, 1.0f);
  // Five itself is already red: green falls from 1 to 0. The tens place used by 12 must also be
  // switched off, or a stale digit would follow the "5".
  engine::send(t, "SetTextData", 5);
  EXPECT_EQ(shown(timer->NumberRender), "5");
  EXPECT_EQ(timer->NumberRender[0]->color().g, 0.0f);
}

TEST_F(Effects, NumbersGoBackToThePoolAndAreReused) {
  ItemManager& items = *ItemManager::instance;
  const std::size_t before = items.pool().spawned();
  for (int i = 0; i < 50; ++i) items.Make_Number(items.Sprite_Number[4], {0, 0, 0}, i);
  EXPECT_EQ(items.pool().spawned(), before + 50);
  // One second outlasts a number's 0.6 s life, so the first fifty are all back before the second
  // wave asks for them.
  w.game().run_seconds(1);
  EXPECT_GE(items.pool().waiting(), 50u);
  for (int i = 0; i < 50; ++i) items.Make_Number(items.Sprite_Number[4], {0, 0, 0}, i);
  EXPECT_EQ(items.pool().spawned(), before + 50) << "the second wave reuses the first";
}

TEST_F(Effects, ANumberRisesSlowingDownFadesAtTheEndAndComesBackWhole) {
  ItemManager& items = *ItemManager::instance;
  const std::string& tmpl = items.Sprite_Number[4];
  engine::Object* n = items.Make_Number(tmpl, {0.5f, 1, 0}, 123);
  ASSERT_NE(n, nullptr);
  const auto* flight = n->get<battle::Rise_Fade>();
  ASSERT_NE(flight, nullptr);
  const auto& row = *n->get<battle::Img_Text>()->NumberRender;
  // Where and with what alpha the digits are drawn now.
  auto drawn_y = [&] { return n->world_position().y + row.risen(world().time().time()); };
  auto alpha = [&] { return row.color().a * row.fade_share(world().time().time()); };
  std::vector<float> ys{drawn_y()};
  std::vector<float> alphas{alpha()};
  // Counts frames at 64 a second. With a life of 0.6 s that is 38, and the loop takes 37 steps, so
  // the last sample falls just before the number is put away.
  const int frames = static_cast<int>(flight->Life * 64);
  for (int i = 0; i < frames - 1; ++i) {
    w.game().step();
    ys.push_back(drawn_y());
    alphas.push_back(alpha());
  }
  ASSERT_TRUE(n->active());
  EXPECT_EQ(n->world_position().x, 0.5f);
  EXPECT_EQ(n->world_position().y, 1.0f) << "only its drawing rises";
  EXPECT_NEAR(ys.back() - 1, flight->Rise, 0.02f);
  for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i], ys[i - 1]);
  // Faster at first than at the end.
  EXPECT_GT(ys[10] - ys[0], ys.back() - ys[ys.size() - 11]);
  // Whole until the fade, then fading, never back.
  EXPECT_EQ(alphas[alphas.size() / 3], 1.0f);
  EXPECT_LT(alphas.back(), 0.1f);
  for (std::size_t i = 1; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]);
  w.game().run_seconds(0.1);
  EXPECT_FALSE(n->active()) << "its life is over";
  // The helpers drawn_y and alpha still look at n and its row, so the checks after this describe
  // the new number only because the pool hands back the same object.
  engine::Object* again = items.Make_Number(tmpl, {0, 2, 0}, 7);
  EXPECT_EQ(again, n) << "the pool gives it again";
  EXPECT_EQ(again->world_position().y, 2.0f);
  EXPECT_EQ(drawn_y(), 2.0f) << "it starts its rise again";
  EXPECT_EQ(alpha(), 1.0f);
}

TEST_F(Effects, PoolsLetGoOfHalfTheLooksUnusedForATrimPeriodButKeepShots) {
  w.clear_board();  // no turret of the record takes a shot meanwhile
  ItemManager& items = *ItemManager::instance;
  const std::string& number = items.Sprite_Number[4];
  // A burst of 40 numbers and 10 shots, then a steady trickle of 3 numbers.
  for (int i = 0; i < 40; ++i) items.Make_Number(number, {0, 0, 0}, i);
  std::vector<engine::Object*> shots;
  for (int i = 0; i < 10; ++i) shots.push_back(&items.pool().take(world(), "bim_bullet", {5, 5, 0}));
  // Recycling waits until all ten are taken: put back inside the first loop, one bullet could be
  // handed out again and again, and fewer than ten would end up waiting.
  for (engine::Object* s : shots) battle::recycle(*s);
  w.game().run_seconds(1);
  EXPECT_EQ(items.pool().waiting(number), 40u);
  auto trickle_for_a_period = [&] {
    for (double t = 0; t < battle::SpawnPool::kTrimSeconds; t += 0.5) {
      for (int i = 0; i < 3; ++i) items.Make_Number(number, {0, 0, 0}, i);
      w.game().run_seconds(0.5);
    }
  };
  trickle_for_a_period();
  trickle_for_a_period();
  // A whole period has ended since the burst: of the ~30 the trickle never reached,
  // half went, not all.
  EXPECT_GE(items.pool().waiting(number), 12u);
  // The two bounds shut out both wrong outcomes: 40 waiting if nothing was let go, about six if
  // the whole unused share went. With 34 idle, half is 17 and 23 stay.
  EXPECT_LE(items.pool().waiting(number), 26u);
  for (int period = 2; period < 8; ++period) trickle_for_a_period();
  // Two handfuls overlap for a moment (life 0.6 s), so the trickle needs six.
  EXPECT_LE(items.pool().waiting(number), 6u);
  EXPECT_GE(items.pool().waiting(number), 1u);
  EXPECT_EQ(items.pool().waiting("bim_bullet"), 10u);
}

TEST_F(Effects, ASecondBlinkRestartsTheFirstAndTheLookAlwaysComesBack) {
  engine::Object& line = world().create_object("Line");
  for (const char* part : {"Left", "Right"}) {
    world().create_object(part, &line).add_component<engine::SpriteRenderer>();
  }
  auto& blink = line.add_component<battle::DamageEffectScript>();
  blink.damageMaterial = {1, 0.2f, 0.2f, 0.8f};
  // The step lets the component gather the two child renderers before Blink uses them.
  w.game().step();
  ASSERT_EQ(blink.rendereres.size(), 2u);
  auto flashed = [&] { return blink.rendereres[0]->flash().has_value(); };
  // The checks put the flash between 0.1 s and 0.3 s after the call: a wait of 0.1, then the
  // changed look for 0.2. At 0.15 it is on.
  blink.Blink(0.1f, 0.2f);
  w.game().run_seconds(0.15);
  EXPECT_TRUE(flashed());
  blink.Blink(0.1f, 0.2f);  // restarts: the look comes back at once and flashes again
  EXPECT_FALSE(flashed());
  // This ends 0.3 s after the first call, when that blink would have finished. Still flashing here
  // shows that the restart dropped the old ending; the new blink ends 0.3 s after its own call.
  w.game().run_seconds(0.15);
  EXPECT_TRUE(flashed());
  w.game().run_seconds(0.2);
  EXPECT_FALSE(flashed());
  EXPECT_FALSE(blink.rendereres[1]->flash().has_value());
}

TEST_F(Effects, BossBannersShowForTwoAndAHalfSecondsEachAndMayOverlap) {
  battle::UIEF_W_Script& ui = *battle::UIEF_W_Script::instance;
  auto shows = [&](int n) { return ui.UI_VIEW_BOSS[static_cast<std::size_t>(n)]->active_self(); };
  EXPECT_FALSE(shows(0) || shows(1) || shows(2));
  engine::send(ui.object(), "View_Boss_Out");
  w.game().run_seconds(1);
  engine::send(ui.object(), "View_Boss_Fail");
  EXPECT_TRUE(shows(0) && shows(2));
  // The clock is now at 2.6 s: the first banner ended at 2.5, while the second, started at 1,
  // lasts until 3.5. One timer shared by both could not end them apart.
  w.game().run_seconds(1.6);
  EXPECT_FALSE(shows(0));
  EXPECT_TRUE(shows(2));
  w.game().run_seconds(1);
  EXPECT_FALSE(shows(2));
  EXPECT_FALSE(shows(1));
}

TEST_F(Effects, EverySystemMessageShowsItsPopupWithItsData) {
  battle::EffectManager& fx = *battle::EffectManager::instance;
  auto label = [](engine::Object* popup, const char* path) {
    return popup->find_path(path)->get<engine::Label>()->text();
  };
  engine::Object* p = fx.SystemMessage("Bag full", 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(label(p, "Label"), "Bag full");
  EXPECT_EQ(label(fx.SystemMessage_Gem("Not enough", 1), "Label"), "Not enough");
  EXPECT_EQ(label(fx.SystemMessage_Wave("Wave 3"), "Label"), "Wave 3");
  EXPECT_EQ(label(fx.SystemMessage_GetGem_Msg(30), "Amount"), "+30");
  p = fx.SystemMessage_GetMaterial(27, 4);
  EXPECT_EQ(label(p, "Amount"), "+4");
  EXPECT_EQ(p->find_path("Icon")->get<engine::SpriteWidget>()->sprite(), "m_27");
  // The argument is the old level: 3 gives "3 -> 4", with a colour tag in front of the new one.
  EXPECT_EQ(label(fx.SystemMessage_LVUP(3), "Levels"), "3 -> [99ff00]4");
  p = fx.SystemMessage_GET_TURRET_PIECE(12, 5);
  EXPECT_EQ(p->find_path("Turret")->get<engine::SpriteWidget>()->sprite(), "t_12");
  EXPECT_EQ(label(p, "Count"), "+5");
  p = fx.SystemMessage_GET_Runes(2, 6);
  EXPECT_EQ(p->find_path("Icon")->get<engine::SpriteWidget>()->sprite(), "Rune_2_6");
  // The two lists are read side by side: slot 1 takes material 26, slot 2 the count 3. With three
  // entries given, slot 3 has nothing to show and its content is hidden.
  p = fx.SystemMessage_GetMat_Full_10x({25, 26, 27}, {1, 2, 3});
  EXPECT_EQ(p->find_path("Item_1/Content/Stone")->get<engine::SpriteWidget>()->sprite(), "m_26");
  EXPECT_EQ(label(p, "Item_2/Content/Count"), "+3");
  EXPECT_FALSE(p->find_path("Item_3/Content")->active_self());
  for (engine::Object* popup :
       {fx.SystemMessage_GET_TURRET(4), fx.SystemMessage_GET_TURRET_InBattle(4),
        fx.SystemMessage_GET_TURRET_DRAW(4),
        fx.SystemMessage_GET_TURRET_DRAW_10X({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
        fx.SystemMessage_GET_GOAL_PACK(4), fx.SystemMessage_Warning(), fx.SystemMessage_Victory(),
        fx.SystemMessage_Fail(), fx.SystemMessage_GetMat_Full_One(28, 1),
        fx.SystemMessage_Tuto_View(7)}) {
    EXPECT_NE(popup, nullptr);
  }
  // Titles come from the text tables on the popup's first frame.
  engine::Object* victory = fx.SystemMessage_Victory();
  w.game().step();
  EXPECT_EQ(label(victory, "Title"), "Victory!");
  w.game().run_seconds(10);
  EXPECT_EQ(world().find("System_Message"), nullptr) << "every notice goes by itself";
}

TEST_F(Effects, SetTimeRemovesItsObjectThatLongAfter) {
  engine::Object& fx = world().create_object("Skill_FX");
  fx.add_component<battle::Des_Set_Time>();
  engine::send(fx, "SetTime", 0.5f);
  w.game().run_seconds(0.45);
  EXPECT_TRUE(fx.alive() && !fx.destroy_marked());
  w.game().run_seconds(0.1);
  EXPECT_EQ(world().find("Skill_FX"), nullptr);
}

TEST_F(Effects, ASceneLoadDissolveCutsItsSpriteAwayAndStopsBelowItsMark) {
  engine::Object& o = world().create_object("Ghost");
  auto& sprite = o.add_component<engine::SpriteRenderer>();
  auto& fade = o.add_component<battle::DissolveOnSceneLoad>();
  // The slice falls by this much each second, starting from 1, so the run times below translate
  // directly: after 0.8 s it is about 0.2, after 1.9 s about -0.9.
  fade.d.dissolveSpeed = 1;
  w.game().step();
  ASSERT_TRUE(sprite.dissolve().has_value());
  EXPECT_FLOAT_EQ(sprite.dissolve()->power, 0) << "at slice 1 the power is above 1: nothing cut";
  // The cut begins once the power falls below 1 (slice 0.4468) and is whole at power 0.
  w.game().run_seconds(0.8);
  // The sprite's power is the share cut away and runs opposite to the fade's own power: 0 is
  // uncut, 1 fully cut. At slice 0.2 the fade's power is about 0.8, so about 0.2 is cut.
  EXPECT_GT(sprite.dissolve()->power, 0.0f);
  EXPECT_LT(sprite.dissolve()->power, 1.0f);
  w.game().run_seconds(1.1);
  // The sprite is fully cut before the fade stops: the fade's own power is now just below 0, which
  // holds the cut at 1, but still above the mark of -0.5.
  EXPECT_FLOAT_EQ(sprite.dissolve()->power, 1);
  EXPECT_TRUE(fade.d.dissolve);
  w.game().run_seconds(0.6);  // the power passes -0.5 at slice -1.468
  EXPECT_FALSE(fade.d.dissolve);
  const float slice = fade.d.sliceAmount;
  w.game().run_seconds(0.5);
  EXPECT_EQ(fade.d.sliceAmount, slice);
}

TEST_F(Effects, ADoorOpensForAnEnemyAndClosesItsTimeAfterTheLastOne) {
  engine::Object& door = world().create_object("Door");
  door.add_component<engine::Collider>().set_circle(0.5f);
  auto& d = door.add_component<battle::Door_Ob>();
  engine::Object& walker = world().create_object("Walker");
  // The circles touch below 0.5 + 0.2 = 0.7 between centres: 3 is well clear, 0.2 well inside.
  walker.transform().position = {3, 0, 0};
  walker.set_tag("ENEMY");
  walker.add_component<engine::Collider>().set_circle(0.2f);
  w.game().step();
  EXPECT_FALSE(d.Bool_Open);
  walker.transform().position = {0.2f, 0, 0};
  w.game().step();
  EXPECT_TRUE(d.Bool_Open);
  // The walker is left standing in the doorway, so the door closing between 1.9 and 2.1 s shows
  // that the time runs from its entry and that staying inside does not renew it.
  w.game().run_seconds(1.9);
  EXPECT_TRUE(d.Bool_Open);
  w.game().run_seconds(0.2);
  EXPECT_FALSE(d.Bool_Open);
}

TEST_F(Effects, AContactDissolveTakesOnlyItsTagAndEndsItselfWhenTheOtherIsGone) {
  engine::Object& trap = world().create_object("Trap");
  trap.add_component<engine::SpriteRenderer>();
  trap.add_component<engine::Collider>().set_circle(0.5f);
  auto& dissolve = trap.add_component<battle::DissolveOnContact>();
  dissolve.checkForTag = true;
  dissolve.objectTag = "ENEMY";
  dissolve.d.dissolveSpeed = 2;
  // The bystander is left on the same spot as the trap and overlaps it from the start, so the tag
  // check is what keeps the trap from going off.
  engine::Object& bystander = world().create_object("Bystander");
  bystander.add_component<engine::Collider>().set_circle(0.2f);
  engine::Object& zombie = world().create_object("Zombie");
  zombie.set_tag("ENEMY");
  zombie.transform().position = {5, 0, 0};
  auto& skin = zombie.add_component<engine::SpriteRenderer>();
  auto& body = zombie.add_component<engine::Collider>();
  body.set_circle(0.2f);
  w.game().step();
  EXPECT_FALSE(dissolve.collided) << "an untagged object does not set it off";
  zombie.transform().position = {0.3f, 0, 0};
  w.game().step();
  ASSERT_TRUE(dissolve.collided);
  EXPECT_EQ(dissolve.collidedObject.get(), &zombie);
  EXPECT_EQ(zombie.tag(), "");
  // The trap hides and stops colliding at once, but its object must live on: its component drives
  // the zombie's dissolve, and the trap goes when the zombie's body is switched off.
  EXPECT_FALSE(trap.get<engine::SpriteRenderer>()->enabled());
  EXPECT_FALSE(trap.get<engine::Collider>()->enabled());
  EXPECT_TRUE(skin.dissolve().has_value());
  // The power passes -0.1 at slice -0.957: (1 + 0.957) / 2 seconds.
  w.game().run_seconds(0.95);
  EXPECT_TRUE(body.enabled());
  w.game().run_seconds(0.05);
  EXPECT_FALSE(body.enabled());
  EXPECT_EQ(world().find("Trap"), nullptr);
}

TEST_F(Effects, RotatorsTurnAboutTheUpAxis) {
  engine::Object& spinner = world().create_object("Spinner");
  spinner.add_component<battle::RotateObject>();
  engine::Object& tornado = world().create_object("Tornado");
  tornado.transform().position = {1, 0, 0};
  auto& turn = tornado.add_component<battle::RotateTornado>();
  turn.speed = 90;
  // The pivot's height does not matter for a turn about the vertical axis: the tornado circles at
  // radius 1, and 90 degrees take it from (1, 0, 0) to (0, 0, -1) while it turns by the same
  // angle.
  turn.pivot = {0, 50, 0};
  w.game().run_seconds(1);
  EXPECT_NEAR(spinner.transform().rotation_y, 7, 1e-3);
  EXPECT_NEAR(tornado.transform().position.x, 0, 1e-3);
  EXPECT_NEAR(tornado.transform().position.z, -1, 1e-3);
  EXPECT_NEAR(tornado.transform().rotation_y, 90, 1e-3);
  // Clearing the flag freezes the angle reached; it does not swing back to 0.
  spinner.get<battle::RotateObject>()->rotate = false;
  w.game().run_seconds(1);
  EXPECT_NEAR(spinner.transform().rotation_y, 7, 1e-3);
}

}  // namespace
