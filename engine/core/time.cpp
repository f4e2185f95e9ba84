/*
 * Turns Unix seconds into date-time text for the two clocks, in local time for the system clock
 * and in UTC for the fixed one.
 */
#include "engine/core/time.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

std::string format_date_time(std::int64_t unix_seconds, bool local) {
  std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  if (local) {
    localtime_r(&t, &parts);
  } else {
    gmtime_r(&t, &parts);
  }
  char text[80];
  // tm_year counts from 1900 and tm_mon from 0: second 0 in UTC has 70 and 0, printed as 1970-01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::int64_t SystemClock::unix_seconds() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string SystemClock::local_text() const { return format_date_time(unix_seconds(), true); }

std::string FixedClock::local_text() const { return format_date_time(m_seconds, false); }

}  // namespace engine
