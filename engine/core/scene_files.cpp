#include "engine/core/scene_files.hpp"

#include <sched.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/check_memo.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_io.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {

namespace {

constexpr int max_template_depth = 16;
// The cores this process may run on (a machine's, or fewer when it is confined).
unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  return std::max(std::thread::hardware_concurrency(), 1u);
}

// Threads that build the files of a full check, the one that finishes the check among
// them (builders read whatever they need that no one has begun), and the worker
// threads that read ahead for a start before any builder can begin. Beyond six the
// check gains nothing (its largest file takes as long as the rest together).
const unsigned kBuildingThreads = std::clamp(usable_cores(), 1u, 6u);
const unsigned kReadingThreads = std::max(kBuildingThreads - 1, 1u);

float read_float(const DataContext& file, const DataNode& n, std::string_view what) {
  const double v = file.expect(n, DataKind::Float, what).as_double();
  if (auto why = float_range_problem(v)) file.fail(n, std::string(what) + ": " + *why);
  return static_cast<float>(v);
}

Vec3 read_vec(const DataContext& file, const DataNode& n, std::string_view what, float fill) {
  file.expect(n, DataKind::Array, what);
  if (n.size() < 2 || n.size() > 3) file.fail(n, std::string(what) + ": expected 2 or 3 numbers");
  Vec3 v{0, 0, fill};
  float* parts[3] = {&v.x, &v.y, &v.z};
  for (std::size_t i = 0; i < n.size(); ++i) *parts[i] = read_float(file, n[i], what);
  return v;
}

void apply_settings(const DataContext& file, const FileIds& ids,
                    const std::vector<std::pair<Component*, const DataNode*>>& settings,
                    std::vector<AssetUse>* uses) {
  for (const auto& [component, node] : settings) read_settings(*component, *node, file, ids, uses);
}

// The lock on the provider's reading state, when there is one (workers read); a
// provider without workers is used by one thread.
std::unique_lock<std::mutex> lock_if(std::mutex* mutex) {
  return mutex ? std::unique_lock<std::mutex>(*mutex) : std::unique_lock<std::mutex>();
}

}  // namespace

struct FileSceneProvider::Building {
  struct File {
    const std::string* name;
    bool scene;
    off_t size = 0;
    // Written by the thread that builds it, before it counts the file as built:
    std::vector<AssetUse> uses;
    std::vector<LogLine> lines;
    std::exception_ptr error;
  };
  std::vector<File> files;         // in the check's order
  std::vector<std::size_t> order;  // the order they are taken in: the largest first
  std::atomic<std::size_t> next{0};
  // The first file in the check's order that failed: the ones after it are not needed.
  std::atomic<std::size_t> first_failed{0};
  std::atomic<bool> stop{false};
  // Workers started before the factory was whole read ahead until this is set.
  std::atomic<bool> go{false};
  std::mutex mutex;
  std::condition_variable all_built;
  std::condition_variable wake;  // go or stop
  std::size_t built = 0;  // files taken and done with (built, failed or passed over)
  bool collected = false;  // finish_building has taken the results
  // What the workers' worlds wrote as they were taken apart (under `mutex`).
  std::vector<LogLine> teardown_lines;
  std::vector<std::thread> workers;
};

FileSceneProvider::FileSceneProvider(std::filesystem::path data_root, const ComponentFactory& factory)
    : m_root(std::move(data_root)),
      m_scenes_dir((m_root / "scenes").string() + '/'),
      m_templates_dir((m_root / "templates").string() + '/'),
      m_factory(factory) {}

FileSceneProvider::~FileSceneProvider() {
  stop_building();
  if (m_asking.joinable()) m_asking.join();
  if (!m_reading) return;
  {
    // The workers stop after the file each is reading.
    const std::lock_guard lock(m_reading->mutex);
    m_reading->stop = true;
  }
  for (std::thread& worker : m_reading->workers) worker.join();
}

