// Projectiles and hit triggers: plain, pass-through, exploding, splitting and pellet
// shots from their shipped templates; the condition roll; damage numbers and edge
// sparks with their display switches; enemy attacks on the defended line.

#include "battle/attack_trigger.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/attack_zombie.hpp"
#include "battle/bomb_trigger.hpp"
#include "battle/fight_world.hpp"
#include "engine/core/message.hpp"
#include "engine/core/triggers.hpp"
#include "save/pref_keys.hpp"

namespace {

using battle::Attack_Trigger;
using fighttest::FightWorld;
using fighttest::Test_Enemy;

// What the test's ItemManager spawns, by the spawned root's name.
const std::string kNormal = "Split_Rocket";
const std::string kCritical = "CarFense";
// Sparks are counted by this name, which enemy melee attacks would share, so the tests that count
// sparks spawn no enemy attack of their own.
const std::string kSpark = "Zombie_Attack_Melee";

// A shot from its template at `at`, flying along `turn` (0 is up), told its damage
// as a turret tells it.
engine::Object& shoot(FightWorld& f, const char* tmpl, engine::Vec3 at, int damage,
                      bool critical = false, std::vector<float> sp = {}, float turn = 0) {
  engine::Object& o = f.world().spawn(tmpl, at, turn);
  engine::send(o, "setdam", damage, engine::Receiver::Required);
  if (critical) engine::send(o, "setcri");
  // sp holds the condition's index, its chance in percent and its time, in that order: {5, 30,
  // 2.5} lands on an enemy as {5, 2.5}. An empty list sends no message, so the shot keeps what its
  // template gave it.
  if (!sp.empty()) engine::send(o, "setsp_3", sp, engine::Receiver::Required);
  return o;
}

TEST(Bullet, APlainBulletHitsOneEnemyOnceWithItsNumberAndIsSpent) {
  FightWorld f;
  // Two enemies the bullet reaches in the same step.
  auto& a = f.enemy({-0.05f, 0.6f, 0});
  auto& b = f.enemy({0.05f, 0.6f, 0});
  shoot(f, "bim_bullet", {0, 0, 0}, 25);
  f.run_seconds(0.15);
  const std::size_t bullet_effects = f.named("FX_Bullet_Hit").size();
  f.run_seconds(0.25);
  EXPECT_EQ(a.hits.size() + b.hits.size(), 1u);
  // Which of the two is struck is left open: the sum above allows one hit, and this reads the list
  // that has it.
  EXPECT_EQ(a.hits.empty() ? b.hits : a.hits, std::vector<int>{25});
  EXPECT_TRUE(f.named("Bim_Bullet").empty());
  ASSERT_EQ(f.named(kNormal).size(), 1u);
  const engine::Vec3 number = f.named(kNormal)[0]->world_position();
  // The enemies stand at y 0.6, so the number has to hang between 0.70 and 0.76; the 1e-4 only
  // absorbs float rounding.
  EXPECT_GE(number.y, 0.6f + 0.1f - 1e-4f);
  EXPECT_LE(number.y, 0.6f + 0.16f + 1e-4f);
  EXPECT_EQ(bullet_effects, 1u);  // the bullet's own hit effect
}

TEST(Bullet, TheConditionLandsWhenTheChanceReachesTheRoll) {
  struct Case {
    double roll;
    bool lands;
  };
  // With a chance of 30 a roll of 30 lands and 31 does not, so the comparison is roll <= chance.
  // The turret's critical roll differs: there a roll equal to the chance fails.
  for (const Case& c : {Case{30, true}, Case{31, false}, Case{1, true}}) {
    SCOPED_TRACE(c.roll);
    FightWorld f;
    auto& e = f.enemy({0, 1, 0});
    shoot(f, "bim_bullet", {0, 0, 0}, 10, false, {5, 30, 2.5f});
    // Forcing the roll after the shot was told its condition still works because the roll is drawn
    // on the way to the hit, not when the message arrives.
    f.game().rng().force({c.roll});
    f.run_seconds(0.4);
    ASSERT_EQ(e.hits.size(), 1u);
    EXPECT_EQ(e.conditions.size(), c.lands ? 1u : 0u);
    if (c.lands) {
      EXPECT_EQ(e.conditions[0], (std::vector<float>{5, 2.5f}));
    }
  }
}

TEST(Bullet, ACriticalNumberRisesHigherAndTheSwitchesHideNumbersAndEffects) {
  FightWorld f;
  f.enemy({0, 1, 0});
  shoot(f, "bim_bullet", {0, 0, 0}, 40, true);
  f.run_seconds(0.4);
  ASSERT_EQ(f.named(kCritical).size(), 1u);
  EXPECT_NEAR(f.named(kCritical)[0]->world_position().y, 1.25f, 1e-4f);

  FightWorld g;
  // For both keys 1 means hidden, whatever effect_on suggests. They are set before the shot is
  // fired, and the hit of 40 below shows that the damage does not depend on them.
  g.game().prefs().set_int(save::keys::texton1, 1);
  g.game().prefs().set_int(save::keys::effect_on, 1);
  auto& e = g.enemy({0, 1, 0});
  shoot(g, "bim_bullet", {0, 0, 0}, 40, true);
  g.run_seconds(0.4);
  EXPECT_EQ(e.hits, std::vector<int>{40});
  EXPECT_TRUE(g.named(kCritical).empty());
  EXPECT_TRUE(g.named("FX_Bullet_Hit").empty());
}

TEST(Bullet, APassBulletHitsEachEnemyOnceAndOnlyAFieldEdgeRemovesIt) {
  FightWorld f;
  f.field_edges();
  std::vector<Test_Enemy*> line;
  for (float y : {0.5f, 1.2f, 1.9f}) line.push_back(&f.enemy({0, y, 0}));
  shoot(f, "bim_rail", {0, 0, 0}, 70);
  // The two waits are tied to the layout: 0.3 s must carry the rail past the last enemy at y 1.9
  // but not to the edge at 3.3, and 0.6 s must carry it beyond the edge. Changing the shot's speed
  // or the positions means checking both.
  f.run_seconds(0.3);
  for (Test_Enemy* e : line) EXPECT_EQ(e->hits, std::vector<int>{70});
  EXPECT_EQ(f.named("Bim_Rail").size(), 1u);
  EXPECT_EQ(f.named(kNormal).size(), 3u);
  f.run_seconds(0.3);  // past the top edge at y 3.3
  EXPECT_TRUE(f.named("Bim_Rail").empty());
  EXPECT_EQ(f.named(kSpark).size(), 1u);
  for (Test_Enemy* e : line) EXPECT_EQ(e->hits.size(), 1u);
}

TEST(Bullet, AShotLeavingTheFieldIsRemovedWithoutASparkWhenEffectsAreHidden) {
  FightWorld f;
  f.field_edges();
  f.game().prefs().set_int(save::keys::effect_on, 1);
  shoot(f, "bim_bullet", {0, 0, 0}, 5, false, {}, 90);  // flying left
  f.run_seconds(0.6);
  EXPECT_TRUE(f.named("Bim_Bullet").empty());
  EXPECT_TRUE(f.named(kSpark).empty());
}

TEST(Explosion, TheAreaHitsEveryEnemyInsideWithTheBulletsCriticalAndCondition) {
  FightWorld f;
  auto& struck = f.enemy({0, 1.0f, 0});
  auto& beside = f.enemy({0.25f, 1.0f, 0});
  auto& away = f.enemy({1.5f, 1.0f, 0});
  shoot(f, "bim_shell", {0, 0, 0}, 60, true, {3, 30, 4});
  // Both enemies get the condition from this single forced value, so the area has to carry the
  // outcome of one roll. A roll per enemy would draw an unforced number and make the result vary.
  f.game().rng().force({30});  // the bullet's one roll succeeds
  f.run_seconds(0.4);
  // A single 60 means that contact with the shell and the blast together count as one hit for the
  // enemy struck.
  EXPECT_EQ(struck.hits, std::vector<int>{60});
  EXPECT_EQ(beside.hits, std::vector<int>{60});
  EXPECT_TRUE(away.hits.empty());
  EXPECT_EQ(struck.conditions, (std::vector<std::vector<float>>{{3, 4}}));
  EXPECT_EQ(beside.conditions, (std::vector<std::vector<float>>{{3, 4}}));
  EXPECT_EQ(f.named(kCritical).size(), 2u);  // both numbers critical
  EXPECT_EQ(f.named("Bim_Shell").size(), 0u);
  // An enemy walking in while the area is live is hit too; later, nothing more.
  auto& late = f.enemy({0.2f, 0.95f, 0});
  f.run_seconds(0.05);
  EXPECT_EQ(late.hits, std::vector<int>{60});
  f.run_seconds(0.6);
  EXPECT_TRUE(f.named("Bomb_Area").empty());
  auto& later = f.enemy({0.0f, 1.0f, 0});
  f.run_seconds(0.1);
  EXPECT_TRUE(later.hits.empty());
}

TEST(Splitter, TheRocketHitsThenSplitsItsDamageWithTheConditionCertainButNoCritical) {
  FightWorld f;
  auto& e = f.enemy({0, 1.0f, 0}, 0.14f);
  shoot(f, "bim_rocket", {0, 0, 0}, 10, true, {8, 30, 3});
  f.game().rng().force({30});  // the rocket's roll succeeds
  // Stopping as soon as the hit is recorded lets the splinters be counted and read before they
  // strike; after a fixed wait their own hits would already be mixed in.
  ASSERT_TRUE(f.game().run_until([&] { return !e.hits.empty(); }, 1.0));
  EXPECT_EQ(e.hits, std::vector<int>{10});
  EXPECT_TRUE(e.conditions.empty());  // the rocket itself lays none
  const auto splinters = f.named("Bim_Split");
  ASSERT_EQ(splinters.size(), 4u);
  for (engine::Object* s : splinters) {
    const Attack_Trigger& a = *s->get<Attack_Trigger>();
    // Integer division drops the remainder: four splinters of 2 carry 8 of the rocket's 10.
    EXPECT_EQ(a.Damage, 2);  // 10 / 4
    EXPECT_FALSE(a.Critical_Bool);
    EXPECT_EQ(a.SP_INDEX, 8);
    // The rocket has already rolled its 30 %, so the splinters carry 100. Passing 30 on would roll
    // twice and leave about 9 %.
    EXPECT_EQ(a.SP_PERSENT, 100);
    EXPECT_EQ(a.SP_TIME, 3);
  }
  // Born inside the enemy they struck, the splinters hit it at once, each laying the
  // condition for certain.
  f.run_seconds(0.1);
  EXPECT_EQ(e.hits, (std::vector<int>{10, 2, 2, 2, 2}));
  EXPECT_EQ(e.conditions, (std::vector<std::vector<float>>(4, {8, 3})));
}

TEST(Splitter, ZeroSplintersOrPelletsCarryNoDamage) {
  FightWorld f;
  engine::Object& split = f.world().spawn("split_rocket", {0, 0, 0}, 0);
  auto& m = *split.get<battle::Bomb_Trigger_Moreshot>();
  // The count must be zero before setdam arrives, since that message works out the share and would
  // otherwise divide by the template's number.
  m.Number = 0;
  engine::send(split, "setdam", 10);
  EXPECT_EQ(m.Div_Damage, 0);
  engine::send(split, "Collider_On");
  EXPECT_TRUE(f.named("Bim_Split").empty());

  engine::Object& holder = f.world().spawn("bim_pellets", {0, 0, 0}, 0);
  auto& gun = *holder.get<battle::Bim_Shotgun>();
  gun.Bim_ob.clear();
  // This send only has to get through without dividing by zero; the resulting share is checked on
  // share_of itself.
  engine::send(holder, "setdam", 10);
  EXPECT_EQ(battle::share_of(10, 0), 0);
}

TEST(Pellets, TheHolderSharesTheDamagePassesTheRestOnAndGoesAfterItsTime) {
  FightWorld f;
  engine::Object& holder = shoot(f, "bim_pellets", {0, 0, 0}, 10, true, {2, 13, 1.2f});
  std::vector<Attack_Trigger*> pellets;
  for (const auto& p : holder.get<battle::Bim_Shotgun>()->Bim_ob) {
    // These raw pointers are last read before the 3 s run, after which the holder is gone.
    pellets.push_back(p->get<Attack_Trigger>());
  }
  ASSERT_EQ(pellets.size(), 3u);
  for (Attack_Trigger* p : pellets) {
    EXPECT_EQ(p->Damage, 3);  // 10 / 3
    EXPECT_TRUE(p->Critical_Bool);
    // Unlike the splinters, pellets receive the chance unrolled, 13 as given.
    EXPECT_EQ(p->SP_PERSENT, 13);
  }
  // The spread: the side pellets fly off at an angle.
  f.run_seconds(0.2);
  // Positive turns go left, so -14 leans right. The sideways part is sin 14°, about 0.24 of the
  // path, so passing 0.1 takes roughly 0.41 of flight.
  EXPECT_GT(pellets[0]->object().world_position().x, 0.1f);  // turned -14: to the right
  EXPECT_NEAR(pellets[1]->object().world_position().x, 0.0f, 1e-4f);
  EXPECT_LT(pellets[2]->object().world_position().x, -0.1f);
  f.run_seconds(3.0);
  EXPECT_TRUE(f.named("Bim_Pellets").empty());
}

TEST(EnemyAttack, AStrikeOnTheLineIsReportedOnceAndAFlyingShotTravels) {
  FightWorld f;
  auto& controller = f.mode_controller();
  f.world().spawn("car_fense", {0, -2, 0}, 0);
  // A Ref is held because alive() is asked after the attack may have been destroyed; a plain
  // reference would dangle by then.
  engine::Ref<engine::Object> blow = f.world().spawn("zombie_attack_melee", {0, -1.9f, 0}, 0);
  engine::send(blow, "setdam", 12);
  engine::Ref<engine::Object> shot = f.world().spawn("zombie_attack_shot", {0, 0, 0}, 180);
  engine::send(shot, "setdam", 7);
  // A Pass attack keeps flying, its collider off: the line is struck once.
  engine::Ref<engine::Object> pass = f.world().spawn("zombie_attack_shot", {0.5f, -1.5f, 0}, 180);
  pass->get<battle::Attack_Zombie>()->Pass = true;
  engine::send(pass, "setdam", 3);
  f.run_seconds(0.2);
  // The order follows the distances: the blow starts at the line, the Pass shot 0.5 above it, and
  // the 7 shot 2 above, so it is still on its way.
  EXPECT_EQ(controller.line_hits, (std::vector<int>{12, 3}));
  ASSERT_TRUE(pass.alive());
  EXPECT_FALSE(pass->get<battle::Attack_Zombie>()->this_collider->enabled());
  EXPECT_FALSE(blow.alive());  // not Pass: gone after its strike
  f.run_seconds(1.0);
  EXPECT_EQ(controller.line_hits, (std::vector<int>{12, 3, 7}));
  EXPECT_FALSE(shot.alive());
}

}  // namespace

