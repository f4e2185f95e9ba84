#pragma once
// The animation layer of a world.
//
// What the folder holds:
//   anim_clip         clips, keyframe sampling, ClipPlayback (one clip on one object)
//   anim_file         DATA/anims/NAME.json: the clips and controller of one thing
//   animator          Animator: states playing clips, driven by triggers and booleans
//   animation_player  AnimationPlayer: the legacy player, clips played by name
//
// AnimationSystem wires them into one World, the way TriggerWorld does for
// triggers: constructed on a world (before any animated component is created; the
// Game does it at its own construction), it adds itself to the animation phase and
// becomes the world's AnimationSystem service; the destructor leaves the world
// again, and animated components still alive then stand still, silently. It also
// reads each animation file once and shares it between every component using it.
//
// Timing: at the animation phase of each frame, every shown animated component
// moves on by the scaled frame time (the real one with "real_time"), in object-id
// order, components of one object in attach order. Events sent from there may
// show, hide or destroy others: components hidden in the meantime are skipped,
// components shown in the meantime wait for the next frame.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_file.hpp"
#include "engine/core/component.hpp"
#include "engine/core/world.hpp"

namespace engine {

class AnimationSystem;
class ComponentFactory;

// Adds Animator and AnimationPlayer.
void register_anim_components(ComponentFactory& factory);

// The base of components the AnimationSystem moves each frame.
class Animated : public Component {
 public:
  ~Animated() override;

  // Moves on real time instead of scaled time (screens that play while paused).
  bool real_time() const { return m_real_time; }
  void set_real_time(bool on) { m_real_time = on; }

 protected:
  Animated() = default;

  // Moves on `seconds` of its clock; called once a frame while shown and joined.
  virtual void animate(double seconds) = 0;

  // Subclasses join when shown and leave when hidden or destroyed.
  void join_system();
  void leave_system();
  // The animation file NAME of this world, or nullptr after an error line (no
  // system, no such file, a malformed file).
  std::shared_ptr<const AnimFile> load_file(std::string_view name);

  bool m_real_time = false;

 private:
  friend class AnimationSystem;
  AnimationSystem* m_system = nullptr;
};

class AnimationSystem final : public System {
 public:
  // `anims_folder`: where NAME.json animation files live. Throws std::logic_error
  // when the world already has an AnimationSystem.
  AnimationSystem(World& world, std::filesystem::path anims_folder);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void run(World& world) override;

  // The file NAME, read on first use and shared afterwards. Throws DataError.
  std::shared_ptr<const AnimFile> file(std::string_view name);
  // Makes NAME resolve to `file` from now on instead of reading the folder.
  void add_file(std::string name, AnimFile file);
  // Reads every *.json file below the folder (keeping them), so that problems show
  // before the game starts. Throws DataError for the first problem, in path order.
  void check_all();

  const std::filesystem::path& folder() const { return m_folder; }
  // Animated components shown and joined now.
  std::size_t size() const { return m_members.size(); }

 private:
  friend class Animated;
  void add(Animated& member);
  void remove(Animated& member);

  World& m_world;
  std::filesystem::path m_folder;
  std::map<std::string, std::shared_ptr<const AnimFile>, std::less<>> m_files;
  std::vector<Animated*> m_members;        // in (object id, sequence) order
  std::vector<Ref<Component>> m_snapshot;  // reused by run()
};

}  // namespace engine
