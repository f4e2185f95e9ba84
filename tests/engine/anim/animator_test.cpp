// The Animator: states driven by booleans, triggers and exit times, events on
// their frames, keyframe values, and the restart whenever the object is shown.

#include <gtest/gtest.h>

#include "anim_support.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/platform/temp_folder.hpp"

#include <fstream>

using anim_test::AnimWorld;
using anim_test::EventLog;
using anim_test::Received;
using anim_test::Swatch;
using engine::Animator;
using engine::Object;

namespace {

class AnimatorTest : public AnimWorld {};

TEST_F(AnimatorTest, BooleansAndExitTimesMoveBetweenStates) {
  Object& door = world.spawn("door");
  Animator& a = *door.get<Animator>();
  EXPECT_EQ(a.state(), "Closed");
  run(3);
  EXPECT_EQ(a.state(), "Closed");

  a.set_bool("Open", true);
  run(1);
  EXPECT_EQ(a.state(), "Opening");
  a.set_bool("Open", false);  // the opening leaves by its exit time only
  // The frame that entered "Opening" already played its first 1/64 s, so 63 more bring the clip to
  // exactly 1 s. The exit is taken in the frame after that, which is why the state is still
  // "Opening" here.
  run(63);                    // 64 frames of 1/64 s: the clip's whole second
  EXPECT_EQ(a.state(), "Opening");
  run(1);
  EXPECT_EQ(a.state(), "Opened");
  run(1);  // "Open" is off: back to closed
  EXPECT_EQ(a.state(), "Closed");
}

TEST_F(AnimatorTest, TriggersAreConsumedByTheTransitionThatTakesThem) {
  Animator& a = *world.spawn("turret").get<Animator>();
  a.set_trigger("SHOT");
  EXPECT_TRUE(a.trigger_set("SHOT"));
  run(1);
  EXPECT_EQ(a.state(), "Shot");
  EXPECT_FALSE(a.trigger_set("SHOT"));

  // Set during the recoil, no transition of "Shot" takes it: it waits for "Idle".
  a.set_trigger("SHOT");
  // "Idle" has to be reached in the last of these 16 frames, and that frame takes just the one
  // transition. Had it gone on to test the transitions of "Idle", the waiting trigger would be
  // used up and the state would be "Shot" again.
  run(16);
  EXPECT_EQ(a.state(), "Idle");
  EXPECT_TRUE(a.trigger_set("SHOT"));
  run(1);
  EXPECT_EQ(a.state(), "Shot");
  EXPECT_FALSE(a.trigger_set("SHOT"));

  a.set_trigger("death");  // from any state
  run(1);
  EXPECT_EQ(a.state(), "Dead");

  // Resetting withdraws a trigger that no frame has yet had the chance to take.
  a.set_trigger("SHOT");
  a.reset_trigger("SHOT");
  EXPECT_FALSE(a.trigger_set("SHOT"));
}

TEST_F(AnimatorTest, NamesTheControllerLacksAreIgnoredSilently) {
  Animator& a = *world.spawn("door").get<Animator>();
  const auto errors = engine::log().count(engine::LogLevel::Error);
  const auto warnings = engine::log().count(engine::LogLevel::Warning);
  // "SHOT" is a trigger of the turret's controller, not of the door's. Callers may send it to
  // either, so neither an error nor a warning may be logged.
  a.set_trigger("SHOT");
  a.reset_trigger("SHOT");
  a.set_bool("NOPE", true);
  run(2);
  // An unknown boolean reads as false even after it was set to true; the set stores nothing that
  // can be read back.
  EXPECT_FALSE(a.get_bool("NOPE"));
  EXPECT_FALSE(a.trigger_set("SHOT"));
  EXPECT_EQ(a.state(), "Closed");
  EXPECT_EQ(engine::log().count(engine::LogLevel::Error), errors);
  EXPECT_EQ(engine::log().count(engine::LogLevel::Warning), warnings);
}

TEST_F(AnimatorTest, EventsArriveAsMessagesOnTheFramesOfTheirTimes) {
  Object& door = world.spawn("door");
  door.get<Animator>()->set_bool("Open", true);
  run(96);
  // Opening starts in frame 1 and covers clip time (n - 1) / 64 to n / 64 in frame
  // n, so "Half" (0.5) comes in frame 32 and "Done" (1) in frame 64. "Opened"
  // starts in frame 65, whose stretch includes its time 0, and loops every 16
  // frames.
  EXPECT_EQ(
      door.get<EventLog>()->received,
      (std::vector<Received>{
          {"Half", 7, 32}, {"Done", 0, 64}, {"Tick", 0, 65}, {"Tick", 0, 80}, {"Tick", 0, 96}}));
}

TEST_F(AnimatorTest, LoopingEventsComeOncePerCycleHoweverFramesCutTime) {
  struct Case {
    double step;
    int frames;
    int ticks;  // at 0, 0.25, ... up to the time played
  };
  // The count is one tick at time 0 plus one for each full 0.25 s played. 128 frames of 1/64 make
  // 2 s, so 8 + 1 = 9. 40 of 3/64 make 1.875 s, so 7 + 1 = 8. 8 of 5/16 make 2.5 s, so 10 + 1 =
  // 11. The last step is longer than a cycle, so a single frame can owe two ticks: the first
  // covers 0 to 0.3125 and holds those at 0 and 0.25.
  for (const Case c : {Case{1.0 / 64, 128, 9}, Case{3.0 / 64, 40, 8}, Case{5.0 / 16, 8, 11}}) {
    Object& m = world.spawn("metronome");
    run(c.frames, c.step);
    EXPECT_EQ(m.get<EventLog>()->count("Tick"), c.ticks) << "step " << c.step;
    // Removed at once so that the next case runs with its own metronome alone.
    world.destroy_now(m);
  }
}

TEST_F(AnimatorTest, AnEventNothingAnswersIsAnErrorLine) {
  world.spawn("deaf_metronome");  // "Tick" at time 0, no component answers it
  const auto errors = engine::log().count(engine::LogLevel::Error);
  run(1);
  EXPECT_EQ(engine::log().count(engine::LogLevel::Error), errors + 1);
}

TEST_F(AnimatorTest, KeyframesInterpolateNumbersAndStepSpritesAndActiveFlags) {
  Object& door = world.spawn("door");
  Object& leaf = *door.child("Leaf");
  Object& glow = *door.child("Glow");
  door.get<Animator>()->set_bool("Open", true);
  struct Row {
    int frame;  // clip time frame / 64
    float x, y, sx, sy, alpha, leaf_red, leaf_alpha;
    const char* sprite;
    bool glow;
  };
  const float half_alpha = 128.0f / 255.0f;
  // With t as frame / 64, position is (2t, 4t) and alpha is t up to 1 s, while the scale is
  // already at (2, 3) by 0.5 s. Frame 31 gives a scale x of 1 + 2 * 31/64, written as 2 - 1/32.
  // The leaf's alpha falls from 1 to 128/255, so frame 16 expects about 0.8755. Frames 31 and 32
  // stand on either side of the glow's switch at 0.5 s.
  const Row rows[] = {
      {16, 0.5f, 1.0f, 1.5f, 2.0f, 0.25f, 0.25f, 1 + (half_alpha - 1) * 0.25f, "door_1", false},
      {31, 31 / 32.0f, 31 / 16.0f, 2.0f - 1 / 32.0f, 3.0f - 1 / 16.0f, 31 / 64.0f, 31 / 64.0f,
       1 + (half_alpha - 1) * 31 / 64.0f, "door_1", false},
      {32, 1.0f, 2.0f, 2.0f, 3.0f, 0.5f, 0.5f, 1 + (half_alpha - 1) * 0.5f, "door_1", true},
      {48, 1.5f, 3.0f, 2.0f, 3.0f, 0.75f, 0.75f, 1 + (half_alpha - 1) * 0.75f, "door_2", true},
      {64, 2.0f, 4.0f, 2.0f, 3.0f, 1.0f, 1.0f, half_alpha, "door_2", true},
      {90, 2.0f, 4.0f, 2.0f, 3.0f, 1.0f, 1.0f, half_alpha, "door_2", true},  // held in "Opened"
  };
  int done = 0;
  for (const Row& r : rows) {
    // Rows hold frame numbers counted from the start, so only the difference is run: 16, then 15,
    // 1, 16, 16 and 26. The rows must therefore stay in ascending order.
    run(r.frame - done);
    done = r.frame;
    SCOPED_TRACE(r.frame);
    const auto& t = door.transform();
    EXPECT_NEAR(t.position.x, r.x, 1e-5);
    EXPECT_NEAR(t.position.y, r.y, 1e-5);
    EXPECT_NEAR(t.scale.x, r.sx, 1e-5);
    EXPECT_NEAR(t.scale.y, r.sy, 1e-5);
    EXPECT_NEAR(door.get<Swatch>()->color.a, r.alpha, 1e-5);
    EXPECT_NEAR(leaf.get<Swatch>()->color.r, r.leaf_red, 1e-5);
    EXPECT_NEAR(leaf.get<Swatch>()->color.a, r.leaf_alpha, 1e-5);
    EXPECT_EQ(leaf.get<Swatch>()->sprite, r.sprite);
    EXPECT_EQ(glow.active_self(), r.glow);
  }
  // Stepped values are written when their key changes, not every frame.
  EXPECT_EQ(leaf.get<Swatch>()->sprite_sets, 3);
  EXPECT_TRUE(door.get<Swatch>()->sprite.empty());  // no sprite track on the door itself
}

// Ways to hide and show the door again. With SameCall no frame runs in between, so comparing the
// active flag from frame to frame would miss the change. With ParentSameCall the door's own flag
// is never touched; it is hidden and shown through its holder.
enum class Reshow { SameCall, LaterFrame, ParentSameCall };

class AnimatorReshowTest : public AnimatorTest, public ::testing::WithParamInterface<Reshow> {};

TEST_P(AnimatorReshowTest, ShowingAgainRestartsTheDefaultStateWithDefaultParameters) {
  Object& holder = world.create_object("Holder");
  Object& door = world.spawn("door", &holder);
  Animator& a = *door.get<Animator>();
  a.set_bool("Open", true);
  // 40 of the 64 frames of "Opening", so the door is hidden in the middle of a clip. The assertion
  // after it ends the test if that setup fails, since a restart from "Closed" would prove nothing.
  run(40);
  ASSERT_EQ(a.state(), "Opening");
  door.transform().rotation = 45;  // the closed pose puts it back to 0

  switch (GetParam()) {
    case Reshow::SameCall:
      door.set_active(false);
      door.set_active(true);
      break;
    case Reshow::LaterFrame:
      door.set_active(false);
      run(5);
      door.set_active(true);
      break;
    case Reshow::ParentSameCall:
      holder.set_active(false);
      holder.set_active(true);
      break;
  }
  // No frame has run since the door was shown, so the state, the parameters and the pose must all
  // be reset within the set_active call itself.
  EXPECT_EQ(a.state(), "Closed");
  EXPECT_FALSE(a.get_bool("Open"));
  EXPECT_EQ(a.state_time(), 0.0);
  EXPECT_EQ(door.transform().rotation, 0.0f);
  // A leftover "Open" would start the opening in the first of these frames.
  run(5);
  EXPECT_EQ(a.state(), "Closed");
}

INSTANTIATE_TEST_SUITE_P(Ways, AnimatorReshowTest,
                         ::testing::Values(Reshow::SameCall, Reshow::LaterFrame,
                                           Reshow::ParentSameCall),
                         [](const auto& info) {
                           switch (info.param) {
                             case Reshow::SameCall:
                               return "SameCall";
                             case Reshow::LaterFrame:
                               return "LaterFrame";
                             case Reshow::ParentSameCall:
                               return "ParentSameCall";
                           }
                           // Each listed value returns above. An enumerator added without a case
                           // would end here, and GoogleTest refuses "?" as a test name.
                           return "?";
                         });

TEST_F(AnimatorTest, AMissingControllerIsAnErrorLineAndTheAnimatorStandsStill) {
  const auto errors = engine::log().count(engine::LogLevel::Error);
  Animator& a = *world.spawn("lost").get<Animator>();
  // The error is counted before any frame runs, so the missing controller is reported during the
  // spawn.
  EXPECT_EQ(engine::log().count(engine::LogLevel::Error), errors + 1);
  a.set_trigger("START");
  run(2);
  EXPECT_EQ(a.state(), "");
}

TEST_F(AnimatorTest, CheckAllReadsEveryFileAndNamesTheFirstBadOne) {
  EXPECT_NO_THROW(animation.check_all());

  engine::testing_support::TempFolder folder;
  std::ofstream(folder.path() / "good.json") << R"({"clips": {}})";
  // The fault, a number where "loop" takes a boolean, sits on the second line of the file, which
  // is the line expected below.
  std::ofstream(folder.path() / "bad.json") << "{\n  \"clips\": {\"a\": {\"loop\": 1}}\n}";
  // A world of its own keeps this second system apart from the fixture's.
  engine::World other;
  engine::AnimationSystem system(other, folder.path());
  try {
    system.check_all();
    FAIL() << "a bad file passed";
  } catch (const engine::DataError& e) {
    // A search rather than an equality, because the reported name may include the temporary
    // folder's path.
    EXPECT_NE(e.file().find("bad.json"), std::string::npos);
    EXPECT_EQ(e.line(), 2);
  }
}

}  // namespace
