#pragma once
// The content check: the rules a loaded table set must meet beyond its text format,
// so that no rule of the game ever looks up a row that is not there or reads a value
// it cannot use. It covers complete key ranges (turrets 1 to MAX_INDEX_TURRET with
// every star, collections, cars, quest levels and the three stage tables), every
// index a row names (enemies, bosses, turrets, cars, text ids, materials), the value
// ranges of every field a rule reads, and the texts the code lists name.
//
// The check only reads; tests run it on the shipped tables and tools may run it on
// any table set.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/settings_io.hpp"
#include "tables/content_tables.hpp"

namespace tables {

struct ContentProblem {
  std::string table;       // the table's file, or its dictionary name for rows built in code
  int line = 0;            // the row's line in that file; 0 when unknown or for the whole table
  std::optional<int> row;  // the row's key; none for a problem of the whole table
  int column = -1;         // the column (key = 0); -1 for the whole row or table
  std::string_view column_name;
  std::string problem;

  // "TABLE:LINE: row K, column C (NAME): problem", leaving out what is unknown.
  std::string message() const;
};

// The problems of every table but the turret table, whose check depends on
// MAX_INDEX_TURRET: those of the tables before it and those after it in load order.
struct ContentCheckParts {
  std::vector<ContentProblem> before_turrets;
  std::vector<ContentProblem> after_turrets;
};
ContentCheckParts check_content_but_turrets(const ContentTables& tables);

// Every problem found, table by table in load order, rows in key order.
// max_index_turret is MAX_INDEX_TURRET when known; 0 takes the highest turret key.
// `known`, when given, is check_content_but_turrets of these same tables, found
// before: only the turret table is checked then.
std::vector<ContentProblem> check_content(const ContentTables& tables, int max_index_turret = 0,
                                          const ContentCheckParts* known = nullptr);

// The lists of names in scene and template files that table columns index (the
// uses FileSceneProvider::check_all returns that have a selected_by): every value
// of such a column, in every row, must be the index of a non-empty entry; a table's
// keys likewise when the whole table selects. A column selector that names no table,
// or no whole-number column of it, is a problem at the list's file and line.
// Tables are named as their shipped files are ("Turret", "Stage_DEF", ...); a selector
// ending in "@SCENE" applies only to uses read from DATA/scenes/SCENE.json.
std::vector<ContentProblem> check_selected_names(const ContentTables& tables,
                                                 const std::vector<engine::AssetUse>& uses);

}  // namespace tables
