#pragma once
// The draw screens: what the shop's draws show, and the shop's draw buttons.
//
// Result screens. EffectManager spawns each from its template and sends it its data
// by name; while one is up the lobby's input is held (GameScript_Lobby::UI_ACTIVE
// false), and its close control ("DesThis") gives it back and removes the screen.
//   Turret_Draw_Item     "SetUI_Turret" turret: "No." and the turret, the turret picture
//                        "t_" and the turret, the star row, three glows in the star
//                        colour (the third faint), the lightning above 3 stars. Inside
//                        a ten-draw screen (bool_10x) it holds and frees nothing.
//   Draw_Turret_10X      "SetTurret_10x" turrets: item i shows turret i.
//   Draw_Stone_10X       "GETDATA_INDEX_" stones, then "GETDATA_NUMB" counts: stone
//                        item i gets "GetNum_" [stone i, count i], [0, 0] past the
//                        data. Closing clicks, refreshes the red dots and opens the bag.
//   UI_Turret_Piece_Get  "GetNum_" [turret, count]: drawn pieces. Closing opens the shop.
//   UI_Stone_One_Get     "GetNum_" [stone, count]: one stone draw. Closing opens the shop.
//   Stone_Draw_Item      "GetNum_" [stone, count]: one entry of the ten-stone screen;
//                        stone 0 or count 0 shows an empty entry.
//   UI_WaitActive3_draw  a staged reveal, run every time it is shown.
//
// Shop widgets.
//   Btn_Draw_Turret      dims its buy sprite to 0.4 while the player is short of the
//                        draw's price.
//   BTN_Persent          the five shown odds of one draw as "N%".
//   Shop_Draws           the draw buttons' operations, with the two reward-video draws.

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sprite_widget.hpp"

namespace lobby {

// The lobby's input: held while a result screen is up. Nothing without a lobby.
void Hold_Lobby_Input(bool held);

class Turret_Draw_Item final : public engine::Component {
  BRIM_COMPONENT(Turret_Draw_Item)
 public:
  static void declare(engine::TypeBuilder<Turret_Draw_Item>& t) {
    t.on("SetUI_Turret", &Turret_Draw_Item::SetUI_Turret);
    t.on("DesThis", &Turret_Draw_Item::DesThis);
  }
  void settings(engine::Settings& s) override;
  void on_create() override;
  void SetUI_Turret(int turret);
  void DesThis();

  engine::Ref<engine::Label> Label_No;
  engine::Ref<engine::SpriteWidget> Sprite_Turret;
  engine::Ref<engine::Object> Star_Ob;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Glow;
  engine::Ref<engine::Object> OB_Lightning;
  bool bool_10x = false;
  int Numb = 0;
  int Star_Numb = 0;
};

class Draw_Turret_10X final : public engine::Component {
  BRIM_COMPONENT(Draw_Turret_10X)
 public:
  static void declare(engine::TypeBuilder<Draw_Turret_10X>& t) {
    t.on("SetTurret_10x", &Draw_Turret_10X::SetTurret_10x);
    t.on("Desthis", &Draw_Turret_10X::Desthis);
    t.on("DesThis", &Draw_Turret_10X::Desthis);
  }
  void settings(engine::Settings& s) override { s.ref("TR_Items", TR_Items); }
  void on_create() override;
  void SetTurret_10x(const std::vector<int>& turrets);
  void Desthis();

  // The ten items, each a Turret_Draw_Item in ten-draw mode.
  std::vector<engine::Ref<engine::Object>> TR_Items;
};

class Draw_Stone_10X final : public engine::Component {
  BRIM_COMPONENT(Draw_Stone_10X)
 public:
  static constexpr std::size_t kItems = 11;
  static void declare(engine::TypeBuilder<Draw_Stone_10X>& t) {
    t.on("GETDATA_INDEX_", &Draw_Stone_10X::GETDATA_INDEX_);
    t.on("GETDATA_NUMB", &Draw_Stone_10X::GETDATA_NUMB);
    t.on("DesThis", &Draw_Stone_10X::DesThis);
  }
  void settings(engine::Settings& s) override { s.ref("Stone_Items", Stone_Items); }
  void on_first_frame() override;
  void GETDATA_INDEX_(const std::vector<int>& stones);
  void GETDATA_NUMB(const std::vector<int>& counts);
  void DesThis();

  // At least kItems entries.
  std::vector<engine::Ref<engine::Object>> Stone_Items;
  std::vector<int> Index_Stone;
  std::vector<int> Numb_Stone;
};

class Stone_Draw_Item final : public engine::Component {
  BRIM_COMPONENT(Stone_Draw_Item)
 public:
  static void declare(engine::TypeBuilder<Stone_Draw_Item>& t) {
    t.on("GetNum_", &Stone_Draw_Item::GetNum_);
  }
  void settings(engine::Settings& s) override;
  void GetNum_(const std::vector<int>& stone_count);

  engine::Ref<engine::Object> OB_Content;
  engine::Ref<engine::SpriteWidget> Sprite_Mat;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Flame_Color;
  engine::Ref<engine::Label> Label_Numb;
  int Index_ = 0;
  int Numb = 0;
};

class UI_Turret_Piece_Get final : public engine::Component {
  BRIM_COMPONENT(UI_Turret_Piece_Get)
 public:
  static void declare(engine::TypeBuilder<UI_Turret_Piece_Get>& t) {
    t.on("GetNum_", &UI_Turret_Piece_Get::GetNum_);
    t.on("DesThis", &UI_Turret_Piece_Get::DesThis);
  }
  void settings(engine::Settings& s) override;
  void on_create() override;
  void GetNum_(const std::vector<int>& turret_count);
  void DesThis();

