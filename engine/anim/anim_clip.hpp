#pragma once
// Animation clips and their playback.
//
// A clip is a set of tracks (keyframes of one property of the animated object or
// of a child named by a path), a length, a loop flag and events at clip times.
// Numbers (position, scale, rotation, colour, alpha) interpolate linearly between
// keys and hold the first or last key outside them; sprite and active keys step:
// the last key at or before the time wins (the first key before it).
//
// ClipPlayback plays one clip on one object. Its contracts:
// - start() binds the tracks to their objects (paths resolved then, and again at
//   every start; a path that names no object leaves its tracks idle) and applies
//   the pose at time 0 at once, so a restarted clip never shows its old pose;
// - advance(dt) moves the clip on, applies the pose and sends every event whose
//   time it passed, in time order, as a by-name message to the owner (a required
//   receiver: an event nothing answers is an error line). The first
//   advance after start() includes time 0; later ones cover (before, after]. A
//   looping clip sends each event once per cycle, however the time was cut into
//   frames; a clip that plays once stops at its end, holding the last pose, and
//   writes nothing more after that;
// - sprite and active values are written only when the key in force changes (and
//   at start), so game code may change them between keys;
// - an event handler may restart, stop or hide the playback's owner: the advance
//   then ends at once, without the remaining events.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/arg.hpp"
#include "engine/core/name.hpp"
#include "engine/core/ref.hpp"

namespace engine {

class Object;
class Visual;

enum class AnimProperty : std::uint8_t { Position, Scale, Rotation, Color, Alpha, Sprite, Active };

// The word for a property in data files ("position", "scale", ...).
const char* anim_property_name(AnimProperty property);

struct AnimTrack {
  std::string path;  // below the animated object; empty: the object itself
  AnimProperty property = AnimProperty::Position;
  // How many of a key's numbers are applied: 2 or 3 for position and scale (x, y
  // and maybe z), 4 for colour, 1 otherwise.
  int width = 1;
  std::vector<float> times;                  // non-decreasing
  std::vector<std::array<float, 4>> values;  // numbers; active keys hold 0 or 1
  std::vector<std::string> sprites;          // sprite keys only, one per time
};

struct AnimEvent {
  float time = 0;
  Name message;
  Arg arg;
};

struct AnimClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time, file order among equal times
};

// The numbers of a numeric track at `time` (linear between keys).
std::array<float, 4> sample_numbers(const AnimTrack& track, float time);
// The index of the key in force at `time` for stepped tracks.
std::size_t step_key(const AnimTrack& track, float time);

class ClipPlayback final {
 public:
  ClipPlayback() = default;
  ClipPlayback(const ClipPlayback&) = delete;
  ClipPlayback& operator=(const ClipPlayback&) = delete;

  // `clip` may be null: an empty playback that only counts time.
  void start(const AnimClip* clip, Object& owner);
  void stop();
  void advance(double seconds);

  const AnimClip* clip() const { return m_clip; }
  // Playing: started and, for a clip that plays once, not past its end.
  bool playing() const { return m_playing; }
  // Seconds played since start(), across loops and past the end.
  double elapsed() const { return m_elapsed; }
  // Seconds into the current cycle.
  double clip_time() const { return m_local; }

 private:
  struct Binding {
    Ref<Object> target;
    std::vector<Visual*> visuals;
    std::size_t shown_key = static_cast<std::size_t>(-1);
  };

  void bind(Object& owner);
  void apply(float time, bool force_steps);
  // Sends the events in [from, to] or (from, to]; false when the playback was
  // restarted, stopped or hidden by a handler.
  bool send_events(double from, double to, bool include_from);

  const AnimClip* m_clip = nullptr;
  Ref<Object> m_owner;
  std::vector<Binding> m_bindings;  // one per track
  double m_local = 0;
  double m_elapsed = 0;
  bool m_fresh = false;            // the next advance includes the current time
  bool m_running = false;          // started and not stopped; counts elapsed time
  bool m_playing = false;          // the clip still moves
  std::uint32_t m_generation = 0;  // moves at every start and stop
};

}  // namespace engine
