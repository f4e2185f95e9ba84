/*
 * Fills and closes the popups that present draw results, and runs the shop widgets that offer the
 * draws. A popup gets its data as a named message, copies it into labels and sprites, and holds
 * the lobby's input through the shared GameScript_Lobby::UI_ACTIVE flag until its close handler
 * releases it. The widgets read the lobby's wallet, the save record and the rules to show prices,
 * odds and waits, and the price and wait displays also refresh on a timer. Shop_Draws hands
 * purchases to the lobby and pays video rewards through grant, which relies on slot state kept in
 * DataStreamManager.
 */
#include "lobby/draw_screens.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/effect_manager.hpp"
#include "battle/uief_w_script.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "lobby/game_script_lobby.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "save/data_stream_manager.hpp"
#include "sdk/reward_video_ads.hpp"
#include "tables/data_table_manager.hpp"

namespace lobby {

namespace {

constexpr int kNoText = 1290;     // "No." before a turret number
constexpr int kPiecesText = 406;  // after the turret name on the piece popup
constexpr int kShopPage = 4;      // the bottom-menu page every draw result goes back to
constexpr int kCloseSound = 0;
constexpr float kFaintGlowAlpha = 0.2f;
constexpr int kLightningAbove = 3;

const tables::DataTableManager* texts() {
  return tables::DataTableManager::Instance.get();
}

battle::EffectManager* effects() {
  return battle::EffectManager::instance.get();
}

// Turret 0, missing tables and an unknown turret all give 0 stars, so callers can pass the result
// on without a check of their own.
int star_of(int turret) {
  const tables::DataTableManager* t = texts();
  const tables::RefTurret* row = t && turret != 0 ? t->refTurret.find(turret) : nullptr;
  return row ? row->TR_STAR : 0;
}

void set_label(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}

void set_sprite(const engine::Ref<engine::SpriteWidget>& sprite, const std::string& name) {
  if (sprite) sprite->set_sprite(name);
}

void tint(const std::vector<engine::Ref<engine::SpriteWidget>>& sprites, engine::Color colour) {
  for (const auto& s : sprites) {
    if (s) s->set_color(colour);
  }
}

void set_stars(const engine::Ref<engine::Object>& row, int stars) {
  if (row) engine::send(*row, "SetStar", stars);
}

// Guards the [id, count] messages. On any other length it logs the screen's path, and the caller
// returns with its fields and widgets as they were.
bool is_pair(const engine::Component& screen, const std::vector<int>& values) {
  if (values.size() == 2) return true;
  engine::log().error(screen.object().path() + ": \"GetNum_\" takes two numbers");
  return false;
}

// Back to the lobby after a result popup: the input given back, the red dots redone
// (by name, for the screens that answer) and bottom-menu page `page` opened.
void back_to_lobby(int page) {
  // Input is released before the lobby lookup below, so the order holds even when there is no
  // lobby to refresh.
  Hold_Lobby_Input(false);
  GameScript_Lobby* lobby = GameScript_Lobby::instance.get();
  if (!lobby) return;
  engine::send(lobby->object(), "Check_Red_Icon");
  lobby->selectbot(page);
}

}  // namespace

// The hold is a plain flag, not a count: one release ends it however many screens asked for it.
void Hold_Lobby_Input(bool held) {
  if (GameScript_Lobby* lobby = GameScript_Lobby::instance.get()) lobby->UI_ACTIVE = !held;
}

// ---- Turret_Draw_Item -----------------------------------------------------------

void Turret_Draw_Item::settings(engine::Settings& s) {
  s.ref("Label_No", Label_No);
  s.ref("Sprite_Turret", Sprite_Turret);
  s.ref("Star_Ob", Star_Ob);
  s.ref("Sprite_Glow", Sprite_Glow);
  s.ref("OB_Lightning", OB_Lightning);
  s.field("bool_10x", bool_10x);
}

void Turret_Draw_Item::on_create() {
  // Inside a ten-draw screen the parent does the holding, so an item in that mode must leave the
  // flag alone.
  if (!bool_10x) Hold_Lobby_Input(true);
}

// Fills the card from the turret number alone; the star count looked up here drives the star row,
// the glow colour and the lightning.
void Turret_Draw_Item::SetUI_Turret(int turret) {
  Numb = turret;
  Star_Numb = star_of(turret);
  const tables::DataTableManager* t = texts();
  set_label(Label_No, (t ? t->GetLanguageData(kNoText) : std::string()) + std::to_string(turret));
  set_sprite(Sprite_Turret, "t_" + std::to_string(turret));
  set_stars(Star_Ob, Star_Numb);
  const engine::Color colour = rules::DataBaseScript::Get_Color_Star(Star_Numb);
  for (std::size_t i = 0; i < Sprite_Glow.size(); ++i) {
    engine::Color c = colour;
    // The third glow keeps the star colour but gets its own low alpha; the others use the alpha
    // that came with the colour.
    if (i == 2) c.a = kFaintGlowAlpha;
    if (Sprite_Glow[i]) Sprite_Glow[i]->set_color(c);
  }
  // The comparison is strict: 3 stars leave the lightning off, 4 turn it on. Setting it both ways
  // lets the same card be filled again.
  if (OB_Lightning) OB_Lightning->set_active(Star_Numb > kLightningAbove);
}

void Turret_Draw_Item::DesThis() {
  if (!bool_10x) Hold_Lobby_Input(false);
  world().destroy(object());
}

// ---- Draw_Turret_10X ------------------------------------------------------------

void Draw_Turret_10X::on_create() {
  Hold_Lobby_Input(true);
  // Marks the children as ten-draw items, so that closing one of them does not release the input
  // this screen holds.
  for (const auto& item : TR_Items) {
    if (item) {
      if (auto* t = item->get<Turret_Draw_Item>()) t->bool_10x = true;
    }
  }
}

void Draw_Turret_10X::SetTurret_10x(const std::vector<int>& turrets) {
  for (std::size_t i = 0; i < TR_Items.size(); ++i) {
    engine::Object* item = TR_Items[i].get();
    if (!item) continue;
    // The item is switched on before its message goes out. With 7 turrets, items 0 to 6 are shown
    // and filled, and the rest are switched off and sent nothing.
    item->set_active(i < turrets.size());
    if (i < turrets.size()) engine::send(*item, "SetUI_Turret", turrets[i], engine::Receiver::Required);
  }
  // Turrets beyond the last item are not shown. The loop has already filled what fits, so the
  // error reports the surplus without stopping the screen.
  if (turrets.size() > TR_Items.size()) {
    engine::log().error(object().path() + ": " + std::to_string(turrets.size()) +
                        " turrets for " + std::to_string(TR_Items.size()) + " items");
  }
}

void Draw_Turret_10X::Desthis() {
  Hold_Lobby_Input(false);
  world().destroy(object());
}

// ---- Draw_Stone_10X -------------------------------------------------------------

void Draw_Stone_10X::on_first_frame() {
  Hold_Lobby_Input(true);
}

// Only stores the stones; nothing is drawn until GETDATA_NUMB arrives, so this message has to come
// first.
void Draw_Stone_10X::GETDATA_INDEX_(const std::vector<int>& stones) {
  Index_Stone = stones;
}

// Pairs the counts with the stones stored earlier and fills the items. Sent before GETDATA_INDEX_,
// it would find no stones and give every item an empty pair.
void Draw_Stone_10X::GETDATA_NUMB(const std::vector<int>& counts) {
  Numb_Stone = counts;
  if (Index_Stone.size() > Stone_Items.size()) {
    engine::log().error(object().path() + ": " + std::to_string(Index_Stone.size()) +
                        " stones for " + std::to_string(Stone_Items.size()) + " items");
  }
  for (std::size_t i = 0; i < Stone_Items.size(); ++i) {
    if (!Stone_Items[i]) continue;
    // Both lists must reach item i. With 11 items, 10 stones and 10 counts, item 10 gets [0, 0],
    // which Stone_Draw_Item turns into a hidden entry.
    const bool given = i < Index_Stone.size() && i < Numb_Stone.size();
    const std::vector<int> pair{given ? Index_Stone[i] : 0, given ? Numb_Stone[i] : 0};
    engine::send(*Stone_Items[i], "GetNum_", pair, engine::Receiver::Required);
  }
}

void Draw_Stone_10X::DesThis() {
  if (auto* fx = effects()) fx->AudioPlay_Click(0);
  back_to_lobby(kShopPage);
  world().destroy(object());
}

// ---- Stone_Draw_Item ------------------------------------------------------------

void Stone_Draw_Item::settings(engine::Settings& s) {
  s.ref("OB_Content", OB_Content);
  s.ref("Sprite_Mat", Sprite_Mat);
  s.ref("Sprite_Flame_Color", Sprite_Flame_Color);
  s.ref("Label_Numb", Label_Numb);
}

void Stone_Draw_Item::GetNum_(const std::vector<int>& stone_count) {
  if (!is_pair(*this, stone_count)) return;
  Index_ = stone_count[0];
  Numb = stone_count[1];
  // Stone 0 counts as "no stone", as does a count of 0 or less. The early return below then leaves
  // the old picture and text in the hidden content.
  const bool shown = Index_ > 0 && Numb > 0;
  if (OB_Content) OB_Content->set_active(shown);
  if (!shown) return;
  set_sprite(Sprite_Mat, "m_" + std::to_string(Index_));
  set_label(Label_Numb, "+" + std::to_string(Numb));
  tint(Sprite_Flame_Color, rules::DataBaseScript::Get_Color_Material(Index_));
}

// ---- UI_Turret_Piece_Get --------------------------------------------------------

void UI_Turret_Piece_Get::settings(engine::Settings& s) {
  s.ref("Sprite_Turret", Sprite_Turret);
  s.ref("Sprite_Flame_Color", Sprite_Flame_Color);
  s.ref("Label_Name", Label_Name);
  s.ref("Label_Numb", Label_Numb);
  s.ref("Star_Ob", Star_Ob);
}

void UI_Turret_Piece_Get::on_create() {
  Hold_Lobby_Input(true);
}

// The star count is not part of the message; it is looked up from the turret and sets the colour
// of both the name and the flames.
void UI_Turret_Piece_Get::GetNum_(const std::vector<int>& turret_count) {
  if (!is_pair(*this, turret_count)) return;
  Index_ = turret_count[0];
  Numb = turret_count[1];
  Star_Numb = star_of(Index_);
  const engine::Color colour = rules::DataBaseScript::Get_Color_Star(Star_Numb);
  // Without the tables the name label keeps its text, while the count, picture, colours and stars
  // are still set.
  if (const tables::DataTableManager* t = texts()) {
    set_label(Label_Name, t->GetCsv_Name(Index_) + " " + t->GetLanguageData(kPiecesText));
  }
  if (Label_Name) Label_Name->set_color(colour);
  set_label(Label_Numb, "+" + std::to_string(Numb));
  set_sprite(Sprite_Turret, "t_" + std::to_string(Index_));
  tint(Sprite_Flame_Color, colour);
  set_stars(Star_Ob, Star_Numb);
}

void UI_Turret_Piece_Get::DesThis() {
  if (auto* fx = effects()) fx->AudioPlay(kCloseSound);
  back_to_lobby(kShopPage);
  world().destroy(object());
}

// ---- UI_Stone_One_Get -----------------------------------------------------------

void UI_Stone_One_Get::settings(engine::Settings& s) {
  s.ref("Sprite_Mat", Sprite_Mat);
  s.ref("Sprite_Flame_Color", Sprite_Flame_Color);
  s.ref("Label_Numb", Label_Numb);
}

void UI_Stone_One_Get::on_create() {
  Hold_Lobby_Input(true);
}

// Unlike Stone_Draw_Item, this popup has no empty state: whatever pair arrives is shown as it is.
void UI_Stone_One_Get::GetNum_(const std::vector<int>& stone_count) {
  if (!is_pair(*this, stone_count)) return;
  Index_ = stone_count[0];
  Numb = stone_count[1];
  set_label(Label_Numb, "+" + std::to_string(Numb));
  set_sprite(Sprite_Mat, "m_" + std::to_string(Index_));
  tint(Sprite_Flame_Color, rules::DataBaseScript::Get_Color_Material(Index_));
}

void UI_Stone_One_Get::DesThis() {
  if (auto* fx = effects()) fx->AudioPlay(kCloseSound);
  back_to_lobby(kShopPage);
  world().destroy(object());
}

// ---- UI_WaitActive3_draw --------------------------------------------------------

void UI_WaitActive3_draw::settings(engine::Settings& s) {
  s.ref("UI_FIRST", UI_FIRST);
  s.ref("UI_SEC", UI_SEC);
  s.ref("UI_THIRD", UI_THIRD);
  s.field("WaitTime_Start", WaitTime_Start);
  s.field("WaitTime", WaitTime);
  s.field("WaitTime_End", WaitTime_End);
  s.field("WaitTime_Last", WaitTime_Last);
  s.field("End_Noting", End_Noting);
}

void UI_WaitActive3_draw::on_shown() {
  start_routine(Reveal());
}

// Passing null hides all three stages, since a set reference is never equal to null. Stages that
// are not set are skipped.
void UI_WaitActive3_draw::show_only(const engine::Object* stage) {
  for (const auto* ref : {&UI_FIRST, &UI_SEC, &UI_THIRD}) {
    if (engine::Object* o = ref->get()) o->set_active(o == stage);
  }
}

// Each co_await hands control back to the engine until the time is up. With the default times
// stage one appears at 0.1 s, stage two at 2.1 s and stage three at 4.1 s, and the last step runs
// at 6.1 s.
engine::Routine UI_WaitActive3_draw::Reveal() {
  show_only(nullptr);
  co_await engine::seconds(WaitTime_Start);
  show_only(UI_FIRST.get());
  co_await engine::seconds(WaitTime);
  show_only(UI_SEC.get());
  co_await engine::seconds(WaitTime_End);
  show_only(UI_THIRD.get());
  co_await engine::seconds(WaitTime_Last);
  show_only(End_Noting ? UI_THIRD.get() : nullptr);
}

// ---- Btn_Draw_Turret ------------------------------------------------------------

void Btn_Draw_Turret::settings(engine::Settings& s) {
  s.field("Numb", Numb);
  s.field("Time_Repeat", Time_Repeat);
  s.ref("Sprite_Buy", Sprite_Buy);
  s.ref("Label_Have", Label_Have);
}

namespace {

constexpr int kGiftDraw = 9;

}  // namespace

// Without a lobby the answer is -1, the same as for a gem draw, so SetUI leaves the label alone in
// both cases.
int Btn_Draw_Turret::Held(int numb) {
  GameScript_Lobby* lobby = GameScript_Lobby::instance.get();
  if (!lobby) return -1;
  const save::GameData& data = save::DataManager::Instance(lobby->world()).gameData;
  if (numb == kGiftDraw) return data.Gift.empty() ? 0 : data.Gift[0];
  if (numb < 1 || numb > 5) return -1;
  // need[0] is the index into material_etc and need[1] the amount, which Can_Pay compares. An
  // index outside the record counts as holding 0.
  const std::array<int, 2> need = rules::DataBaseScript::Get_Need_Material_With_Star(numb);
  const auto at = static_cast<std::size_t>(need[0]);
  return need[0] >= 0 && at < data.material_etc.size() ? data.material_etc[at] : 0;
}

// Only tells whether the price is covered and takes nothing. Gem draws compare the lobby's live
// GEM, the others the amount found by Held.
bool Btn_Draw_Turret::Can_Pay(int numb) {
  GameScript_Lobby* lobby = GameScript_Lobby::instance.get();
  if (!lobby) return false;
  using Rules = rules::DataBaseScript;
  switch (numb) {
    case 0: return lobby->GEM >= Rules::Draw_Turret_Piece_Gem_Price();
    case 6: return lobby->GEM >= Rules::Draw_Turret_Piece_Gem_Price10x();
    case 7: return lobby->GEM >= Rules::Draw_Stone_Gem_Price();
    // Ten times the single price: at 100 gems a stone the button brightens from 1000 gems.
    case 8: return lobby->GEM >= 10 * Rules::Draw_Stone_Gem_Price();
    case kGiftDraw: return Held(numb) >= 1;
    default: break;
  }
  if (numb < 1 || numb > 5) return false;
  return Held(numb) >= Rules::Get_Need_Material_With_Star(numb)[1];
}

void Btn_Draw_Turret::SetUI() {
  // Restarting the timer here makes the next timed refresh count from the latest one, whatever
  // caused it.
  Stream_Time = 0;
  if (Sprite_Buy) {
    // Works on a copy of the current colour, so that only the alpha changes and the sprite keeps
    // its tint.
    engine::Color c = Sprite_Buy->color();
    c.a = Can_Pay(Numb) ? 1.0f : kShortAlpha;
    Sprite_Buy->set_color(c);
  }
  const int held = Held(Numb);
  if (held >= 0) set_label(Label_Have, std::to_string(held));
}

void Btn_Draw_Turret::on_first_frame() {
  SetUI();
  StartBool = true;
}

void Btn_Draw_Turret::on_shown() {
  // A show that comes before the first frame is ignored, because on_first_frame does the first
  // setup itself.
  if (StartBool) SetUI();
}

void Btn_Draw_Turret::on_frame() {
  Stream_Time += static_cast<float>(world().time().delta());
  if (Stream_Time >= Time_Repeat) SetUI();
}

// ---- BTN_Persent ----------------------------------------------------------------

void BTN_Persent::settings(engine::Settings& s) {
  s.field("type_persent", type_persent);
  s.ref("Label_Persent", Label_Persent);
}

std::string BTN_Persent::Percent_Text(float percent) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(percent));
  // Two decimals are always printed, then trailing zeros are cut. The decimal point stops the
  // loop, so "10.00" becomes "10." and then "10", and the zero of the ten survives; "12.50"
  // becomes "12.5".
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + "%";
}

