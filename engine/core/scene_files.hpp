#pragma once
// Scenes and templates as data files: DATA/scenes/NAME.json and
// DATA/templates/NAME.json, JSON with comments.
//
// A scene file holds {"objects": [OBJECT, ...]}, a template file {"object": OBJECT}.
// An OBJECT is
//   {
//     "id": 7,                      // optional; the target of {"ref": 7} in settings
//     "name": "Main",
//     "tag": "ENEMY",               // optional
//     "active": false,              // optional, default true
//     "position": [x, y] or [x, y, z], "rotation": deg, "scale": [x, y] or [x, y, z],
//     "components": [{"type": "ClassName", "enabled": true, "settings": {...}}],
//     "children": [OBJECT, ...],
//     "template": "Name"            // optional: this object is an instance of a
//                                   // template; name, tag, active and transform given
//                                   // here override the template's root; it may not
//                                   // have components or children of its own
//   }
// Ids are local to the file. Every problem is reported as FILE:LINE: problem.

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/factory.hpp"
#include "engine/core/settings_io.hpp"
#include "engine/core/world.hpp"
#include "engine/data/data_node.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {

class FileSceneProvider final : public SceneProvider {
 public:
  FileSceneProvider(std::filesystem::path data_root, const ComponentFactory& factory);
  ~FileSceneProvider() override;
  FileSceneProvider(const FileSceneProvider&) = delete;
  FileSceneProvider& operator=(const FileSceneProvider&) = delete;

  void build_scene(World& world, std::string_view name) override;
  Object& build_template(World& world, std::string_view name, Object* parent) override;
  bool has_scene(std::string_view name) const override;
  bool has_template(std::string_view name) const override;

  std::filesystem::path scene_path(std::string_view name) const;
  std::filesystem::path template_path(std::string_view name) const;

  // Builds every scene and template file into a scratch world without running any
  // component call, so that every file problem shows before the game starts, and
  // checks that every scene and template a setting names exists (the error names
  // the file and line of the setting). Throws DataError for the first problem.
  // The files are built on up to four threads, each into a scratch world of its own;
  // the names returned, the log lines the builds write and the problem thrown are
  // those of building them one by one, scenes then templates, in name order.
  // Once all pass, the files read are kept: scenes and templates are built from
  // them afterwards without reading the files again.
  // Returns every name of a scene, template, sprite or clip the files set, for the
  // checks that need more than the files (list indexes that tables select).
  //
  // The files stay parsed for the loads and spawns that follow, and the folders'
  // listing answers has_scene and has_template from then on (the data folder does
  // not change while the game runs), so a start reads each file once.
  //
  // With a memo file (see check_memo.hpp), a start whose files and program are those
  // of the start that wrote it takes the answer from the memo, and each file is then
  // read only when a scene or template is first built from it. An answer from the
  // memo holds the uses that table columns select (the ones the start's later checks
  // read), not every name.
  std::vector<AssetUse> check_all(const std::filesystem::path& memo = {});
  // Starts the start's slow reads on worker threads, so that they overlap whatever
  // the start does before it needs them: the memo is asked on a thread of its own;
  // when a memo file is there, the largest scene file (the main scene, the longest
  // read of a start) is read on one worker; when there is none (a machine's first
  // start: the check reads everything), every scene file, largest first, and every
  // template file, on as many workers as a full check reads with. check_all with the
  // same memo takes the answer and adds whatever else it reads. A file that is needed
  // before a worker has begun it is read by the one who needs it; one a worker is
  // reading is waited for.
  void begin_reading(const std::filesystem::path& memo);
  // After a begin_reading that found no memo file (the check will build every file),
  // lets its workers build them, each into a scratch world of its own, while the
  // start goes on; check_all takes over. The factory must hold every component type
  // by now, and keep them unchanged.
  void begin_check();
  // Whether the last check_all answered from its memo.
  bool checked_by_memo() const { return m_checked_by_memo; }
  // A memo is written only when every file was last changed longer ago than this
  // (seconds; 2 by default), since file stamps move in coarse steps.
  void set_memo_settling(double seconds) { m_memo_settling = seconds; }

