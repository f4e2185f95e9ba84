#pragma once
// Frame time. One time scale; scaled and real frame times; scaled and real
// seconds since the world started. Game code reads time only from here (and wall
// time only from a WallClock), never from the platform clock.

#include <cstdint>
#include <string>

namespace engine {

class Time final {
 public:
  // Frame time of the current frame, scaled by the time scale (0 while paused).
  float delta() const { return m_delta; }
  float unscaled_delta() const { return m_unscaled_delta; }
  // Seconds since the start: scaled (what waits count) and real.
  double time() const { return m_time; }
  double real_time() const { return m_real_time; }
  // Frames begun so far; the first frame is frame 1.
  std::uint64_t frame() const { return m_frame; }

  float time_scale() const { return m_time_scale; }
  void set_time_scale(float scale) { m_time_scale = scale < 0 ? 0 : scale; }

  // Target frame rate of the window (60, 30 or 15); headless runs ignore it.
  int target_frame_rate() const { return m_target_frame_rate; }
  void set_target_frame_rate(int fps) { m_target_frame_rate = fps; }

  // Begins a frame that lasted `real_seconds`.
  void begin_frame(double real_seconds) {
    if (!(real_seconds > 0)) real_seconds = 0;  // a clock that stepped back moves nothing
    ++m_frame;
    m_unscaled_delta = static_cast<float>(real_seconds);
    m_delta = static_cast<float>(real_seconds * m_time_scale);
    m_real_time += real_seconds;
    m_time += static_cast<double>(m_delta);
  }

 private:
  float m_delta = 0;
  float m_unscaled_delta = 0;
  double m_time = 0;
  double m_real_time = 0;
  std::uint64_t m_frame = 0;
  float m_time_scale = 1;
  int m_target_frame_rate = 60;
};

// Wall-clock time for time stamps: Unix seconds and local date-time text.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::int64_t unix_seconds() const = 0;
  // "yyyy-mm-dd hh:mm:ss" in local time.
  virtual std::string local_text() const = 0;
};

class SystemClock final : public WallClock {
 public:
  std::int64_t unix_seconds() const override;
  std::string local_text() const override;
};

// A clock the caller sets; it advances only when told to.
class FixedClock final : public WallClock {
 public:
  explicit FixedClock(std::int64_t unix_seconds = 1767225600) : m_seconds(unix_seconds) {}
  std::int64_t unix_seconds() const override { return m_seconds; }
  std::string local_text() const override;  // formatted as UTC, so tests agree everywhere
  void set(std::int64_t unix_seconds) { m_seconds = unix_seconds; }
  void advance(std::int64_t seconds) { m_seconds += seconds; }

 private:
  std::int64_t m_seconds;
};

std::string format_date_time(std::int64_t unix_seconds, bool local);

}  // namespace engine
