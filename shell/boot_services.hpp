#pragma once
// Small app-wide services of the shell: the keep-alive marker, the frame-rate
// setting and the app pause report.

#include "engine/core/component.hpp"
#include "save/app_hooks.hpp"

namespace shell {

// Keeps its scene object (and every component below it) across scene loads,
// from its first frame on.
class Main_DontDes final : public engine::Component {
  BRIM_COMPONENT(Main_DontDes)
 public:
  void on_first_frame() override;
};

// Applies the player's frame-rate choice ("frame": 0 → 60, 1 → 30, 2 → 15 frames a
// second; anything else leaves the target as it is). The window always runs with
// vertical sync off and the screen saver disabled, so only the target is set here.
class FrameManager final : public engine::Component, public save::FrameSetting {
  BRIM_COMPONENT(FrameManager)
 public:
  static engine::Ref<FrameManager> instance;
  // Becomes the instance, applies the setting and offers SetFrame to the main and
  // battle controllers, which call it on their creation.
  void on_create() override;
  void SetFrame() override;

 private:
  save::Hook<save::FrameSetting> m_offer;
};

// Sets the target frame rate to 60 on its first frame.
class fps60 final : public engine::Component {
  BRIM_COMPONENT(fps60)
 public:
  void on_first_frame() override;
};

// Sets the target frame rate to its FrameRate setting on its first frame.
class FPS60 final : public engine::Component {
  BRIM_COMPONENT(FPS60)
 public:
  void settings(engine::Settings& s) override { s.field("FrameRate", FrameRate); }
  void on_first_frame() override;
  int FrameRate = 60;
};

// Reports the app going to the background and coming back. The analytics
// plug-in's session calls have no desktop counterpart, so the log lines are the
// whole report here.
class BackGroundManager final : public engine::Component {
  BRIM_COMPONENT(BackGroundManager)
 public:
  void on_app_pause(bool paused) override;
};

}  // namespace shell
