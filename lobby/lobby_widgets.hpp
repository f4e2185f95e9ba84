#pragma once
// Small components of the lobby's panels.
//
// OnOff_Set       every OnOff_Time seconds (default 1) switches OnOff_Ob off and on, so
//                 whatever plays when it is shown starts again.
// UI_TOPFORM      every frame, the record's gold (plain number) into LABEL_GOLD and its
//                 gems into LABEL_GEM. The record lags behind the lobby's working copies
//                 until the next save point.
// Lobby_Event     on its first frame, the stored notice text ("NOTICE1") into Label_Event.
// ToBackBtn       on the back key, sound 0 and the scene BackScene.
// Button_ToScene  on a click of its touch area, sound 0 and the scene NEXTSCENE.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/touch_area.hpp"

namespace lobby {

class OnOff_Set final : public engine::Component {
  BRIM_COMPONENT(OnOff_Set)
 public:
  void settings(engine::Settings& s) override;
  void on_frame() override;

  engine::Ref<engine::Object> OnOff_Ob;
  float OnOff_Time = 1;

 private:
  float m_elapsed = 0;
};

class UI_TOPFORM final : public engine::Component {
  BRIM_COMPONENT(UI_TOPFORM)
 public:
  void settings(engine::Settings& s) override;
  void on_frame() override;

  engine::Ref<engine::Label> LABEL_GOLD, LABEL_GEM;
};

class Lobby_Event final : public engine::Component {
  BRIM_COMPONENT(Lobby_Event)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;

  engine::Ref<engine::Label> Label_Event;
};

class ToBackBtn final : public engine::Component {
  BRIM_COMPONENT(ToBackBtn)
 public:
  void settings(engine::Settings& s) override;
  void on_frame() override;

  std::string BackScene;
};

class Button_ToScene final : public engine::Component, public engine::TouchListener {
  BRIM_COMPONENT(Button_ToScene)
 public:
  void settings(engine::Settings& s) override;
  void on_touch(const engine::TouchEvent& event) override;

  std::string NEXTSCENE;
};

}  // namespace lobby