void BTN_Persent::SetUI() {
  using Rules = rules::DataBaseScript;
  for (int star = 1; star <= 5; ++star) {
    int rate = 0;
    switch (type_persent) {
      case 0: rate = Rules::Get_Persent_Draw_Turret_Gem(star); break;
      case 1: rate = Rules::Get_Persent_Draw_Turret_Gift_0(star); break;
      case 2: rate = Rules::Get_Persent_Draw_Stone_Gem(star); break;
      // An unknown type_persent leaves the rate at 0, so its labels read "0%".
      default: break;
    }
    const auto i = static_cast<std::size_t>(star - 1);
    // The rules give rates in hundredths of a percent: 31 becomes 0.31. The array is filled for
    // all five stars even when fewer labels are set.
    Persent_Items[i] = static_cast<float>(rate) / 100.0f;
    if (i < Label_Persent.size()) set_label(Label_Persent[i], Percent_Text(Persent_Items[i]));
  }
}

void BTN_Persent::on_first_frame() {
  SetUI();
  StartBool = true;
}

void BTN_Persent::on_shown() {
  if (StartBool) SetUI();
}

// ---- Shop_Draws -----------------------------------------------------------

void Shop_Draws::declare(engine::TypeBuilder<Shop_Draws>& t) {
  // These strings are what buttons and the video rewards send, so a handler can be renamed freely
  // but its string cannot without changing the senders.
  t.on("buy_turret_by_gem", &Shop_Draws::buy_turret_by_gem);
  t.on("buy_turret_by_gem10x", &Shop_Draws::buy_turret_by_gem10x);
  t.on("buy_turret_by_giftbox", &Shop_Draws::buy_turret_by_giftbox);
  t.on("buy_piece_turret", &Shop_Draws::buy_piece_turret);
  t.on("buy_stone_by_gem", &Shop_Draws::buy_stone_by_gem);
  t.on("buy_stone_by_gem10", &Shop_Draws::buy_stone_by_gem10);
  t.on("videoads_3", &Shop_Draws::videoads_3);
  t.on("videoads_4", &Shop_Draws::videoads_4);
  t.on("videoads_3_end", &Shop_Draws::videoads_3_end);
  t.on("videoads_4_end", &Shop_Draws::videoads_4_end);
  t.on("Check_Shop_Time", &Shop_Draws::Check_Shop_Time);
}

