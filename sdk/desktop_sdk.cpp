/*
 * Shows a rewarded video as a timed overlay and answers initialisation and login on the spot.
 * ShowVideo hands both callbacks to the world's single panel; on_frame then counts and draws until
 * a button or a script message reaches end, which runs one of the two. m_showing guards the cycle:
 * Open refuses while it is set, and end ignores calls while it is clear.
 */
#include "sdk/desktop_sdk.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/overlay.hpp"
#include "sdk/persistent_object.hpp"
#include "sdk/sdk_texts.hpp"
#include "sdk/tavix_sdk.hpp"

namespace Tavix {

namespace {

constexpr float kW = 720;
constexpr float kH = 1280;
// Layers build up from here: shade at 29000, texts and track at 29001, progress fill at 29002,
// buttons at 29003.
constexpr int kDepth = 29000;  // under the toast
constexpr engine::Color kShade{0.02f, 0.02f, 0.03f, 1};
constexpr engine::Color kTrack{0.25f, 0.25f, 0.28f, 1};
constexpr engine::Color kFill{1.0f, 0.83f, 0.3f, 1};

engine::TextStyle centred(int size) {
  engine::TextStyle style;
  style.size = size;
  style.align = engine::TextAlign::Center;
  style.colour_codes = false;
  return style;
}

}  // namespace

DesktopVideoPanel& DesktopVideoPanel::Get(engine::World& world) {
  return persistent_component<DesktopVideoPanel>(world, kDesktopVideoObject);
}

bool DesktopVideoPanel::Open(const std::string& sceneName, Action success, Action fail) {
  if (m_showing) return false;
  m_showing = true;
  m_elapsed = 0;
  m_scene = sceneName;
  m_success = std::move(success);
  m_fail = std::move(fail);
  TavixSdk::Log("[DesktopSdk] ShowVideo sceneName：" + sceneName);
  return true;
}

// Neither checks the elapsed time; only on_frame holds the finish button back, so a script can
// finish a video at once.
void DesktopVideoPanel::VideoFinish() { end(true); }
void DesktopVideoPanel::VideoClose() { end(false); }

void DesktopVideoPanel::end(bool watched) {
  if (!m_showing) {
    engine::log().info(std::string("[DesktopSdk] ") + (watched ? "VideoFinish" : "VideoClose") +
                       " while no video shows: ignored");
    return;
  }
  m_showing = false;
  // The callback is moved out and the state cleared before it runs, so a callback that opens
  // another video is accepted and keeps its new callbacks.
  Action done = std::move(watched ? m_success : m_fail);
  m_success = nullptr;
  m_fail = nullptr;
  TavixSdk::Log(std::string("[DesktopSdk] video ") + (watched ? "finished" : "closed"));
  call(done);
}

void DesktopVideoPanel::on_frame() {
  if (!m_showing) return;
  // Unscaled time keeps the video running while game time is slowed or paused.
  m_elapsed += world().time().unscaled_delta();
  engine::Overlay* overlay = world().service<engine::Overlay>();
  // Without an overlay the clock still runs, but only a message can end the video.
  if (!overlay) return;
  engine::World& w = world();
  overlay->block_input({0, 0, kW, kH});
  overlay->fill({0, 0, kW, kH}, kShade, kDepth);
  overlay->label({40, 420, kW - 80, 80}, sdk_text(w, text_ids::kVideoTitle, "Rewarded video"), centred(44),
                 engine::VerticalAlign::Middle, kDepth + 1);
  // After 1.5 of the 3 seconds this is 0.5, a bar 250 pixels wide; the clamp stops it at 500.
  const float done = static_cast<float>(std::clamp(m_elapsed / kVideoSeconds, 0.0, 1.0));
  overlay->fill({110, 560, 500, 24}, kTrack, kDepth + 1);
  overlay->fill({110, 560, 500 * done, 24}, kFill, kDepth + 2);
  if (m_elapsed >= kVideoSeconds) {
    if (overlay->button(kFinishButton, sdk_text(w, text_ids::kVideoFinish, "Collect reward"), kDepth + 3)) {
      VideoFinish();
      // The callback may have opened a new video, which the close button below must not end in
      // this same frame.
      return;
    }
  } else {
    overlay->label({40, 660, kW - 80, 96}, sdk_text(w, text_ids::kVideoWait, "The video is playing"), centred(28),
                   engine::VerticalAlign::Middle, kDepth + 1);
  }
  if (overlay->button(kCloseButton, sdk_text(w, text_ids::kVideoClose, "Close"), kDepth + 3)) {
    VideoClose();
  }
}

// The panel exists from the start, so that a script can answer it at any time.
void DesktopSdk::OnCreate() {
  TavixSdk::Log("[DesktopSdk] OnCreate");
  if (world()) DesktopVideoPanel::Get(*world());
}

void DesktopSdk::InitSdk(Action success, Action) {
  TavixSdk::Log("[DesktopSdk] InitSdk 直接成功");
  call(success);
}

void DesktopSdk::Login(Action success, Action) {
  TavixSdk::Log("[DesktopSdk] Login 直接成功");
  call(success);
}

bool DesktopSdk::HasVideo() { return world() != nullptr; }

void DesktopSdk::ShowVideo(const std::string& sceneName, Action success, Action fail) {
  // fail is copied because a refusal still needs it below; success can be moved.
  if (!world() || !DesktopVideoPanel::Get(*world()).Open(sceneName, std::move(success), fail)) {
    TavixSdk::Log("[DesktopSdk] ShowVideo: a video shows already; 触发失败回调");
    call(fail);
  }
}

}  // namespace Tavix
