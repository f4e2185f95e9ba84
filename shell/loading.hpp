#pragma once
// The loading scenes' controllers: each counts frame time from its first frame and
// loads NextScene once, when Time_Next has passed. Every loading scene resets the
// time scale to 1, so a pause left by the scene before never carries over.

#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"

namespace shell {

// The elapsed time of a loading scene and its one-shot flag.
struct LoadTimer {
  float elapsed = 0;
  bool armed = false;
  void arm() {
    elapsed = 0;
    armed = true;
  }
  // Adds the frame time; true once, on the frame `limit` is reached.
  bool due(float frame_time, float limit) {
    elapsed += frame_time;
    if (!armed || elapsed < limit) return false;
    armed = false;
    return true;
  }
};

// "5_Loading_tolobby": whole seconds; also makes the app-wide music audible again.
class loading final : public engine::Component {
  BRIM_COMPONENT(loading)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;

  int Time_Next = 2;
  std::string NextScene;

 private:
  LoadTimer m_timer;
};

// "4_Loading_togame": fractional seconds and a progress bar of elapsed ÷ Time_Next,
// which passes 1 on the frame that asks for the load and may keep rising until the
// next scene replaces this one.
class loading_togame final : public engine::Component {
  BRIM_COMPONENT(loading_togame)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;

  float Time_Next = 2;
  std::string NextScene;
  engine::Ref<engine::ProgressBar> persent_bar;

 private:
  LoadTimer m_timer;
};

// "6_Return": shows the amounts of the return reward, then loads NextScene;
// SetSceneName and DesThis (bound to a control or an animation end) load it at once.
class loading_return final : public engine::Component {
  BRIM_COMPONENT(loading_return)
 public:
  static void declare(engine::TypeBuilder<loading_return>& t) {
    t.on("SetSceneName", &loading_return::SetSceneName);
    t.on("DesThis", &loading_return::DesThis);
  }
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;
  void SetSceneName();
  void DesThis();

  float Time_Next = 3;
  std::string NextScene;
  engine::Ref<engine::Label> Label_Get_Coin;
  engine::Ref<engine::Label> Label_Get_Gold;

 private:
  void go_on();
  LoadTimer m_timer;
};

}  // namespace shell
