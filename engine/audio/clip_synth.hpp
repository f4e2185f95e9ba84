#pragma once
// Sounds made from a clip's name, for clips that have no file: every name the game
// plays sounds like something, and always the same for the same name and rate.
//
// Music clips (the last part of the name starts with "bgm", or the name contains
// "music", in any case) are 4, 6 or 8 seconds of a pentatonic tune over a bass at
// 120 beats a minute; every note fades to silence at its beat's end, so the clip
// loops without a click. Effects last 0.1 to 0.5 seconds: a tone (sine, square or
// triangle) or a noise burst with a pitch sweep and a quick decay to silence.
// A 64-bit FNV-1a hash of the name picks every choice. Samples are mono, 16-bit,
// and start at 0.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

bool is_music_clip(std::string_view name);

// The number of samples synthesize_clip makes, without making them.
std::size_t synthesized_frames(std::string_view name, int sample_rate);
double synthesized_seconds(std::string_view name, int sample_rate);

std::vector<std::int16_t> synthesize_clip(std::string_view name, int sample_rate);

}  // namespace engine
