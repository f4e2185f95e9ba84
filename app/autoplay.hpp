#pragma once
// --autoplay: a player policy for long unattended runs of the main scene. Once per
// frame, after the frame: auto attack is switched on when it is off, taps are spread
// over each one-second window up to the tap limit, every learned skill is used as
// soon as its gauge is full, every chest lying on the field is tapped, and the boss
// is called back when the to-boss button shows, once five waves of the endless run
// have been played (farming, as a player stuck at a boss would).
//
// Every ten seconds it spends, through the lobby's own operations, as a player who
// wants the strongest board would (spend):
//   1. draws: a turret for every gift box; gems on turrets while the bag holds fewer
//      than kBagKeep of them, otherwise on stones;
//   2. equips: the strongest bag turret (damage per second at its level and plus) onto
//      an empty board tile, or over the weakest board turret when it is stronger, as
//      long as the turret points allow;
//   3. levels, then plusses, the board's turrets, the strongest first, while their
//      stones and pieces last;
//   4. breaks the bag's turrets past the kBagKeep strongest into stones, when they are
//      weaker than every board turret and not locked.
// Stuck at a lobby boss (the endless run) with a ticket, it enters a side mode
// (defense first) at the stage after the highest cleared (the last stage again once
// all are cleared), fights the battle with the same hands, and goes back to the lobby
// from the end screen; a mode whose battle was lost waits ten minutes of play. Each
// battle is noted: "mode_battles": [{"mode", "stage", "at", "won", "ended"}, ...].
//
// Every simulated minute it notes the run's progress, for the report:
// {"minute", "stage", "wave", "level", "gold", "gem", "kills", "dps", "defense", "raid"}
// ("dps": the board's damage per second with every bonus; "defense", "raid": the highest
// stage cleared of each mode), and forgets the sounds the headless
// game has recorded (every tap plays the gunfire; a day of taps would keep millions of
// entries nobody reads). Each rise of the lobby stage (a boss killed) is noted with its
// game time: "boss_kills": [{"stage", "at"}, ...].

#include <nlohmann/json.hpp>

namespace engine {
class Game;
class World;
}
namespace lobby {
class GameScript_Lobby;
}
namespace modes {
class GameScript_Battle;
}
namespace save {
struct GameData;
}

namespace app {

class AutoPlayer final {
 public:
  static constexpr int kBagKeep = 8;

  // Without spending the policy only fights (the balance of a player who never
  // opens a menu).
  explicit AutoPlayer(bool spending = true) : m_spending(spending) {}

  // The policy for the frame that just ran; the progress note when a minute passed.
  void after_frame(engine::Game& game);
  // One round of spending, as above.
  static void spend(lobby::GameScript_Lobby& lobby);
  const nlohmann::ordered_json& progress() const { return m_progress; }
  const nlohmann::ordered_json& boss_kills() const { return m_boss_kills; }
  const nlohmann::ordered_json& mode_battles() const { return m_mode_battles; }

 private:
  void note(engine::World& world, int minute);
  void enter_mode(lobby::GameScript_Lobby& lobby, const save::GameData& record, double now);
  void play_battle(modes::GameScript_Battle& battle, const save::GameData& record, double now);

  nlohmann::ordered_json m_progress = nlohmann::ordered_json::array();
  nlohmann::ordered_json m_boss_kills = nlohmann::ordered_json::array();
  int m_stage_seen = 0;
  nlohmann::ordered_json m_mode_battles = nlohmann::ordered_json::array();
  nlohmann::ordered_json m_battle;  // the battle under way
  double m_battle_end = -1;         // when it ended; -1 while none has
  double m_mode_retry[3] = {0, 0, 0};  // by mode, no entry before this time
  int m_next_minute = 1;
  double m_chest_look = 0;
  double m_next_spend = 0;
  bool m_spending = true;
};

}  // namespace app
