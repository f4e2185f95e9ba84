#pragma once
// GameScript_Lobby: the controller of the main scene "GamePlay".
//
// It keeps working copies of the currencies, the level and the experience between
// save points. Every credit in the main scene goes through them (GetGold, GetGem,
// GetRedGem, GetExp, or the copies themselves followed by the save point), because
// the save point copies them over the record: a grant written to the record alone
// would be wiped by the next save. Materials, turrets and pieces live only in the
// record and are credited there.
//
// The save point (PlayerData_Save), in order:
//   1. working gold, gems, bone, red gems, purple, level and experience into the record;
//   2. the whole seconds of Added_Stream_Time into Infor_PlayTime (the fraction is dropped
//      and the time restarts at 0; the lobby adds the frame time every frame);
//   3. Now_Wave from the lobby battle's stage, raising Maxstageclear[0] when higher;
//   4. the five skill gauges into Skill_Coldtime;
//   5. the ticket and shop timers into the record (DataStreamManager::Save_Time_Data);
//   6. the record written (DataManager::SaveData);
//   7. red dots, the clock's ticket limits and the currency bar refreshed.
//
// Screens built on this controller answer by-name messages that it sends to its own
// object, none of them required: "Check_Red_Icon", "Check_Btn_Unlock" and "SetUI_Lv"
// (red dots, level locks, level bar), "Check_GoalPack_UI" (goal packs),
// "Check_UI_Runes" (the rune page), "Tuto_Start" (the tutorial) and "Request_Ads" (the
// offer wall).
//
// The battle side (game_script_lobby_battle.cpp): the board, taps, auto attack and the
// skills are battle::BoardControls, shared with the mode battle controller; this side
// adds the field taps (CheckRay): "Select_Turret" to a collider tagged TURRET,
// "Click_Chest" to one tagged CHEST; camera zoom camsize(n) (pref "CAM"); the back key;
// the range preview.

#include <array>
#include <string>
#include <vector>

#include "battle/board_controls.hpp"
#include "battle/turret_script.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/touch_area.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "save/game_data.hpp"
#include "save/stream_hooks.hpp"

