// The lobby enemies: configuration, the walk and its entry, hits and deaths, the status
// conditions with their speed, extra hits, damage over time, resistance and immunity.

#include "battle/enemy_normal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/damage_numbers.hpp"
#include "battle/loot.hpp"
#include "battle/wave_test_world.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "lobby/game_script_lobby.hpp"
#include "rules/data_base_script.hpp"
#include "tables/data_table_manager.hpp"

namespace {

using battle::Enemy_Normal;
using battle::EnemyConditions;
using battletest::WaveWorld;

// Damage numbers on the field now.
int numbers_shown(engine::World& world) {
  // Only scene roots are looked at, and roots already marked for destruction still sit in the
  // list, so they are skipped. The tests compare the count before and after a step instead of
  // expecting an absolute number.
  int n = 0;
  for (const auto& root : world.scene_roots()) {
    if (root->active() && !root->destroy_marked() && root->get<battle::Img_Text>()) ++n;
  }
  return n;
}

// Shown roots of the scene with that name (loot, markers).
int shown(engine::World& world, const std::string& name) {
  // Matches the object's own name, such as "Item_Gold", not the key of the template it was spawned
  // from.
  int n = 0;
  for (const auto& root : world.scene_roots()) {
    if (root->active() && !root->destroy_marked() && root->name() == name) ++n;
  }
  return n;
}

// Wave 1 of stage 1 with its first enemy walked in to the loop.
struct FirstEnemy {
  // The world owns the enemy that e points to, so e must not be used once w is gone.
  WaveWorld w;
  Enemy_Normal* e = nullptr;

  FirstEnemy() {
    // The ASSERT macros return from the function and cannot be used in a constructor, so a failed
    // setup is reported here without stopping the test.
    EXPECT_TRUE(w.run_to_wave(1));
    e = w.enemies().front();
    // Waits out the walk in, because a hit cannot land while the collider is off.
    EXPECT_TRUE(w.game().run_until([&] { return e->Move_State == 1; }, 5));
  }
  engine::Object& obj() { return e->object(); }
  void hit(int damage) { engine::send(obj(), "GetDamage", damage); }
  void condition(float number, float seconds) {
    engine::send(obj(), "Condition_Hit", std::vector<float>{number, seconds});
  }
  // Lands a condition whatever the enemy's resistance.
  void land(int number, float seconds = 100) {
    // A condition lands when its roll is above Resist, so 100 against 0 gets through. Immune is
    // left as it is: an immune enemy would still refuse the condition.
    w.game().rng().force({100});
    // The real resistance is put back afterwards, so landing a condition leaves the enemy's
    // configuration unchanged.
    const int resist = e->Resist;
    e->Resist = 0;
    condition(static_cast<float>(number), seconds);
    e->Resist = resist;
  }
};

// Compares the spawned enemy with its table row and the rule book first, then follows it through
// the entry and once round the loop. The order matters: the entry checks need the first frames
// after the spawn.
TEST(LobbyEnemy, ConfiguresFromItsRowAndTheRuleBookAndEntersWithItsColliderOff) {
  WaveWorld w;
  ASSERT_TRUE(w.run_to_wave(1));
  Enemy_Normal& e = *w.enemies().front();
  // INDEX_MON is the key of the enemy's row, and at() throws if the table has no such key.
  const tables::RefZombie& row = tables::DataTableManager::Instance->refZombie.at(e.INDEX_MON);
  auto& book = *rules::DataBaseScript::instance;
  EXPECT_EQ(e.object().tag(), "ENEMY");
  EXPECT_FLOAT_EQ(e.Speed, row.E_MOVESPEED);
  EXPECT_EQ(e.Gold_Numb, row.E_GOLD);
  EXPECT_EQ(e.Resist, row.E_REGIST);
  EXPECT_DOUBLE_EQ(e.MAX_HP, rules::DataBaseScript::Enemy_Hp_By_Lv(row.E_HP, e.LV));
  EXPECT_EQ(e.HP, e.MAX_HP);
  EXPECT_EQ(e.Exp, rules::DataBaseScript::Get_Exp_by_enemy(e.LV));
  EXPECT_FLOAT_EQ(e.Persent_Drop_Chest, book.Get_Drop_Persent_Chest_By_Level(e.LV));
  EXPECT_GE(e.Gold, 1);
  // Loop corners within 0.05 of (-1, 2), (-1, -0.12), (1, 0.12), (1, 2).
  const float corners[4][2] = {{-1, 2}, {-1, -0.12f}, {1, 0.12f}, {1, 2}};
  // POS_MOVE[0] is left out of the check, hence i + 1. The extra 1e-6 absorbs float rounding at
  // the edge of the allowed 0.05.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(e.POS_MOVE[static_cast<std::size_t>(i + 1)].x, corners[i][0], 0.05f + 1e-6f);
    EXPECT_NEAR(e.POS_MOVE[static_cast<std::size_t>(i + 1)].y, corners[i][1], 0.05f + 1e-6f);
  }

