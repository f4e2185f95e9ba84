// Animation files: what a good file becomes, which mistakes are refused and at
// which line, and how keys are sampled.

#include <gtest/gtest.h>

#include "engine/anim/anim_file.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {
namespace {

// Both the parser and the reader get the same file name, so an error from either stage names the
// same source.
AnimFile read(std::string_view text) {
  return read_anim_file(parse_data(text, "t.json"), "t.json");
}

TEST(AnimFile, AGoodFileKeepsItsClipsStatesAndTransitions) {
  const AnimFile f = read(R"({
    "clips": {
      "a": {"tracks": [{"property": "alpha", "keys": [[0, 0], [0.5, 1]]}],
            "events": [{"time": 0.75, "message": "Late"}, {"time": 0.25, "message": "Early", "text": "x"}]},
      "b": {"loop": true, "length": 2}
    },
    "triggers": ["T"], "bools": {"B": true},
    "states": [{"name": "S0", "clip": "b"}, {"name": "S1", "clip": "a", "speed": 2}],
    "default": "S1",
    "transitions": [{"from": "S0", "to": "S1", "trigger": "T", "exit_time": 0.5},
                    {"from": "*", "to": "S0", "bool": "B", "value": false}]
  })");
  // Clip "a" declares no length. Its last key is at 0.5 and its latest event at 0.75, so the
  // length becomes 0.75, although that event is written first in the file.
  const AnimClip& a = *f.clip("a");
  EXPECT_FLOAT_EQ(a.length, 0.75f);  // the latest key or event
  ASSERT_EQ(a.events.size(), 2u);
  EXPECT_EQ(a.events[0].message, Name("Early"));  // sorted by time
  EXPECT_EQ(std::get<std::string>(a.events[0].arg), "x");
  EXPECT_TRUE(f.clip("b")->loop);
  EXPECT_FLOAT_EQ(f.clip("b")->length, 2.0f);

  const AnimController& c = f.controller;
  // The default is stored as an index into the states in file order: "S1" is the second, hence 1.
  // The trigger and boolean numbers below are indices into their declared lists in the same way.
  EXPECT_EQ(c.default_state, 1);
  EXPECT_FLOAT_EQ(c.states[1].speed, 2.0f);
  EXPECT_EQ(c.bool_defaults, std::vector<bool>{true});
  ASSERT_EQ(c.from_state[0].size(), 1u);
  EXPECT_EQ(c.from_state[0][0].trigger, 0);
  EXPECT_FLOAT_EQ(c.from_state[0][0].exit_time, 0.5f);
  // The "*" transition is kept in its own list and not copied into each state's, which is why
  // from_state[0] above holds just one entry.
  ASSERT_EQ(c.any_state.size(), 1u);
  EXPECT_EQ(c.any_state[0].boolean, 0);
  EXPECT_FALSE(c.any_state[0].value);
}

