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

}  // namespace

ParticleEmitter::~ParticleEmitter() {
  leave_registry();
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
  fix_range(m_lifetime, "lifetime", {1}, 1e-4f);
  fix_range(m_speed, "speed", {1, 2}, -1e9f);
  fix_range(m_size, "size", {0.2f, 0}, 0);
  if (!color_from_list(m_start_color)) {
    complain(*this, "start_color must hold 3 or 4 numbers; using white");
    m_start_color = {1, 1, 1, 1};
  }
  if (!m_end_color.empty() && !color_from_list(m_end_color)) {
    complain(*this, "end_color must hold 3 or 4 numbers; using the start colour, fading out");
    m_end_color.clear();
  }
  if (m_burst < 0 || !(m_rate >= 0) || !(m_duration >= 0) || m_max_particles < 0) {
    complain(*this, "burst, rate, duration and max_particles must not be negative; using 0");
    m_burst = std::max(m_burst, 0);
    m_rate = m_rate >= 0 ? m_rate : 0;
    m_duration = m_duration >= 0 ? m_duration : 0;
    m_max_particles = std::max(m_max_particles, 0);
  }
}

void ParticleEmitter::on_shown() {
  m_registry = world().service<DrawRegistry>();
  if (m_registry) m_registry->add(*this, *this);
  m_particles.clear();
  m_emitted_for = 0;
  m_owed = 0;
  emit(m_burst);
}

void ParticleEmitter::on_frame() {
  advance(world().time().delta());
}

void ParticleEmitter::on_hidden() {
  leave_registry();
  m_particles.clear();
}

void ParticleEmitter::on_destroyed() {
  leave_registry();
}

void ParticleEmitter::leave_registry() {
  if (m_registry) m_registry->remove(*this);
  m_registry = nullptr;
}

void ParticleEmitter::emit(int count) {
  Random& random = world().cosmetic_random();
  const Vec3 origin = object().world_position();
  for (int i = 0; i < count && static_cast<int>(m_particles.size()) < m_max_particles; ++i) {
    const float angle =
        (m_angle + random.range_float(-m_spread * 0.5f, m_spread * 0.5f)) * kDegrees;
    const float speed = random.range_float(first(m_speed), last(m_speed));
    Particle p;
    p.position = {origin.x, origin.y};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.lifetime = random.range_float(first(m_lifetime), last(m_lifetime));
    m_particles.push_back(p);
  }
}

void ParticleEmitter::advance(float dt) {
  if (dt <= 0) return;
  std::erase_if(m_particles, [dt](Particle& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  for (Particle& p : m_particles) {
    p.velocity.y -= m_gravity * dt;
    p.position.x += p.velocity.x * dt;
    p.position.y += p.velocity.y * dt;
  }
  if (m_rate > 0 && (m_duration == 0 || m_emitted_for < m_duration)) {
    const float span = m_duration == 0 ? dt : std::min(dt, m_duration - m_emitted_for);
    m_owed += m_rate * span;
    const int due = static_cast<int>(m_owed);
    m_owed -= static_cast<float>(due);
    emit(due);
  }
  m_emitted_for += dt;
}

Color ParticleEmitter::color_at(float t) const {
  const Color start = color_from_list(m_start_color).value_or(Color::white());
  const Color end = color_from_list(m_end_color).value_or(start.with_alpha(0));
  return mix(start, end, t);
}

void ParticleEmitter::draw(DrawContext& context) {
  if (m_particles.empty()) return;
  const Image* image = m_sprite.empty() ? nullptr : &context.sprite(m_sprite);
  const float ppu = context.canvas_pixels_per_unit();
  for (const Particle& p : m_particles) {
    const float t = p.age / p.lifetime;
    const Color c = color_at(t);
    const float half = (first(m_size) + (last(m_size) - first(m_size)) * t) * ppu * 0.5f;
    if (c.a <= 0 || half <= 0) continue;
    const Vec2 at = context.world_to_canvas({p.position.x, p.position.y, 0});
    DrawQuad& q = context.list().add_rect({at.x - half, at.y - half, half * 2, half * 2}, image, c,
                                          DrawLayer::Field, m_sort_order);
    q.additive = m_additive;
  }
}

}  // namespace engine