void Shop_Draws::settings(engine::Settings& s) {
  s.ref("BTN_FREE", BTN_FREE);
  s.ref("BTN_FREE_WAIT", BTN_FREE_WAIT);
  s.ref("Label_WaitTime", Label_WaitTime);
  s.field("Time_Repeat", Time_Repeat);
}

namespace {

// Without the clock no slot counts as ready, which blocks both the video request and its reward.
bool slot_ready(int slot) {
  save::DataStreamManager* clock = save::DataStreamManager::instance.get();
  return clock && clock->BuffBool[static_cast<std::size_t>(slot)];
}

std::string minutes_seconds(float seconds) {
  // Rounds up, so a wait that is still running does not read 0:00: 0.3 s gives "0:01" and 59.2 s
  // gives "1:00". Negative times are clamped to 0.
  const int whole = std::max(0, static_cast<int>(std::ceil(seconds)));
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%d:%02d", whole / 60, whole % 60);
  return buffer;
}

GameScript_Lobby* lobby_of() {
  return GameScript_Lobby::instance.get();
}

// The touch effect at the pointer, for a draw made or a video asked for.
void touch_effect() {
  if (battle::UIEF_W_Script* ui = battle::UIEF_W_Script::instance.get()) ui->Make_UI_Effect(0);
}

// Takes any result type with empty(); an empty result means nothing was drawn, so no effect is
// shown.
template <class Drawn>
void after_draw(const Drawn& drawn) {
  if (!drawn.empty()) touch_effect();
}

}  // namespace