namespace {

TEST(Debris, ABonePartGetsOnePushWithinItsStrength) {
  FightWorld f;
  engine::Object& bone = f.world().create_object("Bone");
  auto& body = bone.add_component<engine::Body2D>();
  // Without gravity the push alone sets the velocity, so it can be compared exactly with Bone_Vec2
  // after two frames.
  body.set_gravity_scale(0);
  auto& part = bone.add_component<battle::Bone_Part>();
  part.thisrid = body;
  part.Pow = 2;
  f.run_frames(2);
  // The strength limits each axis separately, so with Pow 2 a diagonal push can be about 2.83
  // long.
  EXPECT_LE(std::abs(part.Bone_Vec2.x), 2.0f);
  EXPECT_LE(std::abs(part.Bone_Vec2.y), 2.0f);
  EXPECT_FLOAT_EQ(body.velocity().x, part.Bone_Vec2.x);
  EXPECT_FLOAT_EQ(body.velocity().y, part.Bone_Vec2.y);
}

TEST(Attractor, MovesItsFractionTowardThePlayerOnceSwitchedOn) {
  FightWorld f;
  f.world().create_object("PlayerPos").transform().position = {1, 1, 0};
  engine::Object& coin = f.world().create_object("Coin");
  coin.add_component<engine::Collider>().set_circle(0.05f);
  auto& m = coin.add_component<battle::mag>();
  m.timer = 0.5f;
  f.run_frames(2);
  EXPECT_FLOAT_EQ(coin.world_position().x, 0.0f);  // not attracted from the start
  engine::Object& field = f.world().create_object("Magnet");
  field.set_tag("Mag");
  field.add_component<engine::Collider>().set_circle(0.5f);
  f.run_seconds(0.05);
  ASSERT_TRUE(m.magnet);
  const float x = coin.world_position().x;
  EXPECT_GT(x, 0.4f);
  f.run_frames(1);
  // timer is the fraction of the remaining way covered per frame, not per second: with 0.5, x goes
  // from 0.5 to 0.75 to 0.875, closing in without overshooting.
  EXPECT_NEAR(coin.world_position().x, x + (1 - x) * 0.5f, 1e-4f);

  engine::Object& eager = f.world().create_object("Gem");
  auto& e = eager.add_component<battle::mag>();
  // EVERY_MAG attracts without a magnet; this object has no collider that could touch the field.
  // Unclamped, a timer of 2 would carry it from 0 past the player to 2.
  e.EVERY_MAG = true;
  e.timer = 2;  // clamped to the whole way
  f.run_frames(2);
  EXPECT_FLOAT_EQ(eager.world_position().x, 1.0f);
}

}  // namespace