  // Walking in: collider off, bar hidden, ten times the speed; a hit cannot land.
  w.game().run_frames(1);
  EXPECT_FALSE(e.ThisCollider->active());
  EXPECT_FALSE(e.HPBAR_ACTIVE->active_self());
  // The start height is read only once the enemy is moving, otherwise the one-frame distance below
  // could come out as zero.
  w.game().run_until([&] { return e.Bool_Move; }, 1);
  const float y0 = e.object().transform().position.y;
  w.game().run_frames(1);
  // A frame lasts 1/64 s, so at ten times the speed an enemy with Speed 1 drops 10/64, about
  // 0.156, in one frame.
  EXPECT_NEAR(y0 - e.object().transform().position.y, e.Speed * 10 / 64, 1e-5);
  ASSERT_TRUE(w.game().run_until([&] { return e.Move_State == 1; }, 2));
  EXPECT_TRUE(e.ThisCollider->active());
  EXPECT_FALSE(e.Speed_Move);
  // The factor is checked two frames after the entry ends, when it has to be back at 1.
  w.game().run_frames(2);
  EXPECT_FLOAT_EQ(e.Speed_Move_First, 1);
  // It circles the loop: 1 → 2 → 3 → 4 → 0 → 1.
  std::vector<int> states{1};
  w.game().run_until(
      [&] {
        // Records a state only when it differs from the last one, so the many frames spent on one
        // leg give a single entry. Six entries cover a full round and the return to 1.
        if (e.Move_State != states.back()) states.push_back(e.Move_State);
        return states.size() == 6;
      },
      60);
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 0, 1}));
}

// Sends every message without running a frame in between, so the enemy is marked for destruction
// but its fields can still be read.
TEST(LobbyEnemy, AHitToExactlyZeroKillsAndAnEnemyDiesOnceWhateverArrivesInTheFrame) {
  FirstEnemy f;
  auto& s = f.w.spawner();
  const int alive = s.Now_Enemy;
  const int kills = f.w.main().data().Infor_KillMonster;
  // From 50 the first hit leaves 49 and the second takes it to exactly 0, which must already count
  // as death. The third hit and the fault message then reach a dead enemy and must change nothing.
  f.e->HP = 50;
  f.hit(1);
  EXPECT_TRUE(f.e->HPBAR_ACTIVE->active_self()) << "the bar shows from the first hit";
  EXPECT_FALSE(f.e->Death_Bool);
  f.hit(49);
  f.hit(49);
  engine::send(f.obj(), "Death_This_Fault");
  EXPECT_TRUE(f.e->Death_Bool);
  EXPECT_TRUE(f.obj().destroy_marked());
  // A second death in the same frame would show here as alive - 2, and below as kills + 2.
  EXPECT_EQ(s.Now_Enemy, alive - 1);
  EXPECT_EQ(f.w.main().data().Infor_KillMonster, kills + 1);
}