void Shop_Draws::buy_turret_by_gem() {
  if (auto* lobby = lobby_of()) after_draw(lobby->Draw_Turret_Gem());
}
void Shop_Draws::buy_turret_by_gem10x() {
  if (auto* lobby = lobby_of()) after_draw(lobby->Draw_Turret_Gem_10x());
}
void Shop_Draws::buy_turret_by_giftbox() {
  if (auto* lobby = lobby_of()) after_draw(lobby->Draw_Turret_Gift());
}
void Shop_Draws::buy_piece_turret(int star_numb) {
  if (auto* lobby = lobby_of()) {
    // This offer returns a fixed pair, so it is the count in [1], not emptiness, that tells
    // whether pieces were drawn.
    if (lobby->Draw_Piece_Star(star_numb)[1] > 0) touch_effect();
  }
}
void Shop_Draws::buy_stone_by_gem() {
  if (auto* lobby = lobby_of()) after_draw(lobby->Draw_Stone_Gem());
}
void Shop_Draws::buy_stone_by_gem10() {
  if (auto* lobby = lobby_of()) after_draw(lobby->Draw_Stone_Gem_10x());
}

void Shop_Draws::videoads_3() {
  Tavix::RewardVideoAds* ads = Tavix::RewardVideoAds::instance.get();
  // The slot is only tested here, not used up. Its wait starts in grant, so a video that brings no
  // reward message leaves the slot ready.
  if (!ads || !slot_ready(kPieceSlot)) return;
  touch_effect();
  ads->ViewViedeo_3();
}

