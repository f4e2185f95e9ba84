#pragma once
// Small affordability indicators of the shop and mode pages. Each refreshes on its
// first frame, whenever it is shown again and every Time_Repeat seconds, comparing
// what is needed (Value_Need) with what is held (Value_Now):
// - Btn_Check_Ticket_Btn: the ticket limit of its type (1 defense, 2 boss raid)
//   against the tickets held; UI_BTN_BUY shows while below it, UI_BTN_FULL at or
//   above it. Another type keeps the last values.
// - Btn_Check_Box: one gift box of kind Box_Type against the record's count;
//   Label_Now reads "now/need"; without a box the button sprite is at alpha 0.4,
//   REDICON hidden and the label red, otherwise alpha 1, REDICON shown, label green.
// - Btn_Check_Gem: the price NeedGem against the gems held; alpha 0.4 when short.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"

namespace lobby {

class Affordability_Indicator : public engine::Component {
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_shown() override;
  void on_frame() override;
  // Takes the values and shows them.
  virtual void Check() = 0;

  float Time_Repeat = 1;
  float Stream_Time = 0;
  bool StartBool = false;
  int Value_Need = 0;
  int Value_Now = 0;
};

class Btn_Check_Ticket_Btn final : public Affordability_Indicator {
  BRIM_COMPONENT(Btn_Check_Ticket_Btn)
 public:
  void settings(engine::Settings& s) override;
  void Check() override;

  int Type_Ticket = 1;
  engine::Ref<engine::Object> UI_BTN_BUY, UI_BTN_FULL;
};

class Btn_Check_Box final : public Affordability_Indicator {
  BRIM_COMPONENT(Btn_Check_Box)
 public:
  void settings(engine::Settings& s) override;
  void Check() override;

  int Box_Type = 0;
  engine::Ref<engine::Label> Label_Now;
  engine::Ref<engine::SpriteWidget> Sprite_Btn_Buy;
  engine::Ref<engine::Object> REDICON;
};

class Btn_Check_Gem final : public Affordability_Indicator {
  BRIM_COMPONENT(Btn_Check_Gem)
 public:
  void settings(engine::Settings& s) override;
  void Check() override;

  int NeedGem = 0;
  engine::Ref<engine::SpriteWidget> Sprite_Btn_Buy;
};

}  // namespace lobby
