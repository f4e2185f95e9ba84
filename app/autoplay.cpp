#include "app/autoplay.hpp"

#include <algorithm>

#include "battle/wave_manager_lobby.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "lobby/game_script_lobby.hpp"
#include "save/data_manager.hpp"

namespace app {

namespace {

// Seconds between two looks for chests on the field (a chest lies for minutes).
constexpr double kChestLookSeconds = 0.5;
// The to-boss button shows from wave 11, the endless run after a boss escaped. The
// policy plays this many of its waves before it calls the boss back: calling at once
// would loop boss, escape, boss for ever once a boss is too strong, with no kill at all.
constexpr int kFirstEndlessWave = 11;
constexpr int kEndlessWavesBeforeBoss = 5;

template <class T>
T* live_in(engine::World& world, const engine::Ref<T>& instance) {
  T* p = instance.get();
  return p && &p->world() == &world ? p : nullptr;
}

}  // namespace

void AutoPlayer::after_frame(engine::Game& game) {
  engine::World& world = game.world();
  const double now = world.time().time();
  lobby::GameScript_Lobby* lobby = live_in(world, lobby::GameScript_Lobby::instance);
  if (lobby) {
    if (!lobby->AutoAttack_On) lobby->toauto();
    // Taps spread over the window, as many as the limit lets count.
    const int allowed = lobby->Max_Attack_Sec + 1;
    const int due = static_cast<int>(lobby->Stream_Time_Attack * static_cast<float>(allowed)) + 1;
    while (lobby->Can_Attack_Click && lobby->Stream_Attack_Sec < std::min(due, allowed)) {
      lobby->toattack();
    }
    const save::GameData& record = save::DataManager::Instance(world).gameData;
    for (int i = 0; i < battle::kSkills; ++i) {
      const auto k = static_cast<std::size_t>(i);
      // Only the skills whose buttons show: those learned.
      if (k < record.Skill_Unlock.size() && record.Skill_Unlock[k] &&
          lobby->skills.Skill_Gauge_Max[k] > 0 &&
          lobby->skills.Skill_Gauge_Stream[k] >= lobby->skills.Skill_Gauge_Max[k]) {
        lobby->toskill(i);
      }
    }
    if (now >= m_chest_look) {
      m_chest_look = now + kChestLookSeconds;
      for (const auto& root : world.scene_roots()) {
        if (root->active() && root->has_tag("CHEST")) engine::send(*root, "Click_Chest");
      }
    }
  }
  if (battle::Wave_Manager_Lobby* spawner = live_in(world, battle::Wave_Manager_Lobby::instance)) {
    if (spawner->UI_TOBOSS_BTN && spawner->UI_TOBOSS_BTN->active() &&
        spawner->Now_Wave >= kFirstEndlessWave + kEndlessWavesBeforeBoss) {
      spawner->toboss();
    }
  }
  if (now >= 60.0 * m_next_minute) {
    while (now >= 60.0 * m_next_minute) note(world, m_next_minute++);
    game.audio().clear();
  }
}

void AutoPlayer::note(engine::World& world, int minute) {
  nlohmann::ordered_json e;
  e["minute"] = minute;
  const battle::Wave_Manager_Lobby* spawner = live_in(world, battle::Wave_Manager_Lobby::instance);
  const lobby::GameScript_Lobby* lobby = live_in(world, lobby::GameScript_Lobby::instance);
  const save::GameData& data = save::DataManager::Instance(world).gameData;
  e["stage"] = spawner ? spawner->Now_Stage : data.Now_Wave;
  e["wave"] = spawner ? spawner->Now_Wave : 0;
  e["level"] = lobby ? lobby->NowLv() : data.playerLevel;
  e["gold"] = lobby ? lobby->Now_Gold() : data.gold;
  e["gem"] = lobby ? lobby->Now_Gem() : data.gem;
  e["kills"] = data.Infor_KillMonster;
  m_progress.push_back(std::move(e));
}

}  // namespace app
