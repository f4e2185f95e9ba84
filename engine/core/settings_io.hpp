#pragma once
// Reading a component's declared settings from a data node, and writing them out.
//
// Reading is strict: a setting of the wrong kind, a reference to an id the file
// does not define, or a setting the component does not declare is an error at that
// value's line. Settings absent from the file keep the component's defaults.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/settings.hpp"
#include "engine/data/data_node.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {

class Component;
class Object;

// Maps the ids a file gives its objects to the objects built from it.
using FileIds = std::map<std::int64_t, Object*>;

// A name that a component's setting gives to a scene, template, sprite or clip,
// as a file sets it (or as the component holds it, for asset_settings below).
struct AssetUse {
  AssetKind kind = AssetKind::Template;
  std::string component;   // the component's type name
  std::string setting;     // the setting's name
  std::string object;      // the path of the object the component is on
  bool list = false;       // a list of names; else `names` holds the one name
  std::vector<std::string> names;
  std::vector<std::string> selected_by;  // "TABLE.COLUMN" or "TABLE" (see SelectedBy)
  std::string file;        // the file that sets it; empty for a component's own value
  int line = 0;            // the value's line in that file
};

// Applies `node` (an object of setting name to value) to the component. Every
// name of a scene, template, sprite or clip must be a plain file name (no folder
// separator, not "." or "..", no control character), else an error at its line.
// With `uses`, every such name the node sets is added to it. A list the node does
// not set is not checked: the scene does without it (a list that a part of the game
// not in this scene would fill).
void read_settings(Component& component, const DataNode& node, const DataContext& file,
                   const FileIds& ids, std::vector<AssetUse>* uses = nullptr);

// The names of scenes, templates, sprites and clips the component's settings hold
// now, in declaration order (file and line left empty).
std::vector<AssetUse> asset_settings(Component& component);

// Why a number read into a float setting cannot be one ("1e+39 is beyond the float
// range"), or nothing. Every float a file sets goes through it.
std::optional<std::string> float_range_problem(double value);

// Why `name` cannot be the name of a data file, or nothing when it can. The empty
// name (none) is fine.
std::optional<std::string> bad_asset_name(std::string_view name);

// The component's settings as a data object; references are written as
// {"ref": OBJECT_ID} with world object ids (0 for an empty or dead handle).
DataNode dump_settings(Component& component);

// One setting as compact JSON text, or nothing when the component declares no
// setting of that name. For tests and inspection.
std::optional<std::string> setting_text(Component& component, std::string_view name);

}  // namespace engine
