/*
 * Returns a table text only when the tables exist, are loaded and contain the id; an empty text
 * also yields the fallback.
 */
#include "sdk/sdk_texts.hpp"

#include "tables/data_table_manager.hpp"

namespace Tavix {

std::string sdk_text(engine::World&, int id, const std::string& fallback) {
  const auto& tables = tables::DataTableManager::Instance;
  if (!tables || !tables->loaded() || !tables->refLanguage.contains(id)) return fallback;
  std::string text = tables->GetLanguageData(id);
  return text.empty() ? fallback : text;
}

}  // namespace Tavix
