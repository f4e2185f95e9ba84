#pragma once
// Audio of a world: sources on objects, lists of clips, and the SDL_mixer backend.
//
// What the folder holds:
//   audio_source     AudioSource and AudioClipList, the components game code drives
//   audio_volumes    the optional loudness interface a backend may offer
//   clip_synth       deterministic sounds made from a clip's name, for missing files
//   sdl_mixer_audio  SdlMixerAudio, the AudioBackend that plays through SDL_mixer
//
// An AudioSource drives the world's AudioBackend service (the Game's recorder in
// headless runs, SdlMixerAudio in the window) as one source with an id of its own,
// fixed for its life and unique in its world (it follows from the component's
// creation order, so runs with the same seed record the same ids).
//
// AudioSource settings: "clip", "loop" (false), "mute" (false), "play_on_shown"
// (false), "volume" (1, from 0 to 1; used by backends that offer AudioVolumes).
//
// Contracts:
// - play() always starts the clip from 0, whatever played before, muted or not as
//   the source is; an empty clip only stops the source;
// - set_mute() keeps the position: a muted source goes on playing silently, and
//   unmuting is heard where it has got to; the flag also holds for later plays;
// - play_one_shot() plays a clip once over whatever plays (one-shots overlap and
//   never stop the source's clip); a muted source skips its one-shots;
// - hiding the object stops the source (and so does destroying it); showing it
//   plays the clip from 0 when "play_on_shown" is on;
// - playing while hidden is refused with a warning line; without an AudioBackend
//   service every call does nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/platform/audio_backend.hpp"

namespace engine {

class ComponentFactory;

// Adds AudioSource and AudioClipList.
void register_audio_components(ComponentFactory& factory);

class AudioSource final : public Component {
  BRIM_COMPONENT(AudioSource)
 public:
  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;

  void play();
  void stop();
  void play_one_shot(std::string_view clip);

  bool mute() const { return m_mute; }
  void set_mute(bool on);
  const std::string& clip() const { return m_clip; }
  // Takes effect at the next play().
  void set_clip(std::string clip) { m_clip = std::move(clip); }
  bool loop() const { return m_loop; }
  void set_loop(bool on) { m_loop = on; }
  float volume() const { return m_volume; }
  void set_volume(float volume);
  bool play_on_shown() const { return m_play_on_shown; }

  bool is_playing() const;
  // Seconds into the clip; 0 when stopped.
  double position() const;
  AudioSourceId id() const { return m_id; }

 private:
  AudioBackend* backend() const;
  void send_volume(AudioBackend& b) const;

  std::string m_clip;
  bool m_loop = false;
  bool m_mute = false;
  bool m_play_on_shown = false;
  float m_volume = 1;
  AudioSourceId m_id = 0;
};

// A list of clip names that game code picks from by index ("clips" setting).
class AudioClipList final : public Component {
  BRIM_COMPONENT(AudioClipList)
 public:
  void settings(Settings& s) override { s.clip("clips", m_clips); }

  // The clip at `index`; an index outside the list is an error line and gives "".
  const std::string& clip(int index) const;
  int size() const { return static_cast<int>(m_clips.size()); }
  const std::vector<std::string>& clips() const { return m_clips; }
  void set_clips(std::vector<std::string> clips) { m_clips = std::move(clips); }

 private:
  std::vector<std::string> m_clips;
};

}  // namespace engine
