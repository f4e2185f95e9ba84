#pragma once
// A fade-out on the world's scaled clock (World::time().time()), worked out when a
// drawable draws: full alpha until `from`, fainter and fainter to nothing at `to`.
// Setting it costs a few stores and a frame that draws nothing costs nothing, so a
// thousand fading numbers add nothing to a headless frame.

namespace engine {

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

}  // namespace engine