std::filesystem::path FileSceneProvider::scene_path(std::string_view name) const {
  return m_root / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path FileSceneProvider::template_path(std::string_view name) const {
  return m_root / "templates" / (std::string(name) + ".json");
}

std::string FileSceneProvider::scene_file(std::string_view name) const {
  return std::string(m_scenes_dir).append(name).append(".json");
}

std::string FileSceneProvider::template_file(std::string_view name) const {
  return std::string(m_templates_dir).append(name).append(".json");
}

bool FileSceneProvider::has_scene(std::string_view name) const {
  if (m_scene_files) return m_scene_files->count(name) > 0;
  return std::filesystem::is_regular_file(scene_path(name));
}

bool FileSceneProvider::has_template(std::string_view name) const {
  if (m_template_files) return m_template_files->count(name) > 0;
  return std::filesystem::is_regular_file(template_path(name));
}

const FileSceneProvider::Parsed& FileSceneProvider::parsed(const std::string& key) const {
  const auto read = [&key] {
    auto p = std::make_unique<Parsed>(Parsed{key, DataContext(key), load_data_file(std::filesystem::path(key))});
    p->ctx.expect(p->root, DataKind::Object, "the file");
    return p;
  };
  if (!m_reading) {
    auto it = m_cache.find(key);
    if (it != m_cache.end()) return *it->second;
    return *m_cache.emplace(key, read()).first->second;
  }
  Reading& r = *m_reading;
  std::unique_lock lock(r.mutex);
  if (auto it = m_cache.find(key); it != m_cache.end()) return *it->second;
  std::optional<std::size_t> mine;  // a file of the workers' list that this caller reads
  if (const auto at = r.index.find(key); at != r.index.end()) {
    const std::size_t i = at->second;
    if (!r.begun[i]) {
      r.begun[i] = 1;
      mine = i;
    } else {
      // While someone reads it, the caller reads the next files no one has begun.
      while (!r.done[i]) {
        if (!read_next(lock)) r.finished.wait(lock, [&] { return r.done[i] != 0; });
      }
      if (auto it = m_cache.find(key); it != m_cache.end()) return *it->second;
      // It did not read: read again here, to report why.
    }
  }
  lock.unlock();
  const auto done = [&] {
    lock.lock();
    if (mine) {
      r.done[*mine] = 1;
      r.finished.notify_all();
    }
  };
  std::unique_ptr<Parsed> p;
  try {
    p = read();
  } catch (...) {
    done();
    throw;
  }
  done();
  return *m_cache.emplace(key, std::move(p)).first->second;
}

void FileSceneProvider::build_scene(World& world, std::string_view name) {
  build_scene_file(world, name, nullptr);
}

Object& FileSceneProvider::build_template(World& world, std::string_view name, Object* parent) {
  return build_template_file(world, name, parent, nullptr);
}

void FileSceneProvider::build_scene_file(World& world, std::string_view name,
                                         std::vector<AssetUse>* uses) const {
  const Parsed& file = parsed(scene_file(name));
  const DataContext& ctx = file.ctx;
  const DataNode* objects = file.root.find("objects");
  if (!objects) ctx.fail(file.root, "a scene file needs \"objects\"");
  ctx.expect(*objects, DataKind::Array, "\"objects\"");
  FileIds ids;
  std::vector<std::pair<Component*, const DataNode*>> settings;
  for (const auto& o : objects->items()) build_object(world, file, o, nullptr, ids, settings, uses, 0);
  apply_settings(ctx, ids, settings, uses);
}

const FileSceneProvider::Parsed* FileSceneProvider::parsed_template(std::string_view name) const {
  std::mutex* mutex = m_reading ? &m_reading->mutex : nullptr;
  {
    const auto lock = lock_if(mutex);
    auto it = m_templates.find(name);
    if (it != m_templates.end()) return it->second;
  }
  if (!has_template(name)) return nullptr;
  const Parsed* p = &parsed(template_file(name));
  const auto lock = lock_if(mutex);
  m_templates.emplace(std::string(name), p);
  return p;
}

Object& FileSceneProvider::build_template_file(World& world, std::string_view name, Object* parent,
                                               std::vector<AssetUse>* uses) const {
  const Parsed* found = parsed_template(name);
  // A missing file reports itself through the reader ("cannot open file").
  const Parsed& file = found ? *found : parsed(template_file(name));
  const DataContext& ctx = file.ctx;
  const DataNode* object = file.root.find("object");
  if (!object) ctx.fail(file.root, "a template file needs \"object\"");
  FileIds ids;
  std::vector<std::pair<Component*, const DataNode*>> settings;
  Object& root = build_object(world, file, *object, parent, ids, settings, uses, 0);
  apply_settings(ctx, ids, settings, uses);
  return root;
}

Object& FileSceneProvider::build_object(World& world, const Parsed& file, const DataNode& node,
                                        Object* parent, FileIds& ids,
                                        std::vector<std::pair<Component*, const DataNode*>>& settings,
                                        std::vector<AssetUse>* uses, int depth) const {
  const DataContext& ctx = file.ctx;
  ctx.expect(node, DataKind::Object, "an object");
  // One pass over the members; spawning runs this for every object of a template.
  const DataNode *id = nullptr, *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr,
                 *rotation = nullptr, *scale = nullptr, *components = nullptr, *children = nullptr,
                 *templ = nullptr;
  for (const auto& m : node.members()) {
    const std::string_view k = m.name;
    const DataNode* v = &m.value;
    if (k == "name") name = v;
    else if (k == "components") components = v;
    else if (k == "children") children = v;
    else if (k == "position") position = v;
    else if (k == "id") id = v;
    else if (k == "tag") tag = v;
    else if (k == "active") active = v;
    else if (k == "rotation") rotation = v;
    else if (k == "scale") scale = v;
    else if (k == "template") templ = v;
    else ctx.fail(m.value, "unknown object key \"" + m.name + "\"");
  }

  Object* built;
  if (const DataNode* t = templ) {
    const std::string& template_name = ctx.expect(*t, DataKind::String, "\"template\"").as_string();
    if (components || children) ctx.fail(node, "a template instance cannot add components or children");
    if (depth >= max_template_depth) ctx.fail(*t, "templates nest too deep (a template includes itself?)");
    const Parsed* found = parsed_template(template_name);
    if (!found) ctx.fail(*t, "there is no template named \"" + template_name + "\"");
    const Parsed& inner = *found;
    const DataNode* object = inner.root.find("object");
    if (!object) inner.ctx.fail(inner.root, "a template file needs \"object\"");
    FileIds inner_ids;
    std::vector<std::pair<Component*, const DataNode*>> inner_settings;
    // The check reads every template file on its own; its instances add nothing.
    built = &build_object(world, inner, *object, parent, inner_ids, inner_settings, nullptr, depth + 1);
    apply_settings(inner.ctx, inner_ids, inner_settings, nullptr);
    if (name) built->set_name(ctx.expect(*name, DataKind::String, "\"name\"").as_string());
  } else {
    if (!name) ctx.fail(node, "an object needs a \"name\"");
    built = &world.create_object(ctx.expect(*name, DataKind::String, "\"name\"").as_string(), parent);
  }
  Object& o = *built;

  if (id) {
    const std::int64_t v = ctx.expect(*id, DataKind::Int, "\"id\"").as_int();
    if (!ids.emplace(v, &o).second) ctx.fail(*id, "id " + std::to_string(v) + " is used twice");
  }
  if (const DataNode* n = tag) o.set_tag(ctx.expect(*n, DataKind::String, "\"tag\"").as_string());
  if (const DataNode* n = position) o.transform().position = read_vec(ctx, *n, "\"position\"", 0);
  if (const DataNode* n = rotation) {
    o.transform().rotation = read_float(ctx, *n, "\"rotation\"");
  }
  if (const DataNode* n = scale) o.transform().scale = read_vec(ctx, *n, "\"scale\"", 1);
  if (const DataNode* n = active) o.set_active(ctx.expect(*n, DataKind::Bool, "\"active\"").as_bool());

  if (components || children) {
    const auto count = [](const DataNode* list) { return list && list->is_array() ? list->size() : 0; };
    world.make_room(o, count(components), count(children));
  }
  if (const DataNode* list = components) {
    ctx.expect(*list, DataKind::Array, "\"components\"");
    for (const auto& c : list->items()) {
      ctx.expect(c, DataKind::Object, "a component");
      for (const auto& m : c.members()) {
        const std::string_view k = m.name;
        if (k != "type" && k != "enabled" && k != "settings") {
          ctx.fail(m.value, "unknown component key \"" + m.name + "\"");
        }
      }
      const DataNode* type_node = c.find("type");
      if (!type_node) ctx.fail(c, "a component needs a \"type\"");
      const std::string& type_name = ctx.expect(*type_node, DataKind::String, "\"type\"").as_string();
      const ComponentType* type = m_factory.find(type_name);
      if (!type) ctx.fail(*type_node, "unknown component type \"" + type_name + "\"");
      Component& comp = world.attach(o, *type);
      if (const DataNode* e = c.find("enabled")) {
        comp.set_enabled(ctx.expect(*e, DataKind::Bool, "\"enabled\"").as_bool());
      }
      if (const DataNode* s = c.find("settings")) settings.emplace_back(&comp, s);
    }
  }
  if (const DataNode* list = children) {
    ctx.expect(*list, DataKind::Array, "\"children\"");
    for (const auto& c : list->items()) build_object(world, file, c, &o, ids, settings, uses, depth);
  }
  return o;
}

namespace {

// The NAME of every DATA/FOLDER/NAME.json, sorted.
std::set<std::string, std::less<>> data_files(const std::filesystem::path& dir) {
  std::set<std::string, std::less<>> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) out.insert(entry.path().stem().string());
  }
  return out;
}

}  // namespace

