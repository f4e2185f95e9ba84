/*
 * Applies app-wide settings when components are created or reach their first frame. FrameManager,
 * fps60 and FPS60 all write the same world frame-rate target, so the last one to run decides it.
 */
#include "shell/boot_services.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "shell/prefs.hpp"
#include "engine/core/single_instance.hpp"

namespace shell {

engine::Ref<FrameManager> FrameManager::instance;

void Main_DontDes::on_first_frame() { world().make_persistent(object().root()); }

void FrameManager::on_create() {
  // A copy that does not become the instance stops here, so it neither offers its SetFrame to the
  // controllers nor touches the frame rate.
  if (!engine::take_instance(*this, instance)) return;
  m_offer.offer(world(), *this, *this);
  SetFrame();
}

void FrameManager::SetFrame() {
  switch (prefs(world()).get_int(keys::frame)) {
    case 0: world().time().set_target_frame_rate(60); break;
    case 1: world().time().set_target_frame_rate(30); break;
    case 2: world().time().set_target_frame_rate(15); break;
    default: break;
  }
}

void fps60::on_first_frame() { world().time().set_target_frame_rate(60); }

void FPS60::on_first_frame() { world().time().set_target_frame_rate(FrameRate); }

void BackGroundManager::on_app_pause(bool paused) {
  engine::log().info(paused ? "go to Background" : "go to Foreground");
}

}  // namespace shell