TEST(AnimFile, MistakesAreRefusedAtTheirLine) {
  struct Case {
    const char* text;
    int line;
    const char* problem;
  };
  // Each text breaks its line just before the part to be blamed, so an error placed at the start
  // of the document would report 1 instead of 2. Where two parts disagree, the expected line
  // settles which one is blamed: the event at 2 lies past the length 1, and the error belongs to
  // the length.
  const Case cases[] = {
      {"{\n\"clip\": {}}", 2, "unknown member \"clip\""},
      {"{\"clips\": {\"a\": {\"tracks\": [\n{\"property\": \"size\", \"keys\": [[0, 1]]}]}}}", 2,
       "unknown property \"size\""},
      {"{\"clips\": {\"a\": {\"tracks\": [{\"property\": \"alpha\", \"keys\": [[1, 0],\n[0.5, "
       "1]]}]}}}",
       2, "keys must be in time order"},
      {"{\"clips\": {\"a\": {\"tracks\": [{\"property\": \"position\", \"keys\": [[0, [0, "
       "0]],\n[1, [1, 1, 1]]]}]}}}",
       2, "same number of values"},
      {"{\"clips\": {\"a\": {\"tracks\": [{\"property\": \"color\", \"keys\": [[0,\n\"red\"]]}]}}}",
       2, "\"rrggbb\""},
      {"{\"clips\": {\"a\": {\"events\": [{\"time\": 2, \"message\": \"M\"}],\n\"length\": 1}}}", 2,
       "after the end"},
      {"{\"clips\": {\"a\": {\"events\": [\n{\"time\": 0, \"message\": \"M\", \"int\": 1, "
       "\"text\": \"t\"}]}}}",
       2, "one argument"},
      {"{\"states\": [{\"name\": \"S\",\n\"clip\": \"none\"}]}", 2, "no clip is named \"none\""},
      {"{\"triggers\": [\"X\"], \"bools\": {\n\"X\": false}}", 2, "declared twice"},
      {"{\"states\": [{\"name\": \"S\"}], \"transitions\": [\n{\"from\": \"S\", \"to\": \"S\"}]}",
       2, "give a \"trigger\""},
      {"{\"states\": [{\"name\": \"S\"}], \"transitions\": [{\"from\": \"S\", \"to\": "
       "\"S\",\n\"trigger\": \"GO\"}]}",
       2, "\"GO\" is not in \"triggers\""},
      {"{\"states\": [{\"name\": \"S\"}], \"transitions\": [{\"from\": \"*\",\n\"to\": \"*\", "
       "\"exit_time\": 1}]}",
       2, "no state is named \"*\""},
      {"{\"states\": [{\"name\": \"S\"}],\n\"default\": \"T\"}", 2, "no state is named \"T\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      read(c.text);
      // Reached only when read returns without throwing. ADD_FAILURE records the failure and lets
      // the remaining cases run.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.line(), c.line);
      // Matching a fragment leaves the wording around it free to change.
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
    }
  }
}

TEST(AnimFile, NumbersInterpolateAndHoldOutsideTheirKeysWhileStepsJump) {
  const AnimFile f = read(R"({"clips": {"a": {"tracks": [
    {"property": "position", "keys": [[0.5, [0, 10]], [1.5, [4, 20]], [1.5, [8, 0]], [2, [10, 0]]]},
    {"property": "sprite", "keys": [[0, "s0"], [1, "s1"], [1, "s2"]]}
  ]}}})");
  const AnimTrack& pos = f.clip("a")->tracks[0];
  struct Row {
    float time, x, y;
  };
  // Before the first key and after the last the end keys hold; two keys at one
  // time make a jump, the later one winning from that time on.
  for (const Row r : {Row{0, 0, 10}, Row{0.5f, 0, 10}, Row{1, 2, 15}, Row{1.5f, 8, 0},
                      Row{1.75f, 9, 0}, Row{3, 10, 0}}) {
    // At time 1, halfway between the keys at 0.5 and 1.5, x goes from 0 to 4 and gives 2, y from
    // 10 to 20 and gives 15. At 1.75, halfway from 1.5 to 2, x starts from the later key's 8 and
    // gives 9.
    const auto v = sample_numbers(pos, r.time);
    EXPECT_FLOAT_EQ(v[0], r.x) << r.time;
    EXPECT_FLOAT_EQ(v[1], r.y) << r.time;
  }
  const AnimTrack& sprite = f.clip("a")->tracks[1];
  // step_key returns an index into the track's sprites. At 0.99 the key at 0 still holds; at 1.0
  // the second of the two keys sharing that time wins, so "s1" is passed over.
  EXPECT_EQ(sprite.sprites[step_key(sprite, 0.99f)], "s0");
  EXPECT_EQ(sprite.sprites[step_key(sprite, 1.0f)], "s2");
  // The width is the number of values in each key, here x and y.
  EXPECT_EQ(pos.width, 2);
}

}  // namespace
}  // namespace engine
