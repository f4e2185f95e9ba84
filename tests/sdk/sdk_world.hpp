#pragma once
// A headless game on a small data folder of its own: the SDK facade on a
// persistent object, the rewarded-video placements and two probe screens that
// count the reward messages they get. The build configuration names the channel
// each test asks for.

#include <map>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/runtime/game.hpp"
#include "sdk/tavix_types.hpp"
#include "../engine/platform/temp_folder.hpp"

namespace sdktest {

// Counts every reward message, with its argument.
class RewardProbe final : public engine::Component {
  BRIM_COMPONENT(RewardProbe)
 public:
  static void declare(engine::TypeBuilder<RewardProbe>& t) {
    t.on("videoads_1_end", &RewardProbe::shop1);
    t.on("videoads_4_end", &RewardProbe::shop4);
    t.on("reward2x_end", &RewardProbe::reward2x);
    t.on("Quest_End_VideoView", &RewardProbe::quest);
    t.on("Quest_End_VideoView_Repeat", &RewardProbe::quest_repeat);
  }
  void shop1() { ++got["videoads_1_end"]; }
  void shop4() { ++got["videoads_4_end"]; }
  void reward2x() { ++got["reward2x_end"]; }
  void quest(int q) { ++got["Quest_End_VideoView " + std::to_string(q)]; }
  void quest_repeat(int q) { ++got["Quest_End_VideoView_Repeat " + std::to_string(q)]; }
  int total() const {
    int n = 0;
    for (const auto& [k, v] : got) n += v;
    return n;
  }
  std::map<std::string, int> got;
};

struct SdkWorldOptions {
  int channel = static_cast<int>(Tavix::AppChannel::Desktop);
  std::string extra_config;  // more members of the configuration, with a leading comma
  bool log_mode = true;
};

class SdkWorld {
 public:
  explicit SdkWorld(SdkWorldOptions options = {});
  ~SdkWorld();

  engine::Game& game() { return *m_game; }
  const std::filesystem::path& data() const { return m_folder.path(); }
  RewardProbe& shop();
  RewardProbe& quest();
  int videos_watched();

 private:
  engine::testing_support::TempFolder m_folder;
  std::unique_ptr<engine::Game> m_game;
};

// Writes a configuration file with these members into DATA/config.
void write_app_config(const std::filesystem::path& data, const std::string& members);

}  // namespace sdktest
