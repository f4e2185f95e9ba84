/*
 * Turns script text into a list of commands in file order. load_script reads a whole file into
 * memory and hands its text and path to parse_script, which cuts the text into lines, splits each
 * line into words and checks them against the command named by the third word. The first bad line
 * throws ScriptError, so a caller gets the complete list or nothing.
 */
#include "engine/runtime/script.hpp"

#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// A whole number, or a finite decimal one: "nan" and "inf" are not times or places.
template <class T>
bool number(const std::string& text, T& out) {
  // from_chars stops at the first character it cannot use: "12px" yields 12 with p short of the
  // end, and the p != end test turns it down.
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  if (ec != std::errc() || p != end) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

}  // namespace

std::vector<ScriptCommand> parse_script(std::string_view text, std::string_view file_name) {
  std::vector<ScriptCommand> out;
  int line_no = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Advanced before the blank-line continue below, which would otherwise read the same line
    // forever. On the last line end is text.size(), so start becomes size + 1 and the loop ends
    // even when the break at the bottom is skipped.
    start = end + 1;
    ++line_no;
    const auto w = words(line);
    if (w.empty() || w[0][0] == '#') continue;
    // Throws every time, so the code after a failed check never runs and may index w up to the
    // size just checked.
    auto fail = [&](const std::string& problem) -> void {
      throw ScriptError(std::string(file_name) + ":" + std::to_string(line_no) + ": " + problem);
    };
    ScriptCommand c{};
    c.line = line_no;
    if (w[0] != "at" || w.size() < 3) fail("expected \"at SECONDS COMMAND ...\"");
    if (!number(w[1], c.at) || c.at < 0) fail("\"" + w[1] + "\" is not a time in seconds");
    const std::string& cmd = w[2];
    if (cmd == "tap") {
      c.kind = ScriptCommand::Kind::Tap;
      if (w.size() != 5) fail("expected \"tap X Y\"");
      if (!number(w[3], c.x) || !number(w[4], c.y)) {
        fail("\"tap " + w[3] + " " + w[4] + "\": X and Y must be finite numbers");
      }
    } else if (cmd == "tap-path") {
      c.kind = ScriptCommand::Kind::TapPath;
      if (w.size() != 4) fail("expected \"tap-path OBJECT/PATH\"");
      c.path = w[3];
    } else if (cmd == "back") {
      c.kind = ScriptCommand::Kind::Back;
      if (w.size() != 3) fail("\"back\" takes nothing more");
    } else if (cmd == "send") {
      c.kind = ScriptCommand::Kind::Send;
      if (w.size() != 5 && w.size() != 6) fail("expected \"send OBJECT/PATH MESSAGE [INT]\"");
      c.path = w[3];
      c.message = w[4];
      if (w.size() == 6) {
        int v = 0;
        if (!number(w[5], v)) fail("\"" + w[5] + "\" is not a whole number");
        c.value = v;
      }
    } else {
      fail("unknown command \"" + cmd + "\" (tap, tap-path, back or send)");
    }
    out.push_back(std::move(c));
    if (end == text.size()) break;
  }
  return out;
}

std::vector<ScriptCommand> load_script(const std::filesystem::path& path) {
  std::error_code ec;
  // An error from this query counts as "not a folder"; the open below then reports the problem.
  if (std::filesystem::is_directory(path, ec)) {
    throw ScriptError(path.string() + ": a folder, not a script file");
  }
  // Binary mode may leave "\r\n" in the text; words() treats '\r' as a blank, so such lines parse
  // the same.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path.string() + ": cannot open the script file");
  std::ostringstream text;
  // An empty file sets failbit on text, not on in, and gives an empty list.
  text << in.rdbuf();
  if (in.bad()) throw ScriptError(path.string() + ": cannot read the script file");
  return parse_script(text.str(), path.string());
}

}  // namespace engine
