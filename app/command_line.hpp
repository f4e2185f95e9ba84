#pragma once
// The brimhold command line. Kept stable: tools and checks rely on it.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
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
};

class UsageError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError with a one-line reason.
Options parse_command_line(const std::vector<std::string>& args);

const char* usage_text();

}  // namespace app