TEST(LobbyEnemy, ADeathDropsItsCoinsAndMaybeAChestAndGivesItsExperience) {
  for (const bool chest : {false, true}) {
    FirstEnemy f;
    const int coins = shown(f.w.world(), "Item_Gold");
    const int chests = shown(f.w.world(), "Item_Chest");
    f.e->Persent_Drop_Chest = 50;
    // The chest drops when the roll is not above the percentage: with 50 set, 50.0 drops it and
    // 50.01 does not.
    f.w.game().rng().force({chest ? 50.0 : 50.01});
    const int exp_before = lobby::GameScript_Lobby::instance->EXP;
    const int level_before = lobby::GameScript_Lobby::instance->LV;
    f.e->Exp = 1;
    // Damage is an int while HP is a double, so it is rounded up: 12.3 HP needs 13, and 12 would
    // leave the enemy alive.
    f.hit(static_cast<int>(std::ceil(f.e->HP)));
    // Gold_Numb is the number of coins and Gold the value of each, so a kill is worth their
    // product.
    EXPECT_EQ(shown(f.w.world(), "Item_Gold") - coins, f.e->Gold_Numb);
    for (const auto& root : f.w.world().scene_roots()) {
      if (auto* coin = root->get<battle::Item_Gold>(); coin && !root->destroy_marked()) {
        EXPECT_EQ(coin->GETGOLD, f.e->Gold) << "every coin carries the enemy's gold";
      }
    }
    EXPECT_EQ(shown(f.w.world(), "Item_Chest") - chests, chest ? 1 : 0);
    auto& lv = *lobby::GameScript_Lobby::instance;
    // A level-up would make the difference in EXP meaningless, so the amount is compared only
    // while the level stays the same.
    if (lv.LV == level_before) {
      EXPECT_EQ(lv.EXP - exp_before, rules::DataBaseScript::instance->Get_Exp_by_PlayerLv(1));
    }
  }
}

// The reverse order of the test above: the enemy leaves first, and a deadly hit arriving
// afterwards must not turn the exit into a kill. Neither the spawner's count nor the kill total
// moves.
TEST(LobbyEnemy, LeavingWithoutRewardCountsNothing) {
  FirstEnemy f;
  auto& s = f.w.spawner();
  const int alive = s.Now_Enemy;
  const int kills = f.w.main().data().Infor_KillMonster;
  engine::send(f.obj(), "Death_This_Fault");
  f.hit(1000000);
  EXPECT_TRUE(f.obj().destroy_marked());
  EXPECT_EQ(s.Now_Enemy, alive);
  EXPECT_EQ(f.w.main().data().Infor_KillMonster, kills);
}

TEST(LobbyEnemy, EachConditionSetsItsSpeedFactor) {
  struct Case {
    std::vector<int> on;
    float factor;
  };
  // Factors do not multiply: 5 with 10 gives 0.5, not 0.375, and 10 with 12 gives 0.3, not 0.15.
  // Condition 11 overrides the stop from 2, yet 13 overrides 11.
  const Case cases[] = {
      {{}, 1},          {{1}, 0},      {{2}, 0},      {{6}, 0},         {{5}, 0.75f},
      {{10}, 0.5f},     {{11}, -0.5f}, {{12}, 0.3f},  {{13}, 0},        {{5, 10}, 0.5f},
      {{10, 12}, 0.3f}, {{2, 13}, 0},  {{11, 13}, 0}, {{2, 11}, -0.5f}, {{3, 4, 7, 8, 9, 14}, 1},
  };
  for (const Case& c : cases) {
    // The conditions are tested without an enemy or a world, since the factor follows from the
    // flags alone.
    EnemyConditions k;
    for (int n : c.on) k.set(n, true);
    EXPECT_FLOAT_EQ(k.speed_factor(), c.factor) << "conditions " << ::testing::PrintToString(c.on);
  }

  // On the field: Blind alone walks the enemy away from its next point at half speed.
  FirstEnemy f;
  f.land(11);
  f.w.game().run_frames(2);
  // The next point is copied once, so both distances are measured to the same place.
  const engine::Vec3 target = f.e->POS_MOVE[static_cast<std::size_t>(f.e->Move_State)];
  auto distance = [&] {
    const engine::Vec3 p = f.obj().transform().position;
    return std::hypot(target.x - p.x, target.y - p.y);
  };
  const double before = distance();
  // 64 frames are one second, so a factor of -0.5 must add half of Speed to the distance.
  f.w.game().run_frames(64);
  EXPECT_NEAR(distance() - before, 0.5 * f.e->Speed, 1e-3);
  // Sleep on top halts it.
  f.land(13);
  // Gives Sleep one frame to take hold before the reference distance is taken.
  f.w.game().run_frames(1);
  const double halted = distance();
  f.w.game().run_frames(32);
  EXPECT_DOUBLE_EQ(distance(), halted);
  // Effects are indexed by condition number and shown together: Blind keeps its effect although
  // Sleep decides the speed.
  EXPECT_TRUE(f.e->EF_CONDITION[11]->active_self());
  EXPECT_TRUE(f.e->EF_CONDITION[13]->active_self());
  EXPECT_FALSE(f.e->EF_CONDITION[2]->active_self());
}

