#pragma once
// Animator: a state machine whose states play clips, driven by named triggers and
// booleans. The controller and its clips come from DATA/anims/NAME.json (see
// anim_file.hpp for the format).
//
// Settings: "controller" (the file NAME), "speed" (1; multiplies every state's
// speed; 0 stands still), "real_time" (false: scaled time, standing still at time
// scale 0).
//
// Contracts:
// - whenever the object is shown (also when it is hidden and shown again inside one
//   call) the parameters go back to their defaults and the default state starts
//   from time 0, its first pose applied at once;
// - triggers stay set until a transition takes them or reset_trigger() clears
//   them; a trigger or boolean the controller does not declare is ignored without
//   a word (the game sets "SHOT" on animators that may not have it);
// - at the animation phase, at most one transition is taken (before the clip moves
//   on, so the state entered plays the frame's time); then the state's clip moves
//   on by the frame time times both speeds and its events go to this object as
//   by-name messages;
// - parameters set while hidden are overwritten when the object is shown.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.hpp"
#include "engine/anim/animation_system.hpp"

namespace engine {

class Animator final : public Animated {
  BRIM_COMPONENT(Animator)
 public:
  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  void set_trigger(Name name);
  void reset_trigger(Name name);
  void set_bool(Name name, bool value);
  // False for names the controller does not declare.
  bool get_bool(Name name) const;
  bool trigger_set(Name name) const;

  // The current state's name; empty before the controller is loaded.
  const std::string& state() const;
  bool in_state(std::string_view name) const { return !name.empty() && state() == name; }
  // Jumps to a state, from its start; an unknown name is an error line.
  void play(std::string_view state_name);
  // Seconds of clip time the current state has played.
  double state_time() const { return m_playback.elapsed(); }
  // The current state's played time in lengths of its clip (seconds without one).
  double normalized_time() const;

  const std::string& controller() const { return m_controller; }
  float speed() const { return m_speed; }
  void set_speed(float speed);
  const AnimFile* file() const { return m_file.get(); }

 protected:
  void animate(double seconds) override;

 private:
  void load();
  void reset();
  void enter(int state);
  bool holds(const AnimTransition& t) const;

  std::string m_controller;
  float m_speed = 1;
  std::shared_ptr<const AnimFile> m_file;
  std::vector<std::uint8_t> m_triggers;
  std::vector<std::uint8_t> m_bools;
  int m_state = -1;
  ClipPlayback m_playback;
};

}  // namespace engine
