/*
 * Passes lines through one shared Log, which filters by level, counts, calls the sink and
 * captures. Each thread can divert its lines into a stack of LogHolds linked by m_outer, and
 * LogHold::write() later replays them through the log.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace engine {

const char* log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

namespace {

thread_local LogHold* t_hold = nullptr;

}  // namespace

LogHold::LogHold() : m_outer(t_hold) { t_hold = this; }

// Holds must end in reverse order on the thread that made them, or t_hold would point at the wrong
// one.
LogHold::~LogHold() { t_hold = m_outer; }

void LogHold::write(const std::vector<LogLine>& lines) {
  for (const LogLine& line : lines) log().write(line.level, line.text);
}

Log::Log() : m_sink(&Log::stderr_sink) {}

Log& Log::get() {
  static Log instance;
  return instance;
}

void Log::write(LogLevel level, std::string_view text) {
  // Tested before the level and the counts, so a held line is filtered and counted once, when it
  // is replayed.
  if (LogHold* hold = t_hold) {
    hold->m_lines.push_back({level, std::string(text)});
    return;
  }
  if (level < m_level) return;
  ++m_counts[static_cast<int>(level)];
  LogLine line{level, std::string(text)};
  if (m_sink) m_sink(line);
  if (m_capture) m_lines.push_back(std::move(line));
}

void Log::stderr_sink(const LogLine& line) {
  std::fprintf(stderr, "[%s] %s\n", log_level_name(line.level), line.text.c_str());
}

bool Log::has_captured(std::string_view fragment) const {
  for (const auto& l : m_lines) {
    if (l.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void Log::reset_counts() {
  for (auto& c : m_counts) c = 0;
}

}  // namespace engine
