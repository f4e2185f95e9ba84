// Scripted input files.

#include <gtest/gtest.h>

#include "engine/runtime/script.hpp"

using engine::ScriptCommand;

TEST(ScriptTest, ReadsEveryCommandKindAndSkipsCommentsAndBlankLines) {
  const auto cmds = engine::parse_script(
      "# a comment\n"
      "at 0.5 tap 100 200\n"
      "\n"
      "at 1 tap-path UI/BTN_OK\r\n"
      "at 2 back\n"
      "at 3 send Main Set_Lv 7\n"
      "at 3 send Main Ping",
      "s.txt");
  ASSERT_EQ(cmds.size(), 5u);
  EXPECT_EQ(cmds[0].kind, ScriptCommand::Kind::Tap);
  EXPECT_DOUBLE_EQ(cmds[0].at, 0.5);
  EXPECT_FLOAT_EQ(cmds[0].y, 200.0f);
  // The source line ends in "\r\n", so this also checks that the carriage return does not become
  // part of the path.
  EXPECT_EQ(cmds[1].path, "UI/BTN_OK");
  EXPECT_EQ(cmds[2].kind, ScriptCommand::Kind::Back);
  EXPECT_EQ(cmds[3].value, 7);
  EXPECT_EQ(cmds[4].message, "Ping");
  // The value is optional: a send without a number leaves it unset, which differs from a value of
  // 0.
  EXPECT_FALSE(cmds[4].value.has_value());
  EXPECT_EQ(cmds[4].line, 7);
}

TEST(ScriptTest, MalformedLinesNameTheFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"tap 1 2", "s.txt:1: expected \"at SECONDS COMMAND"},
      {"at soon back", "s.txt:1: \"soon\" is not a time"},
      {"at 1 tap 5", "s.txt:1: expected \"tap X Y\""},
      {"\nat 1 jump", "s.txt:2: unknown command \"jump\""},
      {"at 1 send Main Set_Lv seven", "s.txt:1: \"seven\" is not a whole number"},
      {"at -1 back", "s.txt:1: \"-1\" is not a time"},
      // A time that is not a finite number would hold back every later line.
      {"at 1 back\nat nan back\nat 2 back", "s.txt:2: \"nan\" is not a time"},
      {"at inf back", "s.txt:1: \"inf\" is not a time"},
      {"at 1 tap nan 5", "s.txt:1: \"tap nan 5\": X and Y must be finite numbers"},
      {"at 1 tap 5 -inf", "X and Y must be finite numbers"},
  };
  for (const auto& [text, expected] : cases) {
    try {
      engine::parse_script(text, "s.txt");
      ADD_FAILURE() << text;
    } catch (const engine::ScriptError& e) {
      // Matches a part of the message, so a case may give only its telling words, as the "-inf"
      // case does by leaving out the file and line.
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
}

TEST(ScriptTest, AFolderIsNotAScript) {
  try {
    // The source directory exists on disk, so the refusal has to come from its being a folder and
    // not from a missing path.
    engine::load_script(BRIMHOLD_SOURCE_DIR);
    ADD_FAILURE() << "a folder loaded as a script";
  } catch (const engine::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("a folder, not a script file"), std::string::npos) << e.what();
  }
}
