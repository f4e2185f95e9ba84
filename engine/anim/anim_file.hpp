#pragma once
// Animation files: DATA/anims/NAME.json (JSON with comments) holds the clips of
// one animated thing and, for an Animator, its controller. An AnimationPlayer
// uses the clips only.
//
//   {
//     "clips": {
//       "shot": {
//         "loop": false,                     // default false
//         "length": 0.25,                    // default: the latest key or event time
//         "tracks": [
//           {"property": "scale", "keys": [[0, 1], [0.1, [1.2, 0.8]], [0.25, 1]]},
//           {"path": "Muzzle", "property": "active", "keys": [[0, true], [0.05, false]]},
//           {"path": "Muzzle", "property": "sprite", "keys": [[0, "fx_0"], [0.03, "fx_1"]]}
//         ],
//         "events": [{"time": 0.25, "message": "Shot_End"},
//                    {"time": 0.1, "message": "Set_Numb", "int": 2}]
//       }
//     },
//     "triggers": ["SHOT"],                  // names the game may set
//     "bools": {"Open": false},              // names with their default value
//     "states": [{"name": "Idle"}, {"name": "Shot", "clip": "shot", "speed": 1}],
//     "default": "Idle",                     // default: the first state
//     "transitions": [
//       {"from": "Idle", "to": "Shot", "trigger": "SHOT"},
//       {"from": "Shot", "to": "Idle", "exit_time": 1},
//       {"from": "*", "to": "Dead", "trigger": "death"},
//       {"from": "Closed", "to": "Opened", "bool": "Open"},
//       {"from": "Opened", "to": "Closed", "bool": "Open", "value": false}
//     ]
//   }
//
// Keys are [time, value] pairs in non-decreasing time order. Values by property:
// "position" [x, y] or [x, y, z] (a missing z is left alone); "scale" a number
// (x and y alike), [x, y] or [x, y, z]; "rotation" degrees about z; "color"
// "rrggbb" or "rrggbbaa"; "alpha" a number; "sprite" a sprite name; "active" true
// or false. "path" names a descendant ("Body/Glow"); empty or absent is the
// animated object. An event carries at most one of "int", "float" or "text".
//
// Transitions: "from" names a state or "*" (any state). Every condition given
// must hold: the trigger is set (taking it consumes it), the boolean has "value"
// (default true), and the state has played "exit_time" times its clip's length
// (seconds for a state without a clip). Each transition needs at least one
// condition. Any-state transitions are tried first, then those of the current
// state, each in file order; the first that holds is taken. An any-state
// transition does not restart the state it leads to unless it uses a trigger.
//
// Reading is strict, so that typing mistakes show: unknown members, unknown clip,
// state or parameter names, keys out of order and values of the wrong shape are
// DataErrors at their line.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.hpp"
#include "engine/core/name.hpp"
#include "engine/data/data_node.hpp"

namespace engine {

struct AnimState {
  std::string name;
  int clip = -1;  // index into AnimFile::clips; -1: an empty state
  float speed = 1;
};

struct AnimTransition {
  int to = 0;
  int trigger = -1;  // index into AnimController::triggers
  int boolean = -1;  // index into AnimController::bools
  bool value = true;
  float exit_time = -1;  // < 0: none
};

struct AnimController {
  std::vector<Name> triggers;
  std::vector<Name> bools;
  std::vector<bool> bool_defaults;
  std::vector<AnimState> states;
  int default_state = 0;
  std::vector<AnimTransition> any_state;                // from "*"
  std::vector<std::vector<AnimTransition>> from_state;  // per state

  int trigger_index(Name name) const;
  int bool_index(Name name) const;
  int state_index(std::string_view name) const;
};

struct AnimFile {
  std::string file;  // where it came from, for log lines
  std::vector<AnimClip> clips;
  AnimController controller;  // no states: a file of clips only

  // The clip of that name, or nullptr.
  const AnimClip* clip(std::string_view name) const;
};

// Reads an animation file already parsed; `file` names it in errors.
AnimFile read_anim_file(const DataNode& root, const std::string& file);
// Loads and reads DATA/anims/NAME.json. Throws DataError.
AnimFile load_anim_file(const std::filesystem::path& path);

}  // namespace engine
