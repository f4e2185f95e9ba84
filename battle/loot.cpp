/*
 * Decides what becomes of loot once it has landed: a timed routine either trades the piece for a
 * flying token of the UI layer or leaves it lying. Setter messages store the amount or number in
 * the component, and on_first_frame passes hand_over the address of that field together with the
 * UI method that makes the matching token. The chest works differently: a tap opens it and spawns
 * its content through ItemManager, and those pieces then run waits of their own.
 */
#include "battle/loot.hpp"

#include "battle/item_manager.hpp"
#include "battle/spawn_pool.hpp"
#include "battle/uief_w_script.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "rules/data_base_script.hpp"

namespace battle {

namespace {

engine::Vec3 at(const engine::Component& c) {
  return c.object().world_position();
}

}  // namespace

// The amount comes by address because it is read only after the wait, so a Set_Gold or Set_Item
// arriving meanwhile still counts. A null `make` or `amount` skips the token, and the piece is
// simply removed.
engine::Routine FieldLoot::hand_over(double wait, bool stays, MakeToken make, const int* amount) {
  co_await engine::seconds(wait);
  // Returning here also skips the destroy at the end, which is what keeps a staying piece on the
  // field.
  if (stays) co_return;
  // Without the UI layer (a scene with no top bar) the loot goes with nothing credited.
  UIEF_W_Script* ui = UIEF_W_Script::instance.get();
  if (ui && make && amount) {
    const engine::Vec3 p = at(*this);
    (ui->*make)(p.x, p.y, p.z, *amount);
  }
  world().destroy(object());
}

void Item_Gold::settings(engine::Settings& s) {
  s.field("In_Battle", In_Battle);
  s.field("GETGOLD", GETGOLD);
  s.field("WaitTime_", WaitTime_);
}

void Item_Gold::on_first_frame() {
  start_routine(hand_over(WaitTime_, In_Battle, &UIEF_W_Script::Make_Gold_UI, &GETGOLD));
}

void Item_Gem::settings(engine::Settings& s) {
  s.field("GETGEM", GETGEM);
  s.field("DesTime", DesTime);
}

// Gems have no In_Battle: they always fly.
void Item_Gem::on_first_frame() {
  start_routine(hand_over(DesTime, false, &UIEF_W_Script::Make_Gem_UI, &GETGEM));
}

void Item_Redgem::settings(engine::Settings& s) {
  s.field("In_Battle", In_Battle);
  s.field("GETREDGEM", GETREDGEM);
  s.field("DesTime", DesTime);
}

void Item_Redgem::on_first_frame() {
  start_routine(hand_over(DesTime, In_Battle, &UIEF_W_Script::Make_Redgem_UI, &GETREDGEM));
}

void Item_Material::settings(engine::Settings& s) {
  s.field("In_Battle", In_Battle);
  s.field("MAT_INDEX", MAT_INDEX);
  s.field("DesTime", DesTime);
  s.ref("Sprite_Item", Sprite_Item);
  s.ref("Sprite_Item_Glow", Sprite_Item_Glow);
  s.sprite("Mat_Sprite", Mat_Sprite);
}

void Item_Material::Set_Item(int n) {
  MAT_INDEX = n;
  // A number outside Mat_Sprite keeps the art already shown, while MAT_INDEX and the glow still
  // follow n: with 3 sprites, n = 3 changes only those two.
  if (Sprite_Item && n >= 0 && n < static_cast<int>(Mat_Sprite.size())) {
    Sprite_Item->set_sprite(Mat_Sprite[static_cast<std::size_t>(n)]);
  }
  if (Sprite_Item_Glow) Sprite_Item_Glow->set_color(rules::DataBaseScript::Get_Color_Material(n));
}

void Item_Material::on_first_frame() {
  start_routine(hand_over(DesTime, In_Battle, &UIEF_W_Script::Make_Mat_UI, &MAT_INDEX));
}

void Item_TRP::settings(engine::Settings& s) {
  s.field("In_Battle", In_Battle);
  s.field("MAT_INDEX", MAT_INDEX);
  s.field("DesTime", DesTime);
  s.ref("Sprite_Item_Glow", Sprite_Item_Glow);
}

void Item_TRP::Set_Item(int key) {
  MAT_INDEX = key;
  const rules::DataBaseScript* book = rules::DataBaseScript::instance.get();
  // The colour lookup needs the rule book's instance, so without one the glow keeps its present
  // colour.
  if (Sprite_Item_Glow && book) Sprite_Item_Glow->set_color(book->Get_Color_by_tr(key));
}

// A piece picked up in the field carries no credit of its own.
void Item_TRP::on_first_frame() {
  start_routine(hand_over(DesTime, In_Battle, nullptr, nullptr));
}

void Item_Chest::settings(engine::Settings& s) {
  s.ref("OB_OPEN", OB_OPEN);
  s.ref("OB_CLOSE", OB_CLOSE);
  s.ref("ColliderThis", ColliderThis);
  s.field("End_Get", End_Get);
  s.template_name("FX_GET", FX_GET);
}

void Item_Chest::on_first_frame() {
  // A chest that starts with End_Get set keeps the look its template gave it, but its removal is
  // still scheduled below.
  if (!End_Get) {
    if (OB_CLOSE) OB_CLOSE->set_active(true);
    if (OB_OPEN) OB_OPEN->set_active(false);
    if (ColliderThis) ColliderThis->set_enabled(true);
  }
  world().destroy(object(), kUnopenedLife);
}

void Item_Chest::Click_Chest() {
  // Once only: a second tap in the frame before the collider goes off must not pay again.
  if (End_Get) return;
  End_Get = true;
  if (OB_OPEN) OB_OPEN->set_active(true);
  if (OB_CLOSE) OB_CLOSE->set_active(false);
  if (ColliderThis) ColliderThis->set_enabled(false);
  if (!FX_GET.empty()) spawn_pooled(world(), FX_GET, at(*this));
  drop_content();
  world().destroy(object(), kOpenedLife);
}

void Item_Chest::drop_content() {
  ItemManager* items = ItemManager::instance.get();
  if (!items) return;
  const engine::Vec3 p = at(*this);
  const int a = world().random().range_int(0, 4);
  // Three of the five draws give gold. With a = 1 and coins = 5, five separate pieces of 10
  // appear, 50 gold in all.
  if (a <= 2) {
    const int coins = world().random().range_int(3, 8);
    for (int i = 0; i < coins; ++i) items->Make_Item(Item_Kind_Gold, p, 10);
  } else if (a == 3) {
    items->Make_Item(Item_Kind_Gem, p, 1);
  } else {
    items->Make_Item(Item_Kind_Redgem, p, 1);
  }
}

}  // namespace battle
