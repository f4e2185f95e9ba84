/*
 * Animates object values in two layers: a sorted list that hands out frame time, and tweens that
 * turn that time into a factor, ease it and write the result to their object. A tween joins the
 * list when shown and leaves it when hidden, destroyed or deleted, with m_system pointing back
 * while it is listed. A frame runs through run, advance, sample and apply, and apply is where the
 * kinds differ. m_factor stores progress before easing, so a change of direction goes on from the
 * same place.
 */
#include "engine/ui/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/object.hpp"
#include "engine/render/visual.hpp"
#include "engine/ui/ui_settings.hpp"

namespace engine {

namespace {

// With object id first and sequence second, two tweens on one object keep a fixed order, and the
// later one wins when both write the same value.
bool before(const Tween* a, const Tween* b) {
  const auto ia = a->object().id(), ib = b->object().id();
  return ia != ib ? ia < ib : a->sequence() < b->sequence();
}

float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Casts to the Visual base instead of naming kinds, so one call reaches every sort of visual;
// components that are no longer alive are skipped.
template <class F>
void each_visual(Object& object, F&& fn) {
  for (const auto& c : object.components()) {
    if (!c->alive()) continue;
    if (auto* v = dynamic_cast<Visual*>(c.get())) fn(*v);
  }
}

}  // namespace

// ---- TweenSystem -------------------------------------------------------------

TweenSystem::~TweenSystem() {
  // A tween may outlive the system; with the pointer cleared, its leave_system does nothing.
  for (Tween* t : m_tweens) t->m_system = nullptr;
}

void TweenSystem::add(Tween& tween) {
  tween.m_system = this;
  // The binary search relies on the list being sorted already, so an object's id and a tween's
  // sequence must not change while it is listed.
  m_tweens.insert(std::upper_bound(m_tweens.begin(), m_tweens.end(), &tween, before), &tween);
}

void TweenSystem::remove(Tween& tween) {
  // Searches by address, not by order, so nothing is read from the tween's object, even when the
  // call comes from the destructor.
  auto it = std::find(m_tweens.begin(), m_tweens.end(), &tween);
  if (it != m_tweens.end()) m_tweens.erase(it);
  tween.m_system = nullptr;
}

void TweenSystem::run(World& world) {
  const float scaled = world.time().delta();
  const float real = world.time().unscaled_delta();
  // Applying a value may show or hide objects (through Visual components of other
  // kinds): walk a snapshot and skip tweens that left in the meantime.
  std::vector<Ref<Component>> playing;
  for (Tween* t : m_tweens) {
    // A tween started by another one's apply during this pass is not in the snapshot and first
    // advances on the next run.
    if (t->playing()) playing.emplace_back(t);
  }
  for (const auto& ref : playing) {
    auto* t = static_cast<Tween*>(ref.get());
    // A tween stopped during the pass still gets here, and advance returns at once for it.
    if (t && t->m_system == this) t->advance(t->real_time() ? real : scaled);
  }
}

// ---- Tween -------------------------------------------------------------------

Tween::~Tween() {
  leave_system();
}

void Tween::settings(Settings& s) {
  s.field("duration", m_duration);
  s.field("delay", m_delay);
  choice_field(s, *this, "style", m_style, {"once", "loop", "ping_pong"});
  choice_field(s, *this, "ease", m_ease, {"linear", "ease_in", "ease_out", "ease_in_out"});
  s.field("play_on_show", m_play_on_show);
  s.field("real_time", m_real_time);
  // The fields go straight to the members, so the setters run afterwards to bring them into range.
  set_duration(m_duration);
  set_delay(m_delay);
}

void Tween::on_shown() {
  // The check keeps a tween from being listed twice. With no TweenSystem service the start value
  // is still applied below, but nothing advances it.
  if (!m_system) {
    if (auto* system = world().service<TweenSystem>()) system->add(*this);
  }
  if (m_play_on_show) play_from_start();
}

void Tween::on_hidden() {
  leave_system();
}

void Tween::on_destroyed() {
  leave_system();
}

void Tween::leave_system() {
  if (m_system) m_system->remove(*this);
}

void Tween::set_duration(float seconds) {
  // Negative, NaN and infinite input all become 0, so the duration stays finite; advance treats 0
  // as a jump and divides only by positive values.
  m_duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void Tween::set_delay(float seconds) {
  m_delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

// Each curve maps 0 to 0 and 1 to 1. At f = 0.25 linear gives 0.25, ease-in 0.0625, ease-out 1 -
// 0.5625 = 0.4375 and ease-in-out 0.125.
float Tween::eased(Ease ease, float f) {
  switch (ease) {
    case Ease::Linear:
      return f;
    case Ease::EaseIn:
      return f * f;
    case Ease::EaseOut:
      return 1 - (1 - f) * (1 - f);
    case Ease::EaseInOut:
      return f < 0.5f ? 2 * f * f : 1 - 2 * (1 - f) * (1 - f);
  }
  return f;
}

void Tween::play_from_start() {
  m_direction = 1;
  m_delay_left = m_delay;
  m_playing = true;
  m_finished = false;
  sample(0);
}

// Leaves m_factor alone: reversed at 0.3, the tween runs back from 0.3. A "once" tween already at
// the end it heads for finishes on its next advance.
void Tween::play(bool forward) {
  m_direction = forward ? 1.0f : -1.0f;
  m_delay_left = 0;
  m_playing = true;
  m_finished = false;
}

void Tween::sample(float factor) {
  // Non-finite input is replaced before the clamp, because NaN compares false with both bounds and
  // would pass through.
  m_factor = std::clamp(std::isfinite(factor) ? factor : 0.0f, 0.0f, 1.0f);
  apply(eased(m_ease, m_factor));
}

void Tween::advance(float seconds) {
  if (!m_playing || seconds <= 0) return;
  if (m_delay_left > 0) {
    m_delay_left -= seconds;
    if (m_delay_left > 0) return;
    // The overshoot becomes play time: with 0.1 s of delay left and a frame of 0.25 s,
    // m_delay_left drops to -0.15 and 0.15 s goes to the animation.
    seconds = -m_delay_left;
    m_delay_left = 0;
    if (seconds <= 0) return;
  }
  // Must come before the division below. It applies to all styles, so a loop without duration also
  // stops and counts as finished.
  if (m_duration <= 0) {
    m_playing = false;
    m_finished = true;
    sample(m_direction > 0 ? 1.0f : 0.0f);
    return;
  }
  float f = m_factor + m_direction * seconds / m_duration;
  switch (m_style) {
    case Style::Once:
      if (m_direction > 0 ? f >= 1 : f <= 0) {
        f = m_direction > 0 ? 1.0f : 0.0f;
        m_playing = false;
        m_finished = true;
      }
      break;
    case Style::Loop:
      // Works in both directions: 1.25 becomes 0.25, and -0.25 becomes 0.75. Exactly 1 wraps to 0.
      f -= std::floor(f);
      break;
    case Style::PingPong:
      // Fold the overshoot back: the factor runs a triangle wave of period 2.
      f = std::fmod(f, 2.0f);
      // fmod keeps the sign of its input. Running backwards to -0.3 gives 1.7 here, which folds to
      // 0.3 and turns the direction forwards; running forwards to 2.3 gives 0.3 after two turns,
      // with the direction unchanged.
      if (f < 0) f += 2;
      if (f > 1) {
        f = 2 - f;
        m_direction = -m_direction;
      }
      break;
  }
  sample(f);
}

// ---- kinds -------------------------------------------------------------------

void TweenPosition::settings(Settings& s) {
  Tween::settings(s);
  vec3_field(s, *this, "from", from);
  vec3_field(s, *this, "to", to);
}

void TweenPosition::apply(float t) {
  // Overwrites the local position instead of adding to it, so "from" and "to" are absolute and
  // other writes to it are lost while the tween plays.
  object().transform().position = {lerp(from.x, to.x, t), lerp(from.y, to.y, t),
                                   lerp(from.z, to.z, t)};
}

void TweenScale::settings(Settings& s) {
  Tween::settings(s);
  vec3_field(s, *this, "from", from);
  vec3_field(s, *this, "to", to);
}

void TweenScale::apply(float t) {
  object().transform().scale = {lerp(from.x, to.x, t), lerp(from.y, to.y, t),
                                lerp(from.z, to.z, t)};
}

void TweenAlpha::settings(Settings& s) {
  Tween::settings(s);
  s.field("from", from);
  s.field("to", to);
}

void TweenAlpha::apply(float t) {
  const float a = lerp(from, to, t);
  each_visual(object(), [&](Visual& v) { v.set_visual_alpha(a); });
}

void TweenColor::settings(Settings& s) {
  Tween::settings(s);
  color_field(s, *this, "from", from);
  color_field(s, *this, "to", to);
}

void TweenColor::apply(float t) {
  const Color c{lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t),
                lerp(from.a, to.a, t)};
  each_visual(object(), [&](Visual& v) { v.set_visual_color(c); });
}

}  // namespace engine
