#pragma once
// Tweens: a value of an object moved from "from" to "to" over "duration" seconds.
//
// Tween is the base; TweenPosition (local position), TweenScale (local scale),
// TweenAlpha (the alpha of every Visual component of the object: widgets, panels,
// sprite renderers) and TweenColor (their colour, alpha included) apply the value.
//
// Timing. The TweenSystem advances every shown tween once a frame, at the
// animation phase, in object-id order, by the scaled frame time (or the real one
// with "real_time", for screens that must move while the game is paused). A tween
// that plays on show restarts whenever its object is shown: it applies its start
// value at once, waits "delay" seconds, then runs. The factor (time / duration,
// 0 to 1) goes through the ease and then the value. Styles:
//   "once"       stops at the end, holding the end value;
//   "loop"       starts again from the beginning;
//   "ping_pong"  turns back at each end.
// Time left over after the delay, or past an end of a loop or ping-pong, carries
// on, so the values depend only on the time played, not on how it was cut into
// frames. A duration of 0 jumps to the end and stops.
//
// Settings: "duration" (1), "delay" (0), "style" ("once"), "ease" ("linear",
// "ease_in", "ease_out", "ease_in_out"; quadratic), "play_on_show" (true),
// "real_time" (false), and "from", "to" of each kind: [x, y] or [x, y, z] for
// position and scale (a missing z keeps 0 for position and 1 for scale), numbers
// for alpha, "rrggbb" or "rrggbbaa" for colour.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/color.hpp"

namespace engine {

class Tween;

// The world's tween runner; a UiWorld owns one.
class TweenSystem final : public System {
 public:
  TweenSystem() = default;
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  void run(World& world) override;
  std::size_t size() const { return m_tweens.size(); }

 private:
  friend class Tween;
  friend class UiWorld;
  void add(Tween& tween);
  void remove(Tween& tween);

  std::vector<Tween*> m_tweens;  // shown tweens, in (object id, sequence) order
};

class Tween : public Component {
 public:
  enum class Style : std::uint8_t { Once, Loop, PingPong };
  enum class Ease : std::uint8_t { Linear, EaseIn, EaseOut, EaseInOut };

  ~Tween() override;
  // Subclasses declare "from" and "to" after calling this.
  void settings(Settings& s) override;
  void on_shown() final;
  void on_hidden() final;
  void on_destroyed() final;

  // Starts over: the start value at once, then the delay, then forwards.
  void play_from_start();
  // Plays on from the current factor, forwards or backwards, without a delay.
  void play(bool forward = true);
  void stop() { m_playing = false; }
  // Sets the factor (clamped to 0..1) and applies its value.
  void sample(float factor);
  // Plays `seconds` of time; the TweenSystem calls it each frame.
  void advance(float seconds);

  float factor() const { return m_factor; }
  bool playing() const { return m_playing; }
  // A "once" tween that reached its end.
  bool finished() const { return m_finished; }
  bool forward() const { return m_direction > 0; }

  float duration() const { return m_duration; }
  void set_duration(float seconds);
  float delay() const { return m_delay; }
  void set_delay(float seconds);
  Style style() const { return m_style; }
  void set_style(Style style) { m_style = style; }
  Ease ease() const { return m_ease; }
  void set_ease(Ease ease) { m_ease = ease; }
  bool play_on_show() const { return m_play_on_show; }
  void set_play_on_show(bool on) { m_play_on_show = on; }
  bool real_time() const { return m_real_time; }
  void set_real_time(bool on) { m_real_time = on; }

  static float eased(Ease ease, float factor);

 protected:
  Tween() = default;
  // Applies the value at `t`, 0 at "from" and 1 at "to" (the eased factor).
  virtual void apply(float t) = 0;

 private:
  friend class TweenSystem;
  void leave_system();

  float m_duration = 1;
  float m_delay = 0;
  Style m_style = Style::Once;
  Ease m_ease = Ease::Linear;
  bool m_play_on_show = true;
  bool m_real_time = false;

  float m_factor = 0;
  float m_direction = 1;
  float m_delay_left = 0;
  bool m_playing = false;
  bool m_finished = false;
  TweenSystem* m_system = nullptr;
};

class TweenPosition final : public Tween {
  BRIM_COMPONENT(TweenPosition)
 public:
  void settings(Settings& s) override;
  Vec3 from{0, 0, 0};
  Vec3 to{0, 0, 0};

 protected:
  void apply(float t) override;
};

class TweenScale final : public Tween {
  BRIM_COMPONENT(TweenScale)
 public:
  void settings(Settings& s) override;
  Vec3 from{1, 1, 1};
  Vec3 to{1, 1, 1};

 protected:
  void apply(float t) override;
};

class TweenAlpha final : public Tween {
  BRIM_COMPONENT(TweenAlpha)
 public:
  void settings(Settings& s) override;
  float from = 1;
  float to = 1;

 protected:
  void apply(float t) override;
};

class TweenColor final : public Tween {
  BRIM_COMPONENT(TweenColor)
 public:
  void settings(Settings& s) override;
  Color from = Color::white();
  Color to = Color::white();

 protected:
  void apply(float t) override;
};

}  // namespace engine
