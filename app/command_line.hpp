#pragma once
// The brimhold command line. Kept stable: tools and checks rely on it.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// Game seconds of a headless run without --seconds.
inline constexpr double kHeadlessSeconds = 60.0;

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> data_dir;
  std::optional<std::string> game_data;
  std::optional<double> seconds;
  double step = 1.0 / 64;
  std::uint64_t seed = 1;
  std::optional<std::string> script;
  std::optional<std::string> report;
  std::optional<std::string> screenshot;
  std::optional<double> screenshot_at;
  int lang = -1;
  bool autoplay = false;
};

class UsageError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError with a one-line reason. A headless run's --seconds and --step
// must make at least one frame and a frame count that fits in 64 bits; a --script
// must not be a folder.
Options parse_command_line(const std::vector<std::string>& args);

// Frames of the fixed step in a headless run of these options, and the frame at
// which game time `at` is shown; both counted as the run counts them.
long long headless_frames(const Options& o);
long long frame_at(double at, double step);

const char* usage_text();

}  // namespace app
