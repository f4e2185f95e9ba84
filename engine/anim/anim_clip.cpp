#include "engine/anim/anim_clip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/render/visual.hpp"

namespace engine {

namespace {

// A looping clip far shorter than a frame could wrap many times in one advance;
// past this many wraps the rest of the time is skipped without its events.
constexpr int kMaxWrapsPerAdvance = 1000;

bool uses_visuals(AnimProperty p) {
  return p == AnimProperty::Color || p == AnimProperty::Alpha || p == AnimProperty::Sprite;
}

}  // namespace

const char* anim_property_name(AnimProperty property) {
  switch (property) {
    case AnimProperty::Position:
      return "position";
    case AnimProperty::Scale:
      return "scale";
    case AnimProperty::Rotation:
      return "rotation";
    case AnimProperty::Color:
      return "color";
    case AnimProperty::Alpha:
      return "alpha";
    case AnimProperty::Sprite:
      return "sprite";
    case AnimProperty::Active:
      return "active";
  }
  return "?";
}

std::array<float, 4> sample_numbers(const AnimTrack& track, float time) {
  const auto& t = track.times;
  if (t.empty()) return {};
  if (time <= t.front()) return track.values.front();
  if (time >= t.back()) return track.values.back();
  // t[i] <= time < t[i + 1], so the span is never empty.
  const std::size_t i =
      static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin()) - 1;
  const float f = (time - t[i]) / (t[i + 1] - t[i]);
  std::array<float, 4> out{};
  for (int k = 0; k < 4; ++k)
    out[k] = track.values[i][k] + (track.values[i + 1][k] - track.values[i][k]) * f;
  return out;
}

std::size_t step_key(const AnimTrack& track, float time) {
  const auto& t = track.times;
  const auto after =
      static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
  return after == 0 ? 0 : after - 1;
}

// ---- ClipPlayback -----------------------------------------------------------------

void ClipPlayback::start(const AnimClip* clip, Object& owner) {
  ++m_generation;
  m_clip = clip;
  m_owner = Ref<Object>(owner);
  m_local = 0;
  m_elapsed = 0;
  m_fresh = true;
  m_running = true;
  m_playing = clip != nullptr;
  m_bindings.clear();
  if (!clip) return;
  bind(owner);
  apply(0.0f, true);
}

void ClipPlayback::stop() {
  // The bindings stay: stop() may be reached from inside apply() (a track hid the
  // owner), which is still walking them.
  ++m_generation;
  m_clip = nullptr;
  m_running = false;
  m_playing = false;
}

void ClipPlayback::bind(Object& owner) {
  m_bindings.resize(m_clip->tracks.size());
  for (std::size_t i = 0; i < m_clip->tracks.size(); ++i) {
    const AnimTrack& track = m_clip->tracks[i];
    Binding& b = m_bindings[i];
    Object* target = track.path.empty() ? &owner : owner.find_path(track.path);
    b.target = Ref<Object>(target);
    b.shown_key = static_cast<std::size_t>(-1);
    b.visuals.clear();
    if (!target || !uses_visuals(track.property)) continue;
    for (const auto& c : target->components()) {
      if (!c->alive()) continue;
      if (auto* v = dynamic_cast<Visual*>(c.get())) b.visuals.push_back(v);
    }
  }
}

void ClipPlayback::apply(float time, bool force_steps) {
  const std::uint32_t generation = m_generation;
  for (std::size_t i = 0; i < m_bindings.size(); ++i) {
    Binding& b = m_bindings[i];
    Object* target = b.target.get();
    if (!target) continue;
    const AnimTrack& track = m_clip->tracks[i];
    switch (track.property) {
      case AnimProperty::Position:
      case AnimProperty::Scale: {
        const auto v = sample_numbers(track, time);
        Vec3& out = track.property == AnimProperty::Position ? target->transform().position
                                                             : target->transform().scale;
        out.x = v[0];
        out.y = v[1];
        if (track.width >= 3) out.z = v[2];
        break;
      }
      case AnimProperty::Rotation:
        target->transform().rotation = sample_numbers(track, time)[0];
        break;
      case AnimProperty::Color: {
        const auto v = sample_numbers(track, time);
        for (Visual* visual : b.visuals) visual->set_visual_color(Color{v[0], v[1], v[2], v[3]});
        break;
      }
      case AnimProperty::Alpha: {
        const float a = sample_numbers(track, time)[0];
        for (Visual* visual : b.visuals) visual->set_visual_alpha(a);
        break;
      }
      case AnimProperty::Sprite: {
        const std::size_t key = step_key(track, time);
        if (key == b.shown_key && !force_steps) break;
        b.shown_key = key;
        for (Visual* visual : b.visuals) visual->set_visual_sprite(track.sprites[key]);
        break;
      }
      case AnimProperty::Active: {
        const std::size_t key = step_key(track, time);
        if (key == b.shown_key && !force_steps) break;
        b.shown_key = key;
        // Showing or hiding runs other components' calls, which may restart or
        // stop this playback: then the rest of this pose is not ours to write.
        target->set_active(track.values[key][0] != 0.0f);
        if (generation != m_generation) return;
        break;
      }
    }
  }
}

bool ClipPlayback::send_events(double from, double to, bool include_from) {
  const std::uint32_t generation = m_generation;
  const auto& events = m_clip->events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const double t = events[i].time;
    if (t > to) break;
    if (t < from || (t == from && !include_from)) continue;
    Object* owner = m_owner.get();
    if (!owner) return false;
    // Required, as a typing mistake in a file would otherwise go unseen.
    send(*owner, events[i].message, events[i].arg, Receiver::Required);
    if (generation != m_generation) return false;
  }
  return true;
}

void ClipPlayback::advance(double seconds) {
  if (!m_running || !(seconds >= 0.0)) return;
  m_elapsed += seconds;
  if (!m_playing) return;
  const std::uint32_t generation = m_generation;
  const double length = m_clip->length;

  if (!m_clip->loop || length <= 0.0) {
    const double from = m_local;
    const double to = std::min(from + seconds, length);
    m_local = to;
    apply(static_cast<float>(to), false);
    if (generation != m_generation) return;
    const bool include_from = m_fresh;
    m_fresh = false;
    if (to >= length) m_playing = false;
    send_events(from, to, include_from);
    return;
  }

  // Walks the cycles this advance covers; `segment` sees each stretch of clip time
  // and may end the walk. Returns where the clip ends up.
  const double start = m_local;
  const bool fresh = m_fresh;
  auto walk = [&](auto&& segment) {
    double lo = start;
    double left = seconds;
    bool include_lo = fresh;
    int wraps = 0;
    for (;;) {
      const double hi = lo + left;
      if (hi < length) {
        segment(lo, hi, include_lo);
        return hi;
      }
      if (!segment(lo, length, include_lo)) return lo;
      left = hi - length;
      lo = 0.0;
      include_lo = true;
      if (++wraps == kMaxWrapsPerAdvance) left = std::fmod(left, length);
    }
  };
  const double end = walk([](double, double, bool) { return true; });
  m_local = end;
  m_fresh = false;
  apply(static_cast<float>(end), false);
  if (generation != m_generation) return;
  // The events go out after the pose, along the same cycles.
  walk([this](double lo, double hi, bool include_lo) { return send_events(lo, hi, include_lo); });
}

}  // namespace engine
