/*
 * Emits groups of particles and works out each one's flight from its emission's record whenever it
 * is asked for, so no particle has stored state. emit() appends a record with place, time, seed
 * and count, reached from on_shown() for the burst and from on_frame() through advance() for the
 * rate. draw() and particles() both go through particle_at(), which rebuilds a particle or reports
 * it dead. Records stay in time order, and forget_dead() retires them from the front, keeping the
 * live count that the cap is checked against.
 */
#include "engine/render/particles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace engine {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

void complain(const Component& c, const std::string& what) {
  std::string line = "ParticleEmitter on \"";
  line += c.object().path();
  line += "\": ";
  line += what;
  log().error(line);
}

// A [min, max] or [value] list of finite numbers, none below `lowest`.
bool sound_range(const std::vector<float>& v, float lowest) {
  // One value serves as both ends of the range, since first() and last() then read the same
  // element. They need a non-empty list, which on_create() ensures through this check.
  if (v.size() != 1 && v.size() != 2) return false;
  for (float x : v) {
    if (!std::isfinite(x) || x < lowest) return false;
  }
  return true;
}

float first(const std::vector<float>& v) {
  return v.front();
}
float last(const std::vector<float>& v) {
  return v.back();
}

// The looks' own generator: a particle's draws are a function of its emission's seed
// and its index, so nothing needs storing and no world source is drawn from.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// 21 bits of `bits` from `shift` as a share from 0 to 1, both included.
float share(std::uint64_t bits, int shift) {
  constexpr std::uint64_t kMask = (1u << 21) - 1;
  // The callers use shifts 0, 21 and 42, so lifetime, direction and speed come from separate bits
  // of one 64-bit number.
  return static_cast<float>((bits >> shift) & kMask) / static_cast<float>(kMask);
}

float between(float lo, float hi, float t) {
  return lo + (hi - lo) * t;
}

}  // namespace

ParticleEmitter::~ParticleEmitter() {
  // Repeated here so that no registration outlasts the object, whichever hooks ran before.
  leave_draw_registry();
}

void ParticleEmitter::settings(Settings& s) {
  s.field("burst", m_burst);
  s.field("rate", m_rate);
  s.field("duration", m_duration);
  s.field("lifetime", m_lifetime);
  s.field("speed", m_speed);
  s.field("angle", m_angle);
  s.field("spread", m_spread);
  s.field("size", m_size);
  s.field("start_color", m_start_color);
  s.field("end_color", m_end_color);
  s.field("gravity", m_gravity);
  s.sprite("sprite", m_sprite);
  s.field("additive", m_additive);
  s.field("sort_order", m_sort_order);
  s.field("max_particles", m_max_particles);
}

void ParticleEmitter::on_create() {
  auto fix_range = [this](std::vector<float>& v, const char* name, std::vector<float> fallback,
                          float lowest) {
    if (sound_range(v, lowest)) return;
    std::string what = name;
    what += " must be [min, max] or [value] of numbers that are not too small; using the default";
    complain(*this, what);
    v = std::move(fallback);
  };
  // The positive floor matters: draw() divides age by lifetime.
  fix_range(m_lifetime, "lifetime", {1}, 1e-4f);
  fix_range(m_speed, "speed", {1, 2}, -1e9f);
  fix_range(m_size, "size", {0.2f, 0}, 0);
  if (!color_from_list(m_start_color)) {
    complain(*this, "start_color must hold 3 or 4 numbers; using white");
    m_start_color = {1, 1, 1, 1};
  }
  // An empty end colour is valid and means fading out, so it is not reported.
  if (!m_end_color.empty() && !color_from_list(m_end_color)) {
    complain(*this, "end_color must hold 3 or 4 numbers; using the start colour, fading out");
    m_end_color.clear();
  }
  // The negated comparisons also catch NaN, for which every >= is false.
  if (m_burst < 0 || !(m_rate >= 0) || !(m_duration >= 0) || m_max_particles < 0) {
    complain(*this, "burst, rate, duration and max_particles must not be negative; using 0");
    m_burst = std::max(m_burst, 0);
    m_rate = m_rate >= 0 ? m_rate : 0;
    m_duration = m_duration >= 0 ? m_duration : 0;
    m_max_particles = std::max(m_max_particles, 0);
  }
}

void ParticleEmitter::on_shown() {
  // Bursts need nothing per frame: only a rate emits over time.
  set_frame_calls(m_rate > 0);
  join_draw_registry(*this);
  // Each showing starts afresh, and the counts must be zero before the burst measures its room
  // under the cap. m_emitted is deliberately not reset, so a new showing gets new seeds.
  m_emissions.clear();
  m_first_live = 0;
  m_live = 0;
  m_emitted_for = 0;
  m_owed = 0;
  emit(m_burst);
}

void ParticleEmitter::on_frame() {
  advance(world().time().delta());
}

void ParticleEmitter::on_hidden() {
  leave_draw_registry();
  m_emissions.clear();
  m_first_live = 0;
  m_live = 0;
}

void ParticleEmitter::on_destroyed() {
  leave_draw_registry();
}

void ParticleEmitter::emit(int count) {
  const double now = world().time().time();
  // With a cap of 500 and 480 counted, a request for 50 emits 20. The other 30 are dropped, not
  // owed.
  count = std::min(count, m_max_particles - forget_dead(now));
  if (count <= 0) return;
  const Vec3 origin = object().world_position();
  // The emitter's sequence and the running emission number both feed the seed, so successive
  // emissions get different looks.
  const std::uint64_t seed = mix(sequence() * 0x2545f4914f6cdd1dULL + m_emitted++);
  m_emissions.push_back({{origin.x, origin.y}, now, seed, count});
  m_live += count;
}

