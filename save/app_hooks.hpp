#pragma once
// What the main and battle controllers ask of the app-wide services of the shell,
// offered through a Hook (stream_hooks.hpp) so that those layers need not see the
// shell: the frame-rate service re-applies the player's frame setting when a
// controller is created.

#include "save/stream_hooks.hpp"

namespace save {

class FrameSetting {
 public:
  virtual ~FrameSetting() = default;
  virtual void SetFrame() = 0;
};

// Re-applies the frame setting through the world's frame-rate service, if there is
// one (a scene tested on its own may have none).
inline void apply_frame_setting(const engine::World& world) {
  if (FrameSetting* frame = Hook<FrameSetting>::find(world)) frame->SetFrame();
}

}  // namespace save
