#include "app/autoplay.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <vector>

#include "battle/wave_manager_lobby.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/runtime/game.hpp"
#include "engine/ui/ui_root.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/mode_names.hpp"
#include "modes/game_script_battle.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace app {

namespace {

// Seconds between two looks for chests on the field (a chest lies for minutes).
constexpr double kChestLookSeconds = 0.5;
// The to-boss button shows from wave 11, the endless run after a boss escaped. The
// policy plays this many of its waves before it calls the boss back: calling at once
// would loop boss, escape, boss for ever once a boss is too strong, with no kill at all.
constexpr int kFirstEndlessWave = 11;
constexpr int kEndlessWavesBeforeBoss = 5;

// A mode battle is left this many seconds after its end (its reward is paid at 4 s),
// and a mode whose battle was lost waits this long before the next try.
constexpr double kLeaveBattleAfter = 6;
constexpr double kRetryAfterLoss = 600;
// Seconds of game time between two rounds of spending.
constexpr double kSpendSeconds = 10;
// At most this many steps of one kind in one round (a level step, a draw, ...).
constexpr int kMostSteps = 200;

template <class T>
T* live_in(engine::World& world, const engine::Ref<T>& instance) {
  T* p = instance.get();
  return p && &p->world() == &world ? p : nullptr;
}

// The hands on the board, in the lobby and in a mode battle alike: auto attack on, taps
// spread over each window up to the limit, every learned skill when full.
void fight(battle::BoardControls& controls, const save::GameData& record) {
  if (!controls.AutoAttack_On) controls.toauto();
  const int allowed = controls.Max_Attack_Sec + 1;
  const int due = static_cast<int>(controls.Stream_Time_Attack * static_cast<float>(allowed)) + 1;
  while (controls.Can_Attack_Click && controls.Stream_Attack_Sec < std::min(due, allowed)) {
    controls.toattack();
  }
  for (int i = 0; i < battle::kSkills; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Only the skills whose buttons show: those learned.
    if (k < record.Skill_Unlock.size() && record.Skill_Unlock[k] && controls.skills.Skill_Gauge_Max[k] > 0 &&
        controls.skills.Skill_Gauge_Stream[k] >= controls.skills.Skill_Gauge_Max[k]) {
      controls.toskill(i);
    }
  }
}

// A turret's damage per second at a level and plus, as the board's total counts it.
int turret_dps(int kind, int lv, int plus) {
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  const tables::RefTurret* row = tables && kind != 0 ? tables->refTurret.find(kind) : nullptr;
  if (!row || !(row->TR_FIRERATE > 0)) return 0;
  return static_cast<int>(static_cast<float>(rules::DataBaseScript::Get_Damage_With_Lv_Plus(row->TR_DAMAGE, lv, plus)) /
                          row->TR_FIRERATE);
}

struct Slot {
  int slot = 0;
  int dps = 0;
};

// Occupied board tiles, strongest first.
std::vector<Slot> board_by_strength(const save::GameData& d) {
  std::vector<Slot> out;
  for (int tile = 0; tile < lobby::GameScript_Lobby::kSlots; ++tile) {
    const auto i = static_cast<std::size_t>(tile);
    if (i >= d.Inven_Equiped_Turret_Index.size() || d.Inven_Equiped_Turret_Index[i] == 0) continue;
    out.push_back({tile, turret_dps(d.Inven_Equiped_Turret_Index[i], d.Inven_Equiped_Turret_Lv[i],
                                    d.Inven_Equiped_Turret_Plus[i])});
  }
  std::stable_sort(out.begin(), out.end(), [](const Slot& a, const Slot& b) { return a.dps > b.dps; });
  return out;
}

// Bag slots holding a turret, strongest first.
std::vector<Slot> bag_by_strength(const save::GameData& d) {
  std::vector<Slot> out;
  for (std::size_t i = 1; i < d.Inven_Turret_Index.size() && d.Inven_Turret_Index[i] != 0; ++i) {
    out.push_back({static_cast<int>(i),
                   turret_dps(d.Inven_Turret_Index[i], d.Inven_Turret_Lv[i], d.Inven_Turret_Plus[i])});
  }
  std::stable_sort(out.begin(), out.end(), [](const Slot& a, const Slot& b) { return a.dps > b.dps; });
  return out;
}

// Empty board tiles, the ones nearest the control tile first (the car's middle).
std::vector<int> empty_tiles(const save::GameData& d) {
  std::vector<int> out;
  for (int tile = 0; tile < lobby::GameScript_Lobby::kSlots; ++tile) {
    if (d.Inven_Equiped_Turret_Index[static_cast<std::size_t>(tile)] == 0) out.push_back(tile);
  }
  const auto distance = [](int tile) {
    const int dx = tile % 5 - 2, dy = tile / 5 - 2;
    return dx * dx + dy * dy;
  };
  std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return distance(a) < distance(b); });
  return out;
}