TEST(LobbyEnemy, ActiveConditionsAddTheirShareOfEveryHit) {
  struct Case {
    std::vector<int> on;
    int hit;
    int total;
    int numbers;
  };
  // The numbers column counts the extra hits alone. The last case takes 100 damage and shows none,
  // so the base hit adds no number of its own here.
  const Case cases[] = {
      {{2, 7, 14}, 100, 145, 3},  // 100, then 10, 10 and 25, each its own number
      {{2}, 9, 9, 1},             // 9 / 10 is 0, still shown
      {{4}, 100, 120, 1},
      {{5}, 100, 114, 1},
      {{11, 13}, 100, 120, 2},
      {{3, 8, 9, 10}, 100, 100, 0},  // no extra hit
  };
  for (const Case& c : cases) {
    FirstEnemy f;
    // Enough hit points that no case kills, because a death would cut the extra hits short.
    f.e->HP = f.e->MAX_HP = 1e6;
    for (int n : c.on) f.land(n);
    // Taken after the conditions have landed. No frame runs before the hit, so the damage over
    // time of 3, 7, 8 and 9 cannot tick into the totals.
    const int before = numbers_shown(f.w.world());
    f.hit(c.hit);
    EXPECT_DOUBLE_EQ(1e6 - f.e->HP, c.total) << ::testing::PrintToString(c.on);
    EXPECT_EQ(numbers_shown(f.w.world()) - before, c.numbers) << ::testing::PrintToString(c.on);
  }
}

TEST(LobbyEnemy, AnExtraHitCanKillAndTheEnemyStillDiesOnce) {
  FirstEnemy f;
  auto& s = f.w.spawner();
  const int alive = s.Now_Enemy;
  // Chosen so that the base hit alone does not kill: 105 - 100 leaves 5, less than the 10 that
  // condition 2 adds.
  f.e->HP = 105;
  f.land(2);
  f.land(14);
  f.hit(100);  // 5 left, then 10 from Ice kills; Target's share finds it dead
  EXPECT_FALSE(f.e->Alive);
  EXPECT_TRUE(f.e->Death_Bool);
  EXPECT_EQ(s.Now_Enemy, alive - 1);
}

