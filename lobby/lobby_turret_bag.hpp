#pragma once
// Lobby_Turret_Bag: the crafting card of one turret kind (`Index`), redrawn on its
// first frame, whenever it is shown again, and on "SETUI". Sprite_Weapon shows "t_" and the kind; BTN_GO_CRAFT is shown and sent
// "SetNum" with the kind (its button then carries it); the first frame takes the
// kind's star colour. Label_Numb reads "now / need" (pieces held, pieces a craft
// needs). Colours, by whether the pieces suffice and whether the kind is in the book:
//
//   pieces     book  turret sprite  second frame  count label              first frame alpha
//   short      no    black          gray          white (red when none)    1 (0.5 when none)
//   short      yes   white          gray          white (red when none)    1
//   enough     yes   white          gray          green                    1
//   enough     no    black          green         green                    1

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"

namespace lobby {

class Lobby_Turret_Bag final : public engine::Component {
  BRIM_COMPONENT(Lobby_Turret_Bag)
 public:
  static void declare(engine::TypeBuilder<Lobby_Turret_Bag>& t) {
    t.on("SETUI", &Lobby_Turret_Bag::SetUI);
  }
  void settings(engine::Settings& s) override;
  void on_shown() override;
  void on_first_frame() override;
  void SetUI();

  int Index = 1;
  engine::Ref<engine::SpriteWidget> Sprite_Weapon;
  engine::Ref<engine::Label> Label_Numb;
  engine::Ref<engine::Object> BTN_GO_CRAFT;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Flame;

  int Now_Mat_Numb = 0;
  int Need_Mat_Numb = 0;
  bool Can_Craft = false;
  bool Book_On = false;

 private:
  bool m_drawn_once = false;
};

}  // namespace lobby