// Repeats `step` on the card's turret while it changes what `probe` reads.
template <class Step, class Probe>
void while_it_takes(Step step, Probe probe) {
  for (int i = 0; i < kMostSteps; ++i) {
    const int before = probe();
    step();
    if (probe() == before) return;
  }
}

// A draw's result screen holds the lobby's input until it is closed ("DesThis"); the
// screens stand directly under the UI root.
void close_result_screens(lobby::GameScript_Lobby& lobby) {
  engine::UIRoot* root = engine::UIRoot::current(lobby.world());
  if (!root) return;
  std::vector<engine::Object*> screens;
  for (const auto& child : root->object().children()) screens.push_back(child.get());
  for (engine::Object* screen : screens) engine::send(*screen, "DesThis");
}

}  // namespace

void AutoPlayer::spend(lobby::GameScript_Lobby& lobby) {
  save::GameData& d = save::DataManager::Instance(lobby.world()).gameData;
  const rules::DataBaseScript* book = rules::DataBaseScript::instance.get();
  if (!book) return;
  const int keep_board = lobby.Selected_Equiped_Turret_Inven;
  const int keep_bag = lobby.Selected_Turret_Inven;
  const int keep_open = lobby.UI_STATE_OPEN;

  // 1. Draws, each result screen closed as a player would.
  for (int i = 0; i < kMostSteps && !d.Gift.empty() && d.Gift[0] >= 1; ++i) {
    if (lobby.Draw_Turret_Gift().empty()) break;
    close_result_screens(lobby);
  }
  for (int i = 0; i < kMostSteps; ++i) {
    const bool want_turret = static_cast<int>(bag_by_strength(d).size()) < kBagKeep;
    if (want_turret && lobby.GEM >= rules::DataBaseScript::Draw_Turret_Piece_Gem_Price()) {
      if (lobby.Draw_Turret_Gem().empty()) break;
    } else if (!want_turret && lobby.GEM >= rules::DataBaseScript::Draw_Stone_Gem_Price()) {
      if (lobby.Draw_Stone_Gem().empty()) break;
    } else {
      break;
    }
    close_result_screens(lobby);
  }

  // 2. Equips: the strongest bag turret that fits, onto an empty tile or over the
  // weakest board turret it beats. A refusal (turret points) tries the next one.
  std::set<int> refused;  // bag slots, valid until the bag changes
  for (int i = 0; i < kMostSteps; ++i) {
    const std::vector<Slot> bag = bag_by_strength(d);
    const std::vector<Slot> board = board_by_strength(d);
    const std::vector<int> empty = empty_tiles(d);
    const Slot* candidate = nullptr;
    for (const Slot& s : bag) {
      if (!refused.count(s.slot)) {
        candidate = &s;
        break;
      }
    }
    if (!candidate) break;
    // Where it may go: the empty tile nearest the middle, else (or when the points
    // refuse it there) over the weakest board turret it beats.
    std::vector<int> tiles;
    if (!empty.empty()) tiles.push_back(empty.front());
    if (!board.empty() && board.back().dps < candidate->dps) tiles.push_back(board.back().slot);
    bool equipped = false;
    for (const int tile : tiles) {
      const auto t = static_cast<std::size_t>(tile);
      const auto on_tile = [&] {
        return std::array<int, 3>{d.Inven_Equiped_Turret_Index[t], d.Inven_Equiped_Turret_Lv[t],
                                  d.Inven_Equiped_Turret_Plus[t]};
      };
      const auto before = on_tile();
      lobby.Selected_Equiped_Turret_Inven = tile;
      lobby.Selected_Turret_Inven = candidate->slot;
      lobby.to_t_equip();
      if (on_tile() != before) {
        equipped = true;
        break;
      }
    }
    if (equipped) {
      refused.clear();  // the bag moved
    } else {
      refused.insert(candidate->slot);
    }
  }

  // 3. Levels, then plus grades, the strongest board turret first.
  lobby.Selected_Turret_Inven = 0;
  for (const Slot& s : board_by_strength(d)) {
    const auto i = static_cast<std::size_t>(s.slot);
    lobby.Selected_Equiped_Turret_Inven = s.slot;
    while_it_takes([&] { lobby.to_t_upgrade(); }, [&] { return d.Inven_Equiped_Turret_Lv[i]; });
  }
  for (const Slot& s : board_by_strength(d)) {
    const auto i = static_cast<std::size_t>(s.slot);
    lobby.Selected_Equiped_Turret_Inven = s.slot;
    while_it_takes([&] { lobby.toplus_turret(); }, [&] { return d.Inven_Equiped_Turret_Plus[i]; });
  }

  // 4. Breaks: the bag's weakest, past the ones kept, below every board turret.
  const std::vector<Slot> board = board_by_strength(d);
  const int weakest_on_board = board.empty() ? 0 : board.back().dps;
  std::vector<Slot> bag = bag_by_strength(d);
  std::vector<int> to_break;
  for (std::size_t k = kBagKeep; k < bag.size(); ++k) {
    const auto i = static_cast<std::size_t>(bag[k].slot);
    if (bag[k].dps < weakest_on_board && !d.Inven_Turret_Locked[i]) to_break.push_back(bag[k].slot);
  }
  // From the bag's end, so the slots still to break do not move.
  std::sort(to_break.begin(), to_break.end(), std::greater<>());
  for (const int slot : to_break) {
    lobby.Selected_Turret_Inven = slot;
    lobby.tobreak_turret();
  }

  lobby.Selected_Equiped_Turret_Inven = keep_board;
  lobby.Selected_Turret_Inven = keep_bag;
  // A closed result screen opens the bag or the shop, the turret operations the turret
  // page: a player in the fight view goes back to it.
  if (keep_open == 0 && lobby.UI_STATE_OPEN == 1) lobby.Close_UI();
}

