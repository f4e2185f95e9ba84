#pragma once
// AudioBackend: what the engine's audio sources drive. A source is a channel
// named by the caller's id that plays one clip at a time; one-shots are
// fire-and-forget sounds outside any source.
//
// Contract every backend keeps:
//   - play() starts the clip from position 0 on that source, replacing whatever
//     the source was playing.
//   - Muting only silences: a muted source keeps playing and its position keeps
//     moving, so unmuting is heard at the position it has reached. Muting never
//     resets or pauses the source.
//   - stop() ends playback; a stopped or unknown source is at position 0 and not
//     playing.
//   - Positions move only through advance(), in seconds of real playback time,
//     so headless runs can drive audio in virtual time.
//
// RecordingAudio plays nothing and records every play/stop/set_muted/one-shot
// call with the frame number the caller set, for tests and replay checks.
// advance() and set_frame() are clock controls and are not recorded. It keeps the
// most recent events only (at least `capacity()` / 2 of them, at most capacity()),
// so a long headless run stays the same size; counts of every call ever recorded
// are kept by kind.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using AudioSourceId = std::uint32_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;

  virtual void play(AudioSourceId source, std::string_view clip, bool loop, bool muted) = 0;
  virtual void stop(AudioSourceId source) = 0;
  virtual void set_muted(AudioSourceId source, bool muted) = 0;
  virtual void play_one_shot(std::string_view clip) = 0;

  virtual bool is_playing(AudioSourceId source) const = 0;
  // Seconds into the current clip; 0 for a stopped or unknown source.
  virtual double position(AudioSourceId source) const = 0;
  // Moves every playing source forward; values that are not positive do nothing.
  virtual void advance(double real_seconds) = 0;
};

enum class AudioEventKind { Play, Stop, SetMuted, OneShot };

const char* audio_event_kind_name(AudioEventKind kind);

struct AudioEvent {
  std::uint64_t frame = 0;
  AudioEventKind kind = AudioEventKind::Play;
  // 0 for one-shots, which belong to no source.
  AudioSourceId source = 0;
  // The clip played; for Stop and SetMuted the source's current clip ("" if none).
  std::string clip;
  bool loop = false;
  // For Play the requested state, for SetMuted the new state, else the source's.
  bool muted = false;

  bool operator==(const AudioEvent&) const = default;
};

class RecordingAudio final : public AudioBackend {
 public:
  RecordingAudio() = default;

  void play(AudioSourceId source, std::string_view clip, bool loop, bool muted) override;
  void stop(AudioSourceId source) override;
  void set_muted(AudioSourceId source, bool muted) override;
  void play_one_shot(std::string_view clip) override;

  bool is_playing(AudioSourceId source) const override;
  double position(AudioSourceId source) const override;
  void advance(double real_seconds) override;

  // Clip lengths are optional. A clip with a known length wraps when looping
  // and stops at its end otherwise; a clip without one (or with a length that is
  // not positive) plays forever.
  void set_clip_length(std::string_view clip, double seconds);

  // Stamped on every event recorded from now on.
  void set_frame(std::uint64_t frame) { m_frame = frame; }
  std::uint64_t frame() const { return m_frame; }

  bool is_muted(AudioSourceId source) const;
  // The kept events, oldest first.
  const std::vector<AudioEvent>& events() const { return m_events; }
  // Calls of `kind` recorded since the start or the last clear(), kept or not.
  std::uint64_t count(AudioEventKind kind) const { return m_counts[static_cast<int>(kind)]; }
  // Events no longer kept (the oldest), since the start or the last clear().
  std::uint64_t dropped() const { return m_dropped; }
  // How many events are kept at most; at least 2. When full, the older half goes.
  static constexpr std::size_t kDefaultCapacity = 4096;
  std::size_t capacity() const { return m_capacity; }
  void set_capacity(std::size_t events);
  // Clips of Play and OneShot events, in call order.
  std::vector<std::string> played_clips() const;
  std::vector<std::string> one_shot_clips() const;
  // Forgets the recorded events; playback state is kept.
  void clear() {
    m_events.clear();
    m_counts = {};
    m_dropped = 0;
  }

 private:
  struct Source {
    std::string clip;
    bool loop = false;
    bool muted = false;
    bool playing = false;
    double position = 0.0;
  };

  void record(AudioEventKind kind, AudioSourceId source, std::string_view clip, bool loop,
              bool muted);
  double clip_length(const std::string& clip) const;

  std::uint64_t m_frame = 0;
  std::map<AudioSourceId, Source> m_sources;
  std::map<std::string, double, std::less<>> m_clip_lengths;
  std::vector<AudioEvent> m_events;
  std::array<std::uint64_t, 4> m_counts{};
  std::uint64_t m_dropped = 0;
  std::size_t m_capacity = kDefaultCapacity;
};

}  // namespace engine
