#pragma once
// The stage the lobby battle is on. The wave spawner of the main scene offers itself
// through save::Hook<LobbyStage>; the lobby's save point writes the offered stage
// into the record. A world with no spawner (the battle scene, tests of the record)
// keeps the record's stage.

#include "save/stream_hooks.hpp"

namespace battle {

class LobbyStage {
 public:
  virtual ~LobbyStage() = default;
  virtual int Now_Stage() const = 0;
};

}  // namespace battle
