/*
 * Checks the audio backend that plays no sound but keeps a playback state per source and a record
 * of the calls made to it. Time moves only through advance and the frame number only through
 * set_frame, so each test sets both by hand and can expect exact positions and events. State and
 * record are separate: clearing or trimming the record leaves the sources playing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/audio_backend.hpp"

namespace engine {
namespace {

TEST(RecordingAudio, MutingKeepsPlayingAndKeepsPosition) {
  RecordingAudio audio;
  // The arguments are the source, the clip, whether it loops and whether it starts muted.
  audio.play(1, "music/theme", true, false);
  audio.advance(2.0);
  audio.set_muted(1, true);
  EXPECT_DOUBLE_EQ(audio.position(1), 2.0);
  EXPECT_TRUE(audio.is_playing(1));
  audio.advance(1.5);  // Silent, but time passes for the source.
  audio.set_muted(1, false);
  EXPECT_DOUBLE_EQ(audio.position(1), 3.5);
  EXPECT_TRUE(audio.is_playing(1));
  EXPECT_FALSE(audio.is_muted(1));
}

TEST(RecordingAudio, PlayRestartsAtZeroAndStopResets) {
  RecordingAudio audio;
  audio.play(4, "sfx/charge", false, true);
  audio.advance(0.75);
  audio.play(4, "sfx/charge", false, false);
  EXPECT_DOUBLE_EQ(audio.position(4), 0.0);
  EXPECT_FALSE(audio.is_muted(4));  // play sets the mute state it is given
  audio.advance(0.25);
  EXPECT_DOUBLE_EQ(audio.position(4), 0.25);
  audio.stop(4);
  EXPECT_FALSE(audio.is_playing(4));
  // Time that passes after stop must not move the source, so its position stays at the 0 that stop
  // set.
  audio.advance(1.0);
  EXPECT_DOUBLE_EQ(audio.position(4), 0.0);
  EXPECT_DOUBLE_EQ(audio.position(99), 0.0);  // never used
}

TEST(RecordingAudio, ClipLengthsWrapLoopsAndEndOthers) {
  RecordingAudio audio;
  audio.set_clip_length("loop", 4.0);
  audio.set_clip_length("once", 1.0);
  audio.play(1, "loop", true, false);
  audio.play(2, "once", false, false);
  audio.play(3, "unknown length", false, false);
  audio.advance(0.5);
  audio.advance(-3.0);  // ignored
  // The accepted steps add up to 0.5 + 4.5 = 5.0. The 4.0 loop wraps once to 1.0, the 1.0 clip has
  // ended, and the clip with no known length simply runs on to 5.0.
  audio.advance(4.5);
  EXPECT_DOUBLE_EQ(audio.position(1), 1.0);
  EXPECT_TRUE(audio.is_playing(1));
  EXPECT_FALSE(audio.is_playing(2));
  EXPECT_DOUBLE_EQ(audio.position(3), 5.0);
}

TEST(RecordingAudio, RecordsEveryCallInOrderWithFrames) {
  RecordingAudio audio;
  audio.set_frame(10);
  audio.play_one_shot("sfx/coin");
  audio.play(2, "music/boss", true, false);
  audio.set_frame(11);
  audio.play_one_shot("sfx/hit");
  audio.set_muted(2, true);
  audio.advance(1.0);
  audio.set_frame(12);
  audio.play_one_shot("sfx/coin");
  audio.stop(2);

  using K = AudioEventKind;
  // Calls to advance leave no event. One-shots carry source 0 and no flags, while SetMuted and
  // Stop repeat the clip and flags of their source, which is why Stop still shows the mute set
  // before it.
  const std::vector<AudioEvent> expected = {
      {10, K::OneShot, 0, "sfx/coin", false, false}, {10, K::Play, 2, "music/boss", true, false},
      {11, K::OneShot, 0, "sfx/hit", false, false},  {11, K::SetMuted, 2, "music/boss", true, true},
      {12, K::OneShot, 0, "sfx/coin", false, false}, {12, K::Stop, 2, "music/boss", true, true},
  };
  EXPECT_EQ(audio.events(), expected);
  EXPECT_EQ(audio.one_shot_clips(), (std::vector<std::string>{"sfx/coin", "sfx/hit", "sfx/coin"}));
  EXPECT_EQ(audio.played_clips(),
            (std::vector<std::string>{"sfx/coin", "music/boss", "sfx/hit", "sfx/coin"}));

  audio.clear();
  EXPECT_TRUE(audio.events().empty());
  audio.play_one_shot("sfx/after");
  // clear empties the record but keeps the current frame, so the next event is stamped 12 without
  // another set_frame.
  EXPECT_EQ(audio.events().front().frame, 12u);
}

TEST(RecordingAudio, KeepsTheRecentEventsAndCountsEveryOne) {
  RecordingAudio audio;
  audio.set_capacity(8);
  for (int i = 0; i < 100; ++i) {
    audio.set_frame(static_cast<std::uint64_t>(i));
    audio.play_one_shot("sfx/" + std::to_string(i));
    if (i % 10 == 0) audio.play(1, "music/loop", true, false);
  }
  EXPECT_EQ(audio.count(AudioEventKind::OneShot), 100u);
  EXPECT_EQ(audio.count(AudioEventKind::Play), 10u);
  EXPECT_LE(audio.events().size(), 8u);
  // The lower bound lets old events be dropped in batches, as long as at least half the capacity
  // remains.
  EXPECT_GE(audio.events().size(), 4u);
  // 100 one-shots and 10 plays, at i = 0, 10 and so on to 90, make 110 events, each either kept or
  // counted as dropped.
  EXPECT_EQ(audio.dropped() + audio.events().size(), 110u);
  // The newest ones, in order.
  EXPECT_EQ(audio.events().back().clip, "sfx/99");
  for (std::size_t i = 1; i < audio.events().size(); ++i) {
    // Equal frames are allowed because a one-shot and a play share a frame at every tenth step.
    EXPECT_LE(audio.events()[i - 1].frame, audio.events()[i].frame);
  }
  // The last play, at i = 90, is followed by nine one-shots, more than the capacity of eight, so
  // its event is gone while the source still plays.
  EXPECT_TRUE(audio.is_playing(1)) << "playback state is not part of the record";
  audio.clear();
  EXPECT_EQ(audio.count(AudioEventKind::OneShot), 0u);
  EXPECT_EQ(audio.dropped(), 0u);
}

}  // namespace
}  // namespace engine
