/*
 * Builds a headless game for the lobby tests: it boots and steps the first scene, lets the caller
 * change the record, and only then loads the target scene; the accessors read that running game.
 */
#include "lobby/main_scene_world.hpp"

#include <filesystem>

#include "engine/core/world.hpp"
#include "save/prefs_pro2.hpp"
#include "save/pref_keys.hpp"
#include "shell/register.hpp"

namespace lobbytest {

void MainSceneWorld::clear_board() {
  // If the car isn't there, for instance on a second call, nothing happens.
  if (engine::Object* car = m_game->world().find_path("Field/BattleCar")) {
    m_game->world().destroy_now(*car);
  }
}

MainSceneWorld::MainSceneWorld(const std::string& scene,
                               const std::function<void(MainSceneWorld&)>& before_scene) {
  engine::GameConfig config;
  config.game_data = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "data";
  config.first_scene = "0_Logo";
  m_game = std::make_unique<engine::Game>(config, shell::register_game_components);
  m_game->boot();
  m_game->step();
  if (before_scene) before_scene(*this);
  m_game->world().load_scene_now(scene);
  m_game->step();
}

MainSceneWorld::~MainSceneWorld() = default;

save::DataManager& MainSceneWorld::holder() { return save::DataManager::Instance(m_game->world()); }

save::GameData MainSceneWorld::stored() {
  // Reads the store itself, so changes that live only in holder().gameData don't show.
  return holder().prefs().GetClass<save::GameData>(save::keys::gameData).value();
}

std::vector<std::string> MainSceneWorld::sounds() const { return m_game->audio().played_clips(); }

}  // namespace lobbytest
