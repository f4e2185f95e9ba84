/*
 * Gives each test its own small game: the constructor fills a temporary folder with a copied save
 * configuration, a generated scene and a build configuration, then boots a game on it. Files and
 * static flags have to be in place before boot, because the scene's TavixManager makes its first
 * login attempt while booting. After that the tests drive the game and read the results from the
 * probes and from the save data's video counter.
 */
#include "sdk_world.hpp"

#include <fstream>

#include "save/data_manager.hpp"
#include "save/register.hpp"
#include "sdk/register.hpp"
#include "sdk/tavix_manager.hpp"
#include "sdk/tavix_sdk.hpp"

namespace sdktest {

namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Shop and Battle both refer to object 1, so the rewards of either are counted by one probe.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Services", "components": [{"type": "TavixManager"}]},
    {"id": 1, "name": "Shop", "components": [{"type": "RewardProbe"}]},
    {"id": 2, "name": "Quest", "components": [{"type": "RewardProbe"}]},
    {"name": "Ads", "components": [{"type": "RewardVideoAds", "settings": {
      "Shop": {"ref": 1}, "Battle": {"ref": 1}, "Quest": {"ref": 2}}}]}
  ]
})";

}  // namespace

void write_app_config(const fs::path& data, const std::string& members) {
  write(data / "config" / "TavixKelmTool_AppConfig.json", "{" + members + "}");
}

SdkWorld::SdkWorld(SdkWorldOptions options) {
  const fs::path repo = fs::path(BRIMHOLD_SOURCE_DIR) / "data";
  fs::create_directories(data() / "config");
  fs::copy_file(repo / "config" / "save.json", data() / "config" / "save.json");
  write(data() / "config" / "game.json", R"({"first_scene": "Sdk"})");
  write(data() / "scenes" / "Sdk.json", kScene);
  write_app_config(data(), "\"CHANNEL\": " + std::to_string(options.channel) + options.extra_config);

  // Static, so a value from an earlier world would otherwise carry over.
  Tavix::TavixManager::IsLogin = false;
  Tavix::TavixSdk::LOG_MODE = options.log_mode;
  engine::GameConfig c;
  c.game_data = data();
  m_game = std::make_unique<engine::Game>(c, [](engine::ComponentFactory& f) {
    save::register_save_components(f);
    Tavix::register_sdk_components(f);
    f.add<RewardProbe>();
  });
  m_game->boot();
}

// The game is torn down first, still under the test's log mode, and then the statics are reset.
SdkWorld::~SdkWorld() {
  m_game.reset();
  Tavix::TavixSdk::LOG_MODE = false;
  Tavix::TavixManager::IsLogin = false;
}

RewardProbe& SdkWorld::shop() { return *m_game->find<RewardProbe>("Shop"); }
RewardProbe& SdkWorld::quest() { return *m_game->find<RewardProbe>("Quest"); }
int SdkWorld::videos_watched() {
  return save::DataManager::Instance(m_game->world()).gameData.Infor_ViewVideo;
}

}  // namespace sdktest