bool FileSceneProvider::read_next(std::unique_lock<std::mutex>& lock) const {
  Reading& r = *m_reading;
  while (r.next < r.files.size() && r.begun[r.next]) ++r.next;
  if (r.next == r.files.size()) return false;
  const std::size_t i = r.next++;
  r.begun[i] = 1;
  const std::string key = r.files[i];
  lock.unlock();
  std::unique_ptr<Parsed> p;
  try {
    p = std::make_unique<Parsed>(Parsed{key, DataContext(key), load_data_file(std::filesystem::path(key))});
    // One that is not an object is read again when it is built, and reported then.
    if (!p->root.is_object()) p.reset();
  } catch (...) {
    // Left for the build, which reads the file again in its turn and reports it.
  }
  lock.lock();
  if (p) m_cache.emplace(key, std::move(p));
  r.done[i] = 1;
  r.finished.notify_all();
  return true;
}

void FileSceneProvider::read_ahead(std::vector<std::string> files, unsigned threads) const {
  if (!m_reading) m_reading = std::make_unique<Reading>();
  Reading& r = *m_reading;
  {
    const std::lock_guard lock(r.mutex);
    for (std::string& file : files) {
      if (m_cache.contains(file) || r.index.contains(file)) continue;
      r.index.emplace(file, r.files.size());
      r.files.push_back(std::move(file));
      r.begun.push_back(0);
      r.done.push_back(0);
    }
  }
  const auto work = [this, &r] {
    std::unique_lock lock(r.mutex);
    while (!r.stop && read_next(lock)) {
    }
  };
  for (unsigned t = 0; t < threads; ++t) {
    try {
      r.workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer workers; whatever none reads is read when it is needed
    }
  }
}

