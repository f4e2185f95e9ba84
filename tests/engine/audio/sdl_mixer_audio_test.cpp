// SdlMixerAudio without a sound card: on SDL's dummy driver it mixes for real
// (sources on channels of their own, muting by volume, overlapping one-shots);
// a driver that cannot open falls back to silence with one warning; without any
// device positions still move in virtual time.

#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "engine/audio/clip_synth.hpp"
#include "engine/audio/sdl_mixer_audio.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/temp_folder.hpp"

namespace engine {
namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar final {
 public:
  EnvVar(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    setenv(name, value, 1);
  }
  ~EnvVar() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// A silent mono 16-bit WAV file.
void write_wav(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t frames) {
  std::ofstream f(path, std::ios::binary);
  auto u16 = [&](std::uint32_t v) {
    f.put(static_cast<char>(v & 255)).put(static_cast<char>((v >> 8) & 255));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  };
  const std::uint32_t bytes = frames * 2;
  f << "RIFF";
  u32(36 + bytes);
  f << "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f << "data";
  u32(bytes);
  for (std::uint32_t i = 0; i < bytes; ++i) f.put(0);
}

class SdlMixerAudioTest : public ::testing::Test {
 protected:
  SdlMixerAudioTest() {
    std::filesystem::create_directories(audio_folder);
    write_wav(audio_folder / "boom.wav", 16000, 4000);  // a quarter second
    write_wav(folder.path() / "outside.wav", 16000, 4000);
    std::ofstream(audio_folder / "broken.wav") << "not a wave file";
  }

  testing_support::TempFolder folder;
  std::filesystem::path audio_folder = folder.path() / "audio";
};

TEST_F(SdlMixerAudioTest, OnTheDummyDriverEachSourcePlaysOnItsOwnChannel) {
  EnvVar driver("SDL_AUDIODRIVER", "dummy");
  SdlMixerAudio mixer(audio_folder);
  ASSERT_TRUE(mixer.device_open());
  EXPECT_EQ(mixer.driver(), "dummy");

  // The app-wide music muted, the scene's playing: both alive at once.
  mixer.play(1, "bgm_lobby", true, true);
  mixer.play(2, "bgm_defense", true, false);
  const int app = mixer.channel_of(1);
  const int scene = mixer.channel_of(2);
  ASSERT_GE(app, 0);
  ASSERT_GE(scene, 0);
  EXPECT_NE(app, scene);
  EXPECT_TRUE(Mix_Playing(app));
  EXPECT_TRUE(Mix_Playing(scene));
  EXPECT_EQ(Mix_Volume(app, -1), 0);
  EXPECT_EQ(Mix_Volume(scene, -1), MIX_MAX_VOLUME);

  mixer.advance(1.25);
  mixer.set_muted(1, false);  // heard where it has got to
  EXPECT_EQ(Mix_Volume(app, -1), MIX_MAX_VOLUME);
  EXPECT_TRUE(Mix_Playing(app));
  EXPECT_DOUBLE_EQ(mixer.position(1), 1.25);
  mixer.set_source_volume(1, 0.5f);
  EXPECT_EQ(Mix_Volume(app, -1), MIX_MAX_VOLUME / 2);

  // One-shots (music-length, so that all still sound when counted) overlap on
  // channels of their own and leave the sources alone.
  mixer.play_one_shot("bgm_a");
  mixer.play_one_shot("bgm_b");
  mixer.play_one_shot("bgm_a");
  EXPECT_EQ(mixer.one_shots_playing(), 3);
  EXPECT_TRUE(Mix_Playing(app));

  mixer.stop(2);
  EXPECT_FALSE(Mix_Playing(scene));
  EXPECT_FALSE(mixer.is_playing(2));
  EXPECT_EQ(mixer.channel_of(2), -1);
}

TEST_F(SdlMixerAudioTest, FilesWinOverSynthesisInsideTheAudioFolderOnly) {
  EnvVar driver("SDL_AUDIODRIVER", "dummy");
  SdlMixerAudio mixer(audio_folder);
  ASSERT_TRUE(mixer.device_open());
  EXPECT_EQ(mixer.clip_origin("boom"), ClipOrigin::File);
  EXPECT_NEAR(mixer.clip_seconds("boom"), 0.25, 0.01);
  EXPECT_EQ(mixer.clip_origin("../outside"), ClipOrigin::Synthesized);
  EXPECT_EQ(mixer.clip_origin("sfx_gun"), ClipOrigin::Synthesized);
  EXPECT_DOUBLE_EQ(mixer.clip_seconds("sfx_gun"), synthesized_seconds("sfx_gun", 44100));

  const auto errors = log().count(LogLevel::Error);
  EXPECT_EQ(mixer.clip_origin("broken"), ClipOrigin::Synthesized);
  EXPECT_EQ(log().count(LogLevel::Error), errors + 1);
  EXPECT_GT(mixer.clip_seconds("broken"), 0.0);
}

TEST_F(SdlMixerAudioTest, ADriverThatCannotOpenFallsBackToSilenceWithOneWarning) {
  EnvVar driver("SDL_AUDIODRIVER", "no_such_driver");
  const auto warnings = log().count(LogLevel::Warning);
  SdlMixerAudio mixer(audio_folder);
  EXPECT_EQ(log().count(LogLevel::Warning), warnings + 1);
  EXPECT_TRUE(mixer.device_open());
  EXPECT_EQ(mixer.driver(), "dummy");
  mixer.play(1, "bgm_lobby", true, false);
  mixer.advance(0.5);
  EXPECT_TRUE(mixer.is_playing(1));
  EXPECT_DOUBLE_EQ(mixer.position(1), 0.5);
}

TEST_F(SdlMixerAudioTest, WithoutADevicePositionsMoveInVirtualTime) {
  SdlMixerAudio mixer(audio_folder, MixerOptions{.open_device = false});
  EXPECT_FALSE(mixer.device_open());
  EXPECT_EQ(mixer.driver(), "");

  const double effect = synthesized_seconds("sfx_gun", 44100);
  mixer.play(1, "sfx_gun", false, false);
  mixer.advance(effect / 2);
  mixer.set_muted(1, true);
  EXPECT_TRUE(mixer.is_playing(1));
  EXPECT_DOUBLE_EQ(mixer.position(1), effect / 2);
  mixer.advance(effect);
  EXPECT_FALSE(mixer.is_playing(1));  // a clip played once ends after its length

  const double music = mixer.clip_seconds("bgm_lobby");
  mixer.play(2, "bgm_lobby", true, false);
  mixer.advance(music + 0.75);
  EXPECT_TRUE(mixer.is_playing(2));
  EXPECT_NEAR(mixer.position(2), 0.75, 1e-9);

  EXPECT_EQ(mixer.clip_origin("boom"), ClipOrigin::File);
  EXPECT_DOUBLE_EQ(mixer.clip_seconds("boom"), 0.25);  // from the WAV header
  mixer.play_one_shot("sfx_gun");
  EXPECT_EQ(mixer.one_shots_playing(), 0);
}

}  // namespace
}  // namespace engine
