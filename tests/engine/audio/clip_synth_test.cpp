// Synthesized clips: the same name always gives the same sound, music is a few
// seconds and loops without a click, effects are short and fade to silence.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/clip_synth.hpp"

namespace engine {
namespace {

// Checks the clip synthesizer purely through its output: samples depend on the name and rate, the
// name decides between music and effect, and both kinds begin and end near silence. No audio
// device is involved, and one sample rate serves all the tests.
constexpr int kRate = 22050;

TEST(ClipSynth, TheSameNameGivesTheSameSamplesAndOtherNamesOthers) {
  for (const char* name : {"sfx_gun", "bgm_lobby", "coin"}) {
    EXPECT_EQ(synthesize_clip(name, kRate), synthesize_clip(name, kRate)) << name;
  }
  EXPECT_NE(synthesize_clip("sfx_gun", kRate), synthesize_clip("sfx_gun2", kRate));
  EXPECT_NE(synthesize_clip("bgm_lobby", kRate), synthesize_clip("bgm_battle", kRate));
}

TEST(ClipSynth, MusicNamesMakeLongLoopsAndOthersShortEffects) {
  struct Case {
    const char* name;
    bool music;
  };
  // Letter case does not matter, and a folder may come before "bgm". "gold_bgm" is no music
  // because "bgm" stands at its end, while "title_music" shows that "music" may. An empty name
  // still gives a short effect.
  const Case cases[] = {{"bgm_lobby", true},   {"BGM_Boss", true},  {"audio/bgm2", true},
                        {"title_music", true}, {"MusicBox", true},  {"sfx_gun", false},
                        {"bg_m", false},       {"gold_bgm", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_music_clip(c.name), c.music);
    const auto samples = synthesize_clip(c.name, kRate);
    EXPECT_EQ(samples.size(), synthesized_frames(c.name, kRate));
    const double seconds = synthesized_seconds(c.name, kRate);
    if (c.music) {
      EXPECT_TRUE(seconds == 4.0 || seconds == 6.0 || seconds == 8.0) << seconds;
    } else {
      // The small margin absorbs floating-point rounding at the limits.
      EXPECT_GE(seconds, 0.1 - 1e-9);
      EXPECT_LE(seconds, 0.5 + 1e-9);
    }
  }
}

TEST(ClipSynth, ClipsStartAndEndSilentSoLoopsDoNotClick) {
  for (const char* name : {"bgm_lobby", "bgm_battle", "sfx_gun", "sfx_coin", "hit", "explosion"}) {
    SCOPED_TRACE(name);
    const auto s = synthesize_clip(name, kRate);
    // front() and back() are undefined on an empty vector, so the test must stop here.
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front(), 0);
    EXPECT_LE(std::abs(s.back()), 64);
    // Something is heard in between.
    const auto loudest = *std::max_element(
        s.begin(), s.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    // Compared by magnitude, so a negative peak counts as well: -5000 is louder than 4000.
    EXPECT_GT(std::abs(loudest), 3000);
  }
}

}  // namespace
}  // namespace engine