 private:
  struct Parsed {
    std::string file;
    DataContext ctx;
    DataNode root;
  };
  // A file by its path as text (the key of the cache and of the workers' reading).
  // While workers read (m_reading), several threads may ask at once.
  const Parsed& parsed(const std::string& file) const;
  std::string scene_file(std::string_view name) const;
  std::string template_file(std::string_view name) const;
  // Adds these files to the workers' reading, in this order, on `threads` more
  // worker threads (each file's tree is its own, so reading needs no other state).
  // A file that does not read is left out: building it reads it again and reports
  // the problem as ever.
  void read_ahead(std::vector<std::string> files, unsigned threads) const;
  // Waits for the workers; what they read is in the cache.
  void finish_reading() const;
  // The files' names and stamps hashed with the program's identity; nothing when a
  // file cannot be looked at or the program is not known.
  // *settled: every file's last change is older than the settling time.
  using Listing = std::set<std::string, std::less<>>;
  std::optional<std::uint64_t> files_key(const Listing& scenes, const Listing& templates,
                                         bool* settled) const;
  // What the memo answers for the files as they are now, worked out on a thread of its
  // own that begin_reading starts (for the check_all with the same memo).
  struct MemoAnswer {
    std::filesystem::path memo;
    Listing templates;  // the template files the key was worked out for
    std::optional<std::uint64_t> key;
    bool settled = false;
    std::optional<std::vector<AssetUse>> uses;
    bool worked_out = false;
  };
  // A template by name; nullptr when there is no such file.
  const Parsed* parsed_template(std::string_view name) const;
  // The builds; with `uses`, the names the file's settings set are added to it.
  void build_scene_file(World& world, std::string_view name, std::vector<AssetUse>* uses) const;
  Object& build_template_file(World& world, std::string_view name, Object* parent,
                              std::vector<AssetUse>* uses) const;
  Object& build_object(World& world, const Parsed& file, const DataNode& node, Object* parent,
                       FileIds& ids, std::vector<std::pair<Component*, const DataNode*>>& settings,
                       std::vector<AssetUse>* uses, int depth) const;
  // The check's builds: every file of the listing, scenes then templates, built into
  // scratch worlds on worker threads and the thread that finishes them.
  struct Building;
  // Starts `threads` workers on the listing's files; with `read_first`, they read
  // ahead until begin_check lets them build.
  void start_building(unsigned threads, bool read_first) const;
  // Builds what no worker has taken, waits until every file is built and returns the
  // names they set in the check's order, or throws what building them one by one in
  // that order would have thrown first (the log lines come out in that order too).
  std::vector<AssetUse> finish_building() const;
  // Ends the workers' builds after the file each is at, waits for them (and for their
  // worlds to be taken apart) and drops what they built.
  void stop_building() const;
  // The workers' loop: takes files until none is left, then takes its world apart.
  void build_files(Building& b) const;
  void read_then_build(Building& b) const;

  std::filesystem::path m_root;
  std::string m_scenes_dir, m_templates_dir;  // each with its separator at the end
  const ComponentFactory& m_factory;
  // After a check: the names of the scene and template files there are.
  std::optional<Listing> m_scene_files, m_template_files;
  // Under m_reading->mutex while there are workers.
  mutable std::map<std::string, std::unique_ptr<Parsed>, std::less<>> m_cache;
  bool m_checked_by_memo = false;
  bool m_listed_ahead = false;  // begin_reading listed the files for check_all
  // Files read by worker threads (read_ahead), straight into the cache.
  struct Reading {
    // Under `mutex`, by position in reading order:
    std::map<std::string, std::size_t, std::less<>> index;  // by path
    std::vector<std::string> files;
    std::vector<char> begun, done;
    std::size_t next = 0;  // the first position no worker has looked at
    std::size_t readers_in = 0;  // builders still reading ahead
    bool stop = false;
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::thread> workers;
  };
  mutable std::unique_ptr<Reading> m_reading;
  mutable std::unique_ptr<Building> m_building;
  // Reads the next file no one has begun, the lock released meanwhile; false when
  // there is none.
  bool read_next(std::unique_lock<std::mutex>& lock) const;
  std::unique_ptr<MemoAnswer> m_answer;  // written by m_asking alone until it is joined
  std::thread m_asking;
  double m_memo_settling = 2.0;
  // By name; under m_reading->mutex while there are workers.
  mutable std::map<std::string, const Parsed*, std::less<>> m_templates;
};

}  // namespace engine
