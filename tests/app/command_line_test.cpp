// The command line: good and bad arguments.

#include <gtest/gtest.h>

#include "app/command_line.hpp"

using app::parse_command_line;

TEST(CommandLineTest, ReadsEveryOption) {
  const auto o = parse_command_line({"--headless", "--data-dir", "/tmp/d", "--seconds", "5", "--step",
                                     "0.015625", "--seed", "42", "--script", "s.txt", "--report", "r.json",
                                     "--lang", "9", "--game-data", "g"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.data_dir, "/tmp/d");
  EXPECT_EQ(*o.seconds, 5.0);
  // 0.015625 is exactly 1/64 in binary, so the parsed step can be compared with plain equality.
  EXPECT_EQ(o.step, 1.0 / 64);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(*o.script, "s.txt");
  EXPECT_EQ(*o.report, "r.json");
  EXPECT_EQ(o.lang, 9);
  EXPECT_EQ(*o.game_data, "g");
  // The two options travel together: either one alone is refused in the cases below, so the time
  // is read here beside a file name.
  const auto s = parse_command_line({"--screenshot", "a.png", "--at", "2.5"});
  EXPECT_EQ(*s.screenshot_at, 2.5);
  EXPECT_TRUE(parse_command_line({"--version"}).version);
  // The longest runs that still count exactly are allowed.
  const auto longest = parse_command_line({"--headless", "--seconds", "1e12", "--step", "0.001"});
  // 1e12 seconds at 0.001 a frame give 1e15 frames, still under 2^53 (about 9e15), up to which a
  // double holds each whole number.
  EXPECT_EQ(app::headless_frames(longest), 1000000000000000LL);
}

TEST(CommandLineTest, BadArgumentsGiveOneLineReasons) {
  // Each row pairs the arguments with a piece of the reason, not the whole text, so the wording
  // around it may change freely.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "abc"}, "--seconds needs a number"},
      {{"--seconds", "0"}, "more than 0"},
      {{"--step", "2"}, "at most 1"},
      {{"--lang", "10"}, "0 to 9"},
      {{"--seed", "-3"}, "--seed needs a number"},
      {{"--screenshot", "a.png"}, "needs --at"},
      {{"--at", "1"}, "goes with --screenshot"},
      // Frame counts a run cannot count, or no frame at all.
      {{"--headless", "--seconds", "1e18"}, "more frames than a run can count"},
      {{"--headless", "--step", "1e-300"}, "more frames than a run can count"},
      {{"--headless", "--seconds", "0.001"}, "shorter than one --step"},
      {{"--script", BRIMHOLD_SOURCE_DIR}, "is a folder, not a script file"},
  };
  for (const auto& [args, expected] : cases) {
    try {
      parse_command_line(args);
      // Reached when parsing returned without throwing; the first argument hints at the row that
      // was let through. An exception of another type would leave the loop and fail the test.
      ADD_FAILURE() << args[0];
    } catch (const app::UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
}
