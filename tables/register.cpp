#include "tables/register.hpp"

#include "tables/data_table_manager.hpp"

namespace tables {

void register_tables_components(engine::ComponentFactory& factory) {
  factory.add<DataTableManager>();
}

}  // namespace tables
