#pragma once
// The stage cards of the mode page, one per stage of a side mode, and the list that
// makes them.
//
// A card shows its stage's row (SetUI, whenever it is shown, and after "Set_Stage"):
// the stage caption (the mode's name directly followed by the number), the hidden
// level, the boss, map and reward material pictures; a raid card also the turret
// whose pieces drop, framed in its star's colour. Its button check (SetUI_CheckBtn,
// at every refresh and every Time_Repeat seconds while shown):
//   locked: the stage is above the mode's highest cleared stage + 1: BTN_LOCKED
//           shows, BTN_ENTER and BTN_WAIT hide;
//   open:   BTN_ENTER shows and is pointed at the stage ("GetNumb_"), at full alpha
//           with its touch area on while a ticket of the mode is held, at alpha 0.3
//           with the touch area off without one.
// BTN_WAIT and Label_WaitTime are part of the card's look but no state shows them.
// A stage the mode's table lacks shows nothing and stays locked.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/touch_area.hpp"

namespace lobby {

class Mode_Stage_Card : public engine::Component {
 public:
  // The card's three states, as the button check leaves them.
  enum class State { Locked, Open, Waiting };

  void settings(engine::Settings& s) override;
  void on_shown() override { SetUI(); }
  void on_frame() override;

  void SetUI();
  void SetUI_CheckBtn();
  void Set_Stage(int n);
  // The state the buttons show now (Waiting only with BTN_WAIT shown).
  State shown_state() const;
  virtual int mode() const = 0;

  int stage = 1;
  float Time_Repeat = 1;
  engine::Ref<engine::Object> BTN_ENTER, BTN_WAIT, BTN_LOCKED;
  engine::Ref<engine::SpriteWidget> Sprite_EnterBtn;
  engine::Ref<engine::TouchArea> Collider_EnterBtn;
  engine::Ref<engine::Label> Label_WaitTime, Label_Stage, Label_Lv;
  engine::Ref<engine::SpriteWidget> Sprite_Boss, Sprite_Map, Sprite_Material;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Flame_Mat;

  std::string stage_string;
  int drop_mat_index = 1;
  int drop_turret_index = 1;
  int drop_turret_star = 1;
  int enemy_index = 1;
  int enemy_lv = 1;
  int map_index = 1;
  float Stream_Time = 0;

 protected:
  template <class T>
  static void declare_card(engine::TypeBuilder<T>& t) {
    t.on("SetUI", static_cast<void (T::*)()>(&T::SetUI));
    t.on("SetUI_CheckBtn", static_cast<void (T::*)()>(&T::SetUI_CheckBtn));
    t.on("Set_Stage", static_cast<void (T::*)(int)>(&T::Set_Stage));
  }
  // Reads the stage's row into the state above; false when the table lacks it.
  virtual bool read_row() = 0;
  // The mode's language text before the stage number.
  virtual int name_text() const = 0;
  // The boss picture's name.
  virtual std::string boss_sprite() const = 0;
  // What the raid card adds to the look.
  virtual void show_extra() {}

 private:
  bool m_has_row = false;
};

class Btn_Defense final : public Mode_Stage_Card {
  BRIM_COMPONENT(Btn_Defense)
 public:
  static void declare(engine::TypeBuilder<Btn_Defense>& t) { declare_card(t); }
  int mode() const override;

 protected:
  bool read_row() override;
  int name_text() const override { return 346; }
  std::string boss_sprite() const override { return "z" + std::to_string(enemy_index); }
};

class Btn_BossRaid final : public Mode_Stage_Card {
  BRIM_COMPONENT(Btn_BossRaid)
 public:
  static void declare(engine::TypeBuilder<Btn_BossRaid>& t) { declare_card(t); }
  void settings(engine::Settings& s) override;
  int mode() const override;

  engine::Ref<engine::Label> Label_Turret_No;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Drop_Turret, Sprite_Flame_Round_Turret,
      Sprite_Flame_Bg_Turret;

 protected:
  bool read_row() override;
  int name_text() const override { return 169; }
  std::string boss_sprite() const override { return "ss" + std::to_string(stage); }
  void show_extra() override;
};

// Makes one card of its mode per row of the mode's stage table, from the template
// Card, as children of its own object named "Card_<stage>", Spacing canvas pixels
// apart from the top down (the content of a scroll view), Top being the first card's
// centre. Cards are made once (Make_Cards), on the list's first frame, that is when
// its page is first shown; each is sent "Set_Stage" with its stage, and its enter
// button sends to Enter_Target (the lobby's object).
class Mode_Card_List final : public engine::Component {
  BRIM_COMPONENT(Mode_Card_List)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override { Make_Cards(); }
  void Make_Cards();

  int Mode = 1;
  std::string Card;
  engine::Ref<engine::Object> Enter_Target;
  float Spacing = 200;
  float Top = 0;

 private:
  bool m_made = false;
};

// The mode page's sub-tabs are jumps within the lists: when the lobby's sub-tab
// (UI_STATE_MID_T_BATTLE_1) differs from the one a shown scroll view of Lists last
// took, that view scrolls so that the card of stage Jump_Stage[tab] sits at its top
// (its first card for a tab past the list). Only a change of tab scrolls: the panel's
// refreshes leave the lists where they are; a list hidden at the change follows when
// it shows.
class Mode_Card_Jump final : public engine::Component {
  BRIM_COMPONENT(Mode_Card_Jump)
 public:
  void settings(engine::Settings& s) override;
  void on_frame() override;
  // Scrolls one list to the tab's stage; false when it cannot now (hidden, empty).
  bool Jump(engine::Object& list, int tab);

  std::vector<engine::Ref<engine::Object>> Lists;
  std::vector<int> Jump_Stage{1, 11};

 private:
  std::vector<int> m_applied;  // per list, the tab it shows; -1 none yet
};

}  // namespace lobby
