#pragma once
// The star row of the bag, book, card and result screens: five star sprites that
// "SetStar" n lights as follows.
//   n up to 5:   the first n show Sprite_Full, the rest Sprite_Empty (none below 1);
//   n 6 to 10:   the first n - 5 show Sprite_Full_2, the rest Sprite_Full;
//   above 10:    all five show Sprite_Full_2.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/sprite_widget.hpp"

namespace lobby {

class Set_Star_Grade final : public engine::Component {
  BRIM_COMPONENT(Set_Star_Grade)
 public:
  static constexpr int kStars = 5;

  static void declare(engine::TypeBuilder<Set_Star_Grade>& t) {
    t.on("SetStar", &Set_Star_Grade::SetStar);
  }
  void settings(engine::Settings& s) override;
  void SetStar(int n);
  // The sprite that star `i` (0 to 4) of the row shows for the count n.
  const std::string& Star_Sprite(int n, int i) const;

  std::vector<engine::Ref<engine::SpriteWidget>> Star_Sprites;
  std::string Sprite_Full = "star_full";
  std::string Sprite_Empty = "star_empty";
  std::string Sprite_Full_2 = "star_full_2";
  int Star_Numb = 0;
};

}  // namespace lobby
