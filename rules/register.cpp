/*
 * Adds DataBaseScript to the component factory it is handed.
 */
#include "rules/register.hpp"

#include "rules/data_base_script.hpp"

namespace rules {

void register_rules_components(engine::ComponentFactory& factory) { factory.add<DataBaseScript>(); }

}  // namespace rules
