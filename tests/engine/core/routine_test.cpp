// Routines: when they run, how they wait, and what ends them.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

using engine::Object;
using engine::Routine;

namespace {

// A power of two, so frame times add up without rounding and the tests can name the exact frame in
// which a wait ends.
constexpr double kStep = 1.0 / 64;

class Waiter final : public engine::Component {
  BRIM_COMPONENT(Waiter)
 public:
  std::vector<std::string> steps;
  bool flag = false;
  int spins = 0;

  // The tag is taken by value because the routine goes on after the call has returned; a reference
  // to a temporary string would dangle by the second push_back.
  Routine after_seconds(double s, std::string tag) {
    steps.push_back(tag + ":start");
    co_await engine::seconds(s);
    steps.push_back(tag + ":done@" + std::to_string(world().time().frame()));
  }
  Routine wait_flag() {
    // The condition reads the member through this each time it is polled, so a test can set flag
    // between frames.
    co_await engine::until([this] { return flag; });
    steps.push_back("flag@" + std::to_string(world().time().frame()));
  }
  Routine spin() {
    // Never ends by itself. It counts before it waits, so starting it already adds one to spins.
    for (;;) {
      ++spins;
      co_await engine::next_frame();
    }
  }
  Routine hide_then_go_on() {
    // Hiding does not cut off the code that is running: the next line is still reached, and the
    // routine ends at the co_await.
    object().set_active(false);
    steps.push_back("after-hide");
    co_await engine::next_frame();
    steps.push_back("never");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(kStep);
  }
  // The order of these members matters, as each initialiser uses the one above it.
  engine::World world;
  Object& o = world.create_object("o");
  Waiter& w = o.add_component<Waiter>();
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceAndResumesOnScaledTime) {
  w.start_routine(w.after_seconds(1.0, "a"));
  EXPECT_EQ(w.steps, (std::vector<std::string>{"a:start"}));
  // 63 frames make 63/64 s, one frame short of the second.
  run(63);
  EXPECT_EQ(w.steps.size(), 1u);
  run(1);
  EXPECT_EQ(w.steps.back(), "a:done@64") << "1 s at 1/64 s per frame is exactly frame 64";
}

TEST_F(RoutineTest, ZeroSecondsResumesNextFrameAndScaleZeroFreezesTimedWaitsOnly) {
  w.start_routine(w.after_seconds(0, "z"));
  // A wait of zero seconds still gives up the rest of the frame: it is done at frame 1, not at
  // frame 0.
  run(1);
  EXPECT_EQ(w.steps.back(), "z:done@1");

  world.time().set_time_scale(0);
  w.start_routine(w.after_seconds(0.5, "p"));
  w.start_routine(w.wait_flag());
  run(200);
  // wait_flag writes nothing until its flag is set, so the last line is still that of the timed
  // wait.
  EXPECT_EQ(w.steps.back(), "p:start");
  w.flag = true;
  run(1);
  EXPECT_EQ(w.steps.back(), "flag@202") << "condition waits keep polling at scale 0";
  world.time().set_time_scale(1);
  // The 200 + 1 frames at scale 0 did not count towards the wait, so the whole 0.5 s is left: 32
  // frames from frame 202 gives 234.
  run(32);
  EXPECT_EQ(w.steps.back(), "p:done@234");
}

TEST_F(RoutineTest, UntilThatAlreadyHoldsDoesNotWait) {
  w.flag = true;
  w.start_routine(w.wait_flag());
  EXPECT_EQ(w.steps, (std::vector<std::string>{"flag@0"}));
}

TEST_F(RoutineTest, StopByHandleHidingAndDestroyingEndRoutinesButDisablingDoesNot) {
  auto h = w.start_routine(w.spin());
  run(3);
  // One spin at the start and one for each of the three frames.
  EXPECT_EQ(w.spins, 4);
  w.set_enabled(false);
  run(2);
  EXPECT_EQ(w.spins, 6) << "switching the component off leaves its routines running";
  w.set_enabled(true);
  w.stop_routine(h);
  run(2);
  EXPECT_EQ(w.spins, 6);

  w.start_routine(w.spin());
  o.set_active(false);
  o.set_active(true);
  run(2);
  // The seventh spin is the one made at the start, before the object was hidden.
  EXPECT_EQ(w.spins, 7) << "hiding stopped it; showing does not restart it";
  EXPECT_EQ(world.routines().live_count(), 0u);

  w.start_routine(w.spin());
  world.destroy(o);
  // The frame carries out the destruction; o and w must not be used after it.
  run(1);
  EXPECT_EQ(world.routines().live_count(), 0u);
}

TEST_F(RoutineTest, SeveralRunAtOnceAndResumeInTheOrderTheirWaitsBegan) {
  w.start_routine(w.after_seconds(0.5, "b"));
  w.start_routine(w.after_seconds(0.25, "a"));
  w.start_routine(w.after_seconds(0.5, "c"));
  // b and c both end at frame 32, where b comes first because its wait began first; a needs only
  // 16 frames.
  run(32);
  EXPECT_EQ(w.steps, (std::vector<std::string>{"b:start", "a:start", "c:start", "a:done@16",
                                               "b:done@32", "c:done@32"}));
}

TEST_F(RoutineTest, RoutineThatHidesItsOwnObjectEndsAtItsNextWait) {
  w.start_routine(w.hide_then_go_on());
  run(3);
  EXPECT_EQ(w.steps, (std::vector<std::string>{"after-hide"}));
  EXPECT_EQ(world.routines().live_count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnError) {
  engine::log().set_capture(true);
  // The log is shared by all tests, so its sink and capture are put back at the end.
  engine::log().set_sink(nullptr);
  engine::log().clear_captured();
  o.set_active(false);
  auto h = w.start_routine(w.spin());
  EXPECT_FALSE(h.valid());
  // Refused before the body ran at all; an accepted start would have made one spin.
  EXPECT_EQ(w.spins, 0);
  EXPECT_TRUE(engine::log().has_captured("the object is inactive"));
  engine::log().set_capture(false);
  engine::log().set_sink(&engine::Log::stderr_sink);
}

TEST(TimeTest, FixedStepAccumulatesExactlyAndScaleZeroGivesZeroFrameTime) {
  engine::World world;
  for (int i = 0; i < 3834; ++i) world.frame(1.0 / 64);  // 59.90625 s
  EXPECT_EQ(world.time().time(), 3834.0 / 64);
  EXPECT_EQ(static_cast<int>(world.time().time()), 59);
  world.time().set_time_scale(0);
  world.frame(1.0 / 64);
  EXPECT_EQ(world.time().delta(), 0.0f);
  EXPECT_EQ(world.time().unscaled_delta(), 1.0f / 64);
  // Real time counts the frame at scale 0 as well, so it is one step ahead of the scaled time.
  EXPECT_EQ(world.time().real_time(), 3835.0 / 64);
}

TEST(RandomTest, RangesIncludeBothEndsAndForcedValuesComeFirst) {
  // A fixed seed makes the 2000 draws the same in every run, so seeing both ends does not depend
  // on luck.
  engine::Random r(7);
  bool saw_lo = false, saw_hi = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range_int(1, 3);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 3);
    saw_lo |= v == 1;
    saw_hi |= v == 3;
  }
  EXPECT_TRUE(saw_lo && saw_hi);
  r.force({100, 0.5});
  EXPECT_EQ(r.range_int(1, 10000), 100);
  // A forced value is returned as it is, not as a fraction of the range: 0.5 stays 0.5 and does
  // not become 50.
  EXPECT_FLOAT_EQ(r.range_float(0, 100), 0.5f);
  engine::Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range_int(0, 1 << 30), b.range_int(0, 1 << 30));
}

}  // namespace
