#pragma once
// Numbers drawn with digit sprites, and the text-mesh damage number.
//
// Img_Text ("SetTextData" n): every digit renderer is hidden, then as many as n has
// digits are shown, renderer k carrying digit k of n (k = 0 the ones). A number of
// seven digits or more shows six nines; a negative number shows as its magnitude.
// Img_Text_Cri does the same after moving its critical mark to
// (-0.037 x (digits - 1) + 0.225, 0.108, 0), so the mark follows the number's width.
// Img_Text_Timer shows as many renderers as n has digits (at most as many as it has),
// sets the ones and tens digits, tints the ones red when n is 5 or less and plays its
// animation. DamageText_Script.SetDamageText(n) writes n into its text mesh.
//
// Templates: "NumberRender" lists the digit renderers (ones first), "Sprite_" the art
// of digits 0 to 9.

#include <string>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"

namespace battle {

// How many digits |n| has: 1 for 0.
int digit_count(int n);

class Img_Text final : public engine::Component {
  BRIM_COMPONENT(Img_Text)
 public:
  static void declare(engine::TypeBuilder<Img_Text>& t) {
    t.on("SetTextData", &Img_Text::SetTextData);
  }
  void settings(engine::Settings& s) override;
  void SetTextData(int n);

  std::vector<engine::Ref<engine::SpriteRenderer>> NumberRender;
  std::vector<std::string> Sprite_;
};

class Img_Text_Cri final : public engine::Component {
  BRIM_COMPONENT(Img_Text_Cri)
 public:
  static void declare(engine::TypeBuilder<Img_Text_Cri>& t) {
    t.on("SetTextData", &Img_Text_Cri::SetTextData);
  }
  void settings(engine::Settings& s) override;
  void SetTextData(int n);

  std::vector<engine::Ref<engine::SpriteRenderer>> NumberRender;
  std::vector<std::string> Sprite_;
  engine::Ref<engine::Object> CRI_TEXT_POS;
};

class Img_Text_Timer final : public engine::Component {
  BRIM_COMPONENT(Img_Text_Timer)
 public:
  static void declare(engine::TypeBuilder<Img_Text_Timer>& t) {
    t.on("SetTextData", &Img_Text_Timer::SetTextData);
  }
  void settings(engine::Settings& s) override;
  void SetTextData(int n);

  std::vector<engine::Ref<engine::SpriteRenderer>> NumberRender;
  std::vector<std::string> Sprite_;
  engine::Ref<engine::AnimationPlayer> AniThis;
};

class DamageText_Script final : public engine::Component {
  BRIM_COMPONENT(DamageText_Script)
 public:
  static void declare(engine::TypeBuilder<DamageText_Script>& t) {
    t.on("SetDamageText", &DamageText_Script::SetDamageText);
    t.on("SetTextData", &DamageText_Script::SetDamageText);
  }
  void settings(engine::Settings& s) override;
  void SetDamageText(int n);

  engine::Ref<engine::TextMesh> Label_DamageTextLabel;
};

// Shared by the three sprite-digit numbers: renderer k shows digit k of n, the rest
// are hidden; returns the digits shown.
int show_sprite_digits(const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers,
                       const std::vector<std::string>& art, int n, int max_digits);

}  // namespace battle
