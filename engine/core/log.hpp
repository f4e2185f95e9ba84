#pragma once
// The engine log: levelled lines to a sink (stderr by default), with capture for
// tests and reports. Single-threaded like the rest of the engine; lines from other
// threads must be queued to the main thread first: a LogHold does that for work
// that runs engine code on a worker (the start's check builds files on several).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* log_level_name(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log final {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static Log& get();

  void write(LogLevel level, std::string_view text);
  void debug(std::string_view text) { write(LogLevel::Debug, text); }
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  // Lines below this level are dropped before the sink and the capture.
  void set_level(LogLevel level) { m_level = level; }
  LogLevel level() const { return m_level; }

  // The sink receives every line at or above the level; an empty sink is silent.
  void set_sink(Sink sink) { m_sink = std::move(sink); }
  static void stderr_sink(const LogLine& line);

  // Capture keeps every line (at or above the level) until cleared.
  void set_capture(bool on) { m_capture = on; }
  const std::vector<LogLine>& captured() const { return m_lines; }
  void clear_captured() { m_lines.clear(); }
  bool has_captured(std::string_view fragment) const;
  std::size_t count(LogLevel level) const { return m_counts[static_cast<int>(level)]; }
  void reset_counts();

 private:
  Log();
  LogLevel m_level = LogLevel::Info;
  Sink m_sink;
  bool m_capture = false;
  std::vector<LogLine> m_lines;
  std::size_t m_counts[4] = {0, 0, 0, 0};
};

inline Log& log() { return Log::get(); }

// While a hold lives, the lines its thread writes are kept in it instead of going
// to the log; whoever owns the work writes them later, on the log's own thread, in
// the order the work would have written them on one thread. Holds nest.
class LogHold final {
 public:
  LogHold();
  ~LogHold();
  LogHold(const LogHold&) = delete;
  LogHold& operator=(const LogHold&) = delete;

  // The lines kept so far (below any level: the log filters them when written).
  std::vector<LogLine> take() { return std::move(m_lines); }
  static void write(const std::vector<LogLine>& lines);

 private:
  friend class Log;
  LogHold* m_outer;
  std::vector<LogLine> m_lines;
};

}  // namespace engine
