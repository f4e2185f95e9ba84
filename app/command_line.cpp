/*
 * Turns the program's arguments into a checked Options value and converts game times into frame
 * numbers. Arguments are read in one pass, each value range-checked where it is read; rules that
 * involve several options wait until the pass is over. Any failure throws UsageError, so a
 * returned Options has passed every check here. The frame functions rely on that and check nothing
 * themselves.
 */
#include "app/command_line.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

// The whole text must be the number: "12x" stops the conversion before the end and is refused, as
// are an empty text and a value too large for T. For double, "inf" and "nan" do convert, so
// callers test for them.
template <class T>
T number(const std::string& option, const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || p != end || text.empty()) {
    throw UsageError(option + " needs a number, not \"" + text + "\"");
  }
  return value;
}

// Counts of frames stay below 2^63, and below the range where a double still holds
// every whole number, so that the count is exact.
constexpr double kMaxFrames = 9007199254740992.0;  // 2^53

// Shortest text that reads back as the same double, so 0.5 prints as "0.5"; 32 characters are
// enough for any double.
std::string text_of(double v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

// Adding a half before the cast rounds to the nearest frame: 60 s at 1/64 gives 3840.5, cut to
// 3840.
long long headless_frames(const Options& o) {
  return static_cast<long long>(o.seconds.value_or(kHeadlessSeconds) / o.step + 0.5);
}

// Rounds up to the first frame at or after the time: 0.01 s at 1/64 is 0.64, so frame 1. The small
// subtraction keeps a quotient that division left a hair above a whole number from moving one
// frame later.
long long frame_at(double at, double step) {
  return static_cast<long long>(std::ceil(at / step - 1e-9));
}

// The defaults quoted here are typed by hand; change them together with kHeadlessSeconds and
// Options::step.
const char* usage_text() {
  return "usage: brimhold [--headless] [options]\n"
         "  (no option)              play in a window\n"
         "  --headless               no window, fixed step, as fast as possible\n"
         "  --data-dir DIR           where the preference store lives\n"
         "                           (default: the per-user data folder)\n"
         "  --game-data DIR          run on another copy of the game's data/ folder\n"
         "  --seconds S              stop after S seconds of game time (headless default 60)\n"
         "  --step DT                fixed frame time (headless default 1/64)\n"
         "  --seed N                 gameplay random seed\n"
         "  --script FILE            scripted input, one line each: \"at T tap X Y\",\n"
         "                           \"at T tap-path OBJECT/PATH\", \"at T back\",\n"
         "                           \"at T send OBJECT MESSAGE [INT]\"\n"
         "  --report FILE            JSON written at exit: scenes, frames, game_seconds,\n"
         "                           errors, player\n"
         "  --screenshot FILE --at S write a PNG of the frame at game time S\n"
         "  --lang N                 language 0 to 9 for this run\n"
         "  --autoplay               a player policy plays the main scene's fight (auto\n"
         "                           attack, taps, skills, chests, the boss); with --report\n"
         "                           a \"progress\" entry per simulated minute\n"
         "  --version                the game's version\n"
         "  --help                   this text\n";
}

Options parse_command_line(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own increment then passes it. The reference a still
    // names the option, which the error messages need.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      o.data_dir = value();
    } else if (a == "--game-data") {
      o.game_data = value();
    } else if (a == "--seconds") {
      const double s = number<double>(a, value());
      if (!(s > 0) || !std::isfinite(s)) throw UsageError("--seconds must be more than 0");
      o.seconds = s;
    } else if (a == "--step") {
      const double s = number<double>(a, value());
      // Written as !(s > 0) so that NaN, which fails every comparison, is refused too; infinity
      // falls to the upper bound.
      if (!(s > 0) || s > 1) throw UsageError("--step must be more than 0 and at most 1");
      o.step = s;
    } else if (a == "--seed") {
      o.seed = number<std::uint64_t>(a, value());
    } else if (a == "--script") {
      o.script = value();
      // With the error code, a path that cannot be examined yields false instead of throwing, so a
      // missing file gets past this check.
      std::error_code ec;
      if (std::filesystem::is_directory(*o.script, ec)) {
        throw UsageError("--script " + *o.script + " is a folder, not a script file");
      }
    } else if (a == "--report") {
      o.report = value();
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--at") {
      const double s = number<double>(a, value());
      if (!(s >= 0) || !std::isfinite(s)) throw UsageError("--at must be 0 or more");
      o.screenshot_at = s;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--lang") {
      const int n = number<int>(a, value());
      if (n < 0 || n > 9) throw UsageError("--lang must be 0 to 9");
      o.lang = n;
    } else {
      throw UsageError("unknown option \"" + a + "\"");
    }
  }
  // Tested after the loop so that the two options may come in either order.
  if (o.screenshot_at && !o.screenshot) throw UsageError("--at goes with --screenshot");
  if (o.screenshot && !o.screenshot_at) throw UsageError("--screenshot needs --at S");
  if (o.headless) {
    const double seconds = o.seconds.value_or(kHeadlessSeconds);
    const double frames = seconds / o.step + 0.5;
    // Must precede any call of headless_frames, whose cast is undefined for a double beyond the
    // integer's range. The negated test also catches a quotient that overflowed to infinity.
    if (!(frames < kMaxFrames)) {
      throw UsageError("--seconds " + text_of(seconds) + " at --step " + text_of(o.step) +
                       " makes more frames than a run can count");
    }
    if (frames < 1) {
      throw UsageError("--seconds " + text_of(seconds) + " is shorter than one --step " +
                       text_of(o.step));
    }
  }
  return o;
}

}  // namespace app
