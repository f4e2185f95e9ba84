// The data file reader (JSON with comments), then the scene builder over what it
// read, with every component type of the game.
// - A text the reader accepts writes back, compact and indented, to plain JSON (the
//   generic reader takes it) that reads back to the same tree; its compact text is the
//   same from either tree.
// - Without comments it reads what the generic JSON reader reads, but for what it
//   refuses on purpose.
// - A refused text, and a scene the builder refuses, is one DataError naming the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/factory.hpp"
#include "engine/core/scene_files.hpp"
#include "engine/core/world.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/platform/json.hpp"
#include "shell/register.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

constexpr const char* kFile = "scenes/Fuzz.json";

// A data folder of this process's own holding only the scene under test.
const std::filesystem::path& scratch_root() {
  static const std::filesystem::path root = [] {
    auto dir = std::filesystem::temp_directory_path() /
               ("brimhold-fuzz-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::atexit([] { std::filesystem::remove_all(scratch_root()); });
    return dir;
  }();
  return root;
}

const engine::ComponentFactory& factory() {
  static const engine::ComponentFactory f = [] {
    engine::ComponentFactory made;
    shell::register_game_components(made);
    return made;
  }();
  return f;
}

void check_round_trip(const engine::DataNode& tree) {
  for (const auto style : {engine::DataTextStyle::Compact, engine::DataTextStyle::Indented}) {
    const std::string text = tree.to_text(style);
    engine::DataNode again;
    try {
      again = engine::parse_data(text, "written");
    } catch (const engine::DataError&) {
      fuzz::broken("written text does not read back");
    }
    fuzz::check(again == tree, "written text reads back to another tree");
    fuzz::check(again.to_text() == tree.to_text(), "the same tree writes two texts");
    fuzz::check(engine::parse_json_or_error(text).ok(), "written text is not plain JSON");
  }
}

// Against the generic JSON reader: without comments the two read the same texts to
// the same values, except where ours is the stricter on purpose (a repeated member, a
// nesting deeper than max_data_depth, an integer beyond 64 bits).
void check_against_generic(std::string_view text, const engine::DataNode* tree,
                           const engine::DataError* error) {
  const engine::JsonParseResult generic = engine::parse_json_or_error(text);
  if (tree) {
    if (text.find('/') != std::string_view::npos) return;  // may hold comments
    fuzz::check(generic.ok(), "a JSON text without comments is refused by the generic reader");
    fuzz::check(engine::parse_data(engine::dump_json(*generic.value, -1), "generic") == *tree,
                "the generic reader reads another value");
    return;
  }
  if (!generic.ok()) return;
  const std::string& problem = error->problem();
  fuzz::check(problem.starts_with("duplicate member") ||
                  problem.starts_with("arrays and objects nested deeper") ||
                  (problem.starts_with("integer ") && problem.ends_with("does not fit in 64 bits")),
              "a JSON text the generic reader takes is refused");
}

void build_scene(std::string_view text) {
  {
    std::ofstream out(scratch_root() / kFile, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  engine::FileSceneProvider scenes(scratch_root(), factory());
  engine::World scratch;
  scratch.begin_build();
  try {
    scenes.build_scene(scratch, "Fuzz");
  } catch (const engine::DataError& e) {
    fuzz::check(std::string_view(e.what()).find("Fuzz.json") != std::string_view::npos,
                "a scene error names the file");
  }
  scratch.end_build();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_log();
  scratch_root();
  factory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  engine::DataNode tree;
  try {
    tree = engine::parse_data(text, kFile);
  } catch (const engine::DataError& e) {
    fuzz::check(e.file() == kFile && !e.problem().empty(), "a read error names file and problem");
    check_against_generic(text, nullptr, &e);
    return 0;
  }
  check_against_generic(text, &tree, nullptr);
  check_round_trip(tree);
  build_scene(text);
  return 0;
}
