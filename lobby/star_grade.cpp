/*
 * Turns a star count into a picture name for each place in the row; a row set up with fewer than
 * five sprites lights just those it has.
 */
#include "lobby/star_grade.hpp"

namespace lobby {

void Set_Star_Grade::settings(engine::Settings& s) {
  s.ref("Star_Sprites", Star_Sprites);
  s.sprite("Sprite_Full", Sprite_Full);
  s.sprite("Sprite_Empty", Sprite_Empty);
  s.sprite("Sprite_Full_2", Sprite_Full_2);
}

// With n = 7, star 1 is below 7 - 5 and gets Sprite_Full_2, star 2 gets Sprite_Full.
const std::string& Set_Star_Grade::Star_Sprite(int n, int i) const {
  if (n <= kStars) return i < n ? Sprite_Full : Sprite_Empty;
  if (n <= 2 * kStars) return i < n - kStars ? Sprite_Full_2 : Sprite_Full;
  return Sprite_Full_2;
}

void Set_Star_Grade::SetStar(int n) {
  Star_Numb = n;
  for (std::size_t i = 0; i < Star_Sprites.size() && i < kStars; ++i) {
    if (engine::SpriteWidget* star = Star_Sprites[i].get()) {
      star->set_sprite(Star_Sprite(n, static_cast<int>(i)));
    }
  }
}

}  // namespace lobby
