// The --script reader: a text is commands or one ScriptError naming the file and the
// line; commands come in file order, each with a time that is a number of seconds,
// and written back as lines they read back the same.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/script.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

using engine::ScriptCommand;

// Without a format or precision, to_chars writes the shortest text that reads back to exactly the
// same floating-point value. The exact comparison in same() depends on that.
template <class T>
void append_number(std::string& out, T value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  fuzz::check(ec == std::errc(), "a number does not fit its buffer");
  out.append(buffer, end);
}

// Writes the command in the script's own syntax. Path and message go in unquoted, so a parsed one
// that would split differently on a second read shows up in the round trip.
std::string line_of(const ScriptCommand& c) {
  std::string out = "at ";
  append_number(out, c.at);
  switch (c.kind) {
    case ScriptCommand::Kind::Tap:
      out += " tap ";
      append_number(out, c.x);
      out += ' ';
      append_number(out, c.y);
      break;
    case ScriptCommand::Kind::TapPath:
      out += " tap-path " + c.path;
      break;
    case ScriptCommand::Kind::Back:
      out += " back";
      break;
    case ScriptCommand::Kind::Send:
      out += " send " + c.path + " " + c.message;
      if (c.value) {
        out += ' ';
        append_number(out, *c.value);
      }
      break;
  }
  return out;
}

// The line number is left out on purpose: the written text puts command n on line n, wherever it
// stood in the input. Times and points are compared exactly, with no tolerance.
bool same(const ScriptCommand& a, const ScriptCommand& b) {
  return a.kind == b.kind && a.at == b.at && a.x == b.x && a.y == b.y && a.path == b.path &&
         a.message == b.message && a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ScriptCommand> commands;
  try {
    commands = engine::parse_script(fuzz::text_of(data, size), "fuzz.txt");
  } catch (const engine::ScriptError& e) {
    fuzz::check(std::string_view(e.what()).starts_with("fuzz.txt:"), "a script error names the file");
    return 0;
  }
  std::string text;
  int last_line = 0;
  for (const ScriptCommand& c : commands) {
    // The comparison is strict and starts from 0, so line numbers begin at 1 at the lowest and no
    // two commands share a line.
    fuzz::check(c.line > last_line, "commands are out of file order");
    last_line = c.line;
    fuzz::check(std::isfinite(c.at) && c.at >= 0, "a command's time is not a number of seconds");
    fuzz::check(std::isfinite(c.x) && std::isfinite(c.y), "a tap is not at a point");
    text += line_of(c);
    text += '\n';
  }
  // This parse stands outside the try: a ScriptError for text written from accepted commands must
  // end the run as a failure.
  const std::vector<ScriptCommand> again = engine::parse_script(text, "written.txt");
  fuzz::check(again.size() == commands.size(), "written commands read back to another count");
  // The counts are compared first because the loop indexes `commands` by the size of `again`.
  for (std::size_t i = 0; i < again.size(); ++i) {
    fuzz::check(same(again[i], commands[i]), "a written command reads back as another");
  }
  return 0;
}
