#pragma once
// SdlMixerAudio: the AudioBackend of the window build, on SDL2_mixer.
//
// Channels. Mix_Music streams one piece at a time, and two music sources must be
// alive at once (the app-wide one muted, the scene's playing), so every source,
// music included, plays its clip as a chunk (looping if asked) on a mixer channel
// reserved for it while it plays. Muting sets that channel's volume to 0 and lets
// the chunk run on, so unmuting is heard where playback has got to. One-shots take
// any free channel of their own group; when all are busy the oldest one-shot
// gives way. Sources beyond the reserved channels play in virtual time only (one
// warning line).
//
// Clips. A clip NAME is DATA/audio/NAME.wav, else DATA/audio/NAME.ogg, else a
// sound synthesized from the name (clip_synth.hpp). Names with ".." or an absolute
// path never reach the file system. Each clip is loaded once and kept.
//
// Positions follow the AudioBackend contract: they move only through advance(),
// so they are the same whether a device plays or not; the lead's frame loop calls
// advance() with each frame's real time. A clip that plays once ends when its
// length has passed.
//
// No sound card. When the device cannot open, the backend says so in one warning
// line and opens SDL's silent "dummy" driver instead, which still decodes and
// mixes, so nothing else changes. If even that fails (or MixerOptions::open_device
// is false) it runs without a device: positions still move, clip lengths come
// from the synthesizer and from WAV headers, and an .ogg clip counts as endless.
//
// One SdlMixerAudio at a time per process: it owns SDL's audio subsystem and the
// mixer while it lives.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_volumes.hpp"
#include "engine/platform/audio_backend.hpp"

struct Mix_Chunk;

namespace engine {

struct MixerOptions {
  int frequency = 44100;
  int source_channels = 8;     // reserved for sources
  int one_shot_channels = 24;  // shared by one-shots
  int buffer_frames = 1024;
  bool open_device = true;  // false: run without a device from the start
};

enum class ClipOrigin { File, Synthesized };

class SdlMixerAudio final : public AudioBackend, public AudioVolumes {
 public:
  // `audio_folder`: DATA/audio.
  explicit SdlMixerAudio(std::filesystem::path audio_folder, MixerOptions options = {});
  ~SdlMixerAudio() override;

  void play(AudioSourceId source, std::string_view clip, bool loop, bool muted) override;
  void stop(AudioSourceId source) override;
  void set_muted(AudioSourceId source, bool muted) override;
  void play_one_shot(std::string_view clip) override { play_one_shot_at(clip, 1.0f); }
  bool is_playing(AudioSourceId source) const override;
  double position(AudioSourceId source) const override;
  void advance(double real_seconds) override;

  void set_source_volume(AudioSourceId source, float volume) override;
  float source_volume(AudioSourceId source) const override;
  void play_one_shot_at(std::string_view clip, float volume) override;

  // A device (perhaps the silent dummy one) is mixing.
  bool device_open() const { return m_open; }
  // The SDL audio driver in use ("pulseaudio", "dummy", ...); empty without a device.
  const std::string& driver() const { return m_driver; }
  bool is_muted(AudioSourceId source) const;
  // The clip's length in seconds (0: not known), loading the clip if needed.
  double clip_seconds(std::string_view clip);
  ClipOrigin clip_origin(std::string_view clip);
  // The mixer channel the source holds, or -1.
  int channel_of(AudioSourceId source) const;
  // One-shots the mixer is playing now; 0 without a device.
  int one_shots_playing() const;

 private:
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct Clip {
    std::vector<std::uint8_t> pcm;                // synthesized samples; the chunk points into them
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk;  // declared after pcm: freed first
    double seconds = 0;
    ClipOrigin origin = ClipOrigin::Synthesized;
  };
  struct Source {
    std::string clip;
    bool loop = false;
    bool muted = false;
    bool playing = false;
    double position = 0;
    double length = 0;
    float volume = 1;
    int channel = -1;
  };

  bool open(const char* driver);
  Clip& load(std::string_view name);
  std::filesystem::path file_for(std::string_view name) const;
  int take_channel(AudioSourceId source);
  void release_channel(Source& s);
  void apply_volume(const Source& s) const;

  std::filesystem::path m_folder;
  MixerOptions m_options;
  bool m_open = false;
  std::string m_driver;
  bool m_warned_channels = false;
  std::map<std::string, Clip, std::less<>> m_clips;
  std::map<AudioSourceId, Source> m_sources;
  std::vector<AudioSourceId> m_channel_owner;  // per reserved channel; 0: free
};

}  // namespace engine