TEST(LobbyEnemy, DamageOverTimeTicksEverySecondAndResumesItsTimer) {
  FirstEnemy f;
  f.e->HP = f.e->MAX_HP = 1e6;
  // The expected tick is worked out from the full hit points. The second tick below must cost the
  // same, although HP is lower by then.
  const int fire = rules::DataBaseScript::Condition_Dam_Fire(1e6);
  ASSERT_GT(fire, 0);
  // Lasting 1.5 s leaves room for one tick at 1 s and ends before a second one at 2 s.
  f.land(3, 1.5f);
  const int numbers = numbers_shown(f.w.world());
  // The two extra frames keep the check clear of the exact moment of the tick.
  f.w.game().run_seconds(1.0 + 2.0 / 64);
  EXPECT_DOUBLE_EQ(1e6 - f.e->HP, fire);
  EXPECT_EQ(numbers_shown(f.w.world()) - numbers, 1) << "each tick shows its number";
  f.w.game().run_seconds(0.6);
  EXPECT_FALSE(f.e->conditions.active(3)) << "1.5 s are over";
  // The tick at 1 s restarted the timer and the condition ran on to 1.5 s, so about 0.5 s should
  // be left on it.
  const float kept = f.e->conditions.Stream_Condition[3];
  EXPECT_GT(kept, 0.3f);
  f.w.game().run_seconds(2);
  EXPECT_FLOAT_EQ(f.e->conditions.Stream_Condition[3], kept)
      << "an ended condition keeps its timer";
  // Back on, the tick comes after the rest of the second, not a whole one.
  f.land(3, 5);
  // With about 0.5 s kept, the next tick is due after another 0.5 s. A timer restarted from zero
  // would not have ticked yet, and the total would still be one tick.
  f.w.game().run_seconds(1.0 - kept + 2.0 / 64);
  EXPECT_DOUBLE_EQ(1e6 - f.e->HP, 2.0 * fire);

  // Bleeding ticks by its own function.
  f.land(7, 5);
  const double hp = f.e->HP;
  f.w.game().run_seconds(1.0 + 1.0 / 64);
  // At least, not exactly: the fire landed for 5 s above is still burning and can tick in the same
  // second.
  EXPECT_GE(hp - f.e->HP, rules::DataBaseScript::Condition_Dam_Blood(1e6));
}

TEST(LobbyEnemy, EachDamageOverTimeConditionTicksItsOwnRule) {
  struct Case {
    int number;
    // The rules share one signature, int from double, so a plain function pointer can name the one
    // each condition should use.
    int (*rule)(double);
  };
  const Case cases[] = {{3, &rules::DataBaseScript::Condition_Dam_Fire},
                        {7, &rules::DataBaseScript::Condition_Dam_Blood},
                        {8, &rules::DataBaseScript::Condition_Dam_Poison_Green},
                        {9, &rules::DataBaseScript::Condition_Dam_Poison_Pupple}};
  for (const Case& c : cases) {
    FirstEnemy f;
    f.e->HP = f.e->MAX_HP = 123456;
    f.land(c.number, 10);
    // Two whole seconds and two frames give exactly two ticks, well inside the 10 s the condition
    // lasts.
    f.w.game().run_seconds(2.0 + 2.0 / 64);
    EXPECT_DOUBLE_EQ(123456 - f.e->HP, 2.0 * c.rule(123456)) << "condition " << c.number;
  }
}

TEST(LobbyEnemy, AConditionNeitherStacksNorLengthens) {
  FirstEnemy f;
  f.land(2, 1);
  f.w.game().run_seconds(0.5);
  // Sent at 0.5 s, while the first is still active. Had it replaced or extended the first, Ice
  // would last far beyond the check at 1.1 s.
  f.land(2, 10);
  f.w.game().run_seconds(0.6);
  EXPECT_FALSE(f.e->conditions.active(2)) << "the second Ice did not extend the first";
  f.land(2, 1);
  EXPECT_TRUE(f.e->conditions.active(2)) << "after it ended it lands again";
}