int ParticleEmitter::forget_dead(double now) {
  // Emissions end in the order they began: each lasts the longest life at most.
  const double longest = std::max(first(m_lifetime), last(m_lifetime));
  while (m_first_live < m_emissions.size() && now - m_emissions[m_first_live].born >= longest) {
    m_live -= m_emissions[m_first_live].count;
    ++m_first_live;
  }
  if (m_first_live == m_emissions.size()) {
    m_emissions.clear();
    m_first_live = 0;
  } else if (m_first_live > 32 && m_first_live * 2 > m_emissions.size()) {
    // Erasing shifts the remaining records, so it waits until the finished ones exceed 32 and make
    // up over half: 33 of 60 are erased, 33 of 70 are kept for now.
    const auto over = static_cast<std::ptrdiff_t>(m_first_live);
    m_emissions.erase(m_emissions.begin(), m_emissions.begin() + over);
    m_first_live = 0;
  }
  return m_live;
}

bool ParticleEmitter::particle_at(const Emission& e, int index, double now, Particle& out) const {
  // The same seed and index give the same bits on every call, so a particle keeps its path from
  // frame to frame.
  const std::uint64_t bits = mix(e.seed + static_cast<std::uint64_t>(index));
  const float lifetime = between(first(m_lifetime), last(m_lifetime), share(bits, 0));
  const auto age = static_cast<float>(now - e.born);
  if (age >= lifetime) return false;
  // Spread is centred on the angle: 360 turns it by -180 to 180 degrees.
  const float turn = between(-m_spread * 0.5f, m_spread * 0.5f, share(bits, 21));
  const float angle = (m_angle + turn) * kDegrees;
  const float speed = between(first(m_speed), last(m_speed), share(bits, 42));
  const Vec2 v{std::cos(angle) * speed, std::sin(angle) * speed};
  out.velocity = {v.x, v.y - m_gravity * age};
  // Closed-form motion under constant gravity, independent of frame rate. With an upward speed of
  // 2, gravity 4 and age 1, the height is (2 - 2) * 1 = 0 and the velocity above is -2.
  out.position = {e.origin.x + v.x * age, e.origin.y + (v.y - 0.5f * m_gravity * age) * age};
  out.age = age;
  out.lifetime = lifetime;
  return true;
}

std::vector<Particle> ParticleEmitter::particles() const {
  std::vector<Particle> out;
  const double now = world().time().time();
  Particle p;
  for (std::size_t k = m_first_live; k < m_emissions.size(); ++k) {
    for (int i = 0; i < m_emissions[k].count; ++i) {
      // Being const, this cannot retire emissions, so it relies on particle_at() to leave out the
      // dead.
      if (particle_at(m_emissions[k], i, now, p)) out.push_back(p);
    }
  }
  return out;
}

void ParticleEmitter::advance(float dt) {
  if (dt <= 0) return;
  if (m_rate > 0 && (m_duration == 0 || m_emitted_for < m_duration)) {
    // Only the part of the step within the duration earns particles: with 0.75 of 1 second used, a
    // step of 0.5 counts as 0.25.
    const float span = m_duration == 0 ? dt : std::min(dt, m_duration - m_emitted_for);
    m_owed += m_rate * span;
    const int due = static_cast<int>(m_owed);
    // The fraction carries over, so slow rates still emit. At rate 10 and steps of 0.25, the first
    // step earns 2.5 and emits 2, the next reaches 3 and emits 3.
    m_owed -= static_cast<float>(due);
    emit(due);
  }
  m_emitted_for += dt;
}

Color ParticleEmitter::color_at(float t) const {
  const Color start = color_from_list(m_start_color).value_or(Color::white());
  const Color end = color_from_list(m_end_color).value_or(start.with_alpha(0));
  // Argument types pick the Color mix from painter.hpp, not the seed mixer above.
  return mix(start, end, t);
}

void ParticleEmitter::draw(DrawContext& context) {
  const double now = world().time().time();
  // Retiring here matters for emitters with only a burst, which get no frame calls.
  if (forget_dead(now) == 0) return;
  const Image* image = m_sprite.empty() ? nullptr : &context.sprite(m_sprite);
  const float ppu = context.canvas_pixels_per_unit();
  Particle p;
  for (std::size_t k = m_first_live; k < m_emissions.size(); ++k) {
    for (int i = 0; i < m_emissions[k].count; ++i) {
      if (!particle_at(m_emissions[k], i, now, p)) continue;
      const float t = p.age / p.lifetime;
      const Color c = color_at(t);
      // Unlike lifetime and speed, size is not random: it runs from first to last over the life.
      // For [0.2, 0] at t = 0.5 and 100 pixels per unit, half is 5.
      const float half = (first(m_size) + (last(m_size) - first(m_size)) * t) * ppu * 0.5f;
      if (c.a <= 0 || half <= 0) continue;
      const Vec2 at = context.world_to_canvas({p.position.x, p.position.y, 0});
      DrawQuad& q = context.list().add_rect({at.x - half, at.y - half, half * 2, half * 2}, image, c,
                                            DrawLayer::Field, m_sort_order);
      q.additive = m_additive;
    }
  }
}

}  // namespace engine
