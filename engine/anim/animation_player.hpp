#pragma once
// AnimationPlayer: the legacy player. It holds the clips of one animation file
// (DATA/anims/NAME.json; its states, if any, are not used) and plays one clip at a
// time by name.
//
// Settings: "animations" (the file NAME), "clip" (the clip played when shown),
// "play_on_shown" (true), "real_time" (false: scaled time).
//
// Contracts:
// - play(name, speed) stops whatever plays and starts that clip from time 0, its
//   first pose applied at once; a speed that is not above 0 means 1;
// - whenever the object is shown (also off and on inside one call) the "clip"
//   setting starts again from time 0, if set and "play_on_shown" is on; hiding
//   stops the clip;
// - events go to this object as by-name messages; a clip that plays once stops at
//   its end, holding its last pose;
// - an unknown clip name, or playing while hidden, is an error line and changes
//   nothing.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/anim_clip.hpp"
#include "engine/anim/animation_system.hpp"

namespace engine {

class AnimationPlayer final : public Animated {
  BRIM_COMPONENT(AnimationPlayer)
 public:
  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  void play(std::string_view clip, float speed = 0);
  // The default clip, the one of the "clip" setting (a pop animation's Play()).
  void play() { play(m_clip); }
  void stop();
  // A clip is playing (a looping one always, a once one until its end).
  bool is_playing() const { return m_playback.playing(); }
  bool is_playing(std::string_view clip) const;
  // The clip last started; empty when none or stopped.
  const std::string& current() const;
  float speed() const { return m_speed; }
  double clip_time() const { return m_playback.clip_time(); }

  const std::string& animations() const { return m_animations; }
  const AnimFile* file() const { return m_file.get(); }

 protected:
  void animate(double seconds) override;

 private:
  std::string m_animations;
  std::string m_clip;
  bool m_play_on_shown = true;
  float m_speed = 1;
  std::shared_ptr<const AnimFile> m_file;
  ClipPlayback m_playback;
};

}  // namespace engine
