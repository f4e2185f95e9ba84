#pragma once
// DataStreamManager: the game's persistent clock. It counts down the twenty timed
// shop offers and the two mode-ticket stocks on scaled frame time, and keeps them in
// the player record. There is no wall-clock stamp: nothing advances while the game
// is closed, and a countdown resumes from the value last saved.
//
// Each frame (StreamTime):
//   1. Added_Playtime grows by the frame time.
//   2. Every offer not ready counts down; one whose countdown is no longer above 0 is
//      set to exactly 0 and made ready, then in "GamePlay" the shop re-checks its
//      offers (ShopTimers), in any other scene the timers are saved with the record.
//   3. While DefTicket is below the defense limit, Time_defense_T counts down; when
//      it is no longer above 0 it restarts at 300 seconds, DefTicket grows by one and,
//      in "GamePlay", the main scene's save point runs (LobbySavePoint).
//   4. The same for RaidTicket, the raid limit and Time_raid_T, restarting at 600.
// A countdown stands still while its stock is at the limit. The limits come from
// the rule book (TicketRules), read on the first frame and after every lobby save.
//
// The countdowns are held here and copied into the record by Save_Time_Data; when
// DataManager replaces the record (a restore, the debug wipe) the clock takes the
// new record's countdowns.

#include <array>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "save/game_data.hpp"
#include "save/stream_hooks.hpp"

namespace save {

inline constexpr int kTimedOffers = 20;
// Seconds per ticket (the rule book's Max_Def_Time and Max_Raid_Time).
inline constexpr float kDefenseTicketSeconds = 300;
inline constexpr float kRaidTicketSeconds = 600;

class DataStreamManager final : public engine::Component {
  BRIM_COMPONENT(DataStreamManager)
 public:
  static engine::Ref<DataStreamManager> instance;

  // Becomes the instance and persistent; a copy made while one lives destroys its
  // own object at once.
  void on_create() override;
  // Added_Playtime 0, the ticket limits, the two ticket countdowns and the offer
  // countdowns (Get_Time_Data) from the record.
  void on_first_frame() override;
  void on_frame() override { StreamTime(); }

  void StreamTime();
  // Copies the offer countdowns into LastTime_Buff and the ticket countdowns into
  // DefTime and RaidTime, without writing the record.
  void Save_Time_Data();
  // Save_Time_Data, then writes the record.
  void Save_Time_Data_Data();
  // Takes LastTime_Buff as the offer countdowns and makes every offer whose
  // countdown is 0 or less ready.
  void Get_Time_Data();
  // Reads the two ticket limits from the rule book.
  void SetTimeData_Research_data();

  // The record was replaced: takes its ticket and offer countdowns, and makes ready
  // exactly the offers whose countdown is 0 or less. Before the first frame it
  // leaves that to the first frame.
  void take_record_timers();

  float Added_Playtime = 0;
  std::array<float, kTimedOffers> TimeBuff{};
  std::array<bool, kTimedOffers> BuffBool{};
  float Time_defense_T = 0;
  float Time_raid_T = 0;
  int max_defense_ticket_ins = 0;
  int max_raidticket_ins = 0;

 private:
  GameData& record();
};

}  // namespace save