void FileSceneProvider::finish_reading() const {
  if (!m_reading) return;
  {
    // Builders that read ahead may be leaving their reading.
    std::unique_lock lock(m_reading->mutex);
    m_reading->finished.wait(lock, [&] { return m_reading->readers_in == 0; });
  }
  for (std::thread& worker : m_reading->workers) worker.join();
  m_reading.reset();
}

std::optional<std::uint64_t> FileSceneProvider::files_key(const Listing& scenes,
                                                          const Listing& templates,
                                                          bool* settled) const {
  const auto program = program_identity();
  if (!program) return std::nullopt;
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const double settled_before = static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - m_memo_settling;
  *settled = true;
  // The root too: the uses name their files by full path.
  const std::string root = m_root.string();
  std::uint64_t key = hash_bytes(root, *program);
  std::string path;
  for (const auto* names : {&scenes, &templates}) {
    const std::string_view folder = names == &scenes ? "scenes/" : "templates/";
    for (const std::string& name : *names) {
      path.assign(root).append("/").append(folder).append(name).append(".json");
      // As a version tracker tells a changed file: size, inode, and the times of the
      // last write and of the last change of the file's entry (which no tool sets
      // back), to the nanosecond.
      struct stat info {};
      if (stat(path.c_str(), &info) != 0) return std::nullopt;
      const long long facts[] = {static_cast<long long>(info.st_size), static_cast<long long>(info.st_ino),
                                 info.st_mtim.tv_sec, info.st_mtim.tv_nsec,
                                 info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
      // A file changed within the clock's last ticks could change again without its
      // stamps telling (they move in coarse steps): such a start writes no memo.
      if (static_cast<double>(info.st_ctim.tv_sec) + info.st_ctim.tv_nsec * 1e-9 >= settled_before) {
        *settled = false;
      }
      key = hash_bytes(std::string_view(path).substr(root.size()), key);
      key = hash_bytes(std::string_view(reinterpret_cast<const char*>(facts), sizeof facts), key);
    }
  }
  return key;
}

void FileSceneProvider::begin_reading(const std::filesystem::path& memo) {
  m_scene_files = data_files(m_root / "scenes");
  m_template_files.reset();
  m_listed_ahead = true;
  std::vector<std::pair<off_t, std::string>> scenes;
  for (const std::string& name : *m_scene_files) {
    std::string file = scene_file(name);
    struct stat info {};
    scenes.emplace_back(stat(file.c_str(), &info) == 0 ? info.st_size : 0, std::move(file));
  }
  std::stable_sort(scenes.begin(), scenes.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> files;
  for (auto& [size, file] : scenes) files.push_back(std::move(file));
  if (!memo.empty()) {
    // The memo is asked meanwhile, beside the reading.
    auto answer = std::make_unique<MemoAnswer>();
    answer->memo = memo;
    try {
      m_asking = std::thread([this, a = answer.get(), scenes = *m_scene_files] {
        try {
          a->templates = data_files(m_root / "templates");
          a->key = files_key(scenes, a->templates, &a->settled);
          if (a->key) a->uses = read_check_memo(a->memo, *a->key);
          a->worked_out = true;
        } catch (...) {
          // check_all asks the memo itself.
        }
      });
      m_answer = std::move(answer);
    } catch (const std::system_error&) {
      // check_all asks the memo itself.
    }
  }
  struct stat info {};
  if (!memo.empty() && stat(memo.c_str(), &info) == 0) {
    // The memo is likely to answer: only the largest scene, the main one, is worth a
    // worker (the others are small, or not loaded at the start at all).
    files.resize(std::min<std::size_t>(files.size(), 1));
    read_ahead(std::move(files), 1);
    return;
  }
  // No memo at all: the check will read every file. The workers that will build them
  // read them until they may.
  m_template_files = data_files(m_root / "templates");
  for (const std::string& name : *m_template_files) files.push_back(template_file(name));
  read_ahead(std::move(files), 0);
  start_building(kReadingThreads, true);
}

void FileSceneProvider::begin_check() {
  if (!m_building || m_building->go) return;
  {
    const std::lock_guard lock(m_building->mutex);
    m_building->go = true;
  }
  m_building->wake.notify_all();
}

void FileSceneProvider::read_then_build(Building& b) const {
  {
    Reading& r = *m_reading;
    std::unique_lock lock(r.mutex);
    while (!b.go && !b.stop && read_next(lock)) {
    }
    if (--r.readers_in == 0) r.finished.notify_all();
  }
  {
    std::unique_lock lock(b.mutex);
    b.wake.wait(lock, [&] { return b.go || b.stop; });
  }
  if (!b.stop) build_files(b);
}

std::vector<AssetUse> FileSceneProvider::check_all(const std::filesystem::path& memo) {
  // The listing answers has_scene and has_template from here on (a start that read
  // ahead has listed the scenes already).
  const bool listed = std::exchange(m_listed_ahead, false);
  // The workers of an earlier check may still be taking their worlds apart.
  if (m_building && m_building->collected) stop_building();
  std::unique_ptr<MemoAnswer> answer;
  if (m_asking.joinable()) {
    m_asking.join();
    answer = std::move(m_answer);
    if (!answer->worked_out || answer->memo != memo) answer.reset();
  }
  // Builds begun ahead (begin_check) stand when the check is a full one over the very
  // files they build.
  if (m_building && (!listed || (answer && answer->templates != *m_template_files))) stop_building();
  if (!listed || !m_scene_files) m_scene_files = data_files(m_root / "scenes");
  if (answer) {
    // (The builders' listing is that one already, and theirs to read.)
    if (!m_building) m_template_files = std::move(answer->templates);
  } else if (!listed || !m_template_files) {
    m_template_files = data_files(m_root / "templates");
  }
  std::optional<std::uint64_t> key;
  bool settled = false;
  std::optional<std::vector<AssetUse>> memo_uses;
  if (answer) {
    key = answer->key;
    settled = answer->settled;
    memo_uses = std::move(answer->uses);
  } else if (!memo.empty()) {
    key = files_key(*m_scene_files, *m_template_files, &settled);
    if (key) memo_uses = read_check_memo(memo, *key);
  }
  if (memo_uses) {
    stop_building();
    m_checked_by_memo = true;
    return std::move(*memo_uses);
  }
  m_checked_by_memo = false;
  {
    std::vector<std::string> files;
    for (const std::string& name : *m_scene_files) files.push_back(scene_file(name));
    for (const std::string& name : *m_template_files) files.push_back(template_file(name));
    // No more readers: the builders read whatever they need that no one has begun.
    read_ahead(std::move(files), 0);
  }
  if (!m_building) start_building(kBuildingThreads - 1, false);
  begin_check();
  std::vector<AssetUse> uses;
  try {
    uses = finish_building();
  } catch (...) {
    stop_building();
    throw;
  }
  for (const AssetUse& u : uses) {
    if (u.kind != AssetKind::Scene && u.kind != AssetKind::Template) continue;
    const bool scene = u.kind == AssetKind::Scene;
    for (const std::string& name : u.names) {
      if (name.empty() || (scene ? has_scene(name) : has_template(name))) continue;
      throw DataError(u.file, u.line,
                      "setting \"" + u.setting + "\" of " + u.component + " names the " +
                          std::string(asset_kind_name(u.kind)) + " \"" + name +
                          "\", which does not exist (no file " + (scene ? "scenes/" : "templates/") +
                          name + ".json)");
    }
  }
  finish_reading();
  if (key && settled) write_check_memo(memo, *key, uses);
  return uses;
}

void FileSceneProvider::build_files(Building& b) const {
  // The lines of taking the world apart are kept too, for the owner's thread.
  LogHold teardown;
  {
    World scratch;
    for (std::size_t k = b.next++; k < b.order.size(); k = b.next++) {
      const std::size_t i = b.order[k];
      Building::File& f = b.files[i];
      if (!b.stop.load() && i <= b.first_failed.load()) {
        LogHold hold;
        scratch.begin_build();
        try {
          if (f.scene) {
            build_scene_file(scratch, *f.name, &f.uses);
          } else {
            build_template_file(scratch, *f.name, nullptr, &f.uses);
          }
        } catch (...) {
          f.error = std::current_exception();
          std::size_t seen = b.first_failed.load();
          while (i < seen && !b.first_failed.compare_exchange_weak(seen, i)) {
          }
        }
        scratch.end_build();
        f.lines = hold.take();
      }
      const std::lock_guard lock(b.mutex);
      if (++b.built == b.files.size()) b.all_built.notify_all();
    }
  }
  std::vector<LogLine> lines = teardown.take();
  if (lines.empty()) return;
  const std::lock_guard lock(b.mutex);
  b.teardown_lines.insert(b.teardown_lines.end(), lines.begin(), lines.end());
}

void FileSceneProvider::start_building(unsigned threads, bool read_first) const {
  auto b = std::make_unique<Building>();
  b->go = !read_first;
  for (const std::string& name : *m_scene_files) b->files.push_back({&name, true});
  for (const std::string& name : *m_template_files) b->files.push_back({&name, false});
  b->first_failed = b->files.size();
  b->order.resize(b->files.size());
  for (std::size_t i = 0; i < b->files.size(); ++i) {
    Building::File& f = b->files[i];
    b->order[i] = i;
    struct stat info {};
    if (f.scene && stat(scene_file(*f.name).c_str(), &info) == 0) f.size = info.st_size;
  }
  // The largest scenes first, so that no thread is left with a long one at the end
  // (templates are all small: they keep their order).
  std::stable_sort(b->order.begin(), b->order.end(),
                   [&](std::size_t x, std::size_t y) { return b->files[x].size > b->files[y].size; });
  m_building = std::move(b);
  Building& building = *m_building;
  for (unsigned t = 0; t < threads && t + 1 < building.files.size(); ++t) {
    try {
      if (read_first) {
        {
          const std::lock_guard lock(m_reading->mutex);
          ++m_reading->readers_in;
        }
        try {
          building.workers.emplace_back([this, &building] { read_then_build(building); });
        } catch (...) {
          const std::lock_guard lock(m_reading->mutex);
          --m_reading->readers_in;
          throw;
        }
      } else {
        building.workers.emplace_back([this, &building] { build_files(building); });
      }
    } catch (const std::system_error&) {
      break;  // fewer workers; the thread that finishes builds the rest
    }
  }
}

std::vector<AssetUse> FileSceneProvider::finish_building() const {
  Building& b = *m_building;
  build_files(b);
  {
    // The workers may still be taking their worlds apart: that is theirs to finish.
    std::unique_lock lock(b.mutex);
    b.all_built.wait(lock, [&] { return b.built == b.files.size(); });
  }
  b.collected = true;
  // As the files would have come out one by one: their lines, then the first error.
  std::size_t count = 0;
  for (const Building::File& f : b.files) count += f.uses.size();
  std::vector<AssetUse> uses;
  uses.reserve(count);
  for (Building::File& f : b.files) {
    LogHold::write(f.lines);
    if (f.error) std::rethrow_exception(f.error);
    uses.insert(uses.end(), std::make_move_iterator(f.uses.begin()), std::make_move_iterator(f.uses.end()));
  }
  return uses;
}

void FileSceneProvider::stop_building() const {
  if (!m_building) return;
  {
    const std::lock_guard lock(m_building->mutex);
    m_building->stop = true;
  }
  m_building->wake.notify_all();
  for (std::thread& worker : m_building->workers) worker.join();
  LogHold::write(m_building->teardown_lines);
  m_building.reset();
}

}  // namespace engine
