// The legacy player: clips by name, restarts, speeds, scaled time.

#include <gtest/gtest.h>

#include "anim_support.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/log.hpp"

using anim_test::AnimWorld;
using anim_test::EventLog;
using engine::AnimationPlayer;
using engine::Object;

namespace {

class AnimationPlayerTest : public AnimWorld {};

TEST_F(AnimationPlayerTest, PlayByNameStopsTheOtherClipAndStartsFromZero) {
  Object& pop = world.spawn("pop");  // "grow" plays when shown
  AnimationPlayer& p = *pop.get<AnimationPlayer>();
  EXPECT_TRUE(p.is_playing("grow"));
  // No frame has run yet: spawning alone must apply the clip's pose at time 0.
  EXPECT_EQ(pop.transform().scale.x, 0.0f);  // the first pose at once
  // 16 frames make 0.25 s, half of the 0.5 s that "grow" takes to bring the scale from 0 to 1.
  run(16);
  EXPECT_FLOAT_EQ(pop.transform().scale.x, 0.5f);

  p.play("spin", 2);
  EXPECT_FALSE(p.is_playing("grow"));
  EXPECT_TRUE(p.is_playing("spin"));
  EXPECT_EQ(p.current(), "spin");
  run(8);  // 0.125 s at speed 2: a quarter turn
  EXPECT_FLOAT_EQ(pop.transform().rotation, 90.0f);
  EXPECT_FLOAT_EQ(pop.transform().scale.x, 0.5f);  // "grow" no longer writes

  p.play("grow");
  EXPECT_EQ(pop.transform().scale.x, 0.0f);
  p.play("grow");  // playing it again still restarts it
  run(32);
  EXPECT_FLOAT_EQ(pop.transform().scale.x, 1.0f);
  EXPECT_FALSE(p.is_playing());  // a once clip ends at its end
  // Only the last play runs to its end, so "Done" counts once; the extra frames would reveal a
  // repeat.
  run(10);
  EXPECT_EQ(pop.get<EventLog>()->count("Done"), 1);
}

TEST_F(AnimationPlayerTest, SpeedsThatAreNotAboveZeroMeanOne) {
  struct Case {
    float speed;
    float scale;  // after 8 frames of "grow"
  };
  // 8 frames are 0.125 s, a quarter of "grow", so speed 1 gives 0.25 and speed 2 gives 0.5. Speeds
  // 0 and -3 must match speed 1 rather than freeze the clip or run it backwards.
  for (const Case c : {Case{0, 0.25f}, Case{-3, 0.25f}, Case{1, 0.25f}, Case{2, 0.5f}}) {
    Object& pop = world.spawn("pop");
    pop.get<AnimationPlayer>()->play("grow", c.speed);
    run(8);
    EXPECT_FLOAT_EQ(pop.transform().scale.x, c.scale) << "speed " << c.speed;
    world.destroy_now(pop);
  }
}

TEST_F(AnimationPlayerTest, ClipsFollowScaledTimeUnlessToldToUseRealTime) {
  struct Case {
    float time_scale;
    bool real_time;
    float scale;  // after 16 frames of "grow"
  };
  // 16 frames are 0.25 s of real time. A time scale of 0.5 leaves 0.125 s, hence 0.25; a scale of
  // 0 holds the clip at its first pose unless it uses real time.
  for (const Case c :
       {Case{1, false, 0.5f}, Case{0.5f, false, 0.25f}, Case{0, false, 0}, Case{0, true, 0.5f}}) {
    Object& pop = world.spawn("pop");
    // "grow" is already playing since the spawn, so the switch has to act on a running clip.
    pop.get<AnimationPlayer>()->set_real_time(c.real_time);
    world.time().set_time_scale(c.time_scale);
    run(16);
    EXPECT_FLOAT_EQ(pop.transform().scale.x, c.scale) << c.time_scale << " " << c.real_time;
    world.destroy_now(pop);
  }
}

TEST_F(AnimationPlayerTest, ShowingAgainRestartsTheDefaultClipAndHidingStopsIt) {
  Object& pop = world.spawn("pop");
  AnimationPlayer& p = *pop.get<AnimationPlayer>();
  // "spin" replaces the default clip before hiding, so resuming the old clip could not pass for a
  // restart of "grow".
  p.play("spin");
  run(16);
  pop.set_active(false);
  EXPECT_FALSE(p.is_playing());
  pop.set_active(true);
  EXPECT_TRUE(p.is_playing("grow"));
  EXPECT_EQ(p.clip_time(), 0.0);
  EXPECT_EQ(pop.transform().scale.x, 0.0f);
}

TEST_F(AnimationPlayerTest, AnUnknownClipIsAnErrorLineAndChangesNothing) {
  AnimationPlayer& p = *world.spawn("pop").get<AnimationPlayer>();
  run(4);
  // The log may already hold errors, so the test compares the count with the one taken here.
  const auto errors = engine::log().count(engine::LogLevel::Error);
  p.play("nope");
  EXPECT_EQ(engine::log().count(engine::LogLevel::Error), errors + 1);
  EXPECT_TRUE(p.is_playing("grow"));
  // Four frames of clip time remain: the failed call neither restarted "grow" nor moved it on.
  EXPECT_EQ(p.clip_time(), 4.0 / 64);
}

}  // namespace