TEST(LobbyEnemy, ResistanceAndImmunityDecideWhetherAConditionLands) {
  struct Case {
    int resist;
    bool immune;
    double roll;
    bool lands;
    const char* marker;
  };
  // The roll must be above the resistance: against 30, a 30 is resisted and a 31 lands. At 100 no
  // roll from 1 to 100 can succeed.
  const Case cases[] = {
      {0, false, 1, true, nullptr},
      {30, false, 30, false, "Marker_Regist"},
      {30, false, 31, true, nullptr},
      {100, false, 100, false, "Marker_Regist"},
      {0, true, 100, false, "Marker_Immune"},
      {100, true, 1, false, "Marker_Immune"},  // immunity is shown before the resistance
  };
  for (const Case& c : cases) {
    FirstEnemy f;
    f.e->Resist = c.resist;
    // Immune is indexed by condition number, so five entries are just enough to reach condition 4.
    f.e->Immune.assign(5, 0);
    if (c.immune) f.e->Immune[4] = 1;
    const int immune_before = shown(f.w.world(), "Marker_Immune");
    const int resisted_before = shown(f.w.world(), "Marker_Regist");
    f.w.game().rng().force({c.roll});
    f.condition(4, 10);
    const std::string marker = c.marker ? c.marker : "";
    // The bool on the right converts to 0 or 1, so this also fails if two markers appear.
    EXPECT_EQ(shown(f.w.world(), "Marker_Immune") - immune_before, marker == "Marker_Immune");
    EXPECT_EQ(shown(f.w.world(), "Marker_Regist") - resisted_before, marker == "Marker_Regist");
    // The roll is used up even when immunity decides, so the forced value never leaks into a later
    // draw.
    EXPECT_EQ(f.w.game().rng().forced_left(), 0u) << "one roll of 1 to 100";
    EXPECT_EQ(f.e->conditions.active(4), c.lands)
        << "resist " << c.resist << " immune " << c.immune << " roll " << c.roll;
  }
}

TEST(LobbyEnemy, AConditionNumberWithoutASlotDoesNothing) {
  FirstEnemy f;
  // The draw counter shows whether a bad number was refused before the resistance roll, not merely
  // resisted by it.
  const std::uint64_t draws = f.w.game().rng().draws();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 0 and 15 lie just outside the valid 1 to 14. Converting NaN or 1e9 times four to int is
  // undefined in C++, so the huge values probe the range check on the float itself.
  for (float number : {0.0f, 15.0f, -1.0f, 99.0f, 1e9f, -1e9f, nan}) {
    f.condition(number, 5);
  }
  // A payload without its duration, or with nothing in it, must be ignored as well.
  engine::send(f.obj(), "Condition_Hit", std::vector<float>{3});
  engine::send(f.obj(), "Condition_Hit", std::vector<float>{});
  EXPECT_EQ(f.w.game().rng().draws(), draws) << "nothing was rolled";
  for (int i = 0; i < battle::kConditionSlots; ++i) {
    EXPECT_FALSE(f.e->conditions.BOOL_CONDITION[static_cast<std::size_t>(i)]) << i;
  }
  // The highest valid number still lands, so the refusals above do not come from a range that is
  // too narrow.
  f.land(14);
  EXPECT_TRUE(f.e->conditions.active(14));
}

