#pragma once
// The desktop channel ("Tavix.DesktopSdk", channel Desktop): initialisation and
// login succeed at once; a rewarded video is a short overlay on the persistent
// object "TavixDesktopVideo" that the player finishes (success, once it has played
// kVideoSeconds of real time) or closes (failure). Interstitials, banners and the
// rest keep the soft defaults.
//
// A headless run answers the video by script:
//   at T send TavixDesktopVideo VideoFinish      the video was watched
//   at T send TavixDesktopVideo VideoClose       it was closed early
// A message while no video shows is logged and ignored.

#include <string>

#include "engine/core/component.hpp"
#include "engine/render/draw_list.hpp"
#include "sdk/base_sdk.hpp"

namespace Tavix {

inline constexpr const char* kDesktopVideoObject = "TavixDesktopVideo";

class DesktopVideoPanel final : public engine::Component {
  BRIM_COMPONENT(DesktopVideoPanel)
 public:
  static void declare(engine::TypeBuilder<DesktopVideoPanel>& t) {
    t.on("VideoFinish", &DesktopVideoPanel::VideoFinish);
    t.on("VideoClose", &DesktopVideoPanel::VideoClose);
  }
  static constexpr double kVideoSeconds = 3;
  // The buttons, in canvas pixels: the reward once the video has played, and close.
  static constexpr engine::Rect kFinishButton{160, 660, 400, 96};
  static constexpr engine::Rect kCloseButton{220, 800, 280, 80};

  // The world's panel, made (persistent) on first use.
  static DesktopVideoPanel& Get(engine::World& world);

  // Starts showing; false (and nothing changes) while a video shows already.
  bool Open(const std::string& sceneName, Action success, Action fail);
  void VideoFinish();
  void VideoClose();
  bool showing() const { return m_showing; }
  void on_frame() override;

 private:
  void end(bool watched);

  bool m_showing = false;
  double m_elapsed = 0;
  std::string m_scene;
  Action m_success;
  Action m_fail;
};

class DesktopSdk final : public BaseSdk {
 public:
  using BaseSdk::OnCreate;
  void OnCreate() override;
  void InitSdk(Action success, Action fail) override;
  void Login(Action success, Action fail) override;
  void ShowVideo(const std::string& sceneName, Action success, Action fail) override;
  bool HasVideo() override;
  int GetChannelName() override { return static_cast<int>(ChannelName::Unknown); }
};

}  // namespace Tavix
