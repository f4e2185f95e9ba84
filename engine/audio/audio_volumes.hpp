#pragma once
// Loudness, which the AudioBackend contract leaves out: a backend that can set it
// implements this interface as well, and AudioSource finds it by dynamic_cast.
// Backends without it (the recorder) play everything at full volume.
//
// Volumes run from 0 to 1. A source's volume holds for its later plays too and
// is independent of muting: unmuting restores the source's volume.

#include <string_view>

#include "engine/platform/audio_backend.hpp"

namespace engine {

class AudioVolumes {
 public:
  virtual ~AudioVolumes() = default;
  virtual void set_source_volume(AudioSourceId source, float volume) = 0;
  virtual float source_volume(AudioSourceId source) const = 0;
  // play_one_shot() at a volume.
  virtual void play_one_shot_at(std::string_view clip, float volume) = 0;
};

}  // namespace engine
