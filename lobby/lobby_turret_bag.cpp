/*
 * Compares the pieces held of one turret kind with what a craft of it takes, and turns the result
 * into the card's sprites, colours and count. SetUI reads the save record and the tables afresh on
 * each call, so the counts and flags it leaves in the members are those of the last draw. The
 * shown and first-frame hooks and the message all end in that one full redraw.
 */
#include "lobby/lobby_turret_bag.hpp"

#include <string>

#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace lobby {

namespace {

constexpr engine::Color kGray = engine::Color::rgb(0x808080);
constexpr engine::Color kGreen = engine::Color::rgb(0x66ff66);
constexpr engine::Color kRed = engine::Color::rgb(0xff4d4d);
constexpr float kNoPiecesAlpha = 0.5f;

}  // namespace

void Lobby_Turret_Bag::settings(engine::Settings& s) {
  s.field("Index", Index);
  s.ref("Sprite_Weapon", Sprite_Weapon);
  s.ref("Label_Numb", Label_Numb);
  s.ref("BTN_GO_CRAFT", BTN_GO_CRAFT);
  s.ref("Sprite_Flame", Sprite_Flame);
}

void Lobby_Turret_Bag::on_shown() {
  // Shown at creation, the scene's references are not set yet: the first frame draws.
  if (m_drawn_once) SetUI();
}

void Lobby_Turret_Bag::on_first_frame() {
  m_drawn_once = true;
  SetUI();
}

void Lobby_Turret_Bag::SetUI() {
  const save::GameData& data = save::DataManager::Instance(world()).gameData;
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  const rules::DataBaseScript* book = rules::DataBaseScript::instance.get();
  const tables::RefTurret* row = tables ? tables->refTurret.find(Index) : nullptr;

  if (Sprite_Weapon) Sprite_Weapon->set_sprite("t_" + std::to_string(Index));
  if (BTN_GO_CRAFT) {
    if (!BTN_GO_CRAFT->active_self()) BTN_GO_CRAFT->set_active(true);
    engine::send(*BTN_GO_CRAFT, "SetNum", Index);
  }
  // The frames are told apart by position: entry 0 carries the star colour, entry 1 the craft
  // state. A shorter list just goes without that colour.
  engine::SpriteWidget* first = Sprite_Flame.size() > 0 ? Sprite_Flame[0].get() : nullptr;
  engine::SpriteWidget* second = Sprite_Flame.size() > 1 ? Sprite_Flame[1].get() : nullptr;
  if (first) first->set_color(rules::DataBaseScript::Get_Color_Star(row ? row->TR_STAR : 1));

  // Kinds count from 1, so entry 0 is not read: with a list of 41 entries, 1 to 40 are valid.
  const bool known = Index >= 1 && Index < static_cast<int>(data.Turret_Piece_Numb.size());
  Now_Mat_Numb = known ? data.Turret_Piece_Numb[static_cast<std::size_t>(Index)] : 0;
  // An unknown kind gets a need of 0, which any count would meet; that is why Can_Craft tests the
  // row as well.
  Need_Mat_Numb = book && row ? book->Get_Need_Piece_Turret(Index) : 0;
  Book_On = Index >= 1 && Index < static_cast<int>(data.Turret_Book.size()) &&
            data.Turret_Book[static_cast<std::size_t>(Index)];
  // A kind the tables do not know can never be crafted.
  Can_Craft = row && Now_Mat_Numb >= Need_Mat_Numb;
  if (Label_Numb) {
    Label_Numb->set_text(std::to_string(Now_Mat_Numb) + " / " + std::to_string(Need_Mat_Numb));
  }

  if (Sprite_Weapon) Sprite_Weapon->set_color(Book_On ? engine::Color::white() : engine::Color::black());
  if (second) second->set_color(Can_Craft && !Book_On ? kGreen : kGray);
  if (Label_Numb) {
    Label_Numb->set_color(Can_Craft ? kGreen : (Now_Mat_Numb > 0 ? engine::Color::white() : kRed));
  }
  // Written on every draw, so a card dimmed at 0 pieces returns to full alpha once one is held.
  if (first) first->set_alpha(!Can_Craft && !Book_On && Now_Mat_Numb == 0 ? kNoPiecesAlpha : 1.0f);
}

}  // namespace lobby
