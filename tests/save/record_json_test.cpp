// The record's own JSON writer and reader against the generic field-list ones:
// the same text out, the same record or the same failure in.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/platform/json.hpp"
#include "save/game_data.hpp"

namespace {

using save::GameData;
using save::ReadFailure;

std::string generic_text(const GameData& d) {
  return engine::dump_json(engine::OrderedJson(d), -1);
}

// What reading a text gives: the failure, or the record as text.
using Outcome = std::pair<std::optional<ReadFailure>, std::string>;

Outcome generic_read(std::string_view json) {
  const auto parsed = engine::parse_json_or_error(json);
  if (!parsed.ok()) return {ReadFailure::NotJson, ""};
  GameData d;
  try {
    parsed.value->get_to(d);
  } catch (const engine::JsonError&) {
    return {ReadFailure::NotRecord, ""};
  }
  return {std::nullopt, generic_text(d)};
}

Outcome own_read(std::string_view json) {
  GameData d;
  if (const auto failure = save::read_json_text(json, d)) return {failure, ""};
  return {std::nullopt, generic_text(d)};
}

GameData awkward_record() {
  GameData d;
  d.UserName = "tab\t nl\n ctl\x01 quote\" slash\\ bad\xff utf8 名前 🙂";
  d.playerName = "";
  d.gem = std::numeric_limits<int>::min();
  d.redgem = std::numeric_limits<int>::max();
  d.gold = 1e16;
  d.bone = -0.0;
  d.Infor_PlayTime = 5e-324;
  d.DefTime = 0.1f;
  d.RaidTime = 7.038531e-26f;  // one of the floats written as their exact double
  d.LastTime_Buff[0] = 1e-45f;
  d.LastTime_Buff[1] = 3.4e38f;
  d.LastTime_Buff[2] = -0.0f;
  d.LastTime_Buff[3] = 1e-7f;
  d.LastTime_Etc[9] = 600.5f;
  d.Car_Have[49] = true;
  d.Turret_Piece_Numb[0] = -1;
  d.Quest_LV_Quest_End.assign(3, true);  // lengths are written as they are
  return d;
}

TEST(RecordJsonTest, TheWriterGivesTheEngineTextByteForByte) {
  for (const GameData& d : {GameData{}, awkward_record()}) {
    EXPECT_EQ(save::write_json_text(d), generic_text(d));
  }
}

TEST(RecordJsonTest, AMemberWithoutAJsonFormIsRefusedByName) {
  GameData d;
  d.LastTime_Buff[7] = std::numeric_limits<float>::infinity();
  try {
    save::write_json_text(d);
    ADD_FAILURE() << "wrote an infinity";
  } catch (const engine::JsonError& e) {
    EXPECT_EQ(e.path(), "LastTime_Buff[7]");
  }
  d = GameData{};
  d.gold = std::nan("");
  EXPECT_THROW(save::write_json_text(d), engine::JsonError);
}

TEST(RecordJsonTest, TheReaderAgreesWithTheGenericReaderOnEveryText) {
  const std::string texts[] = {
      save::write_json_text(awkward_record()),
      engine::dump_json(engine::OrderedJson(awkward_record()), 2),
      R"({"gold":1.5,"UserName":"x","gem":7})",
      R"({"gem":1,"gem":2,"Car_Have":[true],"Car_Have":[false,true]})",
      R"({"Extra":{"a":[1,{"b":2}],"gem":9},"gem":3,"More":[[]],"Last":null})",
      R"({})",
      R"({"Car_Have":[true,false,true],"LastTime_Buff":[1,2.5,-3]})",
      R"( { "gem" : 5 , "DefTime" : -0.0 , "gold" : 5 } )",
      R"({"gem":1.5})",
      R"({"gem":true})",
      R"({"gem":null})",
      R"({"gem":"1"})",
      R"({"gem":[1]})",
      R"({"gem":{}})",
      R"({"gem":1e2})",
      R"({"gem":2147483648})",
      R"({"gem":-2147483649})",
      R"({"gem":18446744073709551615})",
      R"({"Car_Have":[1]})",
      R"({"Car_Have":true})",
      R"({"Car_Have":[[true]]})",
      R"({"Car_Have":[{}]})",
      R"({"gold":true})",
      R"({"DefTime":1e39})",
      R"({"UserName":1})",
      R"({"UserName":null})",
      "",
      "{",
      R"({"gem":1,})",
      R"({"gem":1} x)",
      R"({"gem":"x",)",
      R"({"gem":01})",
      "[1,2",
      "nul",
      "[]",
      "1",
      R"("text")",
      "null",
      R"([{"gem":1}])",
  };
  for (const auto& text : texts) {
    const Outcome expected = generic_read(text);
    const Outcome got = own_read(text);
    EXPECT_EQ(got.first, expected.first) << text;
    EXPECT_EQ(got.second, expected.second) << text;
  }
}

TEST(RecordJsonTest, MembersTheTextLacksKeepWhatTheRecordHeld) {
  GameData d;
  d.gem = 5;
  d.Car_Have[3] = true;
  ASSERT_FALSE(save::read_json_text(R"({"gold":2.5})", d));
  EXPECT_EQ(d.gold, 2.5);
  EXPECT_EQ(d.gem, 5);
  EXPECT_TRUE(d.Car_Have[3]);
}

}  // namespace
