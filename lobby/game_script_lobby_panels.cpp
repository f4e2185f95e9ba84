// GameScript_Lobby's panel side: the overlays, the bottom-menu pages, the tab groups,
// the back key and the whole-screen refresh.

#include <array>
#include <string>

#include "battle/effect_manager.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/ref_lists.hpp"
#include "save/pref_keys.hpp"
#include "sdk/tavix_manager.hpp"

namespace lobby {

namespace {

constexpr int kClickSound = 0;
// Page numbers are positions in UI_INVEN and Sprite_UI_Inven, so reordering those lists in the
// scene means changing these. The inventory code reopens this page through its own constant
// kTurretPage, which must stay equal.
constexpr int kPageTurret = 0;
constexpr int kPageRunes = 2;
constexpr int kPageShop = 4;
constexpr int kPageBook = 7;
constexpr int kPageInfor = 9;
// The shop's first tab: sub-tab 1 is no page of its own, 2 is the event page, 3 the free
// rewards (with the offer wall).
constexpr int kShopEventTab = 2;
constexpr int kShopFreeTab = 3;

constexpr engine::Color kTabGreen = engine::Color::rgb(0x5cff6a);

// The camera animator's zoom flags. Close_UI clears the whole list, so a new zoom flag has to be
// added here to be undone on closing.
const char* const kCamBools[] = {"OPEN", "OPEN2", "OPEN3"};
const engine::Name kCheckRedIcon{"Check_Red_Icon"};
const engine::Name kCheckUiRunes{"Check_UI_Runes"};
const engine::Name kRequestAds{"Request_Ads"};

using battle::set_active;

// Hides every root but the one at `shown` (none when out of range).
void show_only(const std::vector<engine::Ref<engine::Object>>& roots, int shown) {
  // Exactly one root stays visible when `shown` is in range. With three roots, 1 shows the middle
  // one, and -1 or 3 hides them all, so an out-of-range state gives an empty group.
  for (int i = 0; i < static_cast<int>(roots.size()); ++i) set_active(at(roots, i), i == shown);
}

void click_sound() {
  if (auto* fx = battle::EffectManager::instance.get()) fx->AudioPlay_Click(kClickSound);
}

// The overlays under which the always-shown layer hides.
bool hides_always_ui(int open) { return open == 2 || open == 3 || open == 4 || open == 6; }

}  // namespace

// The tab and page handlers are reached by these names, so a button's message text has to match
// the string exactly.
void GameScript_Lobby::declare_panels(engine::TypeBuilder<GameScript_Lobby>& t) {
  t.on("selectbot", &GameScript_Lobby::selectbot);
  t.on("SelectTurretInven_Tap", &GameScript_Lobby::SelectTurretInven_Tap);
  t.on("SelectUpgradeInven_Tap", &GameScript_Lobby::SelectUpgradeInven_Tap);
  t.on("SelectUpgradeInven_MidTap1", &GameScript_Lobby::SelectUpgradeInven_MidTap1);
  t.on("SelectUpgradeInven_MidTap_BattleCar",
       &GameScript_Lobby::SelectUpgradeInven_MidTap_BattleCar);
  t.on("SelectArtipactInven_Tap", &GameScript_Lobby::SelectArtipactInven_Tap);
  t.on("SelectQuestInven_Tap", &GameScript_Lobby::SelectQuestInven_Tap);
  t.on("SelectQuestInven_MidTap1", &GameScript_Lobby::SelectQuestInven_MidTap1);
  t.on("SelectBagInven_Tap", &GameScript_Lobby::SelectBagInven_Tap);
  t.on("SelectCraftInven_MidTap", &GameScript_Lobby::SelectCraftInven_MidTap);
  t.on("SelectBookInven_Tap", &GameScript_Lobby::SelectBookInven_Tap);
  t.on("SelectBookInven_MidTap", &GameScript_Lobby::SelectBookInven_MidTap);
  t.on("SelectShopInven_Tap", &GameScript_Lobby::SelectShopInven_Tap);
  t.on("SelectShopInven_MidTap", &GameScript_Lobby::SelectShopInven_MidTap);
  t.on("SelectShopInven_Mid2Tap", &GameScript_Lobby::SelectShopInven_Mid2Tap);
  t.on("SelectOptionInven_Tap", &GameScript_Lobby::SelectOptionInven_Tap);
  t.on("SelectInforInven_Tap", &GameScript_Lobby::SelectInforInven_Tap);
  t.on("SelectBattleInven_Tap", &GameScript_Lobby::SelectBattleInven_Tap);
  t.on("SelectBattle_1_Inven_MidTap", &GameScript_Lobby::SelectBattle_1_Inven_MidTap);
  t.on("goinfor_data", &GameScript_Lobby::goinfor_data);
  t.on("toevent", &GameScript_Lobby::toevent);
  t.on("Close_UI", &GameScript_Lobby::Close_UI);
  t.on("tox", &GameScript_Lobby::tox);
  t.on("toexit", &GameScript_Lobby::toexit);
  t.on("SetUI", &GameScript_Lobby::SetUI);
  t.on("SetUI_Tap", &GameScript_Lobby::SetUI_Tap);
  t.on("SetUI_OnOff", &GameScript_Lobby::SetUI_OnOff);
}

// Every tab group needs two lists here, the content roots and the tab sprites. SetUI_Tap compares
// the same index against both, so their order in the scene must agree.
void GameScript_Lobby::settings_panels(engine::Settings& s) {
  s.ref("UI_OPEN", UI_OPEN);
  s.ref("UI_OPEN_ALWAYS_UI", UI_OPEN_ALWAYS_UI);
  s.ref("UI_INVEN", UI_INVEN);
  s.ref("Sprite_UI_Inven", Sprite_UI_Inven);
  s.ref("UI_ALL_ONOFF", UI_ALL_ONOFF);
  s.ref("UI_INVEN_T_Turret", UI_INVEN_T_Turret);
  s.ref("Sprite_UI_Inven_T_Turret", Sprite_UI_Inven_T_Turret);
  s.ref("UI_INVEN_T_Upgrade", UI_INVEN_T_Upgrade);
  s.ref("Sprite_UI_Inven_T_Upgrade", Sprite_UI_Inven_T_Upgrade);
  s.ref("UI_INVEN_MID_T_Upgrade_1", UI_INVEN_MID_T_Upgrade_1);
  s.ref("Sprite_UI_Inven_MID_T_Upgrade_1", Sprite_UI_Inven_MID_T_Upgrade_1);
  s.ref("UI_INVEN_MID_T_Upgrade_BC", UI_INVEN_MID_T_Upgrade_BC);
  s.ref("Sprite_UI_Inven_MID_T_Upgrade_BC", Sprite_UI_Inven_MID_T_Upgrade_BC);
  s.ref("UI_INVEN_T_Artipact", UI_INVEN_T_Artipact);
  s.ref("Sprite_UI_Inven_T_Artipact", Sprite_UI_Inven_T_Artipact);
  s.ref("UI_INVEN_T_Bag", UI_INVEN_T_Bag);
  s.ref("Sprite_UI_Inven_T_Bag", Sprite_UI_Inven_T_Bag);
  s.ref("UI_INVEN_MID_T_Craft_1", UI_INVEN_MID_T_Craft_1);
  s.ref("Sprite_UI_Inven_MID_T_Craft_1", Sprite_UI_Inven_MID_T_Craft_1);
  s.ref("UI_INVEN_T_Book", UI_INVEN_T_Book);
  s.ref("Sprite_UI_Inven_T_Book", Sprite_UI_Inven_T_Book);
  s.ref("UI_INVEN_MID_T_Book_1", UI_INVEN_MID_T_Book_1);
  s.ref("Sprite_UI_Inven_MID_T_Book_1", Sprite_UI_Inven_MID_T_Book_1);
  s.ref("UI_INVEN_T_Shop", UI_INVEN_T_Shop);
  s.ref("Sprite_UI_Inven_T_Shop", Sprite_UI_Inven_T_Shop);
  s.ref("UI_INVEN_MID_T_Shop", UI_INVEN_MID_T_Shop);
  s.ref("Sprite_UI_Inven_MID_T_Shop", Sprite_UI_Inven_MID_T_Shop);
  s.ref("UI_INVEN_MID2_T_Shop", UI_INVEN_MID2_T_Shop);
  s.ref("Sprite_UI_Inven_MID2_T_Shop", Sprite_UI_Inven_MID2_T_Shop);
  s.ref("UI_INVEN_T_Quest", UI_INVEN_T_Quest);
  s.ref("Sprite_UI_Inven_T_Quest", Sprite_UI_Inven_T_Quest);
  s.ref("UI_INVEN_MID_T_Quest_1", UI_INVEN_MID_T_Quest_1);
  s.ref("Sprite_UI_Inven_MID_T_Quest_1", Sprite_UI_Inven_MID_T_Quest_1);
  s.ref("UI_INVEN_T_Option", UI_INVEN_T_Option);
  s.ref("Sprite_UI_Inven_T_Option", Sprite_UI_Inven_T_Option);
  s.ref("UI_INVEN_T_Infor", UI_INVEN_T_Infor);
  s.ref("Sprite_UI_Inven_T_Infor", Sprite_UI_Inven_T_Infor);
  s.ref("UI_INVEN_T_Battle", UI_INVEN_T_Battle);
  s.ref("Sprite_UI_Inven_T_Battle", Sprite_UI_Inven_T_Battle);
  s.ref("UI_INVEN_MID_T_Battle_1", UI_INVEN_MID_T_Battle_1);
  s.ref("Sprite_UI_Inven_MID_T_Battle_1", Sprite_UI_Inven_MID_T_Battle_1);
}

// Returns a reference to the group's own field, so reading and writing through it reach the same
// state that the Select methods set.
int& GameScript_Lobby::tab_state(TabGroup group) {
  switch (group) {
    case kTabTurret: return UI_STATE_T_TURRET;
    case kTabUpgrade: return UI_STATE_T_UPGRADE;
    case kTabUpgradeCurrency: return UI_STATE_MID_T_UPGRADE_1;
    case kTabUpgradeBattleCar: return UI_STATE_MID_T_UPGRADE_BC;
    case kTabArtipact: return UI_STATE_T_ARTIPACT;
    case kTabBag: return UI_STATE_T_BAG;
    case kTabCraft: return UI_STATE_MID_T_CRAFT_1;
    case kTabBook: return UI_STATE_T_BOOK;
    case kTabBookStar: return UI_STATE_MID_T_BOOK_1;
    case kTabShop: return UI_STATE_T_SHOP;
    case kTabShopMid: return UI_STATE_MID_T_SHOP;
    case kTabShopMid2: return UI_STATE_MID2_T_SHOP;
    case kTabQuest: return UI_STATE_T_QUEST;
    case kTabQuestMid: return UI_STATE_MID_T_QUEST_1;
    case kTabOption: return UI_STATE_T_OPTION;
    case kTabInfor: return UI_STATE_T_INFOR;
    case kTabBattle: return UI_STATE_T_BATTLE;
    // Shares the return after the switch, which also gives kTabGroups, the group count, a defined
    // result. With no default label, a compiler can warn when a newly added group has no case.
    case kTabBattleMid:
    case kTabGroups: break;
  }
  return UI_STATE_MID_T_BATTLE_1;
}

// ---- Drawing ----

void GameScript_Lobby::SetUI() {
  // Redraws purely from the state fields and changes none of them, so it can be called again at no
  // risk to the selection. Callers must set UI_STATE_OPEN and UI_STATE_INVEN first.
  show_only(UI_OPEN, UI_STATE_OPEN);
  set_active(UI_OPEN_ALWAYS_UI.get(), !hides_always_ui(UI_STATE_OPEN));
  show_only(UI_INVEN, UI_STATE_INVEN);
  for (int i = 0; i < static_cast<int>(Sprite_UI_Inven.size()); ++i) {
    engine::SpriteWidget* button = at(Sprite_UI_Inven, i);
    if (!button) continue;
    // A menu button is lit only while overlay 1 is open. UI_STATE_INVEN keeps the last page after
    // closing, so without the first test its button would stay green on the bare main scene.
    const bool open = UI_STATE_OPEN == 1 && i == UI_STATE_INVEN;
    button->set_sprite(open ? "list_off_b" : "list_on_b");
    button->set_color(open ? kTabGreen : engine::Color::white());
  }
  SetUI_Tap();
}

void GameScript_Lobby::SetUI_Tap() {
  // Rows must follow the order of TabGroup, because `g` indexes this table and also selects the
  // field in tab_state. Swapping two rows would show one group's tab by another's state. A row
  // left out would leave null pointers at the end, which the loop dereferences.
  const std::array<std::pair<const Roots*, const Sprites*>, kTabGroups> groups{{
      {&UI_INVEN_T_Turret, &Sprite_UI_Inven_T_Turret},
      {&UI_INVEN_T_Upgrade, &Sprite_UI_Inven_T_Upgrade},
      {&UI_INVEN_MID_T_Upgrade_1, &Sprite_UI_Inven_MID_T_Upgrade_1},
      {&UI_INVEN_MID_T_Upgrade_BC, &Sprite_UI_Inven_MID_T_Upgrade_BC},
      {&UI_INVEN_T_Artipact, &Sprite_UI_Inven_T_Artipact},
      {&UI_INVEN_T_Bag, &Sprite_UI_Inven_T_Bag},
      {&UI_INVEN_MID_T_Craft_1, &Sprite_UI_Inven_MID_T_Craft_1},
      {&UI_INVEN_T_Book, &Sprite_UI_Inven_T_Book},
      {&UI_INVEN_MID_T_Book_1, &Sprite_UI_Inven_MID_T_Book_1},
      {&UI_INVEN_T_Shop, &Sprite_UI_Inven_T_Shop},
      {&UI_INVEN_MID_T_Shop, &Sprite_UI_Inven_MID_T_Shop},
      {&UI_INVEN_MID2_T_Shop, &Sprite_UI_Inven_MID2_T_Shop},
      {&UI_INVEN_T_Quest, &Sprite_UI_Inven_T_Quest},
      {&UI_INVEN_MID_T_Quest_1, &Sprite_UI_Inven_MID_T_Quest_1},
      {&UI_INVEN_T_Option, &Sprite_UI_Inven_T_Option},
      {&UI_INVEN_T_Infor, &Sprite_UI_Inven_T_Infor},
      {&UI_INVEN_T_Battle, &Sprite_UI_Inven_T_Battle},
      {&UI_INVEN_MID_T_Battle_1, &Sprite_UI_Inven_MID_T_Battle_1},
  }};
  for (int g = 0; g < kTabGroups; ++g) {
    // All groups are redrawn, including those on hidden pages, so a page already shows its right
    // tab when it is opened.
    const int selected = tab_state(static_cast<TabGroup>(g));
    const auto& [roots, sprites] = groups[static_cast<std::size_t>(g)];
    show_only(*roots, selected);
    for (int i = 0; i < static_cast<int>(sprites->size()); ++i) {
      if (engine::SpriteWidget* tab = at(*sprites, i)) {
        tab->set_color(i == selected ? kTabGreen : engine::Color::white());
      }
    }
  }
}

void GameScript_Lobby::SetUI_OnOff() {
  engine::Object* root = UI_ALL_ONOFF.get();
  if (!root) return;
  // Switched off and on within one call, so the objects below are activated afresh. The root ends
  // up active even if it was hidden before.
  root->set_active(false);
  root->set_active(true);
}

// ---- Opening and closing ----

void GameScript_Lobby::selectbot(int page) {
  // Page changes are ignored while the UI is inactive or overlay 2 is open, so a menu tap cannot
  // change the page beneath that overlay.
  if (!UI_ACTIVE || UI_STATE_OPEN == 2) return;
  // Only the bare main scene is moved to overlay 1. If another overlay is already open it stays,
  // and the page changes under it.
  if (UI_STATE_OPEN == 0) UI_STATE_OPEN = 1;
  if (page == kPageBook) UI_STATE_T_BOOK = 0;
  if (page == kPageRunes) engine::send(object(), kCheckUiRunes);
  if (page == kPageTurret) {
    // The turret page starts afresh: the control slot is selected, the board grid is shown and the
    // first tab is chosen. The grid stays on until Close_UI hides it.
    Click_Select_Turret_Select(kControlSlot);
    for (auto& grid : OB_TILE_GREEN_GRID_OB) set_active(grid.get(), true);
    UI_STATE_T_TURRET = 0;
    // The stored flag is cleared before the red-icon check is requested, so a check that reads it
    // finds the new value.
    engine::prefs_of(world()).set_int(save::keys::inven_on, 0);
    engine::send(object(), kCheckRedIcon);
  }
  // Has to precede SetUI, which picks the page root and the green button from this field.
  UI_STATE_INVEN = page;
  SetUI();
  click_sound();
  // Reached on every accepted page change, including those made by goinfor_data, toevent and the
  // return to the board after breaking a turret. A call refused at the top does not get here.
  Tavix::TavixManager::ShowInter();
}

void GameScript_Lobby::goinfor_data(int tab) {
  // Set before selectbot, whose redraw then shows the wanted tab at once. The book and turret
  // pages have their first tab forced by selectbot; this page does not, so the choice survives.
  UI_STATE_T_INFOR = tab;
  selectbot(kPageInfor);
}

void GameScript_Lobby::toevent() {
  // Both shop fields are written directly instead of through the Select methods. That gives one
  // redraw and one click sound, both from selectbot.
  UI_STATE_T_SHOP = 0;
  UI_STATE_MID_T_SHOP = kShopEventTab;
  selectbot(kPageShop);
}

void GameScript_Lobby::Close_UI() {
  if (Cam_Ani) {
    // All zoom flags are lowered without asking which one is raised, so the camera returns from
    // any of them.
    for (const char* zoom : kCamBools) Cam_Ani->set_bool(engine::Name(zoom), false);
  }
  // The selection frames, range circles and green grid belong to the board, not to the panel
  // roots. SetUI does not touch them, so they are hidden here by hand.
  for (auto& frame : OB_TILE_TURRET_SELECT) set_active(frame.get(), false);
  for (auto& circle : OB_TILE_TURRET_SELECT_Range) set_active(circle.get(), false);
  for (auto& grid : OB_TILE_GREEN_GRID_OB) set_active(grid.get(), false);
  // Only the page overlay is closed. If another overlay is open, its state is kept and SetUI draws
  // it again, so a craft or a draw may call this whatever is showing.
  if (UI_STATE_OPEN == 1) UI_STATE_OPEN = 0;
  SetUI();
  click_sound();
}

void GameScript_Lobby::tox() {
  // Closes whichever overlay is open, unlike Close_UI, but leaves the camera and the board markers
  // as they are and plays no sound.
  UI_STATE_OPEN = 0;
  SetUI();
}

void GameScript_Lobby::toexit() { PlayerData_Save(); }

void GameScript_Lobby::Check_BackBtn() {
  if (!world().input().back_pressed()) return;
  // From the bare scene the key opens overlay 2, and a second press closes it again. An open page
  // goes through Close_UI, because its camera zoom and board markers must be undone too.
  switch (UI_STATE_OPEN) {
    case 0:
      UI_STATE_OPEN = 2;
      SetUI();
      break;
    case 1:
      Close_UI();
      break;
    case 2:
    // These overlays need no more than the state reset. Numbers without a case, such as 3 and 4,
    // ignore the key and stay open.
    case 6:
    case 7:
      UI_STATE_OPEN = 0;
      SetUI();
      break;
    default:
      break;
  }
}

// ---- Tabs ----

namespace {

// `state` is a reference to the group's field and is stored before the redraw that reads it. The
// tab is not range-checked: a number past the last root hides the whole group. Overlay and page
// stay as they are.
void select_tab(GameScript_Lobby& lobby, int& state, int tab) {
  state = tab;
  lobby.SetUI_Tap();
  click_sound();
}

}  // namespace

void GameScript_Lobby::SelectTurretInven_Tap(int tab) { select_tab(*this, UI_STATE_T_TURRET, tab); }
// The chosen tab is kept when the page is left, since neither Close_UI nor selectbot resets this
// field. The turret and book tabs differ: selectbot sets them back to 0 when their page opens.
void GameScript_Lobby::SelectUpgradeInven_Tap(int tab) {
  select_tab(*this, UI_STATE_T_UPGRADE, tab);
}
// The currency and battle-car groups have separate fields, so choosing a tab in one leaves the
// other's selection alone.
void GameScript_Lobby::SelectUpgradeInven_MidTap1(int tab) {
  select_tab(*this, UI_STATE_MID_T_UPGRADE_1, tab);
}
void GameScript_Lobby::SelectUpgradeInven_MidTap_BattleCar(int tab) {
  select_tab(*this, UI_STATE_MID_T_UPGRADE_BC, tab);
}
void GameScript_Lobby::SelectArtipactInven_Tap(int tab) {
  select_tab(*this, UI_STATE_T_ARTIPACT, tab);
}
void GameScript_Lobby::SelectQuestInven_Tap(int tab) { select_tab(*this, UI_STATE_T_QUEST, tab); }
void GameScript_Lobby::SelectQuestInven_MidTap1(int tab) {
  select_tab(*this, UI_STATE_MID_T_QUEST_1, tab);
}
void GameScript_Lobby::SelectBagInven_Tap(int tab) { select_tab(*this, UI_STATE_T_BAG, tab); }
void GameScript_Lobby::SelectCraftInven_MidTap(int tab) {
  select_tab(*this, UI_STATE_MID_T_CRAFT_1, tab);
}
// Changes the outer book tab only; the inner selection in UI_STATE_MID_T_BOOK_1 is carried over
// from one outer tab to the next.
void GameScript_Lobby::SelectBookInven_Tap(int tab) { select_tab(*this, UI_STATE_T_BOOK, tab); }
void GameScript_Lobby::SelectBookInven_MidTap(int tab) {
  select_tab(*this, UI_STATE_MID_T_BOOK_1, tab);
}
void GameScript_Lobby::SelectShopInven_Tap(int tab) { select_tab(*this, UI_STATE_T_SHOP, tab); }

void GameScript_Lobby::SelectShopInven_MidTap(int tab) {
  // Mapped before the state is stored, so the field does not take the value 1 from here. A tap on
  // 1 shows and highlights tab 2, as toevent does.
  if (tab == 1) tab = kShopEventTab;
  select_tab(*this, UI_STATE_MID_T_SHOP, tab);
  // Sent each time the free tab is tapped, even if it was already selected, and after the tab has
  // been drawn. Setting the field directly would show the tab without this request.
  if (tab == kShopFreeTab) engine::send(object(), kRequestAds);
}

void GameScript_Lobby::SelectShopInven_Mid2Tap(int tab) {
  select_tab(*this, UI_STATE_MID2_T_SHOP, tab);
}
void GameScript_Lobby::SelectOptionInven_Tap(int tab) { select_tab(*this, UI_STATE_T_OPTION, tab); }
void GameScript_Lobby::SelectInforInven_Tap(int tab) { select_tab(*this, UI_STATE_T_INFOR, tab); }
void GameScript_Lobby::SelectBattleInven_Tap(int tab) { select_tab(*this, UI_STATE_T_BATTLE, tab); }
// Writes the field that tab_state returns after its switch, so SetUI_Tap finds this choice under
// kTabBattleMid.
void GameScript_Lobby::SelectBattle_1_Inven_MidTap(int tab) {
  select_tab(*this, UI_STATE_MID_T_BATTLE_1, tab);
}

}  // namespace lobby
