#pragma once
// Particles: a visual-only emitter of small quads. Every draw it makes comes
// from the world's cosmetic random source, so effects never shift gameplay.
//
// Settings (scene files):
//   "burst"          particles emitted at once each time the emitter is shown
//   "rate"           particles per second while emitting, default 0
//   "duration"       seconds the rate emits after being shown; 0 (default): as
//                    long as it is shown
//   "lifetime"       [min, max] or [seconds], default [1]
//   "speed"          [min, max] or [units per second], default [1, 2]
//   "angle"          direction of flight in degrees (0 right, 90 up), default 90
//   "spread"         degrees around "angle", default 360 (every direction)
//   "size"           [start, end] or [size] in world units, default [0.2, 0]
//   "start_color"    [r, g, b] or [r, g, b, a], default white
//   "end_color"      default: the start colour at alpha 0
//   "gravity"        world units per second squared, pulling down, default 0
//   "sprite"         image of each particle; empty: solid squares
//   "additive"       additive blending
//   "sort_order"     depth on the field layer
//   "max_particles"  cap on particles alive at once (an emission counts until the
//                    longest "lifetime" has passed), default 500
//
// Particles live in world space: they leave from where the emitter is when they
// are emitted and do not follow it. They move on the world's scaled clock (frozen
// at time scale 0). Hiding the emitter clears them.
//
// Nothing is kept or moved per particle: an emission keeps its place, its time, its
// count and a seed, and each particle's flight is worked out from those when it is
// drawn (a particle's direction, speed and life come from a small generator of the
// looks' own, seeded per emission, so they never take a draw from a world source).
// A headless frame does no work for particles at all; an emitter without a rate
// takes no per-frame call.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/drawable.hpp"

namespace engine {

// A particle as it is at a moment: where it is, how fast it goes, how old it is.
struct Particle {
  Vec2 position;
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
};

class ParticleEmitter final : public Component, public Drawable {
  BRIM_COMPONENT(ParticleEmitter)
 public:
  ~ParticleEmitter() override;

  void settings(Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_frame() override;
  void on_hidden() override;
  void on_destroyed() override;

  void draw(DrawContext& context) override;

  // Emits up to `count` particles now (fewer at the cap).
  void emit(int count);
  // Emits what the rate asks for over `seconds` more of being shown.
  void advance(float seconds);
  // The particles alive now, in the order they were emitted.
  std::vector<Particle> particles() const;

 private:
  // Particles emitted together: from one place, at one moment.
  struct Emission {
    Vec2 origin;
    double born = 0;  // the world's scaled clock
    std::uint64_t seed = 0;
    int count = 0;
  };
  Color color_at(float t) const;
  // Particle `index` of `e` at `now`; false once its life is over.
  bool particle_at(const Emission& e, int index, double now, Particle& out) const;
  // Lets go of emissions whose every particle has died; returns the particles left.
  int forget_dead(double now);

  int m_burst = 0;
  float m_rate = 0;
  float m_duration = 0;
  std::vector<float> m_lifetime{1};
  std::vector<float> m_speed{1, 2};
  float m_angle = 90;
  float m_spread = 360;
  std::vector<float> m_size{0.2f, 0};
  std::vector<float> m_start_color{1, 1, 1, 1};
  std::vector<float> m_end_color;
  float m_gravity = 0;
  std::string m_sprite;
  bool m_additive = false;
  int m_sort_order = 0;
  int m_max_particles = 500;

  std::vector<Emission> m_emissions;
  std::size_t m_first_live = 0;  // emissions before it are over
  int m_live = 0;                // particles of the emissions from m_first_live on
  std::uint64_t m_emitted = 0;   // emissions so far, for their seeds
  float m_emitted_for = 0;  // seconds since shown
  float m_owed = 0;         // fraction of a particle the rate has earned
};

}  // namespace engine
