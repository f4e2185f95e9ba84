#pragma once
// Scripted input for headless runs, one command a line:
//
//   at T tap X Y                       a tap at canvas coordinates (720 x 1280)
//   at T tap-path OBJECT/PATH          a tap on an object, through hit-testing
//   at T back                          the back key
//   at T send OBJECT/PATH MESSAGE [INT] a by-name message
//
// T is game seconds; commands run in file order at the start of the first frame
// whose game time has reached T. Blank lines and lines starting with '#' are
// skipped. A malformed line is an error naming the file and line; times and
// coordinates must be finite numbers (a "nan" time would hold back every later line).

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
  enum class Kind { Tap, TapPath, Back, Send };
  Kind kind;
  double at = 0;
  float x = 0, y = 0;
  std::string path;
  std::string message;
  std::optional<int> value;
  int line = 0;
};

class ScriptError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<ScriptCommand> parse_script(std::string_view text, std::string_view file_name);
std::vector<ScriptCommand> load_script(const std::filesystem::path& path);

}  // namespace engine
