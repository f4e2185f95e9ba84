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

#include "engine/core/settings.hpp"
#include "engine/data/data_node.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {

class Component;
class Object;

// Maps the ids a file gives its objects to the objects built from it.
using FileIds = std::map<std::int64_t, Object*>;

// Applies `node` (an object of setting name to value) to the component.
void read_settings(Component& component, const DataNode& node, const DataContext& file,
                   const FileIds& ids);

// The component's settings as a data object; references are written as
// {"ref": OBJECT_ID} with world object ids (0 for an empty or dead handle).
DataNode dump_settings(Component& component);

// One setting as compact JSON text, or nothing when the component declares no
// setting of that name. For tests and inspection.
std::optional<std::string> setting_text(Component& component, std::string_view name);

}  // namespace engine