  int Index_ = 0;
  int Numb = 0;
  int Star_Numb = 0;
  engine::Ref<engine::SpriteWidget> Sprite_Turret;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Flame_Color;
  engine::Ref<engine::Label> Label_Name;
  engine::Ref<engine::Label> Label_Numb;
  engine::Ref<engine::Object> Star_Ob;
};

class UI_Stone_One_Get final : public engine::Component {
  BRIM_COMPONENT(UI_Stone_One_Get)
 public:
  static void declare(engine::TypeBuilder<UI_Stone_One_Get>& t) {
    t.on("GetNum_", &UI_Stone_One_Get::GetNum_);
    t.on("DesThis", &UI_Stone_One_Get::DesThis);
  }
  void settings(engine::Settings& s) override;
  void on_create() override;
  void GetNum_(const std::vector<int>& stone_count);
  void DesThis();

  int Index_ = 0;
  int Numb = 0;
  engine::Ref<engine::SpriteWidget> Sprite_Mat;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Flame_Color;
  engine::Ref<engine::Label> Label_Numb;
};

// Every time it is shown: all three stages hidden for WaitTime_Start, then stage one
// alone for WaitTime, stage two alone for WaitTime_End, stage three alone for
// WaitTime_Last; then stage three stays only with End_Noting.
class UI_WaitActive3_draw final : public engine::Component {
  BRIM_COMPONENT(UI_WaitActive3_draw)
 public:
  void settings(engine::Settings& s) override;
  void on_shown() override;

  engine::Ref<engine::Object> UI_FIRST, UI_SEC, UI_THIRD;
  float WaitTime_Start = 0.1f;
  float WaitTime = 2;
  float WaitTime_End = 2;
  float WaitTime_Last = 2;
  bool End_Noting = false;

 private:
  engine::Routine Reveal();
  void show_only(const engine::Object* stage);
};

// The buy sprite of one draw, dimmed while the player cannot pay:
//   Numb 0 one turret draw (200 gems), 1 to 5 the piece draw of that star (its stones),
//   6 ten turret draws (2000 gems), 7 one stone draw (100 gems), 8 the eleven-stone
//   draw (1000 gems), 9 the gift-box draw (one gift box).
// Set up on its first frame, whenever shown again, and every Time_Repeat seconds. With
// Label_Have it also shows what the player holds of a price paid in kind (the stones of a
// piece draw, the gift boxes).
class Btn_Draw_Turret final : public engine::Component {
  BRIM_COMPONENT(Btn_Draw_Turret)
 public:
  static constexpr float kShortAlpha = 0.4f;
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_shown() override;
  void on_frame() override;
  void SetUI();
  // Whether the player holds the price of draw `numb`.
  static bool Can_Pay(int numb);
  // The stones or gift boxes held for draw `numb`; -1 for a draw paid in gems.
  static int Held(int numb);

  int Numb = 0;
  float Time_Repeat = 1;
  engine::Ref<engine::SpriteWidget> Sprite_Buy;
  engine::Ref<engine::Label> Label_Have;
  bool StartBool = false;
  float Stream_Time = 0;
};

// The shown odds of a draw: type_persent 0 the turret draw for gems, 1 the gift-box
// draw, 2 the stone draw for gems. Entry star - 1 is that star's rate in percent.
class BTN_Persent final : public engine::Component {
  BRIM_COMPONENT(BTN_Persent)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_shown() override;
  void SetUI();
  // "60%", "0.31%": the rate with at most two decimals.
  static std::string Percent_Text(float percent);

  int type_persent = 0;
  std::array<float, 5> Persent_Items{};
  std::vector<engine::Ref<engine::Label>> Label_Persent;
  bool StartBool = false;
};

// The shop's draws section. Its buttons send it the shop's operation names, each of which
// runs the lobby's draw offer (which checks the price and the bag, pays, credits, saves
// and opens the result screen):
//   buy_turret_by_gem, buy_turret_by_gem10x, buy_turret_by_giftbox, buy_piece_turret
//   (star 1 to 5), buy_stone_by_gem, buy_stone_by_gem10.
// The two reward-video draws are timed shop slots 3 (pieces, Draw_Piece_Ads) and 4 (a
// stone, Draw_Stone_Ads): "videoads_3"/"videoads_4" ask RewardVideoAds for the video while
// the slot is ready; its reward messages "videoads_3_end"/"videoads_4_end" draw, start the
// slot's kVideoDrawSeconds wait and save, again only while the slot is ready. BTN_FREE[k]
// shows while slot 3 + k is ready, BTN_FREE_WAIT[k] (with Label_WaitTime[k], the time
// left as m:ss) while it waits.
class Shop_Draws final : public engine::Component {
  BRIM_COMPONENT(Shop_Draws)
 public:
  static constexpr int kPieceSlot = 3;
  static constexpr int kStoneSlot = 4;
  static constexpr float kVideoDrawSeconds = 600;
  static void declare(engine::TypeBuilder<Shop_Draws>& t);
  void settings(engine::Settings& s) override;
  void on_shown() override;
  void on_frame() override;
  void buy_turret_by_gem();
  void buy_turret_by_gem10x();
  void buy_turret_by_giftbox();
  void buy_piece_turret(int star_numb);
  void buy_stone_by_gem();
  void buy_stone_by_gem10();
  void videoads_3();
  void videoads_4();
  void videoads_3_end();
  void videoads_4_end();
  void Check_Shop_Time();

  std::vector<engine::Ref<engine::Object>> BTN_FREE, BTN_FREE_WAIT;
  std::vector<engine::Ref<engine::Label>> Label_WaitTime;
  float Time_Repeat = 1;
  float Stream_Time = 0;

 private:
  void grant(int slot);
};

}  // namespace lobby
