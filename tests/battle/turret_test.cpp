// Turrets: their damage numbers, volleys per barrel, the critical roll, the sweep
// for the nearest enemy, the volley timer, taps, the skill flags and the reports to
// the controller, and the grid slot pick.

#include "battle/turret_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "battle/attack_trigger.hpp"
#include "battle/effect_manager.hpp"
#include "battle/fight_world.hpp"
#include "engine/core/message.hpp"
#include "rules/data_base_script.hpp"
#include "save/pref_keys.hpp"
#include "save/stream_hooks.hpp"

namespace {

using battle::Attack_Trigger;
using battle::Turret_Script;
using fighttest::FightWorld;

// Bullets of a machine gun, by what they were told.
std::vector<Attack_Trigger*> bullets(FightWorld& f) {
  std::vector<Attack_Trigger*> out;
  for (engine::Object* o : f.named("Bim_Bullet")) out.push_back(o->get<Attack_Trigger>());
  return out;
}

TEST(TurretDamage, EachProjectileCarriesItsShareWithTheBonuses) {
  FightWorld f;
  const rules::DataBaseScript& book = *rules::DataBaseScript::instance;
  // A fresh record: no passive or control-turret bonus, so the numbers are the plain ones.
  ASSERT_EQ(book.Get_Damage_Up_Persent_All(), 0);
  ASSERT_EQ(book.Get_Cri_Dam_Up_Persent_All(), 0);
  ASSERT_EQ(book.Get_Damage_Control_Turret(), 0);
  ASSERT_EQ(book.Get_Cri_Dam_Control_Turret(), 0);

  Turret_Script& t = f.turret(37, {0, 0, 0});  // machine gun, star 4: three barrels
  ASSERT_EQ(t.Barrels(), 3);
  t.Set_Cri_Dam(20);
  t.Set_Dam(100);
  EXPECT_EQ(t.Div_Damage, 33);
  EXPECT_EQ(t.Cri_Damage, 39);
  EXPECT_EQ(t.Skill_Dam_Up_Int, 44);
  EXPECT_EQ(t.Skill_Dam_Up_Cri_Int, 52);
  t.Set_Control_Turret();
  EXPECT_TRUE(t.Control_Turret);
  EXPECT_EQ(t.Skill_Dam_Up_Int, 39);
  EXPECT_EQ(t.Skill_Dam_Up_Cri_Int, 46);

  // Damage near the int limit is clamped instead of wrapping to a negative number.
  t.Set_Cri_Dam(1000);
  t.Set_Dam(2'000'000'000);
  EXPECT_EQ(t.Div_Damage, 666'666'666);
  EXPECT_EQ(t.Cri_Damage, std::numeric_limits<int>::max());
  EXPECT_GT(t.Skill_Dam_Up_Cri_Int, 0);

  // A turret without barrels carries nothing (and fires nothing).
  t.POS_BIM.clear();
  t.Set_Dam(100);
  EXPECT_EQ(t.Div_Damage, 0);
  t.Attack(0, 1);
  EXPECT_TRUE(bullets(f).empty());
}

TEST(TurretVolley, OneProjectilePerBarrelFromEachMuzzle) {
  // Machine guns of stars 1, 2, 4 and 5 have 1, 2, 3 and 4 barrels.
  for (auto [key, barrels] : {std::pair{1, 1}, {17, 2}, {37, 3}, {45, 4}}) {
    SCOPED_TRACE(key);
    FightWorld f;
    Turret_Script& t = f.turret(key, {0, 0, 0}, 120, 0);
    ASSERT_EQ(t.Barrels(), barrels);
    t.Attack(0, 2);
    const auto shots = bullets(f);
    ASSERT_EQ(static_cast<int>(shots.size()), barrels);
    for (Attack_Trigger* b : shots) {
      EXPECT_EQ(b->Damage, 120 / barrels);
      EXPECT_FALSE(b->Critical_Bool);
      EXPECT_NEAR(b->object().world_rotation(), 0.0f, 1e-3f);  // up, at (0, 2)
    }
    EXPECT_EQ(static_cast<int>(f.named("FX_Muzzle_1").size()), barrels);
  }
}

TEST(TurretVolley, TheCriticalRollAgainstForcedValues) {
  struct Case {
    float chance;
    double roll;
    bool crishot, dam_up;
    bool critical;
    int damage;
  };
  // One barrel, d = 100, critical damage 20 %: 100 plain, 120 critical, DamUp 133 / 160.
  const Case cases[] = {
      {0, 0.0, false, false, false, 100},     // 0 % never, even at the lowest roll
      {100, 99.99, false, false, true, 120},  // 100 % below the top
      {100, 100.0, false, false, false, 100}, // the roll must be below the chance
      {30, 29.9, false, false, true, 120},
      {30, 30.0, false, false, false, 100},
      {0, 50.0, true, false, true, 120},      // Crishot: every shot critical
      {0, 50.0, true, true, true, 160},       // Crishot with DamUp
      {0, 50.0, false, true, false, 133},     // DamUp alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chance << " " << c.roll << " " << c.crishot);
    FightWorld f;
    Turret_Script& t = f.turret(1, {0, 0, 0}, 100, c.chance);
    t.Set_Cri_Dam(20);
    t.Set_Dam(100);
    t.Skill_Crishot = c.crishot;
    t.Skill_Dam_Up = c.dam_up;
    f.game().rng().force({c.roll});
    t.Attack(0, 2);
    const auto shots = bullets(f);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->Critical_Bool, c.critical);
    EXPECT_EQ(shots[0]->Damage, c.damage);
    EXPECT_FLOAT_EQ(t.Randnumb_, static_cast<float>(c.roll));
  }
}

TEST(TurretVolley, TheConditionGoesWithEveryShotOfAConditionTurret) {
  FightWorld f;
  Turret_Script& t = f.turret(4, {0, 0, 0});  // tesla coil: condition 4, 18 %, 2 s
  EXPECT_EQ(t.sp_data, (std::vector<float>{4, 18, 2}));
  t.Attack(0, 2);
  auto holders = f.named("Bim_Pellets");
  ASSERT_EQ(holders.size(), 1u);
  for (engine::Object* pellet : {holders[0]->child("Pellet_0"), holders[0]->child("Pellet_2")}) {
    const Attack_Trigger& p = *pellet->get<Attack_Trigger>();
    EXPECT_EQ(p.SP_INDEX, 4);
    EXPECT_EQ(p.SP_PERSENT, 18);
    EXPECT_EQ(p.SP_TIME, 2);
  }
}

TEST(TurretSearch, TheSweepLocksTheNearestEnemyAndTheFirstOfEquals) {
  FightWorld f;
  f.enemy({0.0f, 1.1f, 0});   // farther, reached later
  auto& tie_a = f.enemy({0.7f, 0.0f, 0});
  f.enemy({-0.7f, 0.0f, 0});  // as near, created later
  Turret_Script& t = f.turret(1, {0, 0, 0});
  f.run_seconds(0.3);
  EXPECT_EQ(t.OB_ENEMY_CHECK.get(), &tie_a.object());

  // The enemy nearer than the locked one, entering at the same sweep step, wins it.
  FightWorld g;
  g.enemy({0.0f, 0.75f, 0});
  auto& nearer = g.enemy({0.0f, -0.7f, 0});
  Turret_Script& u = g.turret(1, {0, 0, 0});
  g.run_seconds(0.3);
  EXPECT_EQ(u.OB_ENEMY_CHECK.get(), &nearer.object());
}

TEST(TurretSearch, ATargetThatDiesIsNotShotAndTheSweepStartsOver) {
  FightWorld f;
  auto& first = f.enemy({0.0f, 0.6f, 0});
  auto& second = f.enemy({0.0f, -1.0f, 0});  // inside the circle too, but later
  Turret_Script& t = f.turret(1, {0, 0, 0});   // a volley every 0.5 s
  f.run_seconds(0.2);
  ASSERT_EQ(t.OB_ENEMY_CHECK.get(), &first.object());
  f.world().destroy(first.object());
  f.run_seconds(0.32);  // the volley time passes with no live target: no shot
  EXPECT_TRUE(bullets(f).empty());
  EXPECT_TRUE(f.named("FX_Muzzle_1").empty());
  f.run_seconds(0.1);  // the sweep started over and found the other one
  EXPECT_EQ(t.OB_ENEMY_CHECK.get(), &second.object());
  f.run_seconds(0.3);  // a full interval from the empty volley, not sooner
  EXPECT_TRUE(bullets(f).empty());
  f.run_seconds(0.1);
  EXPECT_EQ(bullets(f).size(), 1u);
}

TEST(TurretSearch, AnEnemyLeavingTheCircleIsDroppedAndTheSweepRestarts) {
  FightWorld f;
  auto& e = f.enemy({0.0f, 0.5f, 0});
  Turret_Script& t = f.turret(1, {0, 0, 0});
  f.run_seconds(0.2);
  ASSERT_EQ(t.OB_ENEMY_CHECK.get(), &e.object());
  e.object().transform().position = {0, 5, 0};
  f.run_seconds(0.05);
  EXPECT_EQ(t.OB_ENEMY_CHECK.get(), nullptr);
}

TEST(TurretFire, TheTimerRunsFasterByTheAttackSpeedFactorAndTheGunTurns) {
  FightWorld f;
  auto& e = f.enemy({1.0f, 0.0f, 0}, 0.14f);
  Turret_Script& t = f.turret(1, {0, 0, 0});
  EXPECT_FLOAT_EQ(t.At_Speed_Plus, rules::DataBaseScript::instance->Get_Fire_Rate_Up_All_float());
  t.At_Speed_Plus = 2;  // 0.5 s between volleys at twice real time
  f.run_seconds(1.0 + 1.0 / 64);
  // Four volleys in a second (the first at 0.25 s), every bullet turned right.
  EXPECT_EQ(static_cast<int>(e.hits.size() + bullets(f).size()), 4);
  EXPECT_NEAR(t.OB_ROTATION->transform().rotation, 270.0f, 1e-3f);
}

TEST(TurretFire, ADeactivatedTurretStopsItsAimedVolleys) {
  FightWorld f;
  auto& e = f.enemy({0.0f, 0.8f, 0});
  Turret_Script& t = f.turret(1, {0, 0, 0});
  engine::send(t.object(), "Set_Deactive");
  f.run_seconds(2);
  EXPECT_TRUE(e.hits.empty());
  t.Attack_None_Target();  // the unaimed volley ignores the switch
  EXPECT_EQ(bullets(f).size(), 1u);
}

TEST(TurretFire, WhatATurretFiresObeysTheDisplaySwitches) {
  FightWorld f;
  f.game().prefs().set_int(save::keys::texton1, 1);
  f.game().prefs().set_int(save::keys::effect_on, 1);
  auto& e = f.enemy({0.0f, 0.8f, 0});
  f.turret(1, {0, 0, 0}, 30, 0);
  f.run_seconds(0.7);
  EXPECT_EQ(e.hits, std::vector<int>{30});
  EXPECT_TRUE(f.named("Split_Rocket").empty());  // the test's normal number
  EXPECT_TRUE(f.named("FX_Bullet_Hit").empty());
  f.game().prefs().set_int(save::keys::texton1, 0);
  f.run_seconds(0.5);  // the next volley's shots read the switch again
  EXPECT_EQ(e.hits.size(), 2u);
  EXPECT_EQ(f.named("Split_Rocket").size(), 1u);
}

TEST(ControlTurret, VolleysChargeTheSkillsOnceOrTwiceWithDoubleshotAndPlayTheGunfire) {
  FightWorld f;
  auto& controller = f.mode_controller();
  f.enemy({0.0f, 0.9f, 0});
  Turret_Script& t = f.turret(1, {0, 0, 0});
  engine::send(t.object(), "Set_Control_Turret");
  engine::send(t.object(), "Set_In_Battle");
  const std::string gunfire = battle::EffectManager_Gunfire::instance->AudioSound.at(0);
  auto shots_heard = [&] {
    const auto clips = f.game().audio().played_clips();
    return std::count(clips.begin(), clips.end(), gunfire);
  };
  const auto heard = shots_heard();
  f.run_seconds(0.52);
  EXPECT_EQ(controller.volleys, 1);
  EXPECT_EQ(shots_heard(), heard + 1);
  for (engine::Object* b : f.named("Bim_Bullet")) {
    EXPECT_FLOAT_EQ(b->transform().scale.x, 1.25f);
  }
  engine::send(t.object(), "Set_Skill_0_Doubleshot", 5.0f);
  f.run_seconds(0.5);
  EXPECT_EQ(controller.volleys, 3);
}

TEST(ControlTurret, ATapFiresAtTheTargetOrAtTheLastAimedPoint) {
  FightWorld f;
  auto& controller = f.mode_controller();
  Turret_Script& t = f.turret(1, {0, 0, 0});
  engine::send(t.object(), "Set_Control_Turret");
  engine::send(t.object(), "Set_In_Battle");
  f.run_frames(1);
  // No target yet: the tap fires at the last aimed point (none yet: the origin), and
  // the volley timer starts again.
  t.At_Speed_Stream = 0.4f;
  engine::send(t.object(), "Click_Attack");
  EXPECT_EQ(bullets(f).size(), 1u);
  EXPECT_EQ(t.At_Speed_Stream, 0.0f);
  EXPECT_EQ(controller.volleys, 1);

  // With a target the tap aims at it, remembers it, and in the mode battle drops it
  // so that the next tap picks the nearest again.
  auto& e = f.enemy({1.0f, 0.0f, 0});
  f.run_seconds(0.2);
  ASSERT_EQ(t.OB_ENEMY_CHECK.get(), &e.object());
  engine::send(t.object(), "Click_Attack");
  EXPECT_FLOAT_EQ(t.Aim_Pos.x, 1.0f);
  EXPECT_EQ(t.OB_ENEMY_CHECK.get(), nullptr);
  f.run_seconds(0.2);
  EXPECT_EQ(t.OB_ENEMY_CHECK.get(), &e.object());
}

TEST(TurretSkills, FlagsEndOnTimeTheFirstUseEndsThemAndARebuiltTurretHasNone) {
  FightWorld f;
  Turret_Script& t = f.turret(1, {0, 0, 0});
  engine::send(t.object(), "Set_Skill_0_Doubleshot", 1.0f);
  engine::send(t.object(), "Set_Skill_1_Crishot", 2.0f);
  engine::send(t.object(), "Set_Skill_2_DamUp", 1.0f);
  EXPECT_TRUE(t.Skill_Doubleshot && t.Skill_Crishot && t.Skill_Dam_Up);
  f.run_seconds(0.5);
  engine::send(t.object(), "Set_Skill_2_DamUp", 1.0f);  // again while it runs
  f.run_seconds(0.52);
  EXPECT_FALSE(t.Skill_Doubleshot);
  EXPECT_FALSE(t.Skill_Dam_Up);  // the first use's end switches it off
  EXPECT_TRUE(t.Skill_Crishot);
  f.run_seconds(1.0);
  EXPECT_FALSE(t.Skill_Crishot);

  engine::send(t.object(), "Set_Skill_1_Crishot", 10.0f);
  f.world().destroy(t.object());
  f.run_frames(1);
  Turret_Script& rebuilt = f.turret(1, {0, 0, 0});
  EXPECT_FALSE(rebuilt.Skill_Crishot || rebuilt.Skill_Doubleshot || rebuilt.Skill_Dam_Up);
}

class Picker final : public engine::Component, public battle::TurretSelectTarget {
  BRIM_COMPONENT(Picker)
 public:
  battle::LobbyPanelState Turret_Select_State() const override { return state; }
  void Click_Select_Turret(int numb) override { picked.push_back(numb); }
  battle::LobbyPanelState state;
  std::vector<int> picked;
  save::Hook<battle::TurretSelectTarget> hook;
};

TEST(TurretSelect, AGridSlotIsPickedOnlyWhileTheTurretPanelIsOpenAlone) {
  FightWorld f;
  engine::Object& slot = f.world().create_object("Slot_7");
  slot.add_component<battle::Turret_Select>().Turret_Numb = 7;
  engine::send(slot, "Select_Turret");  // no lobby: nothing happens
  auto& lobby = f.world().create_object("Lobby_Stand_In").add_component<Picker>();
  lobby.hook.offer(f.world(), lobby, lobby);
  struct Case {
    battle::LobbyPanelState state;
    bool picks;
  };
  for (const Case& c : {Case{{1, 0, 0}, true}, Case{{0, 0, 0}, false}, Case{{2, 0, 0}, false},
                        Case{{1, 1, 0}, false}, Case{{1, 0, 1}, false}}) {
    lobby.picked.clear();
    lobby.state = c.state;
    engine::send(slot, "Select_Turret");
    EXPECT_EQ(lobby.picked, c.picks ? std::vector<int>{7} : std::vector<int>{});
  }
}

}  // namespace
