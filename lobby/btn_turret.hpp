#pragma once
// BTN_Turret_: one cell of the turret bag, or (Selected_NO_0) the cell that shows the
// turret on the selected board slot. It carries BtnMsg's settings; the bag cells send
// "select_tr_btn" with their `num` to the lobby.
//
// SETUI (on its first frame, whenever it is shown again, and on "SETUI"):
//   1. the cache cleared (star 1); the turret read from the selected board slot
//      (Selected_NO_0) or from bag slot `num`;
//   2. a turret: "t_" and its kind on Sprite_Turret, "+" and the plus grade (empty at
//      0), "+" and the level, presses passed on, StarOb shown and its star row
//      (Set_Star_Grade) lit with the star, the lock mark when locked, both frames in the
//      star colour, the first at alpha 1;
//   3. no turret: labels empty, presses not passed on, star row, lock mark and sprite
//      hidden, both frames gray, the first at alpha 0.3; a Selected_NO_0 cell stays
//      pressable, its first frame white at alpha 1;
//   4. UI_SELECT shown when the lobby's selected bag slot is `num`.

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "lobby/button_message.hpp"

namespace lobby {

class BTN_Turret_ final : public ButtonMessageBase {
  BRIM_COMPONENT(BTN_Turret_)
 public:
  static void declare(engine::TypeBuilder<BTN_Turret_>& t) { t.on("SETUI", &BTN_Turret_::SETUI); }
  void settings(engine::Settings& s) override;
  void on_shown() override;
  void on_first_frame() override;
  void on_touch(const engine::TouchEvent& event) override;

  void SETUI();

  bool Selected_NO_0 = false;
  engine::Ref<engine::Object> StarOb, UIOB_LOCK, UI_SELECT;
  engine::Ref<engine::SpriteWidget> Sprite_Turret;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Flame;
  engine::Ref<engine::Label> Label_Lv, Label_Plus;

  bool ACTIVE_BUTTON = false;
  bool FirstRun = true;  // until the first frame has drawn the cell
  int turret_index_ = 0;
  int turret_lv_ = 0;
  int turret_plus_ = 0;
  int turret_star_ = 1;
  bool weaponlocked_ = false;
};

}  // namespace lobby
