/*
 * Keeps the shown animated components of one world in a sorted list, moves them on once per frame,
 * and caches the animation files they share. A component enters the list through join_system() and
 * leaves it through leave_system(); its m_system pointer is set just while it is listed, and both
 * sides rely on that. load_file() is the components' way to file() and turns a DataError into a
 * log line and nullptr.
 */
#include "engine/anim/animation_system.hpp"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "engine/anim/animation_player.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/factory.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {

namespace {

// add() does a binary search with this order, so m_members has to stay sorted by it. Object 4 with
// sequence 9 comes before object 7 with sequence 2.
bool before(const Animated* a, const Animated* b) {
  const auto ia = a->object().id(), ib = b->object().id();
  return ia != ib ? ia < ib : a->sequence() < b->sequence();
}

}  // namespace

void register_anim_components(ComponentFactory& factory) {
  factory.add<Animator>();
  factory.add<AnimationPlayer>();
}

// ---- Animated ---------------------------------------------------------------------

Animated::~Animated() {
  leave_system();
}

void Animated::join_system() {
  // A second join would list the component twice and move it twice a frame.
  if (m_system) return;
  if (auto* system = world().service<AnimationSystem>()) system->add(*this);
}

void Animated::leave_system() {
  if (m_system) m_system->remove(*this);
}

std::shared_ptr<const AnimFile> Animated::load_file(std::string_view name) {
  auto* system = world().service<AnimationSystem>();
  if (!system) {
    std::string line = object().path();
    line += ": there is no AnimationSystem in this world to play ";
    line += name;
    log().error(line);
    return nullptr;
  }
  try {
    return system->file(name);
  } catch (const DataError& e) {
    std::string line = object().path();
    line += ": ";
    line += e.what();
    log().error(line);
    return nullptr;
  }
}

// ---- AnimationSystem -------------------------------------------------------------

AnimationSystem::AnimationSystem(World& world, std::filesystem::path anims_folder)
    : m_world(world), m_folder(std::move(anims_folder)) {
  if (world.service<AnimationSystem>())
    throw std::logic_error("this world already has an AnimationSystem");
  world.add_system(FramePhase::Animation, *this);
  world.set_service<AnimationSystem>(this);
}

AnimationSystem::~AnimationSystem() {
  // Components may outlive the system; with the pointer cleared, their later leave_system() does
  // not reach into a destroyed object.
  for (Animated* m : m_members) m->m_system = nullptr;
  m_world.remove_system(*this);
  if (m_world.service<AnimationSystem>() == this) m_world.set_service<AnimationSystem>(nullptr);
}

void AnimationSystem::add(Animated& member) {
  member.m_system = this;
  m_members.insert(std::upper_bound(m_members.begin(), m_members.end(), &member, before), &member);
}

void AnimationSystem::remove(Animated& member) {
  // A plain search: a component leaving from its destructor is not asked for its
  // object any more.
  auto it = std::find(m_members.begin(), m_members.end(), &member);
  if (it != m_members.end()) m_members.erase(it);
  member.m_system = nullptr;
}

void AnimationSystem::run(World& world) {
  const double scaled = world.time().delta();
  const double real = world.time().unscaled_delta();
  m_snapshot.clear();
  // animate() can add or remove members, which would invalidate an iterator over m_members, so the
  // loop below walks this copy.
  for (Animated* m : m_members) m_snapshot.emplace_back(m);
  for (const auto& ref : m_snapshot) {
    auto* m = static_cast<Animated*>(ref.get());
    // A component hidden and shown again before its turn has joined again, so it passes this test
    // and still moves in this frame.
    if (m && m->m_system == this) m->animate(m->real_time() ? real : scaled);
  }
  m_snapshot.clear();
}

std::shared_ptr<const AnimFile> AnimationSystem::file(std::string_view name) {
  auto it = m_files.find(name);
  if (it != m_files.end()) return it->second;
  std::string file_name(name);
  // Appended, not set with replace_extension(): "door.v2" has to give "door.v2.json", not
  // "door.json".
  file_name += ".json";
  auto loaded = std::make_shared<const AnimFile>(load_anim_file(m_folder / file_name));
  // Reached only when the load succeeded, so a name that failed is read again at the next call.
  m_files.emplace(std::string(name), loaded);
  return loaded;
}

void AnimationSystem::add_file(std::string name, AnimFile file) {
  // Components that already hold the earlier file keep it alive through their shared_ptr; later
  // file() calls get the new one.
  m_files.insert_or_assign(std::move(name), std::make_shared<const AnimFile>(std::move(file)));
}

void AnimationSystem::check_all() {
  std::error_code ec;
  if (!std::filesystem::is_directory(m_folder, ec)) return;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      paths.push_back(entry.path());
  }
  if (ec) {
    std::string problem = "cannot list the folder: ";
    problem += ec.message();
    throw DataError(m_folder.string(), 0, problem);
  }
  // Directory iteration has no fixed order; sorting makes the first problem reported the same on
  // each run.
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    // The name is the path below the folder without ".json", with '/' between parts.
    std::string name = path.lexically_relative(m_folder).replace_extension().generic_string();
    // Skips names already loaded or given by add_file(), so an added file is not replaced by the
    // one on disk.
    if (m_files.find(name) == m_files.end()) {
      m_files.emplace(std::move(name), std::make_shared<const AnimFile>(load_anim_file(path)));
    }
  }
}

}  // namespace engine
