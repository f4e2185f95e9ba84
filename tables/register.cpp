/*
 * Adds the component types for tables, fonts and language texts to the factory the caller passes
 * in, one add call per type, and keeps no state itself.
 */
#include "tables/register.hpp"

#include "tables/data_table_manager.hpp"
#include "tables/localization.hpp"

namespace tables {

void register_tables_components(engine::ComponentFactory& factory) {
  factory.add<DataTableManager>();
  factory.add<FontManager>();
  factory.add<Language_Set_Csv>();
  factory.add<Language_Set_Csv_InGame>();
  factory.add<Language_Set_Csv2>();
  factory.add<Language_Csv_Data>();
  factory.add<Set_Csv_Added>();
  factory.add<Language_Set_Csv_mix>();
  factory.add<Language_Set>();
  factory.add<Language_Test>();
}

}  // namespace tables
