/*
 * Turns calls on a component into calls on the world's AudioBackend, using one source id per
 * component. The component keeps the clip, loop, mute and volume settings itself and hands them
 * over when it plays, so they can be set while no backend exists. Volume takes a separate path
 * through the optional AudioVolumes interface. AudioClipList stands apart: it only looks up clip
 * names by index.
 */
#include "engine/audio/audio_source.hpp"

#include <cmath>
#include <cstdint>

#include "engine/audio/audio_volumes.hpp"
#include "engine/core/factory.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

const std::string kNoClip;

float clamped_volume(float v) {
  // A volume of 1.7 becomes 1 and -0.2 becomes 0; NaN and both infinities become full volume.
  return std::isfinite(v) ? (v < 0 ? 0.0f : (v > 1 ? 1.0f : v)) : 1.0f;
}

}  // namespace

void register_audio_components(ComponentFactory& factory) {
  factory.add<AudioSource>();
  factory.add<AudioClipList>();
}

// ---- AudioSource -----------------------------------------------------------------

void AudioSource::settings(Settings& s) {
  s.clip("clip", m_clip);
  s.field("loop", m_loop);
  s.field("mute", m_mute);
  s.field("play_on_shown", m_play_on_shown);
  s.field("volume", m_volume);
  m_volume = clamped_volume(m_volume);
}

void AudioSource::on_create() {
  // Component sequences are unique in the world and start at 1; folded into 32
  // bits they stay away from 0, which the backends keep for one-shots.
  m_id = static_cast<AudioSourceId>((sequence() - 1) % 0xFFFFFFFFull + 1);
}

void AudioSource::on_shown() {
  if (m_play_on_shown && !m_clip.empty()) play();
}

void AudioSource::on_hidden() {
  AudioBackend* b = backend();
  if (b && b->is_playing(m_id)) b->stop(m_id);
}

AudioBackend* AudioSource::backend() const {
  // Looked up at each call, so no pointer is kept that could outlast the service.
  return world().service<AudioBackend>();
}

void AudioSource::send_volume(AudioBackend& b) const {
  // AudioVolumes is not a base of AudioBackend, so the cast goes across through the backend's real
  // class and gives null when that class does not implement it.
  if (auto* v = dynamic_cast<AudioVolumes*>(&b)) v->set_source_volume(m_id, m_volume);
}

void AudioSource::play() {
  AudioBackend* b = backend();
  if (!b) return;
  if (!active()) {
    log().warning(object().path() + ": cannot play an audio source on a hidden object");
    return;
  }
  if (m_clip.empty()) {
    b->stop(m_id);
    return;
  }
  // Sent before play(), so that the clip does not start at an older volume.
  send_volume(*b);
  b->play(m_id, m_clip, m_loop, m_mute);
}

void AudioSource::stop() {
  if (AudioBackend* b = backend()) b->stop(m_id);
}

void AudioSource::play_one_shot(std::string_view clip) {
  AudioBackend* b = backend();
  if (!b || clip.empty()) return;
  if (!active()) {
    std::string line = object().path();
    line += ": cannot play a one-shot on a hidden object: ";
    line += clip;
    log().warning(line);
    return;
  }
  // Tested after the hidden check, so a muted source on a hidden object still logs the warning.
  if (m_mute) return;
  if (auto* v = dynamic_cast<AudioVolumes*>(b)) {
    v->play_one_shot_at(clip, m_volume);
  } else {
    b->play_one_shot(clip);
  }
}

void AudioSource::set_mute(bool on) {
  m_mute = on;
  if (AudioBackend* b = backend()) b->set_muted(m_id, on);
}

void AudioSource::set_volume(float volume) {
  m_volume = clamped_volume(volume);
  AudioBackend* b = backend();
  // The id is 0 until on_create() has run, and 0 does not name this source; the stored volume is
  // then sent by play().
  if (b && m_id != 0) send_volume(*b);
}

bool AudioSource::is_playing() const {
  const AudioBackend* b = backend();
  return b && b->is_playing(m_id);
}

double AudioSource::position() const {
  const AudioBackend* b = backend();
  return b ? b->position(m_id) : 0.0;
}

// ---- AudioClipList ----------------------------------------------------------------

const std::string& AudioClipList::clip(int index) const {
  // Negative indexes have to be caught before the cast, which would turn them into huge positions.
  if (index >= 0 && index < size()) return m_clips[static_cast<std::size_t>(index)];
  std::string line = object().path();
  line += ": no clip at index ";
  line += std::to_string(index);
  line += " of ";
  line += std::to_string(m_clips.size());
  log().error(line);
  return kNoClip;
}

}  // namespace engine
