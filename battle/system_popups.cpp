/*
 * Turns the text, number or pair of numbers a popup is sent into a label text and, for some, a
 * sprite name; a widget reference that is not set is passed over.
 */
#include "battle/system_popups.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace battle {

namespace {

void set_prefixed(const engine::Ref<engine::SpriteWidget>& sprite, const std::string& prefix,
                  int n) {
  // An empty prefix leaves the sprite as it was. With "m_" and 3 the name becomes "m_3".
  if (sprite && !prefix.empty()) sprite->set_sprite(prefix + std::to_string(n));
}

void set_label(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}

bool is_pair(const engine::Component& popup, const std::vector<int>& values, const char* message) {
  // Checked before either element is read: a list of another length is logged with the popup's
  // path and changes nothing.
  if (values.size() == 2) return true;
  engine::log().error(popup.object().path() + ": " + message + " takes two numbers");
  return false;
}

}  // namespace

void SystemMessage_Text::SetLabelMessage(const std::string& text) {
  set_label(Label_Message, text);
}

void Label_Sprite_Gem::SetUI_GetGem(int n) {
  set_label(Label_This, "+" + std::to_string(n));
}

void Label_Sprite_Material::settings(engine::Settings& s) {
  s.ref("Sprite_Material", Sprite_Material);
  s.ref("Label_This", Label_This);
}

void Label_Sprite_Material::SetUI_GetMat(const std::vector<int>& material_count) {
  if (!is_pair(*this, material_count, "SetUI_GetMat")) return;
  set_prefixed(Sprite_Material, "m_", material_count[0]);
  set_label(Label_This, "+" + std::to_string(material_count[1]));
}

void System_Reward_One::settings(engine::Settings& s) {
  s.ref("Sprite_Item", Sprite_Item);
  s.ref("Label_Numb", Label_Numb);
  s.field("Sprite_Prefix", Sprite_Prefix);
  s.field("Show_Next", Show_Next);
}

void System_Reward_One::GetNum_(int n) {
  set_prefixed(Sprite_Item, Sprite_Prefix, n);
  // With Show_Next, 4 gives "4 -> [99ff00]5"; the tag stands before the second number only.
  set_label(Label_Numb, Show_Next ? std::to_string(n) + " -> [99ff00]" + std::to_string(n + 1)
                                  : std::to_string(n));
}

}  // namespace battle
