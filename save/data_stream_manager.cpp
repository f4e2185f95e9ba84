/*
 * Counts shop offers and mode tickets down once a frame in live members, apart from the player
 * record. The first frame or a replaced record loads those members; Save_Time_Data copies them
 * back, so a record written without it holds older countdowns. Ticket counts, by contrast, change
 * in the record directly.
 */
#include "save/data_stream_manager.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/single_instance.hpp"
#include "engine/core/world.hpp"
#include "save/data_manager.hpp"

namespace save {

engine::Ref<DataStreamManager> DataStreamManager::instance;

GameData& DataStreamManager::record() {
  return DataManager::Instance(world()).gameData;
}

void DataStreamManager::on_create() {
  if (!engine::take_instance(*this, instance)) return;
  world().make_persistent(object());
}

void DataStreamManager::on_first_frame() {
  Added_Playtime = 0;
  SetTimeData_Research_data();
  const GameData& data = record();
  Time_raid_T = data.RaidTime;
  Time_defense_T = data.DefTime;
  Get_Time_Data();
}

void DataStreamManager::StreamTime() {
  const float dt = world().time().delta();
  const bool in_main_scene = world().scene_name() == kGamePlayScene;
  Added_Playtime += dt;

  for (int i = 0; i < kTimedOffers; ++i) {
    // Skipping ready offers makes the shop check or save below run once per expiry.
    if (BuffBool[i]) continue;
    if (TimeBuff[i] > 0) {
      TimeBuff[i] -= dt;
      continue;
    }
    // Reached the frame after the crossing: 0.01 less a 0.02 frame left -0.01, cleared here before
    // the save.
    TimeBuff[i] = 0;
    BuffBool[i] = true;
    if (in_main_scene) {
      if (ShopTimers* shop = Hook<ShopTimers>::find(world())) shop->Check_Shop_Time();
    } else {
      Save_Time_Data_Data();
    }
  }

  if (record().DefTicket < max_defense_ticket_ins) {
    if (Time_defense_T > 0) {
      Time_defense_T -= dt;
    } else {
      // Any overrun is dropped, and a frame gives at most one defense ticket however long it was.
      Time_defense_T = kDefenseTicketSeconds;
      record().DefTicket += 1;
      if (in_main_scene) {
        if (LobbySavePoint* lobby = Hook<LobbySavePoint>::find(world())) lobby->PlayerData_Save();
      }
    }
  }

  if (record().RaidTicket < max_raidticket_ins) {
    if (Time_raid_T > 0) {
      Time_raid_T -= dt;
    } else {
      Time_raid_T = kRaidTicketSeconds;
      record().RaidTicket += 1;
      if (in_main_scene) {
        if (LobbySavePoint* lobby = Hook<LobbySavePoint>::find(world())) lobby->PlayerData_Save();
      }
    }
  }
}

void DataStreamManager::Save_Time_Data() {
  GameData& data = record();
  // The smaller length keeps the copy inside both arrays.
  const std::size_t n = std::min<std::size_t>(kTimedOffers, data.LastTime_Buff.size());
  std::copy_n(TimeBuff.begin(), n, data.LastTime_Buff.begin());
  data.DefTime = Time_defense_T;
  data.RaidTime = Time_raid_T;
}

void DataStreamManager::Save_Time_Data_Data() {
  Save_Time_Data();
  DataManager::Instance(world()).SaveData();
}

void DataStreamManager::Get_Time_Data() {
  const GameData& data = record();
  const std::size_t n = std::min<std::size_t>(kTimedOffers, data.LastTime_Buff.size());
  std::copy_n(data.LastTime_Buff.begin(), n, TimeBuff.begin());
  for (int i = 0; i < kTimedOffers; ++i) {
    if (TimeBuff[i] <= 0) BuffBool[i] = true;
  }
}

void DataStreamManager::SetTimeData_Research_data() {
  TicketRules* rules = Hook<TicketRules>::find(world());
  if (!rules) {
    // The limits keep their earlier values; before a first successful read they are 0, so no
    // ticket accrues.
    engine::log().error("DataStreamManager: no rule book offers the ticket limits");
    return;
  }
  max_defense_ticket_ins = rules->Max_Ticket_Def();
  max_raidticket_ins = rules->Max_Ticket_BR();
}

void DataStreamManager::take_record_timers() {
  if (!first_frame_done()) return;
  const GameData& data = record();
  Time_raid_T = data.RaidTime;
  Time_defense_T = data.DefTime;
  // Get_Time_Data only sets flags. Without this reset, an offer ready under the old record with
  // 120 seconds in the new one would be skipped by StreamTime and never count down.
  BuffBool.fill(false);
  Get_Time_Data();
}

}  // namespace save
