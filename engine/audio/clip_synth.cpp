/*
 * Makes a repeatable sound from nothing but a clip's name and a sample rate. The name is hashed,
 * is_music_clip() chooses between a tune and a short effect, and different bits of the hash then
 * set length, pitch and shape. synthesized_frames() gives the length without rendering; it shares
 * music_bars(), beat_frames() and effect_frames() with the generators, and any change to a length
 * has to stay in those helpers for the two to agree.
 */
#include "engine/audio/clip_synth.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kBeatsPerBar = 4;
constexpr double kSecondsPerBeat = 0.5;  // 120 beats a minute
// Semitones above the root in the minor pentatonic scale.
constexpr int kPentatonic[5] = {0, 3, 5, 7, 10};

// 64-bit FNV-1a. Unlike std::hash, its result is fixed by the algorithm, so a name gives the same
// sound with any standard library. Reading bytes as unsigned keeps that true for non-ASCII names
// where char is signed.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Spreads the bits of a small counter mixed into a hash (splitmix64's finaliser).
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Only the text is lowered, so the word has to be passed in lower case.
bool contains_ci(std::string_view text, std::string_view word) {
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                        [&](char a, char b) { return lower(static_cast<unsigned char>(a)) == b; });
  return it != text.end();
}

int music_bars(std::uint64_t h) {
  // Two to four bars: a hash of 7 leaves 1, which gives 3 bars, 12 beats or about 6 seconds.
  return 2 + static_cast<int>(h % 3);
}

std::size_t beat_frames(int sample_rate) {
  return static_cast<std::size_t>(static_cast<double>(sample_rate) * kSecondsPerBeat);
}

std::size_t effect_frames(std::uint64_t h, int sample_rate) {
  // From 0.10 to 0.50 seconds in steps of 0.01: a remainder of 25 gives 0.35 seconds, 15435 frames
  // at 44100 Hz.
  const double seconds = 0.10 + 0.01 * static_cast<double>(h % 41);
  return static_cast<std::size_t>(std::lround(seconds * sample_rate));
}

