#pragma once
// The popups EffectManager spawns for its system messages, and what they show.
//
//   SystemMessage_Text     "SetLabelMessage" text: the text into Label_Message
//   Label_Sprite_Gem       "SetUI_GetGem" n: Label_This = "+" and n
//   Label_Sprite_Material  "SetUI_GetMat" [material, n]: Sprite_Material = "m_" and the
//                          material, Label_This = "+" and n
//   System_Reward_One      "GetNum_" n, "SetUI_Turret" n: Sprite_Item = Sprite_Prefix
//                          and n (when a prefix is set); Label_Numb = n, or with
//                          Show_Next "n -> n+1" (the level-up)
// Every popup is removed by its Des_Second; titles come from the text tables through
// the localized label components.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"

namespace battle {

class SystemMessage_Text final : public engine::Component {
  BRIM_COMPONENT(SystemMessage_Text)
 public:
  static void declare(engine::TypeBuilder<SystemMessage_Text>& t) {
    t.on("SetLabelMessage", &SystemMessage_Text::SetLabelMessage);
  }
  void settings(engine::Settings& s) override { s.ref("Label_Message", Label_Message); }
  void SetLabelMessage(const std::string& text);
  engine::Ref<engine::Label> Label_Message;
};

class Label_Sprite_Gem final : public engine::Component {
  BRIM_COMPONENT(Label_Sprite_Gem)
 public:
  static void declare(engine::TypeBuilder<Label_Sprite_Gem>& t) {
    t.on("SetUI_GetGem", &Label_Sprite_Gem::SetUI_GetGem);
  }
  void settings(engine::Settings& s) override { s.ref("Label_This", Label_This); }
  void SetUI_GetGem(int n);
  engine::Ref<engine::Label> Label_This;
};

class Label_Sprite_Material final : public engine::Component {
  BRIM_COMPONENT(Label_Sprite_Material)
 public:
  static void declare(engine::TypeBuilder<Label_Sprite_Material>& t) {
    t.on("SetUI_GetMat", &Label_Sprite_Material::SetUI_GetMat);
  }
  void settings(engine::Settings& s) override;
  void SetUI_GetMat(const std::vector<int>& material_count);
  engine::Ref<engine::SpriteWidget> Sprite_Material;
  engine::Ref<engine::Label> Label_This;
};

class System_Reward_One final : public engine::Component {
  BRIM_COMPONENT(System_Reward_One)
 public:
  static void declare(engine::TypeBuilder<System_Reward_One>& t) {
    t.on("GetNum_", &System_Reward_One::GetNum_);
    t.on("SetUI_Turret", &System_Reward_One::GetNum_);
  }
  void settings(engine::Settings& s) override;
  void GetNum_(int n);
  engine::Ref<engine::SpriteWidget> Sprite_Item;
  engine::Ref<engine::Label> Label_Numb;
  std::string Sprite_Prefix;
  bool Show_Next = false;
};

}  // namespace battle