void Shop_Draws::videoads_4() {
  Tavix::RewardVideoAds* ads = Tavix::RewardVideoAds::instance.get();
  if (!ads || !slot_ready(kStoneSlot)) return;
  touch_effect();
  ads->ViewViedeo_4();
}

void Shop_Draws::videoads_3_end() { grant(kPieceSlot); }
void Shop_Draws::videoads_4_end() { grant(kStoneSlot); }

// Draws first and starts the wait only after a draw that gave something; a count of 0 returns
// early and leaves the slot ready for another try.
void Shop_Draws::grant(int slot) {
  GameScript_Lobby* lobby = GameScript_Lobby::instance.get();
  save::DataStreamManager* clock = save::DataStreamManager::instance.get();
  // A late or repeated video result pays nothing while the slot waits.
  if (!lobby || !clock || !slot_ready(slot)) return;
  const std::array<int, 2> drawn =
      slot == kPieceSlot ? lobby->Draw_Piece_Ads() : lobby->Draw_Stone_Ads();
  if (drawn[1] <= 0) return;
  const auto i = static_cast<std::size_t>(slot);
  // Time and flag change together and before PlayerData_Save, because that save also calls the
  // clock's Save_Time_Data. Saving first would hand over the slot as it was before the draw.
  clock->TimeBuff[i] = kVideoDrawSeconds;
  clock->BuffBool[i] = false;
  lobby->PlayerData_Save();
  // Swaps the free button for the waiting one at once instead of at the next timed refresh; the
  // fresh 600 s wait reads "10:00".
  Check_Shop_Time();
}

