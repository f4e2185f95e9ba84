/*
 * Plays the clips of one animation file by name through a ClipPlayback. The file is loaded once at
 * creation; showing the object joins the animation system and may start the configured clip,
 * animate() moves it on by time multiplied by the speed, and hiding stops it and leaves the
 * system.
 */
#include "engine/anim/animation_player.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace engine {

namespace {

const std::string kNoClip;

}  // namespace

void AnimationPlayer::settings(Settings& s) {
  s.field("animations", m_animations);
  s.field("clip", m_clip);
  s.field("play_on_shown", m_play_on_shown);
  s.field("real_time", m_real_time);
}

void AnimationPlayer::on_create() {
  if (m_animations.empty()) {
    log().error(object().path() + ": an AnimationPlayer needs \"animations\"");
    return;
  }
  m_file = load_file(m_animations);
}

void AnimationPlayer::on_shown() {
  join_system();
  if (m_play_on_shown && !m_clip.empty()) play(m_clip, 1);
}

void AnimationPlayer::on_hidden() {
  leave_system();
  m_playback.stop();
}

void AnimationPlayer::on_destroyed() {
  leave_system();
}

void AnimationPlayer::play(std::string_view clip, float speed) {
  if (!m_file) return;  // the load already said why
  const AnimClip* found = m_file->clip(clip);
  if (!found || !active()) {
    std::string line = object().path();
    line += found ? ": cannot play a clip on a hidden object: "
                  : ": no clip of this AnimationPlayer is named ";
    line += clip;
    log().error(line);
    return;
  }
  // NaN and infinity become 1 too, as does the default argument 0 that play() without arguments
  // passes.
  m_speed = std::isfinite(speed) && speed > 0 ? speed : 1.0f;
  m_playback.start(found, object());
}

void AnimationPlayer::stop() {
  m_playback.stop();
}

bool AnimationPlayer::is_playing(std::string_view clip) const {
  return m_playback.playing() && m_playback.clip()->name == clip;
}

const std::string& AnimationPlayer::current() const {
  // Returns a reference, so the empty case needs a string that outlives the call.
  return m_playback.clip() ? m_playback.clip()->name : kNoClip;
}

void AnimationPlayer::animate(double seconds) {
  m_playback.advance(seconds * static_cast<double>(m_speed));
}

}  // namespace engine