namespace lobby {

class GameScript_Lobby final : public battle::BoardControls,
                               public save::LobbySavePoint,
                               public battle::TurretSelectTarget {
  BRIM_COMPONENT(GameScript_Lobby)
 public:
  static engine::Ref<GameScript_Lobby> instance;

  static void declare(engine::TypeBuilder<GameScript_Lobby>& t);
  void settings(engine::Settings& s) override;
  // Stores 0 under "SAVE", becomes the instance, offers its save point to the ticket
  // clock and loads the working copies from the record.
  void on_create() override;
  // The screens, the auto button, the tutorial, the record check, the start scores and
  // the banner.
  void on_first_frame() override;
  void on_frame() override;
  void on_destroyed() override;

  // Working copies and skill gauges from the record, then the skill data.
  void PlayerData_Load();
  void PlayerData_Save() override;

  double Now_Gold() const { return GOLD; }
  int Now_Gem() const { return GEM; }
  int Now_Redgem() const { return REDGEM; }
  int NowLv() const { return LV; }

  // Add to the working copy (saturating), pop the bar and refresh it; no save.
  void GetGold(int amount);
  void GetGem(int amount);
  void GetRedGem(int amount);
  // One unit of a material: saved, popped, refreshed, and announced with count 1.
  void GetMaterial(int material);
  // Count units, popped and refreshed; no save, no message.
  void GetMaterial_Numb(int material, int count);
  // Count units: saved, popped, refreshed and announced with that count.
  void GetMaterial_With_UI(int material, int count);
  // Experience through the level scaling; at most one level per gain. A level-up
  // announces the old level, refills both ticket stocks to their limits (when not
  // already above), saves, re-checks the level locks and goal packs and reports the
  // achievement of levels 5, 10, 20, 30 and 50. The level display is refreshed always.
  void GetExp(int experience);
  // A whole turret into the first empty bag slot; refused with information text 196
  // and the error sound when the bag's last slot (49) is taken. True when added.
  bool Get_Turret(int turret);
  // Pieces of a turret, saved, with the success sound.
  void Get_Turret_Piece(int turret, int count);

  // ---- Turret inventory (game_script_lobby_inventory.cpp) ----
  // The bag keeps its turrets in slots 1 to 49, contiguous from slot 1; every operation
  // below keeps it so, checks its own conditions and leaves everything as it was when
  // refused. A change saves the record (PlayerData_Save), then rebuilds the board turret
  // it touched through the optional message "SetTurret_In_With_Data" (int slot) and
  // redraws the turret card through the optional message "SetUI_Turret".
  //
  // The card's turret: bag slot Selected_Turret_Inven when it is not 0, else board
  // slot Selected_Equiped_Turret_Inven.
  int Selected_Equiped_Turret_Inven = 0;
  int Selected_Turret_Inven = 0;
  // The book entry that craft_turret makes.
  int Selected_Turret_Book = 1;

  static void declare_inventory(engine::TypeBuilder<GameScript_Lobby>& t);
  // The bag turret selected onto the selected board slot; a turret already there goes
  // to bag slot 1 (the ones before the chosen slot move back one), otherwise the gap
  // closes. Needs a bag turret, and the turret points to stay within the budget
  // (language text 404 otherwise).
  void to_t_equip();
  // The selected board slot's turret to bag slot 1, the bag moving back one. Needs a
  // turret there and room in the bag (information text 196 and sound 2 otherwise).
  void to_t_unequip();
  void to_t_lock();
  void to_t_unlock();
  // One level for upgrade stones of the turret's star, below its level cap.
  void to_t_upgrade();
  // One plus grade for pieces of the turret's kind, below plus 10.
  void toplus_turret();
  // The selected bag turret, unlocked, into 1 to 5 stones of its star; the bag closes up.
  void tobreak_turret();
  // The selected book entry's turret from its pieces and gold, into the bag.
  void craft_turret();
  // Lowest bag slot from 1 holding no turret (0: none), and whether slot 49 is free.
  int Check_Inven_Inven_Empty() const;
  bool Bool_Can_Get_Turret() const;
  // A new turret (level, plus and special 0, unlocked) into bag slot `slot`, its book
  // entry set; no save.
  void Put_Turret_Into_Bag(int slot, int turret);

  // Draw offers: each checks its price first (silently refused when short), then the
  // bag (information text 196 and sound 2, nothing taken), pays through the working
  // copies or the record, credits, saves, closes the open panel (optional message
  // "Close_UI") and opens its result notice. Each answers what it drew, empty when
  // refused.
  std::vector<int> Draw_Turret_Gem();      // 200 gems, rare stars; slot 49 free
  std::vector<int> Draw_Turret_Gem_10x();  // 2000 gems, ten rare draws; slot 40 free
  std::vector<int> Draw_Turret_Gift();     // one gift box of type 0, gift-box stars
  // Pieces of a turret of that star (1 to 5) for 10 stones of the star: {turret, count}.
  std::array<int, 2> Draw_Piece_Star(int star);
  // Stones for gems: one rare draw for 100, eleven for 1000. {stone, count} each.
  std::vector<std::array<int, 2>> Draw_Stone_Gem();
  std::vector<std::array<int, 2>> Draw_Stone_Gem_10x();
  // The reward-video draws, after their video: pieces of a normal-star turret, normal stones.
  std::array<int, 2> Draw_Piece_Ads();
  std::array<int, 2> Draw_Stone_Ads();
  // ---- End of the turret inventory ----

  // ---- Mode entry and tickets (game_script_lobby_modes.cpp) ----
  // Entering a side mode: the record saved, the mode under "GAME_MODE" (1 defense, 2
  // boss raid) and the stage under "GAME_STAGE", then the loading scene towards the
  // battle. Refused (error sound, nothing written) for a stage the mode's table lacks,
  // a stage above the mode's highest cleared stage + 1, or without a ticket of the
  // mode: the battle spends one at its end.
  static void declare_modes(engine::TypeBuilder<GameScript_Lobby>& t);
  void settings_modes(engine::Settings& s);
  void togo_defense(int stage);
  void togo_boss(int stage);
  // Whether a stage of a mode (1 defense, 2 boss raid) is open: in its table and at
  // most one above the highest cleared; and whether the player holds a ticket of it.
  bool Mode_Stage_Open(int mode, int stage);
  bool Mode_Has_Ticket(int mode);
  // The ticket labels of the mode page and the shop page, every frame while the menu
  // panel is up (the main controller calls it).
  void Stream_UI_Ticket();

  engine::Ref<engine::Label> Label_Ticket_Def, Label_Ticket_Br, Label_Ticket_Def_Max,
      Label_Ticket_Br_Max, Label_Ticket_Shop_Def, Label_Ticket_Shop_Br;
  std::string string_ticket_def, string_ticket_br;
  // ---- End of mode entry ----

  // ---- Turret page (game_script_lobby_turret_page.cpp) ----
  // Bottom-menu page 0: the card of the selected turret (turret tab 0), its break view
  // (tab 1) and plus view (tab 2), the bag cells and the board overlays. The card is
  // drawn by SetUI_Turret, which first sends "SETUI" (no receiver required) to each
  // object of Inventory_Turret_Send and everything below it, so the bag cells redraw
  // with it.
  static void declare_turret_page(engine::TypeBuilder<GameScript_Lobby>& t);
  void settings_turret_page(engine::Settings& s);
  // The panel is open (UI_STATE_OPEN 1) on page 0.
  bool Turret_Page_Open() const;
  // Board slot `slot` selected, no bag turret; its frame and range circle shown (the
  // others hidden), the panel opened on page 0, the camera set, the card drawn.
  void Click_Select_Turret_Select(int slot);
  // Bag slot `bag_slot` (0: the board slot's own turret) onto the card, its range
  // previewed on the selected board slot.
  void select_tr_btn(int bag_slot);
  void SetUI_Turret();
  // Turret tab 1 (the break view) and tab 2 (the plus view).
  void to_t_sell();
  void to_t_plus();
  // The board tile of slot `slot` (where its turret stands), or nullptr.
  engine::Object* board_tile(int slot) const;

  // The card cache, reset on each draw (price 100 and stone 25, the rest 0).
  int s_t_index = 0;
  int s_t_lv = 0;
  int s_t_tp = 0;
  int s_t_plus = 0;
  int s_t_star = 0;
  int s_t_upgrade_price = 100;
  int s_t_upgrade_stone_index = 25;
  bool s_t_lock = false;

  engine::Ref<engine::Object> S_T_ON_OB, Ob_S_Turret_Star, Ob_S_Turret_Star_Real;
  engine::Ref<engine::SpriteWidget> Sprite_S_Turret, Sprite_S_Turret_Upgrade_Icon,
      BTN_S_T_UPGRADE_Alpha, Sprite_P_T_TOPLUS;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_S_Turret_Flame;
  engine::Ref<engine::Label> Label_S_Turret_Lv, Label_S_Turret_Plus, Label_S_Turret_Name,
      Label_S_Turret_Damage, Label_S_Turret_Fire_Rate, Label_S_Turret_Range, Label_S_Turret_Sp,
      Label_S_Turret_Tp, Label_S_Turret_UpgradePrice, Label_P_T_price;
  engine::Ref<engine::Object> BTN_S_T_EQUIP, BTN_S_T_EQUIPED, BTN_S_T_UPGRADE, BTN_S_T_MAX,
      BTN_S_T_SELL, BTN_S_T_LOCK, BTN_S_T_LOCKED, BTN_P_T_TOPLUS, BTN_P_T_MAX;
  std::vector<engine::Ref<engine::Object>> Inventory_Turret_Send;
  // ---- End of the turret page ----

  // ---- Battle side ----
  // The board, taps, auto attack and skills are the shared battle::BoardControls.
  void camsize(int level);
  void SetCam();
  void SetUI_Collider_Range(int slot, int inventory);
  void Send_Start_Rank_Data();
  void CheckRay();

  // battle::TurretSelectTarget
  battle::LobbyPanelState Turret_Select_State() const override;
  void Click_Select_Turret(int slot) override;

  engine::Ref<engine::Animator> Cam_Ani;
  std::vector<engine::Ref<engine::SpriteWidget>> Sprite_Tap_Camsize;
  engine::Ref<engine::Object> BattleCar_Ob;

  // ---- Panels and tabs (game_script_lobby_panels.cpp) ----
  // The meta screens are panels over the running fight. UI_STATE_OPEN says which overlay
  // is up: 0 none, 1 the menu panel, 2 the exit question, 6 the return question (3, 4, 5
  // and 7 are spare roots of the scene). UI_STATE_INVEN is the open bottom-menu page:
  // 0 turrets, 1 upgrades, 2 runes, 3 bag, 4 shop, 5 options, 6 modes, 7 book, 8 quests,
  // 9 information. Each tab group keeps its selected tab; nothing of this is saved.
  static void declare_panels(engine::TypeBuilder<GameScript_Lobby>& t);
  void settings_panels(engine::Settings& s);

  int UI_STATE_OPEN = 0;
  int UI_STATE_INVEN = 0;
  // False while a modal popup is up: the bottom menu then ignores presses.
  bool UI_ACTIVE = true;

  // The tab groups, in drawing order. Each has its page roots, its tab sprites (same
  // order) and its state; the tab-selecting operation stores the tab and redraws.
  enum TabGroup {
    kTabTurret,
    kTabUpgrade,
    kTabUpgradeCurrency,
    kTabUpgradeBattleCar,
    kTabArtipact,
    kTabBag,
    kTabCraft,
    kTabBook,
    kTabBookStar,
    kTabShop,
    kTabShopMid,
    kTabShopMid2,
    kTabQuest,
    kTabQuestMid,
    kTabOption,
    kTabInfor,
    kTabBattle,
    kTabBattleMid,
    kTabGroups
  };
  int UI_STATE_T_TURRET = 0;
  int UI_STATE_T_UPGRADE = 0;
  int UI_STATE_MID_T_UPGRADE_1 = 0;
  int UI_STATE_MID_T_UPGRADE_BC = 0;
  int UI_STATE_T_ARTIPACT = 2;
  int UI_STATE_T_BAG = 0;
  int UI_STATE_MID_T_CRAFT_1 = 0;
  int UI_STATE_T_BOOK = 0;
  int UI_STATE_MID_T_BOOK_1 = 0;
  int UI_STATE_T_SHOP = 0;
  int UI_STATE_MID_T_SHOP = 2;
  int UI_STATE_MID2_T_SHOP = 0;
  int UI_STATE_T_QUEST = 0;
  int UI_STATE_MID_T_QUEST_1 = 0;
  int UI_STATE_T_OPTION = 0;
  int UI_STATE_T_INFOR = 0;
  int UI_STATE_T_BATTLE = 0;
  int UI_STATE_MID_T_BATTLE_1 = 0;
  // The state field of a group.
  int& tab_state(TabGroup group);

  using Roots = std::vector<engine::Ref<engine::Object>>;
  using Sprites = std::vector<engine::Ref<engine::SpriteWidget>>;
  Roots UI_OPEN, UI_INVEN;
  engine::Ref<engine::Object> UI_OPEN_ALWAYS_UI, UI_ALL_ONOFF;
  Sprites Sprite_UI_Inven;
  Roots UI_INVEN_T_Turret, UI_INVEN_T_Upgrade, UI_INVEN_MID_T_Upgrade_1, UI_INVEN_MID_T_Upgrade_BC,
      UI_INVEN_T_Artipact, UI_INVEN_T_Bag, UI_INVEN_MID_T_Craft_1, UI_INVEN_T_Book,
      UI_INVEN_MID_T_Book_1, UI_INVEN_T_Shop, UI_INVEN_MID_T_Shop, UI_INVEN_MID2_T_Shop,
      UI_INVEN_T_Quest, UI_INVEN_MID_T_Quest_1, UI_INVEN_T_Option, UI_INVEN_T_Infor,
      UI_INVEN_T_Battle, UI_INVEN_MID_T_Battle_1;
  Sprites Sprite_UI_Inven_T_Turret, Sprite_UI_Inven_T_Upgrade, Sprite_UI_Inven_MID_T_Upgrade_1,
      Sprite_UI_Inven_MID_T_Upgrade_BC, Sprite_UI_Inven_T_Artipact, Sprite_UI_Inven_T_Bag,
      Sprite_UI_Inven_MID_T_Craft_1, Sprite_UI_Inven_T_Book, Sprite_UI_Inven_MID_T_Book_1,
      Sprite_UI_Inven_T_Shop, Sprite_UI_Inven_MID_T_Shop, Sprite_UI_Inven_MID2_T_Shop,
      Sprite_UI_Inven_T_Quest, Sprite_UI_Inven_MID_T_Quest_1, Sprite_UI_Inven_T_Option,
      Sprite_UI_Inven_T_Infor, Sprite_UI_Inven_T_Battle, Sprite_UI_Inven_MID_T_Battle_1;

  // Opens bottom-menu page n (ignored while UI_ACTIVE is false or the exit question is
  // up); opens the menu panel from the battle view; asks for an interstitial.
  void selectbot(int page);
  void SelectTurretInven_Tap(int tab);
  void SelectUpgradeInven_Tap(int tab);
  void SelectUpgradeInven_MidTap1(int tab);
  void SelectUpgradeInven_MidTap_BattleCar(int tab);
  void SelectArtipactInven_Tap(int tab);
  void SelectQuestInven_Tap(int tab);
  void SelectQuestInven_MidTap1(int tab);
  void SelectBagInven_Tap(int tab);
  void SelectCraftInven_MidTap(int tab);
  void SelectBookInven_Tap(int tab);
  void SelectBookInven_MidTap(int tab);
  void SelectShopInven_Tap(int tab);
  // Sub-tab 1 is not a page of its own: it selects 2. Sub-tab 3 asks for the offer-wall
  // content ("Request_Ads").
  void SelectShopInven_MidTap(int tab);
  void SelectShopInven_Mid2Tap(int tab);
  void SelectOptionInven_Tap(int tab);
  void SelectInforInven_Tap(int tab);
  void SelectBattleInven_Tap(int tab);
  void SelectBattle_1_Inven_MidTap(int tab);
  // Information tab, then page 9.
  void goinfor_data(int tab);
  // Shop tab 0, sub-tab 2, then page 4.
  void toevent();
  // Back to the battle view: camera zoom off, board selections hidden, the menu panel
  // closed (other overlays stay), click sound.
  void Close_UI();
  // Closes any overlay, silently.
  void tox();
  // The exit question's confirmation: saves.
  void toexit();
  // Shows exactly the roots and colours of the current state.
  void SetUI();
  void SetUI_Tap();
  // Switches UI_ALL_ONOFF off and on: every panel below redraws itself.
  void SetUI_OnOff();
  // The back key, on the frame it goes down: battle view → exit question, menu panel →
  // Close_UI, exit/return question (and overlay 7) → battle view.
  void Check_BackBtn();
  // ---- End of the panels ----

  // The currency, turret-point and damage labels, then the red dots.
  void SetUI_Items();

  double GOLD = 0;
  int GEM = 0;
  double BONE = 0;
  int REDGEM = 0;
  int PUPPLE = 0;
  int LV = 0;
  int EXP = 0;

  engine::Ref<engine::Label> Label_Gold, Label_Gem, Label_Bone, Label_RedGem, Label_Pupple,
      Label_Tp, Label_Dps;
  engine::Ref<engine::AnimationPlayer> Ani_Gold, Ani_Gem, Ani_Bone, Ani_RedGem, Ani_Material;

 private:
  save::GameData& record();
  void credit_material(int material, int count);
  void pop(engine::Ref<engine::AnimationPlayer>& animation);
  void tell_screens(const char* message);
  int lobby_stage() const;

  // The slots take picks (their colliders on) exactly while the turret screen is open.
  void Check_Slot_Pick();
  // Whether the area belongs to the shown bottom menu or to a shown root of UI_OPEN
  // other than 0 (no panel): a press there stays off the field.
  bool on_open_panel(const engine::TouchArea* area) const;

  save::Hook<save::LobbySavePoint> m_save_point;
  save::Hook<battle::TurretSelectTarget> m_turret_select;
  bool m_slots_pickable = true;  // so that the first frame settles the colliders
};

// The battle car's skin. Its first frame applies the record's Selected_Car; "Set_Car"(n)
// dresses it as car n from ItemManager's six car lists. A car number outside a list
// leaves the look unchanged (logged).
class Car_Setting final : public engine::Component {
  BRIM_COMPONENT(Car_Setting)
 public:
  static void declare(engine::TypeBuilder<Car_Setting>& t);
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void Set_Car(int car);

  engine::Ref<engine::SpriteRenderer> TR_CAR, TL_CAR, BR_CAR, BL_CAR;
  std::vector<engine::Ref<engine::SpriteRenderer>> UP_CAR, SIDE_CAR;
  int Now_Car = -1;
};

}  // namespace lobby
