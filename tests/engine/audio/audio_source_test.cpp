// AudioSource and AudioClipList against the recorder: restarts, muting that keeps
// the position, overlapping one-shots, two music sources at once.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/factory.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_files.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// Drives AudioSource components in a real World while a RecordingAudio stands in for the sound
// device. A source sends its calls to the backend registered as a world service, the recorder
// notes them as events, and advance() moves its clock by hand, so positions compare exactly
// without any waiting. Tests either build a source in code or spawn the "jukebox" template from
// the fixtures folder. The backend is registered before any source exists.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    register_audio_components(factory);
    world.set_scene_provider(std::make_unique<FileSceneProvider>(
        std::string(BRIMHOLD_SOURCE_DIR) + "/tests/engine/audio/fixtures", factory));
    world.set_service<AudioBackend>(&audio);
  }

  AudioSource& source(const std::string& clip, bool loop = true) {
    auto& s = world.create_object("Speaker").add_component<AudioSource>();
    s.set_clip(clip);
    s.set_loop(loop);
    return s;
  }

  // The recorder outlives the world, whose sources stop as it tears down.
  RecordingAudio audio;
  // Declared before the world, so it is destroyed after the world and the scene provider that was
  // built with it.
  ComponentFactory factory;
  World world;
};

TEST_F(AudioSourceTest, PlayAlwaysStartsAgainFromZero) {
  AudioSource& s = source("bgm_lobby");
  s.play();
  audio.advance(2.0);
  EXPECT_DOUBLE_EQ(s.position(), 2.0);
  // The same clip is already playing at 2.0, yet play() rewinds it to 0.0 and is recorded as a
  // second start.
  s.play();
  EXPECT_DOUBLE_EQ(s.position(), 0.0);
  EXPECT_TRUE(s.is_playing());
  EXPECT_EQ(audio.played_clips(), (std::vector<std::string>{"bgm_lobby", "bgm_lobby"}));
}

TEST_F(AudioSourceTest, MutingKeepsThePositionAndUnmutingResumesThere) {
  AudioSource& s = source("bgm_lobby");
  s.play();
  audio.advance(1.5);
  s.set_mute(true);
  EXPECT_TRUE(s.is_playing());
  EXPECT_DOUBLE_EQ(s.position(), 1.5);
  // Time runs on while muted: 1.5 before the mute plus 1.0 during it gives the 2.5 expected after
  // unmuting.
  audio.advance(1.0);
  s.set_mute(false);
  EXPECT_DOUBLE_EQ(s.position(), 2.5);
  EXPECT_FALSE(audio.is_muted(s.id()));
  EXPECT_EQ(audio.played_clips().size(), 1u);  // never restarted

  // The flag holds for the next play: "play from the start, muted".
  s.set_mute(true);
  s.play();
  EXPECT_TRUE(audio.is_muted(s.id()));
  EXPECT_DOUBLE_EQ(s.position(), 0.0);
}

TEST_F(AudioSourceTest, OneShotsOverlapAreRecordedInOrderAndSkipWhenMuted) {
  AudioSource& s = source("bgm_battle");
  s.play();
  s.play_one_shot("sfx_gun");
  s.play_one_shot("sfx_coin");
  s.play_one_shot("sfx_gun");
  EXPECT_EQ(audio.one_shot_clips(), (std::vector<std::string>{"sfx_gun", "sfx_coin", "sfx_gun"}));
  EXPECT_TRUE(s.is_playing());  // one-shots never stop the source's clip
  EXPECT_EQ(s.clip(), "bgm_battle");

  s.set_mute(true);
  // A muted one-shot is dropped, not recorded as silent, so the count stays at the three from
  // before.
  s.play_one_shot("sfx_gun");
  EXPECT_EQ(audio.one_shot_clips().size(), 3u);
}

TEST_F(AudioSourceTest, TwoMusicSourcesLiveAtOnceOneMutedOnePlaying) {
  Object& app = world.create_object("App");
  world.make_persistent(app);
  AudioSource& app_music = app.add_component<AudioSource>();
  app_music.set_clip("bgm_lobby");
  app_music.set_loop(true);
  AudioSource& scene_music = source("bgm_defense");

  app_music.play();
  audio.advance(3.0);
  app_music.set_mute(true);
  scene_music.play();
  audio.advance(1.0);

  EXPECT_NE(app_music.id(), scene_music.id());
  EXPECT_TRUE(app_music.is_playing());
  EXPECT_TRUE(scene_music.is_playing());
  EXPECT_TRUE(audio.is_muted(app_music.id()));
  EXPECT_FALSE(audio.is_muted(scene_music.id()));
  // The muted source keeps counting: 3.0 alone plus 1.0 beside the other. The second source
  // started later and has only the 1.0.
  EXPECT_DOUBLE_EQ(app_music.position(), 4.0);
  EXPECT_DOUBLE_EQ(scene_music.position(), 1.0);
}

TEST_F(AudioSourceTest, SettingsComeFromTheTemplateAndShowingPlays) {
  Object& box = world.spawn("jukebox");
  AudioSource& s = *box.get<AudioSource>();
  // Nothing here calls play(), so the single event comes from spawning. The assertion also guards
  // the events()[0] read that follows.
  ASSERT_EQ(audio.events().size(), 1u);
  const AudioEvent& e = audio.events()[0];
  EXPECT_EQ(e.kind, AudioEventKind::Play);
  EXPECT_EQ(e.clip, "bgm_lobby");
  EXPECT_TRUE(e.loop);
  EXPECT_TRUE(e.muted);
  EXPECT_EQ(e.source, s.id());
  EXPECT_FLOAT_EQ(s.volume(), 0.5f);

  const AudioClipList& list = *box.get<AudioClipList>();
  EXPECT_EQ(list.clip(1), "bgm_raid");
  // The log is shared by the whole process, so the test compares with a count taken just before.
  // Asking for clip 2 yields an empty name and exactly one more error.
  const auto errors = log().count(LogLevel::Error);
  EXPECT_EQ(list.clip(2), "");
  EXPECT_EQ(log().count(LogLevel::Error), errors + 1);
}

TEST_F(AudioSourceTest, HidingStopsTheSourceAndShowingPlaysItFromZeroAgain) {
  Object& box = world.spawn("jukebox");
  AudioSource& s = *box.get<AudioSource>();
  audio.advance(5.0);
  box.set_active(false);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(audio.events().back().kind, AudioEventKind::Stop);

  const auto warnings = log().count(LogLevel::Warning);
  const auto recorded = audio.events().size();
  s.play();  // refused while hidden
  s.play_one_shot("sfx_gun");
  EXPECT_EQ(audio.events().size(), recorded);
  // Each of the two refused calls logs its own warning, and neither reaches the recorder.
  EXPECT_EQ(log().count(LogLevel::Warning), warnings + 2);

  box.set_active(true);
  EXPECT_TRUE(s.is_playing());
  // The 5.0 seconds played before hiding are forgotten; unlike muting, hiding does not keep the
  // position.
  EXPECT_DOUBLE_EQ(s.position(), 0.0);
}

TEST_F(AudioSourceTest, WithoutABackendEveryCallDoesNothing) {
  world.set_service<AudioBackend>(nullptr);
  AudioSource& s = source("bgm_lobby");
  s.play();
  s.set_mute(true);
  s.play_one_shot("sfx_gun");
  EXPECT_FALSE(s.is_playing());
  EXPECT_DOUBLE_EQ(s.position(), 0.0);
  // The recorder still exists but is no longer the world's service, so it must have seen nothing.
  EXPECT_TRUE(audio.events().empty());
}

}  // namespace
}  // namespace engine
