// The mode enemies: the defense zombie's walk to the line and its attack, the condition
// factors, the raid boss's two phases and its drones, deaths and what they count, and
// everything standing still outside the fight.

#include "modes/mode_enemies.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/attack_zombie.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "lobby/main_scene_world.hpp"
#include "modes/battle_map_manager.hpp"
#include "modes/game_script_battle.hpp"
#include "rules/data_base_script.hpp"
#include "save/pref_keys.hpp"
#include "tables/data_table_manager.hpp"

namespace {

using lobbytest::MainSceneWorld;
using modes::E_Battle;
using modes::E_Battle_Bossraid;
using modes::E_Battle_Drone;
using modes::GameScript_Battle;

// The length of one fixed step, so that a speed times kFrame is the distance covered in a single
// frame.
constexpr float kFrame = 1.0f / 64;

// Live scene roots with that name.
int count(engine::World& world, const std::string& name) {
  int n = 0;
  for (const auto& root : world.scene_roots()) {
    // An object marked for destruction can still stand in the root list, so it is left out along
    // with the inactive ones.
    if (root->active() && !root->destroy_marked() && root->name() == name) ++n;
  }
  return n;
}

// The battle scene in the fight, its car and board, its own line and its own spawning
// (a mode that spawns nothing) taken out of the way, so that each test places what it
// needs.
struct Field {
  // The world is owned by the fixture, so references to its objects are good only while the Field
  // lives.
  MainSceneWorld w;

  explicit Field(int mode = 0)
      : w("3_Battle", [mode](MainSceneWorld& m) {
          m.game().prefs().set_int(save::keys::GAME_MODE, mode);
          m.game().prefs().set_int(save::keys::GAME_STAGE, 1);
        }) {
    // State 0 is the fight, so the opening is over when a test begins. A constructor cannot use
    // ASSERT, which returns from its function, hence EXPECT.
    EXPECT_TRUE(game().run_until([] { return battle().Game_State == 0; }, 5));
    // No turret shoots: every hit an enemy takes here is the test's own.
    w.clear_board();
    // Line points are found by this tag. With the scene's own gone at once, the nearest point is
    // always one that the test has placed.
    for (engine::Object* point : world().find_all_with_tag("CARFENSE", true)) {
      world().destroy_now(*point);
    }
  }
  static GameScript_Battle& battle() { return *GameScript_Battle::instance; }
  // The scene's map manager, or one of the test's own for a scene without it.
  modes::Battle_Map_Manager& map() {
    if (!modes::Battle_Map_Manager::instance) {
      world().create_object("Map").add_component<modes::Battle_Map_Manager>();
    }
    return *modes::Battle_Map_Manager::instance;
  }
  engine::Game& game() { return w.game(); }
  engine::World& world() { return w.game().world(); }