void AutoPlayer::after_frame(engine::Game& game) {
  engine::World& world = game.world();
  const double now = world.time().time();
  lobby::GameScript_Lobby* lobby = live_in(world, lobby::GameScript_Lobby::instance);
  const save::GameData& record = save::DataManager::Instance(world).gameData;
  if (lobby) {
    fight(*lobby, record);
    if (now >= m_chest_look) {
      m_chest_look = now + kChestLookSeconds;
      for (const auto& root : world.scene_roots()) {
        if (root->active() && root->has_tag("CHEST")) engine::send(*root, "Click_Chest");
      }
    }
  }
  if (lobby && m_spending && now >= m_next_spend) {
    m_next_spend = now + kSpendSeconds;
    spend(*lobby);
  }
  if (modes::GameScript_Battle* battle = live_in(world, modes::GameScript_Battle::instance)) {
    play_battle(*battle, record, now);
  } else {
    m_battle_end = -1;
  }
  if (battle::Wave_Manager_Lobby* spawner = live_in(world, battle::Wave_Manager_Lobby::instance)) {
    if (m_stage_seen != 0 && spawner->Now_Stage > m_stage_seen) {
      m_boss_kills.push_back({{"stage", spawner->Now_Stage}, {"at", now}});
    }
    m_stage_seen = spawner->Now_Stage;
    if (spawner->UI_TOBOSS_BTN && spawner->UI_TOBOSS_BTN->active() &&
        spawner->Now_Wave >= kFirstEndlessWave + kEndlessWavesBeforeBoss) {
      spawner->toboss();
    }
    if (lobby && m_spending && spawner->Now_Wave >= kFirstEndlessWave) enter_mode(*lobby, record, now);
  }
  if (now >= 60.0 * m_next_minute) {
    while (now >= 60.0 * m_next_minute) note(world, m_next_minute++);
    game.audio().clear();
  }
}

void AutoPlayer::enter_mode(lobby::GameScript_Lobby& lobby, const save::GameData& record, double now) {
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  if (!tables || !lobby.world().pending_scene().empty()) return;
  for (const int mode : {lobby::kModeDefense, lobby::kModeBossRaid}) {
    const auto m = static_cast<std::size_t>(mode);
    if (now < m_mode_retry[m] || !lobby.Mode_Has_Ticket(mode)) continue;
    const int top = mode == lobby::kModeDefense
                        ? (tables->refStage_DEF.empty() ? 0 : tables->refStage_DEF.records().rbegin()->first)
                        : (tables->refStage_BR.empty() ? 0 : tables->refStage_BR.records().rbegin()->first);
    const int stage = std::min(record.Maxstageclear[m] + 1, top);
    if (!lobby.Mode_Stage_Open(mode, stage)) continue;
    m_battle = {{"mode", mode}, {"stage", stage}, {"at", now}};
    if (mode == lobby::kModeDefense) {
      lobby.togo_defense(stage);
    } else {
      lobby.togo_boss(stage);
    }
    return;
  }
}

void AutoPlayer::play_battle(modes::GameScript_Battle& battle, const save::GameData& record, double now) {
  if (battle.Game_State != modes::kStateOver && battle.Game_State != modes::kStateVictory) {
    fight(battle, record);
    return;
  }
  if (m_battle_end < 0) {
    m_battle_end = now;
    const bool won = battle.Game_State == modes::kStateVictory;
    m_battle["won"] = won;
    m_battle["ended"] = now;
    m_mode_battles.push_back(m_battle);
    // A lost stage is tried again only after a while of the lobby's fight.
    const auto m = static_cast<std::size_t>(battle.MODE == lobby::kModeBossRaid ? 2 : 1);
    if (!won) m_mode_retry[m] = now + kRetryAfterLoss;
  }
  // The victory's reward is credited 4 s after it; the end buttons come with it.
  if (now >= m_battle_end + kLeaveBattleAfter && battle.world().pending_scene().empty()) battle.tomain();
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
  const rules::DataBaseScript* book = rules::DataBaseScript::instance.get();
  e["dps"] = book ? book->Get_Total_Dps() : 0;
  e["defense"] = data.Maxstageclear[1];
  e["raid"] = data.Maxstageclear[2];
  m_progress.push_back(std::move(e));
}

}  // namespace app