TEST(LobbyEnemyTemplates, EveryZombieAndBossKeyHasItsTemplate) {
  WaveWorld w;
  auto& tables = *tables::DataTableManager::Instance;
  // An ASSERT inside the lambda leaves only the lambda, so one broken template does not hide the
  // results for the others.
  auto check = [&](const std::string& name, bool boss, float scale) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(w.game().scenes().has_template(name));
    engine::Object& o = w.world().spawn(name);
    EXPECT_EQ(o.tag(), "ENEMY");
    // Both branches are cast to the shared base because the conditional needs one type. A missing
    // component stays null and is caught below.
    battle::LobbyEnemy* e =
        boss ? static_cast<battle::LobbyEnemy*>(o.get<battle::Enemy_Normal_Boss>())
             : static_cast<battle::LobbyEnemy*>(o.get<Enemy_Normal>());
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->ThisCollider);
    EXPECT_EQ(&e->ThisCollider->object(), &o) << "the tagged root carries the collider";
    EXPECT_FALSE(e->Sprite_This.empty());
    ASSERT_EQ(e->EF_CONDITION.size(), static_cast<std::size_t>(battle::kConditionSlots));
    // Starts at 1 because 0 is not a condition number, so its entry may be empty.
    for (int i = 1; i < battle::kConditionSlots; ++i) {
      EXPECT_TRUE(e->EF_CONDITION[static_cast<std::size_t>(i)]) << "condition " << i;
    }
    EXPECT_FALSE(e->FX_DIE.empty());
    EXPECT_FALSE(e->FX_BYE.empty());
    if (boss) {
      EXPECT_FLOAT_EQ(o.transform().scale.x, scale);
    }
    // Each spawned enemy is removed again so that they do not pile up in the world across the
    // tables.
    w.world().destroy(o);
  };
  for (const auto& [key, row] : tables.refZombie) check("enemy_" + std::to_string(key), false, 1);
  for (const auto& [key, row] : tables.refZombie_B) {
    check("boss_" + std::to_string(key), true, row.E_SCALE);
  }
  // The spawner's lists name them by key.
  auto& s = w.spawner();
  // The lists are indexed by table key, not by position in the table, so a shifted or reordered
  // list would spawn the wrong enemy.
  for (const auto& [key, row] : tables.refZombie) {
    EXPECT_EQ(s.OB_ENEMY.at(static_cast<std::size_t>(key)), "enemy_" + std::to_string(key));
  }
  for (const auto& [key, row] : tables.refZombie_B) {
    EXPECT_EQ(s.OB_ENEMY_BOSS.at(static_cast<std::size_t>(key)), "boss_" + std::to_string(key));
  }
}

TEST(LobbyBoss, ConfiguresFromTheBossTableAndEscapesWhenItsTimeRunsOut) {
  WaveWorld w;
  auto& s = w.spawner();
  // Stage and boss are set up directly, so the test need not fight through the waves first.
  s.Now_Stage = 7;
  s.Make_Boss(10);
  battle::Enemy_Normal_Boss& b = *w.boss();
  const tables::RefZombie_B& row = tables::DataTableManager::Instance->refZombie_B.at(b.INDEX_MON);
  EXPECT_DOUBLE_EQ(b.MAX_HP, rules::DataBaseScript::Enemy_Hp_By_Lv(row.E_HP, b.LV));
  EXPECT_FLOAT_EQ(b.Time_Des_Max, row.E_TIME);
  EXPECT_EQ(b.Exp, rules::DataBaseScript::Get_Exp_by_enemy_boss(b.LV));
  // The rule returns a pair of floats: first the material's index, cast back to int here, then its
  // drop chance.
  const auto drop = rules::DataBaseScript::Get_Drop_Material_By_Level(b.LV);
  EXPECT_EQ(b.Index_Drop_Mat, static_cast<int>(drop[0]));
  EXPECT_FLOAT_EQ(b.Persent_Drop_Mat, drop[1]);
  // The boss's corner is compared as an exact value, unlike the wave enemies' corners, which may
  // vary by 0.05.
  EXPECT_FLOAT_EQ(b.POS_MOVE[2].x, -1);
  EXPECT_FLOAT_EQ(b.POS_MOVE[2].y, 0);
  EXPECT_EQ(s.Now_Enemy, 0) << "the boss is not counted as a wave enemy";

  // Its stomping walk shakes the ground.
  const int shocks = shown(w.world(), "FX_Ground_Wave");
  w.game().run_seconds(1.3);
  EXPECT_GT(shown(w.world(), "FX_Ground_Wave"), shocks);

  const int kills = w.main().data().Infor_KillMonster;
  // 1.3 s have already passed, so this brings the total to the boss's time limit plus 0.1 s.
  w.game().run_seconds(row.E_TIME + 0.1 - 1.3);
  EXPECT_EQ(w.boss(), nullptr);
  // Running out of time removes the boss without counting a kill, and its panel must close too.
  EXPECT_EQ(w.main().data().Infor_KillMonster, kills);
  EXPECT_FALSE(s.UI_BOSS_ON->active_self());
}

}  // namespace