  // Puts one point of the line at the given place, for enemies to walk to and strike.
  engine::Object& line_point(engine::Vec3 at) { return world().spawn("car_fense", at, 0); }
  // The level is sent before the key, and the tests read the hit points for that level right
  // afterwards. The returned reference must not be used once the zombie has been removed.
  E_Battle& zombie(const std::string& name, int key, engine::Vec3 at, int lv = 1) {
    engine::Object& o = world().spawn(name, at, 0);
    engine::send(o, "Set_Lv", lv);
    engine::send(o, "SET_INDEX", key);
    return *o.get<E_Battle>();
  }
  // Negative values for points and share keep what the template has. Both have to be set before
  // Set_Lv, which works out MAX_HP and DRONE_HP from them without waiting for a frame.
  E_Battle_Bossraid& raid_boss(engine::Vec3 at, float wait_final = 20, int points = -1,
                               float share = -1) {
    engine::Object& o = world().spawn("raid_boss_1", at, 0);
    auto& b = *o.get<E_Battle_Bossraid>();
    b.WaitFinal_Time = wait_final;
    if (points >= 0) b.Attack_Pos_Drone.resize(static_cast<std::size_t>(points));
    if (share >= 0) b.PERSENT_DRONE_HP = share;
    engine::send(o, "Set_Lv", 20);
    return b;
  }
  // Lands a condition whatever the enemy's resistance.
  void land(battle::EnemyBase& e, int number, float seconds = 100) {
    // Three steps make sure the condition lands: a forced draw of 100, a resistance of 0 while the
    // message is sent, and the old resistance put back. This works because the message is handled
    // before send returns.
    game().rng().force({100});
    const int resist = e.Resist;
    e.Resist = 0;
    engine::send(e.object(), "Condition_Hit", std::vector<float>{float(number), seconds});
    e.Resist = resist;
  }
};

// Strikes of a line enemy: each time its attack timer goes back to 0.
struct StrikeCounter {
  // Must be looked at in each frame. The timer climbs and drops when a strike falls, so a value
  // below the last one counts as a strike, and two drops between looks would count as one.
  const modes::LineEnemy& e;
  float last = 0;
  int strikes = 0;
  void look() {
    if (e.Attack_Speed_Stream < last) ++strikes;
    last = e.Attack_Speed_Stream;
  }
};

TEST(ModeEnemy, AZombieWalksToTheNearestLinePointAndStrikesItOnItsTimer) {
  struct Case {
    const char* name;
    int key;
    bool melee;
  };
  // Key 1 is a zombie that deals blows and key 4 one that shoots. They share the walk and the
  // timer and differ in how the damage reaches the line.
  for (const Case c : {Case{"def_enemy_1", 1, true}, Case{"def_enemy_4", 4, false}}) {
    SCOPED_TRACE(c.name);
    Field f;
    f.line_point({-1, 0, 0});
    f.line_point({1, 0, 0});
    // From (0.5, 2) this point is the nearest, 0.2 to the side against 0.5 and 1.5 for the others,
    // though it was placed last. Taking the first or last point by luck of order is thereby told
    // apart from a real search only for the first.
    f.line_point({0.3f, 0, 0});
    E_Battle& z = f.zombie(c.name, c.key, {0.5f, 2, 0});
    const tables::RefZombie& row = tables::DataTableManager::Instance->refZombie.at(c.key);
    EXPECT_EQ(z.Melee, c.melee);
    EXPECT_FLOAT_EQ(z.Range, row.E_RANGE);
    EXPECT_EQ(z.Damage, row.E_DAMAGE);
    EXPECT_FLOAT_EQ(z.Attack_Speed, row.E_ATSPEED);
    EXPECT_DOUBLE_EQ(z.MAX_HP, rules::DataBaseScript::Enemy_Hp_By_Lv(row.E_HP, 1));

    // The walking delay: collider off and standing, then on and walking.
    f.game().run_frames(1);
    EXPECT_FALSE(z.ThisCollider->active());
    EXPECT_EQ(z.object().transform().position.y, 2);
    ASSERT_TRUE(f.game().run_until([&] { return z.Bool_Move; }, 1));
    EXPECT_TRUE(z.ThisCollider->active());
    EXPECT_FLOAT_EQ(z.POS_MOVE.x, 0.3f);
    EXPECT_FLOAT_EQ(z.POS_MOVE.y, 0);
    const engine::Vec3 p0 = z.object().transform().position;
    f.game().run_frames(1);
    const engine::Vec3 p1 = z.object().transform().position;
    // One frame's step is compared along the straight way to the point, so a slant must not make
    // the zombie faster.
    EXPECT_NEAR(std::hypot(p1.x - p0.x, p1.y - p0.y), row.E_MOVESPEED * kFrame, 1e-5);

    // It stops within range and strikes once the start delay and the timer allow.
    ASSERT_TRUE(f.game().run_until([&] { return z.Attack_Speed_Stream > 0; }, 20));
    // The distance at which it stopped to strike, kept for the check at the end that it has not
    // moved closer since.
    const float reach = std::hypot(z.object().transform().position.x - 0.3f,
                                   z.object().transform().position.y);
    EXPECT_LE(reach, z.Range + 1e-4f);
    // The counter starts from 0, so the timer that is already running is not mistaken for a
    // strike.
    StrikeCounter strikes{z};
    GameScript_Battle& line = Field::battle();
    // The line's hit points before the first blow, from which the losses below are counted.
    const int full = line.Player_Hp;
    int shots = 0;
    // The condition returns false throughout, so this runs for the full time given and serves to
    // look at each frame. Its result is not used.
    f.game().run_until(
        [&] {
          strikes.look();
          // Shots are looked for only after the first strike and until one is found, so later
          // shots do not raise the count.
          if (strikes.strikes != 1 || shots) return false;
          // A shot flies from the muzzle, turned at the line point below; a blow lands
          // where it is dealt, in the frame it is dealt.
          for (const auto& root : f.world().scene_roots()) {
            if (root->name() != "Zombie_Attack_Shot" || root->destroy_marked()) continue;
            ++shots;
            EXPECT_EQ(root->get<battle::Attack_Zombie>()->Damage, z.Damage);
            EXPECT_GT(std::abs(root->world_rotation()), 90.0f);
          }
          // A blow leaves no object to find, so the melee case sets the count itself and both
          // cases share the check for 1.
          if (c.melee) shots = 1;
          return false;
        },
        row.E_ATSPEED * 3 + 0.2);
    EXPECT_EQ(shots, 1);
    // The line took the first blow (the next ones may fall in its grace after a hit).
    EXPECT_LE(full - line.Player_Hp, z.Damage * strikes.strikes);
    // The loss must be whole blows. The line's 1.5 s grace may swallow some of the three strikes,
    // so the exact number is left open between one and the number of strikes.
    EXPECT_EQ((full - line.Player_Hp) % z.Damage, 0);
    EXPECT_GE(full - line.Player_Hp, z.Damage);
    // Three intervals and 0.2 s hold exactly three strikes.
    EXPECT_EQ(strikes.strikes, 3);
    // Striking, it stands where it stopped.
    EXPECT_LE(std::hypot(z.object().transform().position.x - 0.3f, z.object().transform().position.y),
              reach + 1e-6f);
  }
}

TEST(ModeEnemy, TheAttackFactorIsSetByTheLastActiveConditionInItsOrder) {
  struct Case {
    std::vector<int> on;
    float zombie, other, speed;
  };
  // The columns are the conditions that are on, then the attack factor for a zombie, the attack
  // factor for other enemies and the walking speed. Condition 12 sets a zombie's attack back to 1
  // even after 1, 10 or 11, while for the others it leaves the earlier factor in place. Condition
  // 13 comes later still, so 12 and 13 together give 0.
  const Case cases[] = {
      {{}, 1, 1, 1},         {{1}, 0, 0, 0},           {{2}, 0, 0, 0},
      {{5}, 0.75f, 0.75f, 0.75f}, {{10}, 0.5f, 0.5f, 0.5f}, {{11}, 0, 0, -0.2f},
      {{12}, 1, 1, 0.3f},    {{1, 12}, 1, 0, 0},       {{5, 10}, 0.5f, 0.5f, 0.5f},
      {{12, 13}, 0, 0, 0},   {{10, 12}, 1, 0.5f, 0.3f}, {{11, 12}, 1, 0, -0.2f},
  };
  for (const Case& c : cases) {
    battle::EnemyConditions conditions;
    for (int n : c.on) conditions.set(n, true);
    EXPECT_FLOAT_EQ(modes::attack_factor(conditions, true), c.zombie) << c.on.size();
    EXPECT_FLOAT_EQ(modes::attack_factor(conditions, false), c.other) << c.on.size();
    // The speed follows an order of its own: 12 replaces the 0.5 of condition 10 with 0.3 but
    // yields to 1 and to 11. The negative factor of 11 turns the walk around.
    EXPECT_FLOAT_EQ(conditions.speed_factor(modes::kModeBlindSpeed), c.speed) << c.on.size();
  }
}

TEST(ModeEnemy, IceStopsTheWalkAndTheTimersAndBlindBacksAwayAtAFifth) {
  Field f;
  f.line_point({0, 0, 0});
  // This one stands within reach of the point and strikes, the other has a long way to go, so the
  // timers and the walk can be watched separately.
  E_Battle& near = f.zombie("def_enemy_1", 1, {0, 0.1f, 0});
  E_Battle& far = f.zombie("def_enemy_1", 1, {1, 2, 0});
  ASSERT_TRUE(f.game().run_until([&] { return near.Bool_Move && far.Bool_Move; }, 1));
  // Eight frames set the attack timer going. Without the check that follows, a timer that had
  // never started would also pass as frozen.
  f.game().run_frames(8);
  ASSERT_GT(near.Attack_Speed_Stream, 0);

  // Frozen: neither walks, the timer and the start delay stand still.
  f.land(near, 2);
  f.land(far, 2);
  // One frame passes before the values are noted, so the comparison starts from a state in which
  // the ice already holds.
  f.game().run_frames(1);
  const float stream = near.Attack_Speed_Stream, delay = near.Attack_Speed_Start_Delay;
  const engine::Vec3 at = far.object().transform().position;
  f.game().run_seconds(1);
  EXPECT_EQ(near.Attack_Speed_Stream, stream);
  EXPECT_EQ(near.Attack_Speed_Start_Delay, delay);
  EXPECT_EQ(far.object().transform().position.y, at.y);

  // Blind (the ice over): the far one backs away at a fifth of its speed.
  far.conditions.set(2, false);
  // The ice is cleared first, as this test wants the walking speed of blindness alone.
  f.land(far, 11);
  f.game().run_frames(1);
  const engine::Vec3 b0 = far.object().transform().position;
  // 64 frames are one second, so the distance gained should be a fifth of Speed.
  f.game().run_frames(64);
  const engine::Vec3 b1 = far.object().transform().position;
  // The line point is the origin, so a growing distance from it means that the zombie moves away.
  EXPECT_NEAR(std::hypot(b1.x, b1.y) - std::hypot(b0.x, b0.y), far.Speed * 0.2f, 1e-3);
}

TEST(ModeEnemy, WithConditions1And12AZombieStillStrikesAndADroneDoesNot) {
  Field f;
  f.line_point({0, 0, 0});
  E_Battle& z = f.zombie("def_enemy_1", 1, {0, 0.1f, 0});
  engine::Object& d = f.world().spawn("raid_drone", {0.2f, 0.2f, 0}, 0);
  // A drone gets its hit points by this message, where a zombie takes them from its row.
  engine::send(d, "Set_Hp", 1000.0);
  E_Battle_Drone& drone = *d.get<E_Battle_Drone>();
  ASSERT_TRUE(f.game().run_until([&] { return z.Bool_Move && drone.Bool_Move; }, 1));
  // The two classes differ, so the pointers are cast to their common base for the list to have one
  // element type.
  for (battle::EnemyBase* e : {static_cast<battle::EnemyBase*>(&z),
                               static_cast<battle::EnemyBase*>(&drone)}) {
    f.land(*e, 1);
    f.land(*e, 12);
  }
  f.game().run_frames(1);
  const float zs = z.Attack_Speed_Stream, ds = drone.Attack_Speed_Stream;
  const engine::Vec3 dp = d.transform().position;
  f.game().run_frames(16);
  // For a zombie the two conditions leave the attack factor at 1, so 16 frames add a full 0.25 s
  // to its timer. For the drone the factor stays 0 and so does its speed.
  EXPECT_NEAR(z.Attack_Speed_Stream - zs, 16 * kFrame, 1e-4);
  EXPECT_EQ(drone.Attack_Speed_Stream, ds);
  EXPECT_EQ(d.transform().position.x, dp.x);
  EXPECT_EQ(d.transform().position.y, dp.y);
}

TEST(ModeEnemy, TheRaidBossLaunchesDronesThenFiresVolleys) {
  struct Case {
    int points;    // -1: the template's two launch points
    float share;   // -1: the template's divisor
    int drones_per_launch;
  };
  // The cases are the template as it is, a divisor of 0, and a boss with no launch points at all.
  for (const Case c : {Case{-1, -1, 2}, Case{-1, 0, 2}, Case{0, -1, 0}}) {
    SCOPED_TRACE(c.points * 10 + int(c.share));
    Field f;
    f.line_point({0, 0, 0});
    E_Battle_Bossraid& b = f.raid_boss({0, 4, 0}, 6, c.points, c.share);
    // A divisor of 0 counts as 1 and is never divided by. Each of the two drones then gets half of
    // MAX_HP.
    const double share = c.share == 0 ? 1.0 : b.PERSENT_DRONE_HP;
    EXPECT_DOUBLE_EQ(b.MAX_HP, rules::DataBaseScript::Enemy_Hp_By_Lv(b.Default_Hp, 20));
    // With no launch point there is nobody to share the hit points, so the value has to be 0.
    EXPECT_DOUBLE_EQ(b.DRONE_HP, c.drones_per_launch ? b.MAX_HP / share / 2 : 0);

    // Entering: it flies to (0, 3), then launches for WaitFinal_Time seconds.
    ASSERT_TRUE(f.game().run_until([&] { return b.Boss_State == 1; }, 10));
    // The flight ends when the boss is close enough to the point, not exactly on it, hence the
    // tolerance.
    EXPECT_NEAR(b.object().transform().position.y, 3, 0.011);
    // The charge effect belongs to the second phase and must still be off here.
    EXPECT_FALSE(b.EF_CHARGE_BIM->active_self());
    // Hovering among the upper three points meanwhile.
    ASSERT_TRUE(f.game().run_until(
        [&] {
          // Checked in each frame of the first phase: the hover points 0 to 2 are used now and 3
          // to 5 later.
          EXPECT_LE(b.Move_State, 2);
          return b.Boss_State == 2;
        },
        7));
    // A launch happens for each full Attack_Speed within the six seconds, and the cast drops the
    // unfinished one. An Attack_Speed of 4, for instance, would mean one launch and so two drones.
    EXPECT_EQ(count(f.world(), "Raid_Drone"),
              static_cast<int>(6 / b.Attack_Speed) * c.drones_per_launch);
    EXPECT_EQ(count(f.world(), "Raid_Boss_Volley"), 0);
    EXPECT_TRUE(b.EF_CHARGE_BIM->active_self());
    // The timer starts again with the new phase, so the first volley comes a full Attack_Speed
    // later and not at once.
    EXPECT_EQ(b.Attack_Speed_Stream, 0);
    for (const auto& root : f.world().scene_roots()) {
      if (auto* drone = root->get<E_Battle_Drone>()) {
        EXPECT_DOUBLE_EQ(drone->HP, b.DRONE_HP);
        EXPECT_DOUBLE_EQ(drone->MAX_HP, b.DRONE_HP);
      }
    }

    // Volleys: one shot from each muzzle, and no drone any more.
    for (const auto& root : f.world().scene_roots()) {
      // The first phase's drones are cleared away, so any drone counted afterwards would be a new
      // one.
      if (root->get<E_Battle_Drone>()) f.world().destroy(*root);
    }
    // Just over one interval, enough for a single volley.
    f.game().run_seconds(b.Attack_Speed + 0.05);
    EXPECT_EQ(count(f.world(), "Raid_Drone"), 0);
    // One volley is three shots, one from each muzzle, and it does not depend on the launch
    // points, so the case without any fires as well.
    EXPECT_EQ(count(f.world(), "Raid_Boss_Volley"), 3);
    // And now among the lower three.
    EXPECT_GE(b.Move_State, 3);
    EXPECT_LE(b.Move_State, 5);
  }
}

TEST(ModeEnemy, ADroneWaitsATenthAndWalksToTheLine) {
  Field f;
  f.line_point({0.5f, 0, 0});
  engine::Object& d = f.world().spawn("raid_drone", {0, 2, 0}, 0);
  engine::send(d, "Set_Hp", 123.0);
  E_Battle_Drone& drone = *d.get<E_Battle_Drone>();
  EXPECT_DOUBLE_EQ(drone.HP, 123);
  EXPECT_DOUBLE_EQ(drone.MAX_HP, 123);
  // Stops just short of the tenth of a second, and the next wait allows for the rest.
  f.game().run_seconds(0.09);
  EXPECT_FALSE(drone.Bool_Move);
  ASSERT_TRUE(f.game().run_until([&] { return drone.Bool_Move; }, 0.1));
  EXPECT_FLOAT_EQ(drone.POS_MOVE.x, 0.5f);
  EXPECT_TRUE(drone.ThisCollider->active());
  const engine::Vec3 p0 = d.transform().position;
  f.game().run_frames(1);
  const engine::Vec3 p1 = d.transform().position;
  // Measures how much nearer to the point the drone came, which holds only if it walks straight at
  // it.
  EXPECT_NEAR(std::hypot(p0.x - 0.5f, p0.y) - std::hypot(p1.x - 0.5f, p1.y), drone.Speed * kFrame,
              1e-5);
}

TEST(ModeEnemy, AConditionNumberOutsideOneToFourteenIsIgnoredByEveryClass) {
  Field f;
  f.line_point({0, 0, 0});
  E_Battle& z = f.zombie("def_enemy_1", 1, {0, 2, 0});
  // The raid boss, the drone and both kinds of zombie are tried, because each must refuse a bad
  // number by whatever path it takes the message.
  E_Battle& boss = f.zombie("def_boss_1", 1, {0.5f, 2, 0});
  engine::Object& d = f.world().spawn("raid_drone", {0, 2, 0}, 0);
  engine::send(d, "Set_Hp", 1000.0);
  E_Battle_Bossraid& raid = f.raid_boss({0, 4, 0});
  f.game().run_frames(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (battle::EnemyBase* e : {static_cast<battle::EnemyBase*>(&z),
                               static_cast<battle::EnemyBase*>(&boss),
                               static_cast<battle::EnemyBase*>(d.get<E_Battle_Drone>()),
                               static_cast<battle::EnemyBase*>(&raid)}) {
    // Without resistance and with the highest draw a valid condition would land, so a refusal can
    // only come from the number.
    e->Resist = 0;
    // 0 and 15 lie right outside the range. The last two cannot be turned into an int: 1e9 is
    // merely far too large for an index, while NaN fails every ordered comparison, so a check must
    // be written to refuse it.
    for (float number : {0.0f, 15.0f, -1.0f, 99.0f, 1e9f, nan}) {
      f.game().rng().force({100});
      engine::send(e->object(), "Condition_Hit", std::vector<float>{number, 5});
    }
    // Condition 3 is a valid number, but the list lacks the seconds, so it must be ignored and not
    // read past its end.
    engine::send(e->object(), "Condition_Hit", std::vector<float>{3});
    for (bool on : e->conditions.BOOL_CONDITION) EXPECT_FALSE(on);
  }
  // A refused number must not show the marks of immunity or resistance either, as nothing was
  // resisted.
  EXPECT_EQ(count(f.world(), "Marker_Immune") + count(f.world(), "Marker_Regist"), 0);
}

TEST(ModeEnemy, DeathsCountOnceAndBossesMarkWhereTheyFell) {
  Field f(1);
  auto& map = f.map();
  f.line_point({0, 0, 0});
  // The counts below are taken relative to this value, whatever the scene has counted before.
  const int killed = map.Killed_Enemy;
  E_Battle& z = f.zombie("def_enemy_1", 1, {-0.5f, 2, 0});
  E_Battle& boss = f.zombie("def_boss_2", 2, {0.7f, 1.6f, 0});
  engine::Object& d = f.world().spawn("raid_drone", {0, 2, 0}, 0);
  engine::send(d, "Set_Hp", 10.0);
  E_Battle& gone = f.zombie("def_enemy_2", 2, {0, 2, 0});
  f.game().run_frames(1);
  const engine::Vec3 start = GameScript_Battle::instance->Pos_Death_Boss;

  // The second and third hits reach a zombie that is already dead. Counting them would win the
  // stage while enemies are still on the field.
  for (int i = 0; i < 3; ++i) engine::send(z.object(), "GetDamage", 100000000);
  EXPECT_EQ(map.Killed_Enemy, killed + 1);
  // The ordinary zombie's fall leaves the recorded place alone, which belongs to bosses.
  EXPECT_EQ(GameScript_Battle::instance->Pos_Death_Boss.x, start.x);
  engine::send(d, "GetDamage", 100);
  // Neither a drone nor an enemy removed by this message counts as a kill.
  engine::send(gone.object(), "Death_This_Fault");
  EXPECT_EQ(map.Killed_Enemy, killed + 1);
  // Noted before the blow, because the object may be gone afterwards.
  const engine::Vec3 where = boss.object().world_position();
  engine::send(boss.object(), "GetDamage", 100000000);
  engine::send(boss.object(), "GetDamage", 100000000);
  EXPECT_EQ(map.Killed_Enemy, killed + 2);
  // A key without a zombie row is counted as fallen at once, so the stage stays winnable.
  f.zombie("def_enemy_3", 99, {0, 2, 0});
  // Such an enemy could not be killed in play, and without this count the total of the stage would
  // never be reached.
  EXPECT_EQ(map.Killed_Enemy, killed + 3);
  EXPECT_FLOAT_EQ(GameScript_Battle::instance->Pos_Death_Boss.x, where.x);
  EXPECT_FLOAT_EQ(GameScript_Battle::instance->Pos_Death_Boss.y, where.y);
  // The removal takes effect by the next frame, so the field is looked at after one.
  f.game().run_frames(1);
  EXPECT_EQ(count(f.world(), "Def_Enemy_1") + count(f.world(), "Def_Boss_2") +
                count(f.world(), "Raid_Drone") + count(f.world(), "Def_Enemy_2"),
            0);
}

TEST(ModeEnemy, TheRaidBossFallsOnceWinsTheRaidAndStays) {
  Field f(2);
  // Makes sure there is a map manager before the boss appears. The returned reference is not
  // needed.
  f.map();
  f.line_point({0, 0, 0});
  E_Battle_Bossraid* b = &f.raid_boss({0, 4, 0});
  // A drone's fall does not end the raid.
  engine::Object& d = f.world().spawn("raid_drone", {0, 2, 0}, 0);
  engine::send(d, "Set_Hp", 10.0);
  // Ends the drone with more than its 10 hit points. Drone and boss share the raid, but only the
  // boss's death may end it.
  engine::send(d, "GetDamage", 100);
  EXPECT_EQ(GameScript_Battle::instance->Game_State, modes::kStatePlaying);
  ASSERT_TRUE(f.game().run_until([&] { return b->Bool_Move; }, 2));
  // Lets the boss move on from where it was spawned, so the recorded place must be the one where
  // it fell.
  f.game().run_frames(30);
  const engine::Vec3 where = b->object().world_position();
  // 2000000000 still fits in an int. The second hit finds the boss dead and must not start the end
  // again.
  engine::send(b->object(), "GetDamage", 2000000000);
  engine::send(b->object(), "GetDamage", 2000000000);
  EXPECT_FALSE(b->Alive);
  // The living picture is exchanged for the dead one, and with the collider off further shots pass
  // through the body.
  EXPECT_FALSE(b->OB_ALIVE->active_self());
  EXPECT_TRUE(b->OB_DIE->active_self());
  EXPECT_FALSE(b->ThisCollider->enabled());
  EXPECT_FLOAT_EQ(GameScript_Battle::instance->Pos_Death_Boss.x, where.x);
  EXPECT_FLOAT_EQ(GameScript_Battle::instance->Pos_Death_Boss.y, where.y);
  EXPECT_EQ(GameScript_Battle::instance->Game_State, modes::kStateEnding);
  f.game().run_frames(2);
  // Unlike the zombies, the fallen boss is not removed and no longer hovers, so it is still there
  // for the end of the battle.
  EXPECT_FALSE(b->object().destroy_marked());
  EXPECT_EQ(b->object().transform().position.y, where.y);
}

TEST(ModeEnemy, NothingActsOutsideTheFight) {
  Field f;
  f.line_point({0, 0, 0});
  E_Battle& z = f.zombie("def_enemy_1", 1, {0.5f, 2, 0});
  E_Battle& near = f.zombie("def_enemy_1", 1, {0, 0.1f, 0});
  E_Battle_Bossraid& b = f.raid_boss({0, 4, 0});
  // The walker, the striker and the boss must have begun to act, or standing still would prove
  // nothing.
  ASSERT_TRUE(f.game().run_until([&] { return z.Bool_Move && near.Bool_Move && b.Bool_Move; }, 1));
  // A running condition is added, because its timer and the harm it does must stop outside the
  // fight too.
  f.land(z, 3);
  f.game().run_frames(4);
  // Sets the state directly and leaves the time scale alone. The two seconds below really pass, so
  // the enemies must be checking the state themselves.
  Field::battle().Game_State = 1;
  const engine::Vec3 zp = z.object().transform().position, bp = b.object().transform().position;
  const float stream = near.Attack_Speed_Stream, fire = z.conditions.Stream_Condition[3];
  const double hp = z.HP;
  f.game().run_seconds(2);
  EXPECT_EQ(z.object().transform().position.y, zp.y);
  EXPECT_EQ(b.object().transform().position.y, bp.y);
  EXPECT_EQ(near.Attack_Speed_Stream, stream);
  EXPECT_EQ(z.conditions.Stream_Condition[3], fire);
  EXPECT_EQ(z.HP, hp);
  Field::battle().Game_State = 0;
  f.game().run_frames(2);
  // Back in the fight the walk goes on from the same place, towards the line below.
  EXPECT_LT(z.object().transform().position.y, zp.y);
}

TEST(ModeEnemy, TheRaidBossFlashesRedAndReturnsToItsOwnColour) {
  Field f;
  engine::Object& o = f.world().spawn("raid_boss_1", {0, 4, 0}, 0);
  auto& b = *o.get<E_Battle_Bossraid>();
  const engine::Color own{0.4f, 0.8f, 1, 1};
  // The colour is set before Set_Lv, which takes the current one as the boss's own. A colour taken
  // later, during a flash, would leave the boss red.
  b.Sprite_This.front()->set_color(own);
  engine::send(o, "Set_Lv", 20);
  EXPECT_EQ(b.Color_Default, own);
  f.game().run_frames(1);
  // The smallest hit is enough for the flash, and the red is there at once, before another frame
  // runs.
  engine::send(o, "GetDamage", 1);
  EXPECT_EQ(b.Sprite_This.front()->color(), engine::Color::rgb(0xff0000));
  // The flash is shorter than 0.15 s, after which the noted colour and not plain white must
  // return.
  f.game().run_seconds(0.15);
  EXPECT_EQ(b.Sprite_This.front()->color(), own);
}

}  // namespace
