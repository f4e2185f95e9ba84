#pragma once
// Buttons bound by name: on their chosen touch event they send the message named
// by functionName, with their int num and no receiver required, to their target
// (their own object when none is set) or, with includeChildren, to the target and
// every object below it. Nothing is sent while the component is off. BtnMsg also
// takes "GetNumb_" and "SetNum", which replace num, so list cards can point their
// buttons at their own entry.
//
// trigger: 0 click, 1 pointer enters, 2 pointer leaves, 3 press, 4 release,
// 5 double click (the touch area on the same object supplies the events).

#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/touch_area.hpp"

namespace lobby {

class ButtonMessageBase : public engine::Component, public engine::TouchListener {
 public:
  void settings(engine::Settings& s) override;
  void on_touch(const engine::TouchEvent& event) override;
  // Sends the message now, as the chosen event would.
  void send_now();

  engine::Ref<engine::Object> target;
  std::string functionName;
  int num = 0;
  int trigger = 0;
  bool includeChildren = false;
};

class BtnMsg final : public ButtonMessageBase {
  BRIM_COMPONENT(BtnMsg)
 public:
  static void declare(engine::TypeBuilder<BtnMsg>& t) {
    t.on("GetNumb_", &BtnMsg::GetNumb_);
    t.on("SetNum", &BtnMsg::SetNum);
  }
  void GetNumb_(int n) { num = n; }
  void SetNum(int n) { num = n; }
};

class UIButtonMessageInt final : public ButtonMessageBase {
  BRIM_COMPONENT(UIButtonMessageInt)
};

}  // namespace lobby
