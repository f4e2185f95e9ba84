#pragma once
// Loot on the field. Each piece waits a moment where it fell and then hands over to
// the main scene's UI layer (UIEF_W_Script), which flies a token to the top bar; the
// token credits the player on arrival (reward_tokens.hpp). With In_Battle set (the
// mode battle) gold, red gems, materials and turret pieces stay on the field as
// decoration and credit nothing; gems always fly.
//
//   Item_Gold      "Set_Gold" n: GETGOLD; after WaitTime_ (1.5 s) Make_Gold_UI
//   Item_Gem       "Set_Item" n: GETGEM; after DesTime (2 s) Make_Gem_UI
//   Item_Redgem    "Set_Item" n: GETREDGEM; after DesTime Make_Redgem_UI
//   Item_Material  "Set_Item" n: MAT_INDEX, shows Mat_Sprite[n] and tints the glow
//                  with Get_Color_Material(n); after DesTime Make_Mat_UI
//   Item_TRP       "Set_Item" key: MAT_INDEX, tints the glow with Get_Color_by_tr(key);
//                  after DesTime it goes without any credit
//   Item_Chest     closed and tappable on its first frame, gone after 300 s unopened;
//                  "Click_Chest" (once: ignored when End_Get is set) opens it, spawns
//                  FX_GET, drops its content and removes it 5 s later. Content: a in
//                  0..4; 0 to 2 give 3 to 8 gold coins of 10 each, 3 a gem, 4 a red gem.
// The wait starts on the loot's first frame. Without a UIEF_W_Script in the scene the
// loot is removed with nothing credited.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/triggers.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace battle {

class UIEF_W_Script;

// What the field loot shares: the wait where it fell and the hand-over to the UI
// layer, started on the loot's first frame.
class FieldLoot : public engine::Component {
 public:
  using MakeToken = engine::Object* (UIEF_W_Script::*)(float, float, float, int);

 protected:
  // Waits `wait` seconds; then, unless `stays`, calls `make` of the UI layer with
  // the loot's place and *amount (read then) and removes the loot.
  engine::Routine hand_over(double wait, bool stays, MakeToken make, const int* amount);
};

class Item_Gold final : public FieldLoot {
  BRIM_COMPONENT(Item_Gold)
 public:
  static void declare(engine::TypeBuilder<Item_Gold>& t) { t.on("Set_Gold", &Item_Gold::Set_Gold); }
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void Set_Gold(int n) { GETGOLD = n; }

  bool In_Battle = false;
  int GETGOLD = 1;
  float WaitTime_ = 1.5f;
};

class Item_Gem final : public FieldLoot {
  BRIM_COMPONENT(Item_Gem)
 public:
  static void declare(engine::TypeBuilder<Item_Gem>& t) { t.on("Set_Item", &Item_Gem::Set_Item); }
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void Set_Item(int n) { GETGEM = n; }

  int GETGEM = 1;
  float DesTime = 2;
};

class Item_Redgem final : public FieldLoot {
  BRIM_COMPONENT(Item_Redgem)
 public:
  static void declare(engine::TypeBuilder<Item_Redgem>& t) {
    t.on("Set_Item", &Item_Redgem::Set_Item);
  }
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void Set_Item(int n) { GETREDGEM = n; }

  bool In_Battle = false;
  int GETREDGEM = 1;
  float DesTime = 2;
};

class Item_Material final : public FieldLoot {
  BRIM_COMPONENT(Item_Material)
 public:
  static void declare(engine::TypeBuilder<Item_Material>& t) {
    t.on("Set_Item", &Item_Material::Set_Item);
  }
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void Set_Item(int n);

  bool In_Battle = false;
  int MAT_INDEX = 1;
  float DesTime = 2;
  engine::Ref<engine::SpriteRenderer> Sprite_Item, Sprite_Item_Glow;
  std::vector<std::string> Mat_Sprite;  // art by material number
};

class Item_TRP final : public FieldLoot {
  BRIM_COMPONENT(Item_TRP)
 public:
  static void declare(engine::TypeBuilder<Item_TRP>& t) { t.on("Set_Item", &Item_TRP::Set_Item); }
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void Set_Item(int key);

  bool In_Battle = false;
  int MAT_INDEX = 1;
  float DesTime = 2;
  engine::Ref<engine::SpriteRenderer> Sprite_Item_Glow;
};

class Item_Chest final : public engine::Component {
  BRIM_COMPONENT(Item_Chest)
 public:
  static constexpr double kUnopenedLife = 300;
  static constexpr double kOpenedLife = 5;

  static void declare(engine::TypeBuilder<Item_Chest>& t) {
    t.on("Click_Chest", &Item_Chest::Click_Chest);
  }
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void Click_Chest();

  engine::Ref<engine::Object> OB_OPEN, OB_CLOSE;
  engine::Ref<engine::Collider> ColliderThis;
  bool End_Get = false;
  std::string FX_GET;

 private:
  void drop_content();
};

}  // namespace battle
