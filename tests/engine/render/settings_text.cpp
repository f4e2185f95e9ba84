/*
 * Parses JSON text into a data node and has the engine's settings reader apply it to one
 * component.
 */
#include "settings_text.hpp"

#include "engine/core/settings_io.hpp"
#include "engine/data/data_reader.hpp"

namespace render_test {

void apply_settings(engine::Component& component, std::string_view json) {
  const engine::DataNode node = engine::parse_data(json, "settings");
  engine::read_settings(component, node, engine::DataContext("settings"), engine::FileIds{});
}

}  // namespace render_test
