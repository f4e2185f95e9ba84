// GameScript_Battle: creation, the states and panels, the line, the end of the battle
// and its reward.

#include "modes/game_script_battle.hpp"

#include <algorithm>
#include <string>

#include "battle/effect_manager.hpp"
#include "battle/item_manager.hpp"
#include "battle/list_access.hpp"
#include "battle/battle_controllers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "modes/battle_map_manager.hpp"
#include "rules/data_base_script.hpp"
#include "save/app_hooks.hpp"
#include "save/data_manager.hpp"
#include "save/data_stream_manager.hpp"
#include "save/pref_keys.hpp"
#include "sdk/reward_video_ads.hpp"
#include "sdk/social_manager.hpp"
#include "sdk/tavix_manager.hpp"
#include "sdk/tavix_sdk.hpp"
#include "tables/data_table_manager.hpp"

namespace modes {

// Runs one mode battle from its opening to the paid reward. on_create reads the stored mode and
// stage, loads the player data and builds the board; the opening routine then lets the fight
// begin. Get_Damage lowers the line's hit points until it calls GameOver_Go, while a victory
// arrives through GameClear_Go; both pass through begin_end, whose End_Game flag lets the first
// one win. Their routines wait, save and switch Game_State, which SetUI_State turns into panels.
// m_credited and m_doubled keep the payments in order: GetItems_Save first, then at most one
// GetItems_Save_2x.
engine::Ref<GameScript_Battle> GameScript_Battle::instance;

namespace {

using battle::at;
using battle::set_active;

constexpr int kBagFullText = 196;
constexpr int kWarningColour = 2;
constexpr int kSuccessSound = 2;
// Leaderboards of the two modes' best stage.
constexpr int kDefenseBoard = 1;
constexpr int kBossRaidBoard = 2;
constexpr float kOpeningSeconds = 2.0f;
constexpr float kGraceSeconds = 1.5f;
constexpr float kEndSeconds = 4.0f;
constexpr float kButtonsSeconds = 2.0f;
constexpr float kDimmedAlpha = 0.3f;
// Caps the loot objects spawned for show; the amount credited to the record does not depend on
// them.
constexpr int kMaxCoins = 10;
constexpr int kMaxRedGems = 15;
// Item_InBattle entries.
constexpr int kCoinLoot = 0;
constexpr int kRedGemLoot = 2;
constexpr int kMaterialLoot = 4;
constexpr int kPieceLoot = 5;
constexpr int kTurretLoot = 6;

const engine::Name kSetDeactive{"Set_Deactive"};
const engine::Name kSetItem{"Set_Item"};
const engine::Name kStart{"START"};
const engine::Name kHit{"HIT"};
const engine::Name kGoIn{"goin"};
const engine::Name kEnd{"END"};
const engine::Name kOffBgm{"OFFBGM"};

constexpr engine::Color kOnGreen = engine::Color::rgb(0x5cff6a);
constexpr engine::Color kOffGrey = engine::Color::rgb(0x8c8c8c);

// Bounds check used before a reward index touches a record array. Callers pass lowest 1 for turret
// keys, because 0 stands for an empty slot, and 0 where the first entry is a real one.
template <class T>
bool in_record(const std::vector<T>& array, int index, int lowest) {
  return index >= lowest && index < static_cast<int>(array.size());
}

void set_text(engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}

}  // namespace

// Binds message names to handlers. Senders reach these methods by string, so renaming an entry
// here cuts them off without a compile error.
void GameScript_Battle::declare(engine::TypeBuilder<GameScript_Battle>& t) {
  declare_controls(t);
  t.on("PlayerData_Save", &GameScript_Battle::PlayerData_Save);
  t.on("Get_Damage", &GameScript_Battle::Get_Damage);
  t.on("GameClear_Go", &GameScript_Battle::GameClear_Go);
  t.on("GameOver_Go", &GameScript_Battle::GameOver_Go);
  t.on("topause", &GameScript_Battle::topause);
  t.on("toresume", &GameScript_Battle::toresume);
  t.on("togiveup", &GameScript_Battle::togiveup);
  t.on("torange", &GameScript_Battle::torange);
  t.on("tomain", &GameScript_Battle::tomain);
  t.on("torank", &GameScript_Battle::torank);
  t.on("reward2x", &GameScript_Battle::reward2x);
  t.on("reward2x_end", &GameScript_Battle::reward2x_end);
}

void GameScript_Battle::settings(engine::Settings& s) {
  controls_settings(s);
  s.field("NextScene", NextScene);
  s.field("Added_Range_inbattle", Added_Range_inbattle);
  s.ref("Cam_Ani", Cam_Ani);
  s.ref("Ani_Car", Ani_Car);
  s.ref("Truck_Ani", Truck_Ani);
  s.ref("UI_START", UI_START);
  s.ref("UI_GAME", UI_GAME);
  s.ref("UI_PAUSE", UI_PAUSE);
  s.ref("UI_OVER", UI_OVER);
  s.ref("UI_CLEAR", UI_CLEAR);
  s.ref("Sprite_Exit_Btn", Sprite_Exit_Btn);
  s.ref("Collider_Exit_Btn", Collider_Exit_Btn);
  s.ref("Car_Dust", Car_Dust);
  s.ref("DEATH_FX", DEATH_FX);
  s.template_name("FX_BONE", FX_BONE);
  s.template_name("FX_EXPLOSION", FX_EXPLOSION);
  s.ref("CRACKOB", CRACKOB);
  s.ref("damageEffectScript", damageEffectScript);
  s.ref("Label_Player_Hp", Label_Player_Hp);
  s.ref("Bar_Player_Hp", Bar_Player_Hp);
  s.ref("GI_GOLD", GI_GOLD);
  s.ref("GI_REDGEM", GI_REDGEM);
  s.ref("GI_MAT", GI_MAT);
  s.ref("GI_TRP", GI_TRP);
  s.ref("GI_TR", GI_TR);
  s.ref("Label_Gold", Label_Gold);
  s.ref("Label_Redgem", Label_Redgem);
  s.ref("Label_Mat", Label_Mat);
  s.ref("Label_Trp", Label_Trp);
  s.ref("Sprite_Mat", Sprite_Mat);
  s.ref("Sprite_Trp", Sprite_Trp);
  s.ref("Sprite_Tr", Sprite_Tr);
  s.ref("Sprite_flame_Mat", Sprite_flame_Mat);
  s.ref("Sprite_flame_Trp", Sprite_flame_Trp);
  s.ref("Sprite_flame_Tr", Sprite_flame_Tr);
  s.ref("BTN_REWARD2X", BTN_REWARD2X);
  s.ref("BTN_AUTO", BTN_AUTO);
  s.ref("Sprite_OnOff_RangeView", Sprite_OnOff_RangeView);
}

// ---- Lifecycle ----

void GameScript_Battle::on_create() {
  save::apply_frame_setting(world());
  // Published before the board is built, so objects set up from here on can already find the
  // controller.
  instance = this;
  Game_State = kStateStarting;
  engine::PrefStore& prefs = engine::prefs_of(world());
  MODE = prefs.get_int(save::keys::GAME_MODE);
  STAGE_NUMBER = prefs.get_int(save::keys::GAME_STAGE);
  PlayerData_Load();
  // Both board settings have to be in place before build_board, which creates the turrets with the
  // battle's wider range.
  m_board_range = Added_Range_inbattle;
  m_board_in_battle = true;
  build_board();
  Set_Range_View();
}

void GameScript_Battle::on_first_frame() {
  SetUI_State();
  Set_Crack();
  SetUI_AutoBtn();
  // An empty purchase list counts as not bought, so the auto button's holder stays hidden.
  const std::vector<bool>& bought = record().ITEM_BUY;
  set_active(BTN_AUTO.get(), !bought.empty() && bought[0]);
  start_routine(Start_Routine());
}

void GameScript_Battle::on_shown() { Tavix::TavixManager::ShowBanner(); }

void GameScript_Battle::on_hidden() { Tavix::TavixManager::HideBanner(); }

void GameScript_Battle::on_frame() {
  Check_BackBtn();
  SetUI_Stream_Skill();
  Added_Stream_Time += world().time().delta();
  // Runs after Check_BackBtn, so a pause or resume by the back button shows its panel in the same
  // frame.
  SetUI_State();
  Check_Attack_Limit();
  step_flash();
  // A video closed or failed answers nothing: the button may ask again. A success
  // that still arrives later pays at most the one doubling.
  if (m_video_pending) {
    const Tavix::TavixSdk* core = Tavix::TavixManager::Core();
    // Without an SDK core no answer can come, so the flag is dropped in that case too.
    if (!core || !core->VideoPending()) m_video_pending = false;
  }
}

void GameScript_Battle::on_destroyed() {
  // Clears the pointer only while it still refers to this object; a controller that has since
  // replaced it stays reachable.
  if (instance.get() == this) instance.reset();
}

// Until the wait is over the state is 4, so Get_Damage and topause return without effect.
engine::Routine GameScript_Battle::Start_Routine() {
  co_await engine::seconds(kOpeningSeconds);
  Game_State = kStatePlaying;
  if (Ani_Car) Ani_Car->set_trigger(kGoIn);
  if (Cam_Ani) Cam_Ani->set_trigger(kStart);
  set_active(Car_Dust.get(), true);
}

// ---- Player data ----

save::GameData& GameScript_Battle::record() { return board_record(); }

// Sets current and maximum hit points together, so a battle starts at full strength. Without a
// rule book both keep their initial 0, and hp_ratio answers 0 instead of dividing by it.
void GameScript_Battle::PlayerData_Load() {
  if (auto* book = rules::DataBaseScript::instance.get()) {
    Max_Player_Hp = Player_Hp = book->Player_Car_Hp();
  } else {
    engine::log().error("GameScript_Battle: no rule book in this world");
  }
  Player_Hp_Float = hp_ratio();
  skills.load_charge(record());
  Set_Skill_Data();
}

// The skill charge and the clock data are put in place first; SaveData comes last so that the
// written record includes them.
void GameScript_Battle::PlayerData_Save() {
  skills.save_charge(record());
  if (auto* clock = save::DataStreamManager::instance.get()) clock->Save_Time_Data();
  save::DataManager::Instance(world()).SaveData();
}

// ---- States and panels ----

void GameScript_Battle::SetUI_State() {
  bool start = false, game = false, pause = false, over = false, clear = false;
  switch (Game_State) {
    case kStateStarting: start = true; break;
    case kStatePlaying: game = true; break;
    case kStatePaused: pause = true; break;
    case kStateEnding: break;
    case kStateOver: over = true; break;
    case kStateVictory: clear = true; break;
    default: return;
  }
  set_active(UI_START.get(), start);
  set_active(UI_GAME.get(), game);
  set_active(UI_PAUSE.get(), pause);
  set_active(UI_OVER.get(), over);
  set_active(UI_CLEAR.get(), clear);
}

void GameScript_Battle::Check_BackBtn() {
  if (!world().input().back_pressed()) return;
  if (Game_State == kStatePlaying) {
    topause();
  } else if (Game_State == kStatePaused) {
    toresume();
  }
}

// Accepts a pause only during the fight, so the opening and the end sequence cannot be frozen. The
// panels are switched here at once, before the interstitial is requested.
void GameScript_Battle::topause() {
  if (Game_State != kStatePlaying) return;
  Game_State = kStatePaused;
  world().time().set_time_scale(0);
  SetUI_State();
  Tavix::TavixManager::ShowInter();
}

// Leaves the panels to the next SetUI_State in on_frame. The state check keeps a stray call from
// restarting the fight after an end.
void GameScript_Battle::toresume() {
  if (Game_State != kStatePaused) return;
  world().time().set_time_scale(1);
  Game_State = kStatePlaying;
}

// Usually reached from the pause panel, where the time scale is 0. It goes straight to the defeat
// without passing through state 0, so enemies get no extra turn.
void GameScript_Battle::togiveup() {
  // The over routine's waits need the time running again.
  world().time().set_time_scale(1);
  GameOver_Go();
}

void GameScript_Battle::tomain() {
  if (!UI_ACTIVE) return;
  world().load_scene(NextScene);
}

void GameScript_Battle::torank() { engine::prefs_of(world()).get_int(save::keys::GAME_MODE); }

// ---- The line ----

float GameScript_Battle::hp_ratio() const {
  if (Max_Player_Hp <= 0) return 0;
  return static_cast<float>(Player_Hp) / static_cast<float>(Max_Player_Hp);
}

// The bounds are exclusive, so a ratio exactly on one falls to the more damaged level: 80 of 100
// hit points gives 1, 81 gives 0, and 20 of 100 gives 4.
int GameScript_Battle::crack_level(float r) {
  if (r > 0.8f) return 0;
  if (r > 0.65f) return 1;
  if (r > 0.4f) return 2;
  if (r > 0.2f) return 3;
  return 4;
}

// Activates the one crack object whose index equals the level and hides the others. A CRACKOB list
// with fewer than five entries shows nothing for the levels it lacks.
void GameScript_Battle::Set_Crack() {
  Player_Hp_Float = hp_ratio();
  const int level = crack_level(Player_Hp_Float);
  for (int i = 0; i < static_cast<int>(CRACKOB.size()); ++i) set_active(at(CRACKOB, i), i == level);
  set_text(Label_Player_Hp, std::to_string(Player_Hp) + " / " + std::to_string(Max_Player_Hp));
  if (Bar_Player_Hp) Bar_Player_Hp->set_value(Player_Hp_Float);
}

void GameScript_Battle::Get_Damage(int damage) {
  if (Game_State != kStatePlaying || !Damage_Can_Get) return;
  Player_Hp -= damage;
  // Clamped so that the label and the bar do not show a negative value after a hit larger than
  // what was left.
  if (Player_Hp <= 0) Player_Hp = 0;
  Set_Crack();
  if (Cam_Ani) Cam_Ani->set_trigger(kHit);
  for (auto& blink : damageEffectScript) {
    if (blink) blink->Blink(0, 0.5f);
  }
  // The grace period is started only if the line survives; at 0 the battle ends and state 8
  // already blocks further hits.
  if (Player_Hp > 0) {
    start_routine(Damage_Grace());
  } else {
    GameOver_Go();
  }
}

engine::Routine GameScript_Battle::Damage_Grace() {
  Damage_Can_Get = false;
  co_await engine::seconds(kGraceSeconds);
  Damage_Can_Get = true;
}

// ---- The end ----

bool GameScript_Battle::begin_end() {
  if (End_Game) return false;
  End_Game = true;
  Game_State = kStateEnding;
  for (auto& turret : OB_TURRET) {
    if (turret) engine::send(*turret, kSetDeactive);
  }
  return true;
}

// UI_ACTIVE is changed together with the touch areas because tomain and reward2x test it
// themselves. A call by message is therefore refused as well while the buttons are dimmed.
void GameScript_Battle::set_end_buttons(bool on) {
  UI_ACTIVE = on;
  for (auto& sprite : Sprite_Exit_Btn) {
    if (sprite) sprite->set_alpha(on ? 1.0f : kDimmedAlpha);
  }
  for (auto& area : Collider_Exit_Btn) {
    if (area) area->set_enabled(on);
  }
}

void GameScript_Battle::stop_map() {
  if (auto* map = Battle_Map_Manager::instance.get()) map->On_Moving = false;
  set_active(Car_Dust.get(), false);
}

// begin_end has to succeed before anything else happens, or a second call would start a second
// routine with its own save and interstitial.
void GameScript_Battle::GameOver_Go() {
  if (!begin_end()) return;
  if (engine::Object* music = battle::find_controller(world(), "InGameBgm")) engine::send(*music, kOffBgm);
  start_routine(Over_Routine());
  if (Truck_Ani) Truck_Ani->set_trigger(kEnd);
}

// Credits no reward but still saves, since the skill charge used in the fight belongs in the
// record. The exit buttons come alive 6 s after the defeat: 4 s of ending, then 2 s with the panel
// showing.
engine::Routine GameScript_Battle::Over_Routine() {
  set_end_buttons(false);
  set_active(DEATH_FX.get(), true);
  stop_map();
  co_await engine::seconds(kEndSeconds);
  PlayerData_Save();
  Game_State = kStateOver;
  SetUI_State();
  Tavix::TavixManager::ShowInter();
  co_await engine::seconds(kButtonsSeconds);
  set_end_buttons(true);
}

void GameScript_Battle::GameClear_Go() {
  if (!begin_end()) return;
  // Filled and burst at once, while the panel itself stays hidden until state 10. The reward
  // fields and Pos_Death_Boss must therefore be final before GameClear_Go is called.
  Set_Clear_Panel();
  start_routine(Clear_Routine());
  if (Truck_Ani) Truck_Ani->set_trigger(kEnd);
}

engine::Routine GameScript_Battle::Clear_Routine() {
  set_end_buttons(false);
  stop_map();
  co_await engine::seconds(kEndSeconds);
  // The credit changes the record in memory and the save writes it, so this order matters. Both
  // come before state 10, so by the time reward2x can pass its checks the first payment is done.
  GetItems_Save();
  PlayerData_Save();
  Game_State = kStateVictory;
  SetUI_State();
  Tavix::TavixManager::ShowInter();
  co_await engine::seconds(kButtonsSeconds);
  set_end_buttons(true);
}

// One coin per 10 gold, between 1 and kMaxCoins: 5 gold gives 0 and is raised to 1, 25 gives 2,
// and 250 gives 25, which is cut to 10.
int GameScript_Battle::gold_coins(double gold) {
  int coins = static_cast<int>(gold / 10);
  if (coins < 2) coins = 1;
  return std::min(coins, kMaxCoins);
}

// Amounts are widened to long long before multiplying, so a doubled int cannot overflow in the
// label. Gold loses its fraction first: 12.5 shows as 12, and as 24 with times 2. Only the text is
// affected, not the credit.
void GameScript_Battle::show_reward_rows(int times) {
  set_text(Label_Gold, std::to_string(static_cast<long long>(Get_Gold) * times));
  set_text(Label_Redgem, std::to_string(static_cast<long long>(Get_RedGem) * times));
  set_text(Label_Mat, "+" + std::to_string(static_cast<long long>(Get_Material_numb) * times));
  set_text(Label_Trp, "+" + std::to_string(static_cast<long long>(Get_Index_Turret_Piece_Numb) * times));
}

void GameScript_Battle::Set_Clear_Panel() {
  // Hidden first so that a row left active in the scene does not show for a reward this battle did
  // not roll.
  for (auto* row : {GI_GOLD.get(), GI_REDGEM.get(), GI_MAT.get(), GI_TRP.get(), GI_TR.get()}) {
    set_active(row, false);
  }
  show_reward_rows(1);
  // May be null; the turret rows are then shown with their sprite but without a tint. The material
  // colour is a static call and does not need it.
  const rules::DataBaseScript* book = rules::DataBaseScript::instance.get();
  auto tint = [](std::vector<engine::Ref<engine::SpriteWidget>>& frames, engine::Color colour) {
    for (auto& frame : frames) {
      if (frame) frame->set_color(colour);
    }
  };
  if (Get_Gold > 0) set_active(GI_GOLD.get(), true);
  if (Get_RedGem > 0) set_active(GI_REDGEM.get(), true);
  if (Get_MAT_BOOL) {
    set_active(GI_MAT.get(), true);
    if (Sprite_Mat) Sprite_Mat->set_sprite("m_" + std::to_string(Get_Material_index));
    tint(Sprite_flame_Mat, rules::DataBaseScript::Get_Color_Material(Get_Material_index));
  }
  if (Get_TRP_BOOL) {
    set_active(GI_TRP.get(), true);
    if (Sprite_Trp) Sprite_Trp->set_sprite("t_" + std::to_string(Get_Index_Turret_Piece));
    if (book) tint(Sprite_flame_Trp, book->Get_Color_by_tr(Get_Index_Turret_Piece));
  }
  if (Get_TR_BOOL) {
    set_active(GI_TR.get(), true);
    engine::log().info("TURRET GET INDEX : " + std::to_string(Get_Index_Turret));
    if (Sprite_Tr) Sprite_Tr->set_sprite("t_" + std::to_string(Get_Index_Turret));
    if (book) tint(Sprite_flame_Tr, book->Get_Color_by_tr(Get_Index_Turret));
  }
  burst_rewards();
}

// Purely visual: it spawns loot at Pos_Death_Boss and changes no record. Without an ItemManager
// the loot is skipped, but the bone and explosion effects are still spawned.
void GameScript_Battle::burst_rewards() {
  engine::World& w = world();
  const battle::ItemManager* items = battle::ItemManager::instance.get();
  if (items) {
    // A null message spawns loot that needs no further data, as for coins and red gems. The others
    // are sent their index, so the object knows which material or turret it represents.
    auto burst = [&](int entry, int count, const engine::Name* message, int value) {
      const std::string& name = battle::ItemManager::entry(items->Item_InBattle, "Item_InBattle", entry);
      if (name.empty()) return;
      for (int i = 0; i < count; ++i) {
        engine::Object& loot = w.spawn(name, Pos_Death_Boss, 0);
        if (message) engine::send(loot, *message, value);
      }
    };
    if (Get_Gold > 0) burst(kCoinLoot, gold_coins(Get_Gold), nullptr, 0);
    if (Get_RedGem > 0) burst(kRedGemLoot, std::min(Get_RedGem, kMaxRedGems), nullptr, 0);
    if (Get_MAT_BOOL) burst(kMaterialLoot, std::max(Get_Material_numb, 0), &kSetItem, Get_Material_index);
    // One object stands for the whole stack of pieces; the number is shown by the panel's label.
    if (Get_TRP_BOOL) burst(kPieceLoot, 1, &kSetItem, Get_Index_Turret_Piece);
    if (Get_TR_BOOL) burst(kTurretLoot, 1, &kSetItem, Get_Index_Turret);
  }
  if (engine::prefs_of(w).get_int(save::keys::bone_on) == 0 && !FX_BONE.empty()) {
    w.spawn(FX_BONE, Pos_Death_Boss, 0);
  }
  if (!FX_EXPLOSION.empty()) w.spawn(FX_EXPLOSION, Pos_Death_Boss, 0);
}

// ---- The reward ----

void GameScript_Battle::credit_amounts(save::GameData& data) {
  data.gold += Get_Gold;
  data.gem = rules::DataBaseScript::add_int(data.gem, Get_Gem);
  data.redgem = rules::DataBaseScript::add_int(data.redgem, Get_RedGem);
  if (Get_MAT_BOOL) {
    if (in_record(data.material_etc, Get_Material_index, 0)) {
      int& held = data.material_etc[static_cast<std::size_t>(Get_Material_index)];
      held = rules::DataBaseScript::add_int(held, Get_Material_numb);
    } else {
      engine::log().error("GameScript_Battle: no material " + std::to_string(Get_Material_index));
    }
  }
  if (Get_TRP_BOOL) {
    if (in_record(data.Turret_Piece_Numb, Get_Index_Turret_Piece, 1)) {
      int& pieces = data.Turret_Piece_Numb[static_cast<std::size_t>(Get_Index_Turret_Piece)];
      pieces = rules::DataBaseScript::add_int(pieces, Get_Index_Turret_Piece_Numb);
    } else {
      engine::log().error("GameScript_Battle: no turret " + std::to_string(Get_Index_Turret_Piece));
    }
  }
}

void GameScript_Battle::credit_turret(save::GameData& data) {
  if (!in_record(data.Turret_Book, Get_Index_Turret, 1)) {
    engine::log().error("GameScript_Battle: no turret " + std::to_string(Get_Index_Turret));
    return;
  }
  auto* fx = battle::EffectManager::instance.get();
  auto* book = rules::DataBaseScript::instance.get();
  // The condition covers both the rule book's presence and its permission; if either fails the
  // slot is 0. Slot 0 counts as no room, so a turret is stored only at index 1 or above.
  const int slot = book && book->Bool_Can_Get_Turret() ? book->Check_Inven_Inven_Empty() : 0;
  if (slot <= 0) {
    auto* texts = tables::DataTableManager::Instance.get();
    if (fx && texts) fx->SystemMessage(texts->GetLanguageData_2(kBagFullText), kWarningColour);
    return;
  }
  // The slot is used as given, so Check_Inven_Inven_Empty has to answer with an index inside this
  // array.
  data.Inven_Turret_Index[static_cast<std::size_t>(slot)] = Get_Index_Turret;
  const auto key = static_cast<std::size_t>(Get_Index_Turret);
  // The bag gets the turret even if it is a duplicate; the book entry and the message are for the
  // first one of its kind.
  if (!data.Turret_Book[key]) {
    data.Turret_Book[key] = true;
    if (fx) fx->SystemMessage_GET_TURRET_InBattle(Get_Index_Turret);
  }
}

bool GameScript_Battle::GetItems_Save() {
  if (m_credited) return false;
  // Set before any crediting, so a repeated call cannot pay the reward or spend a ticket again.
  m_credited = true;
  save::GameData& data = record();
  credit_amounts(data);
  if (Get_TR_BOOL) credit_turret(data);
  // A battle entered without a ticket never takes the count below 0.
  if (MODE == kDefenseMode) {
    // Entry 1 holds the defense best and entry 2 the boss raid best. Replaying a lower stage
    // leaves the best alone: winning stage 3 with a best of 7 keeps 7, though RankEnd is still
    // given 3.
    if (STAGE_NUMBER > data.Maxstageclear[1]) data.Maxstageclear[1] = STAGE_NUMBER;
    if (data.DefTicket > 0) data.DefTicket -= 1;
    Tavix::SocialManager::RankEnd(kDefenseBoard, STAGE_NUMBER);
  } else if (MODE == kBossRaidMode) {
    if (STAGE_NUMBER > data.Maxstageclear[2]) data.Maxstageclear[2] = STAGE_NUMBER;
    if (data.RaidTicket > 0) data.RaidTicket -= 1;
    Tavix::SocialManager::RankEnd(kBossRaidBoard, STAGE_NUMBER);
  }
  return true;
}

// Requires the first payment, so a video answer that comes too early adds nothing and leaves the
// doubling available.
bool GameScript_Battle::GetItems_Save_2x() {
  if (!m_credited || m_doubled) return false;
  m_doubled = true;
  credit_amounts(record());
  return true;
}

void GameScript_Battle::reward2x() {
  // Only on the victory panel, after the reward was credited, and once.
  if (!UI_ACTIVE || Game_State != kStateVictory || !m_credited || m_video_pending || m_doubled) return;
  auto* ads = Tavix::RewardVideoAds::instance.get();
  if (!ads) {
    engine::log().warning("GameScript_Battle.reward2x: no rewarded video in this scene");
    return;
  }
  // Set before the request, so that an answer given during the call clears the flag and is not
  // overwritten by it.
  m_video_pending = true;
  ads->ViewViedeo_reward();
}

// Does not test m_video_pending, because on_frame may have cleared it before a late answer. The
// two flags inside GetItems_Save_2x decide whether anything is paid.
void GameScript_Battle::reward2x_end() {
  m_video_pending = false;
  if (!GetItems_Save_2x()) return;
  // Clear_Routine has already written its save by now, so the second payment needs one of its own.
  PlayerData_Save();
  // Shows the total of both payments, not the extra amount: 30 red gems now read 60.
  show_reward_rows(2);
  // Entry 0 is the button that offers the doubling and entry 1 replaces it once paid.
  set_active(at(BTN_REWARD2X, 0), false);
  set_active(at(BTN_REWARD2X, 1), true);
  if (auto* fx = battle::EffectManager::instance.get()) fx->AudioPlay_Success(kSuccessSound);
}

// ---- Range view ----

void GameScript_Battle::torange() {
  engine::PrefStore& prefs = engine::prefs_of(world());
  // A stored 1 becomes 0 and anything else becomes 1, so an unexpected value also switches the
  // view on.
  prefs.set_int(save::keys::inbattle_range_view, prefs.get_int(save::keys::inbattle_range_view) == 1 ? 0 : 1);
  Set_Range_View();
}

// Starts by shrinking the circles to nothing, then enlarges one if the view is on. Every early
// return or failed lookup after that leaves them hidden.
void GameScript_Battle::Set_Range_View() {
  const bool on = engine::prefs_of(world()).get_int(save::keys::inbattle_range_view) == 1;
  for (auto& circle : OB_TILE_TURRET_SELECT_Range) {
    if (circle) circle->transform().scale = {0, 0, 1};
  }
  if (Sprite_OnOff_RangeView) Sprite_OnOff_RangeView->set_color(on ? kOnGreen : kOffGrey);
  if (!on) return;
  engine::Object* circle = at(OB_TILE_TURRET_SELECT_Range, kControlSlot);
  const auto& equipped = record().Inven_Equiped_Turret_Index;
  if (!circle || !in_record(equipped, kControlSlot, 0)) return;
  const int turret = equipped[static_cast<std::size_t>(kControlSlot)];
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  // The whole condition chooses between the lookup and null: an empty slot (0) or absent tables
  // give no row, and the circle keeps scale 0.
  if (const tables::RefTurret* row = turret != 0 && tables ? tables->refTurret.find(turret) : nullptr) {
    // Uses the same factor that on_create hands to the board, so the circle matches the turret's
    // reach: a TR_RANGE of 4 with 1.25 gives a scale of 5.
    const float range = row->TR_RANGE * Added_Range_inbattle;
    circle->transform().scale = {range, range, 1};
  }
}

}  // namespace modes