std::int16_t to_sample(double v) {
  // Converting a value outside the 16-bit range would not give a usable sample, so louder input is
  // cut to the limits -32767 and 32767.
  v = std::clamp(v, -1.0, 1.0);
  return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

double note_hz(double root_hz, int semitones) {
  return root_hz * std::pow(2.0, semitones / 12.0);
}

void make_music(std::uint64_t h, int rate, std::vector<std::int16_t>& out) {
  const std::size_t beat = beat_frames(rate);
  const int beats = music_bars(h) * kBeatsPerBar;
  const double root = note_hz(110.0, static_cast<int>((h >> 8) % 12));
  out.assign(beat * static_cast<std::size_t>(beats), 0);
  // A rise of 10 milliseconds. The minimum of 1 keeps the division below from being by zero at
  // rates under 100.
  const std::size_t attack = std::max<std::size_t>(1, static_cast<std::size_t>(rate / 100));
  for (int b = 0; b < beats; ++b) {
    const std::uint64_t n = mix(h + static_cast<std::uint64_t>(b));
    // The melody lies one or two octaves above the root: n = 9 picks entry 4, which is 10, plus 12
    // * 2, so 34 semitones.
    const int step = kPentatonic[n % 5] + 12 * static_cast<int>(1 + (n >> 3) % 2);
    const double melody_hz = note_hz(root, step);
    // The bass walks root, root, fifth, root over each bar.
    const double bass_hz = note_hz(root * 0.5, b % kBeatsPerBar == 2 ? 7 : 0);
    const std::size_t first = static_cast<std::size_t>(b) * beat;
    for (std::size_t i = 0; i < beat; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double x = static_cast<double>(i) / static_cast<double>(beat);
      const double rise = std::min(1.0, static_cast<double>(i) / static_cast<double>(attack));
      // The volume is 0 at the start of a beat and falls back almost to 0 at its end. That hides
      // the jump where the sine waves restart with t = 0 at the next beat.
      const double env = rise * (1.0 - x) * (1.0 - x);
      const double melody =
          std::sin(kTwoPi * melody_hz * t) + 0.3 * std::sin(2 * kTwoPi * melody_hz * t);
      const double bass = std::sin(kTwoPi * bass_hz * t);
      // The peaks add up to at most 0.3 * 1.3 + 0.25 = 0.64, so the mix stays below the clamp in
      // to_sample().
      out[first + i] = to_sample(env * (0.3 * melody + 0.25 * bass));
    }
  }
}

void make_effect(std::uint64_t h, int rate, std::vector<std::int16_t>& out) {
  const std::size_t frames = effect_frames(h, rate);
  out.assign(frames, 0);
  const int wave = static_cast<int>((h >> 8) % 4);
  const double f0 = note_hz(220.0, static_cast<int>((h >> 12) % 36));
  // From -1 to 1: a remainder of 15 gives 0.5, so the pitch ends near 1.41 times f0.
  const double sweep =
      (static_cast<double>((h >> 20) % 21) - 10.0) / 10.0;  // octaves over the clip
  const double decay = 3.0 + static_cast<double>((h >> 28) % 5);
  const std::size_t attack = std::max<std::size_t>(1, static_cast<std::size_t>(rate / 250));
  const std::size_t fade = std::max<std::size_t>(1, static_cast<std::size_t>(rate / 200));
  // The lowest bit is forced on because the xorshift steps below would turn a zero into zeros for
  // ever.
  std::uint32_t noise = static_cast<std::uint32_t>(h >> 32) | 1u;
  double phase = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(frames);
    double env = std::exp(-decay * x);
    env *= std::min(1.0, static_cast<double>(i) / static_cast<double>(attack));
    const std::size_t left = frames - i - 1;
    // A straight fade to exactly 0 on the last sample; the exponential decay alone would still be
    // at about 5 percent there when decay is 3, and the cut would click.
    if (left < fade) env *= static_cast<double>(left) / static_cast<double>(fade);
    double v = 0;
    switch (wave) {
      case 0:
        v = std::sin(phase);
        break;
      case 1:
        v = std::sin(phase) >= 0 ? 0.6 : -0.6;
        break;
      case 2:
        // The arcsine of a sine is a triangle wave between plus and minus half pi; the factor
        // scales it to the range -1 to 1.
        v = 2.0 / 3.14159265358979 * std::asin(std::sin(phase));
        break;
      default:
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // Maps the 32-bit number to the range from -1 up to just below 1.
        v = static_cast<double>(noise) / 2147483648.0 - 1.0;
        break;
    }
    out[i] = to_sample(0.45 * env * v);
    // The phase is summed step by step because the frequency changes with each sample; working it
    // out from the time alone would bend the pitch wrongly.
    phase += kTwoPi * f0 * std::pow(2.0, sweep * x) / rate;
    if (phase > kTwoPi) phase -= kTwoPi;
  }
}

}  // namespace

// "bgm" counts only at the start of the last path part, but "music" counts anywhere:
// "audio/BGM_01" and "Music/door" are music, "bgm/door" is an effect.
bool is_music_clip(std::string_view name) {
  const auto slash = name.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const bool bgm = last.size() >= 3 && std::tolower(static_cast<unsigned char>(last[0])) == 'b' &&
                   std::tolower(static_cast<unsigned char>(last[1])) == 'g' &&
                   std::tolower(static_cast<unsigned char>(last[2])) == 'm';
  return bgm || contains_ci(name, "music");
}

std::size_t synthesized_frames(std::string_view name, int sample_rate) {
  if (sample_rate <= 0) return 0;
  const std::uint64_t h = fnv1a(name);
  if (is_music_clip(name)) {
    return beat_frames(sample_rate) * static_cast<std::size_t>(music_bars(h) * kBeatsPerBar);
  }
  return effect_frames(h, sample_rate);
}

double synthesized_seconds(std::string_view name, int sample_rate) {
  if (sample_rate <= 0) return 0;
  // Based on whole frames, so it can differ slightly from the nominal length: 8 beats at 11025 Hz
  // are 8 * 5512 = 44096 frames, a little under 4 seconds.
  return static_cast<double>(synthesized_frames(name, sample_rate)) / sample_rate;
}

// The result is a single channel of samples, and it is empty for a rate of 0 or less.
std::vector<std::int16_t> synthesize_clip(std::string_view name, int sample_rate) {
  std::vector<std::int16_t> out;
  if (sample_rate <= 0) return out;
  const std::uint64_t h = fnv1a(name);
  if (is_music_clip(name)) {
    make_music(h, sample_rate, out);
  } else {
    make_effect(h, sample_rate, out);
  }
  return out;
}

}  // namespace engine
