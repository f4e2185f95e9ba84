#pragma once
// A headless game on the shipped data, booted into "0_Logo" (whose first run creates
// and stores the record) and then moved straight to a later scene, past the consent
// and comic scenes. The persistent services of the first scene come along.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/game.hpp"
#include "save/data_manager.hpp"
#include "save/game_data.hpp"

namespace lobbytest {

class MainSceneWorld {
 public:
  // `before_scene` runs after the first run and before `scene` loads (to give the
  // record or the store what the scene should start with).
  explicit MainSceneWorld(const std::string& scene = "GamePlay",
                          const std::function<void(MainSceneWorld&)>& before_scene = {});
  ~MainSceneWorld();

  engine::Game& game() { return *m_game; }
  save::DataManager& holder();
  save::GameData& data() { return holder().gameData; }
  // The record as the store holds it now.
  save::GameData stored();
  // Takes the battle car with its board off the field (the control turret of a fresh
  // record included), for tests that place every fighter themselves.
  void clear_board();
  // Clips played since the world was made, in order.
  std::vector<std::string> sounds() const;

 private:
  std::unique_ptr<engine::Game> m_game;
};

}  // namespace lobbytest
