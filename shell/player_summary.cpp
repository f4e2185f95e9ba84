#include "shell/player_summary.hpp"

#include "save/data_manager.hpp"

namespace shell {

nlohmann::ordered_json player_summary(engine::World& world) {
  // Looked up, not through the lazy accessor: a report never creates a record.
  const auto* holder = world.find_component<save::DataManager>(true);
  if (!holder) return nlohmann::ordered_json::object();
  const save::GameData& d = holder->gameData;
  nlohmann::ordered_json p;
  p["level"] = d.playerLevel;
  p["exp"] = d.playerExp;
  p["stage"] = d.Now_Wave;
  p["gold"] = d.gold;
  p["gem"] = d.gem;
  p["redgem"] = d.redgem;
  p["pupple"] = d.pupple;
  p["kills"] = d.Infor_KillMonster;
  p["tickets"] = {{"defense", d.DefTicket}, {"raid", d.RaidTicket}};
  // The turrets in the bag, from slot 1 (slot 0 is never used), by kind.
  nlohmann::ordered_json bag = nlohmann::ordered_json::array();
  for (std::size_t slot = 1; slot < d.Inven_Turret_Index.size(); ++slot) {
    if (d.Inven_Turret_Index[slot] != 0) bag.push_back(d.Inven_Turret_Index[slot]);
  }
  p["bag"] = bag;
  return p;
}

}  // namespace shell
