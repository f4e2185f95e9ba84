/*
 * Plays named clips through SDL2_mixer while keeping its own virtual clock for each source. Both
 * sources and one-shots get their sound from load, which fills a cache entry on first use from a
 * file or the synthesizer. A source also takes one of the reserved channels, while advance alone
 * moves its position and decides when a clip has ended. The mixer is touched only once open has
 * succeeded; without a device the same bookkeeping runs and channels stay at -1.
 */
#include "engine/audio/sdl_mixer_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/audio/clip_synth.hpp"
#include "engine/audio/mixer_library.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr int kOneShotGroup = 1;
constexpr int kChannelsOut = 2;  // stereo, 16-bit: what the device is opened with
constexpr int kBytesPerFrame = kChannelsOut * 2;

// The loaded SDL_mixer; only called once a device is open, which needs it.
const MixerLibrary& mix() {
  return *mixer_library();
}

// Maps 0..1 to the mixer's scale, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and 1.7 is clamped to
// 128. NaN and infinities count as full volume, since clamp cannot bring a NaN into range.
int mix_volume(float volume) {
  const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// Length of a WAV file from its header, without an open device.
double wav_seconds(const std::filesystem::path& path) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.string().c_str(), &spec, &data, &bytes)) return 0;
  SDL_FreeWAV(data);
  // Bytes in one frame over all channels: 16-bit stereo gives 16 / 8 * 2 = 4, so 88200 bytes at
  // 44100 Hz last 0.5 seconds.
  const int frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  return frame > 0 && spec.freq > 0 ? static_cast<double>(bytes) / frame / spec.freq : 0;
}

}  // namespace

// A unique_ptr skips its deleter for a null chunk, and chunks are made only with the device open,
// so the library is loaded whenever this runs.
void SdlMixerAudio::ChunkFree::operator()(Mix_Chunk* chunk) const {
  mix().FreeChunk(chunk);
}

SdlMixerAudio::SdlMixerAudio(std::filesystem::path audio_folder, MixerOptions options)
    : m_folder(std::move(audio_folder)), m_options(options) {
  // The limits are applied before anything reads the options: the owner table, the channel numbers
  // in open and the length sums all rely on these values staying fixed afterwards.
  m_options.source_channels = std::max(1, m_options.source_channels);
  m_options.one_shot_channels = std::max(1, m_options.one_shot_channels);
  if (m_options.frequency <= 0) m_options.frequency = 44100;
  if (m_options.buffer_frames <= 0) m_options.buffer_frames = 1024;
  m_channel_owner.assign(static_cast<std::size_t>(m_options.source_channels), 0);
  if (!m_options.open_device) return;
  std::string why;
  if (!mixer_library(&why)) {
    log().warning("audio: SDL2_mixer does not load (" + why + "); the game plays silently");
    return;
  }
  if (open(nullptr)) return;
  // The line is put together before the second open, which could overwrite SDL's error text.
  std::string line = "audio: no sound device (";
  line += SDL_GetError();
  line += "); the game plays silently";
  log().warning(line);
  open("dummy");
}

