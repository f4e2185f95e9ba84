/*
 * Keeps a playback model per source in m_sources and a log of calls in m_events, without making
 * sound. The four playback calls each end in record(), which counts the call, trims a full log and
 * stamps the frame set beforehand. Time passes only in advance(), which reads lengths given
 * through set_clip_length(), so a one-pass clip that runs out stops without leaving an event.
 */
#include "engine/platform/audio_backend.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

const char* audio_event_kind_name(AudioEventKind kind) {
  switch (kind) {
    case AudioEventKind::Play:
      return "play";
    case AudioEventKind::Stop:
      return "stop";
    case AudioEventKind::SetMuted:
      return "set_muted";
    case AudioEventKind::OneShot:
      return "one_shot";
  }
  return "?";
}

void RecordingAudio::play(AudioSourceId source, std::string_view clip, bool loop, bool muted) {
  Source& s = m_sources[source];
  s.clip = std::string(clip);
  s.loop = loop;
  s.muted = muted;
  s.playing = true;
  s.position = 0.0;
  record(AudioEventKind::Play, source, clip, loop, muted);
}

void RecordingAudio::stop(AudioSourceId source) {
  auto it = m_sources.find(source);
  // An unknown source is logged with an empty clip but gets no entry in m_sources, unlike in
  // play() and set_muted().
  if (it == m_sources.end()) {
    record(AudioEventKind::Stop, source, "", false, false);
    return;
  }
  Source& s = it->second;
  s.playing = false;
  s.position = 0.0;
  record(AudioEventKind::Stop, source, s.clip, s.loop, s.muted);
}

void RecordingAudio::set_muted(AudioSourceId source, bool muted) {
  // The flag sticks to the source even while stopped, like a real channel.
  Source& s = m_sources[source];
  s.muted = muted;
  record(AudioEventKind::SetMuted, source, s.clip, s.loop, muted);
}

void RecordingAudio::play_one_shot(std::string_view clip) {
  // Source 0 is only a filler here and may also be a caller's id, so tell one-shots apart by kind.
  record(AudioEventKind::OneShot, 0, clip, false, false);
}

bool RecordingAudio::is_playing(AudioSourceId source) const {
  auto it = m_sources.find(source);
  return it != m_sources.end() && it->second.playing;
}

double RecordingAudio::position(AudioSourceId source) const {
  auto it = m_sources.find(source);
  return it != m_sources.end() && it->second.playing ? it->second.position : 0.0;
}

bool RecordingAudio::is_muted(AudioSourceId source) const {
  auto it = m_sources.find(source);
  return it != m_sources.end() && it->second.muted;
}

void RecordingAudio::advance(double real_seconds) {
  if (!(real_seconds > 0.0)) return;  // Also rejects NaN.
  for (auto& [id, s] : m_sources) {
    if (!s.playing) continue;
    s.position += real_seconds;
    // Looked up on every step, so a length set while the clip plays takes effect at the next
    // advance().
    const double length = clip_length(s.clip);
    if (length <= 0.0 || s.position < length) continue;
    if (s.loop) {
      // One step may span several loops: at 1.5 s of a 2 s clip, advancing 5 s gives 6.5, which
      // wraps to 0.5.
      s.position = std::fmod(s.position, length);
    } else {
      s.playing = false;
      s.position = 0.0;
    }
  }
}

void RecordingAudio::set_clip_length(std::string_view clip, double seconds) {
  m_clip_lengths.insert_or_assign(std::string(clip), seconds);
}

double RecordingAudio::clip_length(const std::string& clip) const {
  auto it = m_clip_lengths.find(clip);
  return it == m_clip_lengths.end() ? 0.0 : it->second;
}

// Reads only the kept events, so clips trimmed from the log are absent although count() still
// includes them.
std::vector<std::string> RecordingAudio::played_clips() const {
  std::vector<std::string> out;
  for (const auto& e : m_events) {
    if (e.kind == AudioEventKind::Play || e.kind == AudioEventKind::OneShot) out.push_back(e.clip);
  }
  return out;
}

std::vector<std::string> RecordingAudio::one_shot_clips() const {
  std::vector<std::string> out;
  for (const auto& e : m_events) {
    if (e.kind == AudioEventKind::OneShot) out.push_back(e.clip);
  }
  return out;
}

void RecordingAudio::set_capacity(std::size_t events) {
  m_capacity = std::max<std::size_t>(events, 2);
  if (m_events.size() > m_capacity) {
    // With capacity 10 and 25 events, 20 go and the newest 5 stay.
    const std::size_t drop = m_events.size() - m_capacity / 2;
    m_events.erase(m_events.begin(), m_events.begin() + static_cast<std::ptrdiff_t>(drop));
    m_dropped += drop;
  }
}

void RecordingAudio::record(AudioEventKind kind, AudioSourceId source, std::string_view clip,
                            bool loop, bool muted) {
  // The enum value is the index, so a new kind needs another slot in m_counts.
  ++m_counts[static_cast<int>(kind)];
  // At capacity 4096, a full log loses 2048 events and holds 2049 after the push.
  if (m_events.size() >= m_capacity) {
    // The older half goes at once, so that dropping costs a move per event kept.
    const std::size_t drop = m_events.size() - m_capacity / 2;
    m_events.erase(m_events.begin(), m_events.begin() + static_cast<std::ptrdiff_t>(drop));
    m_dropped += drop;
  }
  m_events.push_back(AudioEvent{m_frame, kind, source, std::string(clip), loop, muted});
}

}  // namespace engine
