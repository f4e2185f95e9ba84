/*
 * Hands the save module's three component types to the caller's factory; a further type needs its
 * own line.
 */
#include "save/register.hpp"

#include "save/data_manager.hpp"
#include "save/data_stream_manager.hpp"
#include "save/game_data.hpp"

namespace save {

void register_save_components(engine::ComponentFactory& factory) {
  factory.add<DataManager>();
  factory.add<DataStreamManager>();
  factory.add<Global_GameData>();
}

}  // namespace save
