#pragma once
// Looks that change on the world's scaled clock (World::time().time()) and are
// worked out only when a drawable draws: a fade-out and an eased rise. Setting one
// costs a few stores and a frame that draws nothing costs nothing, so a thousand
// fading, rising numbers add nothing to a headless frame.

namespace engine {

// Full alpha until `from`, fainter and fainter to nothing at `to`.
struct FadeOut {
  double from = 0, to = 0;
  bool on = false;

  // `to` after `from`; anything else switches the fade off.
  void set(double from_time, double to_time) {
    from = from_time;
    to = to_time;
    on = to_time > from_time;
  }
  void clear() { on = false; }
  // The share of its alpha drawn at world time `now`: 1 when off or before the
  // start, 0 from the end on.
  float share(double now) const {
    if (!on || now <= from) return 1;
    if (now >= to) return 0;
    return static_cast<float>((to - now) / (to - from));
  }
};

// Drawn `height` world units higher by `to`, starting at `from`: fast at first,
// slowing down to a stop (the share risen after a share t of the time is t (2 - t)),
// then staying there.
struct EasedRise {
  double from = 0, to = 0;
  float height = 0;
  bool on = false;

  // `to` after `from`; anything else switches the rise off.
  void set(double from_time, double to_time, float rise) {
    from = from_time;
    to = to_time;
    height = rise;
    on = to_time > from_time;
  }
  void clear() { on = false; }
  // World units risen at world time `now`: 0 when off or before the start.
  float risen(double now) const {
    if (!on || now <= from) return 0;
    if (now >= to) return height;
    const auto t = static_cast<float>((now - from) / (to - from));
    return height * t * (2.0f - t);
  }
};

// The fade-out and the rise of a drawable that takes both (sprites, sprite rows).
class TimedLooks {
 public:
  // World times (scaled seconds, World::time().time()); `to` after `from`.
  void set_fade_out(double from, double to) { m_fade.set(from, to); }
  void clear_fade_out() { m_fade.clear(); }
  // Drawn `height` world units higher (along the world's y) by `to`, its object
  // left where it is.
  void set_rise(double from, double to, float height) { m_rise.set(from, to, height); }
  void clear_rise() { m_rise.clear(); }
  // World units it is drawn higher at world time `now`.
  float risen(double now) const { return m_rise.risen(now); }
  // The share of its alpha it is drawn with at world time `now`: 1 without a
  // fade-out or before it, 0 from its end on.
  float fade_share(double now) const { return m_fade.share(now); }

 protected:
  FadeOut m_fade;
  EasedRise m_rise;
};

}  // namespace engine