void Shop_Draws::Check_Shop_Time() {
  Stream_Time = 0;
  save::DataStreamManager* clock = save::DataStreamManager::instance.get();
  // Index k picks the widgets and 3 + k the clock slot: widgets 0 belong to the piece video,
  // widgets 1 to the stone video. Without a clock both show as waiting and their labels keep their
  // text.
  for (int k = 0; k < 2; ++k) {
    const int slot = kPieceSlot + k;
    const auto i = static_cast<std::size_t>(k);
    const bool ready = slot_ready(slot);
    if (i < BTN_FREE.size() && BTN_FREE[i]) BTN_FREE[i]->set_active(ready);
    if (i < BTN_FREE_WAIT.size() && BTN_FREE_WAIT[i]) BTN_FREE_WAIT[i]->set_active(!ready);
    if (!ready && clock && i < Label_WaitTime.size()) {
      set_label(Label_WaitTime[i], minutes_seconds(clock->TimeBuff[static_cast<std::size_t>(slot)]));
    }
  }
}

void Shop_Draws::on_shown() {
  Check_Shop_Time();
}

void Shop_Draws::on_frame() {
  Stream_Time += static_cast<float>(world().time().delta());
  if (Stream_Time >= Time_Repeat) Check_Shop_Time();
}

}  // namespace lobby