bool SdlMixerAudio::open(const char* driver) {
  // SDL picks its driver while the audio subsystem starts, so the hint must be set before that and
  // can be taken back right after, whether or not the start worked.
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!initialised) return false;
  // The final 0 allows the device no change of format, so chunks are in the rate and layout asked
  // for and load can work out lengths from the options. On failure the subsystem is shut again, so
  // that another open can start it with a different driver.
  if (mix().OpenAudioDevice(m_options.frequency, AUDIO_S16SYS, kChannelsOut, m_options.buffer_frames,
                          nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix().Init(MIX_INIT_OGG);  // without it .ogg files fall back to synthesized sounds
  // With the default options this is 8 + 24 = 32: channels 0 to 7 are reserved for sources and 8
  // to 31 form the one-shot group. GroupChannels takes an inclusive range, hence total - 1.
  const int total = m_options.source_channels + m_options.one_shot_channels;
  mix().AllocateChannels(total);
  mix().ReserveChannels(m_options.source_channels);
  mix().GroupChannels(m_options.source_channels, total - 1, kOneShotGroup);
  const char* name = SDL_GetCurrentAudioDriver();
  m_driver = name ? name : "";
  m_open = true;
  return true;
}

SdlMixerAudio::~SdlMixerAudio() {
  if (!m_open) return;
  // -1 halts every channel, so nothing is still reading a chunk when the clips are freed.
  mix().HaltChannel(-1);
  m_clips.clear();  // chunks go before the device
  mix().CloseAudio();
  mix().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- clips ------------------------------------------------------------------------

std::filesystem::path SdlMixerAudio::file_for(std::string_view name) const {
  const std::filesystem::path relative{std::string(name)};
  if (name.empty() || relative.is_absolute() || relative.has_root_name()) return {};
  for (const auto& part : relative) {
    if (part == "..") return {};
  }
  std::error_code ec;
  for (const char* extension : {".wav", ".ogg"}) {
    std::filesystem::path path = m_folder / relative;
    // The extension is appended, not swapped in: "door.open" becomes "door.open.wav", where
    // replace_extension would drop ".open". A file system error goes into ec and counts as no
    // file.
    path += extension;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  return {};
}

SdlMixerAudio::Clip& SdlMixerAudio::load(std::string_view name) {
  auto found = m_clips.find(name);
  if (found != m_clips.end()) return found->second;
  // The entry is made before anything can fail, so a file that cannot be read is reported once and
  // not at each play. Map nodes do not move, so the reference returned stays good while other
  // clips are added.
  Clip& clip = m_clips.emplace(std::string(name), Clip{}).first->second;
  const std::filesystem::path path = file_for(name);

  if (!m_open) {
    if (path.empty()) {
      clip.seconds = synthesized_seconds(name, m_options.frequency);
    } else {
      clip.origin = ClipOrigin::File;
      clip.seconds = path.extension() == ".wav" ? wav_seconds(path) : 0.0;
    }
    return clip;
  }

  if (!path.empty()) {
    clip.chunk.reset(mix().LoadWAV_RW(SDL_RWFromFile(path.string().c_str(), "rb"), 1));
    if (clip.chunk) {
      clip.origin = ClipOrigin::File;
    } else {
      std::string line = "audio: cannot read ";
      line += path.string();
      line += " (";
      line += SDL_GetError();
      line += "); a synthesized sound stands in";
      log().error(line);
    }
  }
  if (!clip.chunk) {
    const std::vector<std::int16_t> mono = synthesize_clip(name, m_options.frequency);
    // Each mono sample is written to both left and right: 3 samples take 3 * 4 = 12 bytes. The
    // buffer must not be resized after QuickLoad_RAW, because the chunk points into it.
    clip.pcm.resize(mono.size() * kBytesPerFrame);
    auto* out = reinterpret_cast<std::int16_t*>(clip.pcm.data());
    for (std::size_t i = 0; i < mono.size(); ++i) out[2 * i] = out[2 * i + 1] = mono[i];
    clip.chunk.reset(mix().QuickLoad_RAW(clip.pcm.data(), static_cast<Uint32>(clip.pcm.size())));
  }
  if (clip.chunk) {
    // alen counts bytes in the device's format, also for files, which the mixer converts on
    // loading. At 44100 Hz, 352800 bytes are 88200 frames, or 2 seconds.
    clip.seconds = static_cast<double>(clip.chunk->alen) / kBytesPerFrame / m_options.frequency;
  }
  return clip;
}

double SdlMixerAudio::clip_seconds(std::string_view clip) {
  return load(clip).seconds;
}

ClipOrigin SdlMixerAudio::clip_origin(std::string_view clip) {
  return load(clip).origin;
}

// ---- sources ----------------------------------------------------------------------

int SdlMixerAudio::take_channel(AudioSourceId source) {
  // The lowest free channel is taken. Owner 0 means free, so this relies on source ids not being
  // 0.
  for (std::size_t i = 0; i < m_channel_owner.size(); ++i) {
    if (m_channel_owner[i] == 0) {
      m_channel_owner[i] = source;
      return static_cast<int>(i);
    }
  }
  if (!m_warned_channels) {
    m_warned_channels = true;
    std::string line = "audio: more than ";
    line += std::to_string(m_channel_owner.size());
    line += " sources play at once; the others play silently";
    log().warning(line);
  }
  return -1;
}

void SdlMixerAudio::release_channel(Source& s) {
  if (s.channel < 0) return;
  m_channel_owner[static_cast<std::size_t>(s.channel)] = 0;
  s.channel = -1;
}

void SdlMixerAudio::apply_volume(const Source& s) const {
  if (m_open && s.channel >= 0) mix().Volume(s.channel, s.muted ? 0 : mix_volume(s.volume));
}

void SdlMixerAudio::play(AudioSourceId source, std::string_view clip, bool loop, bool muted) {
  Source& s = m_sources[source];
  Clip& c = load(clip);
  s.clip = std::string(clip);
  s.loop = loop;
  s.muted = muted;
  s.playing = true;
  s.position = 0;
  s.length = c.seconds;
  // The state above is set first, so a source without a device, chunk or channel still plays in
  // virtual time.
  if (!m_open || !c.chunk) return;
  if (s.channel < 0) s.channel = take_channel(source);
  if (s.channel < 0) return;
  // The volume goes on before the chunk starts; otherwise a muted source could be heard briefly at
  // the level the channel's last user left.
  apply_volume(s);
  // Playing on a busy channel replaces what it played: the clip starts at 0.
  mix().PlayChannelTimed(s.channel, c.chunk.get(), loop ? -1 : 0, -1);
}

void SdlMixerAudio::stop(AudioSourceId source) {
  auto it = m_sources.find(source);
  if (it == m_sources.end()) return;
  Source& s = it->second;
  if (m_open && s.channel >= 0) mix().HaltChannel(s.channel);
  release_channel(s);
  s.playing = false;
  s.position = 0;
}

void SdlMixerAudio::set_muted(AudioSourceId source, bool muted) {
  Source& s = m_sources[source];
  s.muted = muted;
  apply_volume(s);
}

void SdlMixerAudio::set_source_volume(AudioSourceId source, float volume) {
  // Creates the entry if the source is new, so a volume set before the first play is kept; play
  // does not reset it.
  Source& s = m_sources[source];
  s.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  apply_volume(s);
}

float SdlMixerAudio::source_volume(AudioSourceId source) const {
  auto it = m_sources.find(source);
  return it == m_sources.end() ? 1.0f : it->second.volume;
}

bool SdlMixerAudio::is_playing(AudioSourceId source) const {
  auto it = m_sources.find(source);
  return it != m_sources.end() && it->second.playing;
}

bool SdlMixerAudio::is_muted(AudioSourceId source) const {
  auto it = m_sources.find(source);
  return it != m_sources.end() && it->second.muted;
}

double SdlMixerAudio::position(AudioSourceId source) const {
  auto it = m_sources.find(source);
  return it != m_sources.end() && it->second.playing ? it->second.position : 0.0;
}

int SdlMixerAudio::channel_of(AudioSourceId source) const {
  auto it = m_sources.find(source);
  return it == m_sources.end() ? -1 : it->second.channel;
}

void SdlMixerAudio::advance(double real_seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(real_seconds > 0.0)) return;
  for (auto& [id, s] : m_sources) {
    if (!s.playing) continue;
    s.position += real_seconds;
    // A length of 0 means unknown, so such a source runs until it is stopped.
    if (s.length <= 0.0 || s.position < s.length) continue;
    if (s.loop) {
      // Keeps the overshoot, also when a step spans several rounds: with a 4 second clip, 3.9 +
      // 0.3 = 4.2 wraps to 0.2.
      s.position = std::fmod(s.position, s.length);
    } else {
      // The chunk has run out on the device as well; its channel is free again
      // (not halted, so that the last few milliseconds still sound).
      s.playing = false;
      s.position = 0;
      release_channel(s);
    }
  }
}

// ---- one-shots --------------------------------------------------------------------

void SdlMixerAudio::play_one_shot_at(std::string_view clip, float volume) {
  if (!m_open) return;
  Clip& c = load(clip);
  if (!c.chunk) return;
  int channel = mix().GroupAvailable(kOneShotGroup);
  if (channel < 0) {
    channel = mix().GroupOldest(kOneShotGroup);
    if (channel < 0) return;
    mix().HaltChannel(channel);
  }
  // A channel keeps the volume of the one-shot before it, so it is set anew for each sound.
  mix().Volume(channel, mix_volume(volume));
  mix().PlayChannelTimed(channel, c.chunk.get(), 0, -1);
}

int SdlMixerAudio::one_shots_playing() const {
  if (!m_open) return 0;
  int n = 0;
  const int total = m_options.source_channels + m_options.one_shot_channels;
  for (int ch = m_options.source_channels; ch < total; ++ch) n += mix().Playing(ch) ? 1 : 0;
  return n;
}

}  // namespace engine
