// The turret inventory of the main scene: equipping, unequipping, locking, levels,
// plus grades, breaking, crafting, and the draws that hand out turrets, pieces and
// stones.

#include <algorithm>
#include <functional>
#include <string>

#include "battle/effect_manager.hpp"
#include "battle/uief_w_script.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "lobby/game_script_lobby.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace lobby {

namespace {

// Language text of the turret-point refusal; information text of the full bag.
constexpr int kOverBudgetText = 404;
// Read through GetLanguageData_2, whereas the turret-point refusal goes through GetLanguageData,
// so the two ids are not interchangeable between the two lookups.
constexpr int kBagFullText = 196;
constexpr int kWarningColour = 2;
constexpr int kErrorSound = 2;
constexpr int kTurretPage = 0;
// Paired with the room check Bool_Can_Get_Turret_10x in Draw_Turret_Gem_10x; raising this number
// without that check would let draws run past the free bag slots.
constexpr int kTurretDrawsAtOnce = 10;
constexpr int kStoneDrawsAtOnce = 11;  // ten prices pay for eleven draws
constexpr int kStoneTypeRare = 1;
constexpr int kStoneTypeNormal = 0;

// One slot's contents by value. Kind 0 means an empty slot, so a default Turret{} is what
// close_gap and to_t_unequip write to clear one.
struct Turret {
  int kind = 0;
  int lv = 0;
  int plus = 0;
  int sp = 0;
  bool locked = false;
};

// Five parallel columns of the record: the board's or the bag's.
struct Columns {
  // References into the save record, so set() changes the record at once and no copy back is
  // needed. A Columns object must not outlive the GameData it was built from.
  std::vector<int>& index;
  std::vector<int>& lv;
  std::vector<int>& plus;
  std::vector<int>& sp;
  std::vector<bool>& locked;

  // The shortest column decides the size, so a slot accepted by has() can be indexed in all five.
  // With lengths 30, 30, 30, 28 and 30 the size is 28 and slot 28 is refused.
  int size() const {
    return static_cast<int>(
        std::min({index.size(), lv.size(), plus.size(), sp.size(), locked.size()}));
  }
  bool has(int slot) const { return slot >= 0 && slot < size(); }
  // Does no range check of its own, so callers test has() first. The result is a copy: changing it
  // leaves the record alone until set() writes it back.
  Turret get(int slot) const {
    const auto i = static_cast<std::size_t>(slot);
    return {index[i], lv[i], plus[i], sp[i], locked[i]};
  }
  void set(int slot, const Turret& t) {
    const auto i = static_cast<std::size_t>(slot);
    index[i] = t.kind;
    lv[i] = t.lv;
    plus[i] = t.plus;
    sp[i] = t.sp;
    locked[i] = t.locked;
  }
  // Slots `from` + 1 to the end move forward one; the last slot empties.
  void close_gap(int from) {
    // Walks upward, so each slot is read before it is overwritten. With size 5 and `from` 2, slot
    // 3 goes to 2 and slot 4 to 3, then slot 4 is emptied. Closing gaps this way keeps the bag
    // packed.
    for (int slot = from; slot + 1 < size(); ++slot) set(slot, get(slot + 1));
    set(size() - 1, Turret{});
  }
  // `t` into slot 1; slots 1 to `through` - 1 move back one (slot `through` is
  // overwritten, the slots after it stay).
  void push_front(const Turret& t, int through) {
    // Walks downward for the opposite reason: each turret must be copied back before its own slot
    // is reused. With `through` 3, slot 2 goes to 3 and slot 1 to 2, then `t` lands in 1. With
    // `through` 1 the loop does nothing and slot 1 is simply replaced. Slot 0 is not touched.
    for (int slot = through; slot > 1; --slot) set(slot, get(slot - 1));
    set(1, t);
  }
};

// The initialiser order must match the member order in Columns. Four of the members share one
// type, so swapping two of them would still compile and would mix up levels, grades and points in
// the save.
Columns bag_of(save::GameData& d) {
  return {d.Inven_Turret_Index, d.Inven_Turret_Lv, d.Inven_Turret_Plus, d.Inven_Turret_Sp,
          d.Inven_Turret_Locked};
}

Columns board_of(save::GameData& d) {
  return {d.Inven_Equiped_Turret_Index, d.Inven_Equiped_Turret_Lv, d.Inven_Equiped_Turret_Plus,
          d.Inven_Equiped_Turret_Sp, d.Inven_Equiped_Turret_Locked};
}

battle::EffectManager* effects() {
  return battle::EffectManager::instance.get();
}
rules::DataBaseScript* rule_book() {
  return rules::DataBaseScript::instance.get();
}

// Null stands for three cases alike: no table manager, an empty slot (kind 0) and a kind with no
// row. Callers can therefore use one null test to refuse both empty slots and unknown turrets.
const tables::RefTurret* turret_row(int kind) {
  const tables::DataTableManager* manager = tables::DataTableManager::Instance.get();
  return manager && kind != 0 ? manager->refTurret.find(kind) : nullptr;
}

// The text depends on the language tables but the sound does not, so a refusal is still heard when
// the tables are absent.
void refuse_bag_full() {
  if (auto* fx = effects()) {
    if (auto* texts = tables::DataTableManager::Instance.get()) {
      fx->SystemMessage(texts->GetLanguageData_2(kBagFullText), kWarningColour);
    }
    fx->AudioPlay(kErrorSound);
  }
}

// Unchecked access that returns a reference, so callers can subtract or add in place. Run valid()
// on the same list and index beforehand.
int& count_at(std::vector<int>& counts, int i) {
  return counts[static_cast<std::size_t>(i)];
}

// The cast to int keeps the comparison signed. For a list of five, 0 to 4 pass while -1 and 5
// fail.
bool valid(const std::vector<int>& counts, int i) {
  return i >= 0 && i < static_cast<int>(counts.size());
}

// The card's turret: where it lives and which slot.
struct CardSlot {
  // The flag is needed because the same number can name a slot in both places. Slot 0 is a real
  // board slot but is not used for bag turrets, which start at 1.
  bool in_bag;
  int slot;
};

}  // namespace

// Handlers are bound to message names given as text, so the string is what a sender must match.
// Renaming a method here does not rename its message.
void GameScript_Lobby::declare_inventory(engine::TypeBuilder<GameScript_Lobby>& t) {
  t.on("to_t_equip", &GameScript_Lobby::to_t_equip);
  t.on("to_t_unequip", &GameScript_Lobby::to_t_unequip);
  t.on("to_t_lock", &GameScript_Lobby::to_t_lock);
  t.on("to_t_unlock", &GameScript_Lobby::to_t_unlock);
  t.on("to_t_upgrade", &GameScript_Lobby::to_t_upgrade);
  t.on("toplus_turret", &GameScript_Lobby::toplus_turret);
  t.on("tobreak_turret", &GameScript_Lobby::tobreak_turret);
  t.on("craft_turret", &GameScript_Lobby::craft_turret);
}

// Gives 0 when there is no rule book. Bag turrets start at slot 1, so callers can treat anything
// below 1 as "no slot".
int GameScript_Lobby::Check_Inven_Inven_Empty() const {
  const rules::DataBaseScript* book = rule_book();
  return book ? book->Check_Inven_Inven_Empty() : 0;
}

bool GameScript_Lobby::Bool_Can_Get_Turret() const {
  const rules::DataBaseScript* book = rule_book();
  return book && book->Bool_Can_Get_Turret();
}

// Places a fresh turret, at level 0, plus 0 and unlocked, and marks its book entry. It neither
// looks for a free slot nor saves: the caller picks an empty slot first, since whatever is there
// gets overwritten, and calls PlayerData_Save afterwards.
void GameScript_Lobby::Put_Turret_Into_Bag(int slot, int turret) {
  save::GameData& data = record();
  Columns bag = bag_of(data);
  // Slot 0 passes has() and is refused separately. The turret must index both the piece counts and
  // the book, so nothing is written unless the two lists cover it.
  if (!bag.has(slot) || slot < 1 || turret < 1 || !valid(data.Turret_Piece_Numb, turret) ||
      turret >= static_cast<int>(data.Turret_Book.size())) {
    engine::log().error("GameScript_Lobby.Put_Turret_Into_Bag: no bag slot " +
                        std::to_string(slot) + " or turret " + std::to_string(turret));
    return;
  }
  bag.set(slot, Turret{turret, 0, 0, 0, false});
  data.Turret_Book[static_cast<std::size_t>(turret)] = true;
}

// ---- The card's turret ----------------------------------------------------------

namespace {

// A non-zero bag selection wins over the board selection. Code that wants the card on the board
// therefore has to clear Selected_Turret_Inven, because setting the board slot alone is not
// enough.
CardSlot card_slot(const GameScript_Lobby& lobby) {
  if (lobby.Selected_Turret_Inven != 0) return {true, lobby.Selected_Turret_Inven};
  return {false, lobby.Selected_Equiped_Turret_Inven};
}

// After a turret moved between the bag and board slot `b`: saved, the slot rebuilt,
// the card back on the board slot and redrawn.
void board_changed(GameScript_Lobby& lobby, int b) {
  lobby.PlayerData_Save();
  engine::send(lobby.object(), "SetTurret_In_With_Data", b);
  // The bag slot may now hold another turret or none. Clearing the selection before SetUI_Turret
  // makes card_slot resolve to the board slot.
  lobby.Selected_Turret_Inven = 0;
  lobby.SetUI_Turret();
  if (lobby.Turret_Page_Open()) lobby.Click_Select_Turret_Select(b);
  if (auto* fx = effects()) fx->AudioPlay_Click(0);
  lobby.SetUI_Items();
}

// The sparkle of a level or plus grade gained by the turret on board slot `b`.
void sparkle_tile(const GameScript_Lobby& lobby, int b) {
  // Both the effect layer and the tile can be missing; the effect is then skipped, and the gain
  // itself is already in the record.
  battle::UIEF_W_Script* layer = battle::UIEF_W_Script::instance.get();
  engine::Object* tile = lobby.board_tile(b);
  if (layer && tile) layer->Make_Sprite_EF(0, tile->world_position());
}

}  // namespace

void GameScript_Lobby::to_t_equip() {
  save::GameData& data = record();
  Columns bag = bag_of(data);
  Columns board = board_of(data);
  const int s = Selected_Turret_Inven;
  const int b = Selected_Equiped_Turret_Inven;
  // Refuses quietly when no bag turret is selected, either slot is out of range, or the bag slot
  // is empty. The board slot may be empty, which is handled below as a plain move instead of a
  // swap.
  if (s < 1 || !bag.has(s) || !board.has(b) || bag.get(s).kind == 0) return;
  const tables::RefTurret* incoming = turret_row(bag.get(s).kind);
  rules::DataBaseScript* book = rule_book();
  if (!incoming || !book) return;

  const Turret leaving = board.get(b);
  const tables::RefTurret* old_row = turret_row(leaving.kind);
  const int old_tp = old_row ? old_row->TR_TP : 0;
  // The budget is tested as it would stand after the swap, so the leaving turret's points are
  // given back first. With a maximum of 20, 18 in use and 5 leaving, a turret of 7 gives exactly
  // 20 and fits, while one of 8 gives 21 and is refused. An empty board slot gives back 0.
  if (book->Get_Max_Tp() < incoming->TR_TP + book->Get_Now_Tp() - old_tp) {
    if (auto* fx = effects()) {
      if (auto* texts = tables::DataTableManager::Instance.get()) {
        fx->SystemMessage(texts->GetLanguageData(kOverBudgetText), kWarningColour);
      }
    }
    return;
  }

  // Copied out before the bag is rearranged: push_front overwrites slot `s` and close_gap moves
  // the next turret into it, so reading it afterwards would equip the wrong one.
  const Turret chosen = bag.get(s);
  if (leaving.kind != 0) {
    // The board's turret goes to the front of the bag.
    bag.push_front(leaving, s);
  } else {
    // With nothing coming back from the board, the bag is one turret shorter and the hole at `s`
    // is closed. In the swap case the hole is filled by the shift, so the number of bag turrets
    // stays the same.
    bag.close_gap(s);
  }
  board.set(b, chosen);

  board_changed(*this, b);
  battle::UIEF_W_Script* layer = battle::UIEF_W_Script::instance.get();
  if (engine::Object* tile = board_tile(b); layer && tile) {
    layer->Make_EF_Select_Turret(tile->world_position());
  }
  if (auto* fx = effects()) fx->AudioPlay_Click(0);
}

void GameScript_Lobby::to_t_unequip() {
  save::GameData& data = record();
  Columns bag = bag_of(data);
  Columns board = board_of(data);
  const int b = Selected_Equiped_Turret_Inven;
  if (!board.has(b) || board.get(b).kind == 0) return;
  // Must come before the shift below, which moves the whole bag back one and overwrites its last
  // slot. In a full bag that would lose a turret.
  if (!Bool_Can_Get_Turret()) return refuse_bag_full();

  // The turret is copied into the bag before its board slot is emptied; the reverse order would
  // store an empty slot.
  bag.push_front(board.get(b), bag.size() - 1);
  board.set(b, Turret{});

  board_changed(*this, b);
}

namespace {

// Shared by both lock handlers and works on whichever slot card_slot picks. An empty slot is left
// alone, so a lock flag is not left behind for the next turret placed there.
void set_lock(GameScript_Lobby& lobby, save::GameData& data, bool locked) {
  const CardSlot card = card_slot(lobby);
  Columns where = card.in_bag ? bag_of(data) : board_of(data);
  if (!where.has(card.slot) || (card.in_bag && card.slot < 1)) return;
  // A copy, so the changed flag has to be written back through set() before the save.
  Turret t = where.get(card.slot);
  if (t.kind == 0) return;
  t.locked = locked;
  where.set(card.slot, t);
  lobby.PlayerData_Save();
  lobby.SetUI_Turret();
  if (auto* fx = effects()) fx->AudioPlay_Click(0);
}

}  // namespace

void GameScript_Lobby::to_t_lock() {
  set_lock(*this, record(), true);
}
void GameScript_Lobby::to_t_unlock() {
  set_lock(*this, record(), false);
}

void GameScript_Lobby::to_t_upgrade() {
  save::GameData& data = record();
  const CardSlot card = card_slot(*this);
  Columns where = card.in_bag ? bag_of(data) : board_of(data);
  if (!where.has(card.slot) || (card.in_bag && card.slot < 1)) return;
  Turret t = where.get(card.slot);
  const tables::RefTurret* row = turret_row(t.kind);
  rules::DataBaseScript* book = rule_book();
  // Refuses at the maximum as well as above it: if the maximum is 10, level 9 can still be raised
  // to 10 and level 10 cannot.
  if (!row || !book || t.lv >= book->MAXLV_TURRET_By_Index(t.kind)) return;
  // Priced from the level before the raise, together with the star. It has to be read before
  // `t.lv` is incremented, or the player would pay the next level's price.
  const int price = rules::DataBaseScript::Get_Upgrade_Priece_Turret(row->TR_STAR, t.lv);
  const int stone = rules::DataBaseScript::Get_U_Stone_by_Star(row->TR_STAR);
  if (!valid(data.material_etc, stone) || count_at(data.material_etc, stone) < price) return;

  // All refusals lie above this point, so the stones are taken only when the level is certain to
  // be granted, and both changes go into the same save.
  count_at(data.material_etc, stone) -= price;
  ++t.lv;
  where.set(card.slot, t);
  // Only a board turret has a tile to rebuild. The message follows the write to the record, so a
  // tile set from the data can see the new level.
  if (!card.in_bag) engine::send(object(), "SetTurret_In_With_Data", card.slot);

  PlayerData_Save();
  SetUI_Items();
  SetUI_Turret();
  if (auto* layer = battle::UIEF_W_Script::instance.get()) layer->LV_EF_TURRET();
  if (!card.in_bag) sparkle_tile(*this, card.slot);
  if (auto* fx = effects()) fx->AudioPlay_Success(0);
}

void GameScript_Lobby::toplus_turret() {
  save::GameData& data = record();
  const CardSlot card = card_slot(*this);
  Columns where = card.in_bag ? bag_of(data) : board_of(data);
  if (!where.has(card.slot) || (card.in_bag && card.slot < 1)) return;
  Turret t = where.get(card.slot);
  rules::DataBaseScript* book = rule_book();
  // The plus grade has its own limit, independent of the level. An empty slot is also refused
  // here, because turret_row gives null for kind 0.
  if (!turret_row(t.kind) || !book || t.plus >= rules::DataBaseScript::Get_Max_Plus()) return;
  if (!valid(data.Turret_Piece_Numb, t.kind)) return;
  // Paid in pieces of the same turret kind, priced by the grade held now. `pieces` is a reference,
  // so the subtraction below changes the record directly.
  const int price = book->Get_Price_Plus_Upgrade(t.kind, t.plus);
  int& pieces = count_at(data.Turret_Piece_Numb, t.kind);
  if (pieces < price) return;

  pieces -= price;
  ++t.plus;
  where.set(card.slot, t);

  PlayerData_Save();
  SetUI_Items();
  SetUI_Turret();
  if (auto* layer = battle::UIEF_W_Script::instance.get()) layer->PLUS_EF_TURRET();
  if (!card.in_bag) {
    engine::send(object(), "SetTurret_In_With_Data", card.slot);
    sparkle_tile(*this, card.slot);
  }
  if (auto* fx = effects()) fx->AudioPlay_Success(0);
}

void GameScript_Lobby::tobreak_turret() {
  save::GameData& data = record();
  Columns bag = bag_of(data);
  const int s = Selected_Turret_Inven;
  // Breaking works on the bag selection alone and does not fall back to the board through
  // card_slot. An equipped turret has to be unequipped first.
  if (s < 1 || !bag.has(s)) return;
  const Turret t = bag.get(s);
  rules::DataBaseScript* book = rule_book();
  if (!turret_row(t.kind) || t.locked || !book) return;
  // The first element is the material index and the second the amount. It is computed from the
  // copy `t` while the turret still exists, since its kind, level and plus all go into the yield.
  const std::array<int, 3> yield = book->Get_Material_With_Break(t.kind, t.lv, t.plus);
  // Checked before the slot is removed, so a yield that cannot be credited leaves the turret in
  // the bag.
  if (!valid(data.material_etc, yield[0])) return;

  bag.close_gap(s);
  int& held = count_at(data.material_etc, yield[0]);
  held = rules::DataBaseScript::add_int(held, yield[1]);

  PlayerData_Save();
  // The slot now holds the next turret, or none: the card goes back to the board.
  Selected_Turret_Inven = 0;
  // Reopening the turret page also selects the control slot on the board, so the card shows a
  // turret again after the broken one is gone.
  selectbot(kTurretPage);
  if (auto* fx = effects()) {
    fx->SystemMessage_GetMaterial(yield[0], yield[1]);
    fx->AudioPlay_Break(0);
  }
}

void GameScript_Lobby::craft_turret() {
  save::GameData& data = record();
  const int t = Selected_Turret_Book;
  const tables::RefTurret* row = turret_row(t);
  rules::DataBaseScript* book = rule_book();
  // A null row already covers kind 0 and unknown kinds. The index limit is inclusive, so the
  // turret numbered MAX_INDEX_TURRET can itself be crafted.
  if (!row || !book || t > book->MAX_INDEX_TURRET || !valid(data.Turret_Piece_Numb, t)) return;
  const int need = book->Get_Need_Piece_Turret(t);
  const int price = row->ITEM_CRAFT_PRICE;
  int& pieces = count_at(data.Turret_Piece_Numb, t);
  // Having exactly the needed pieces and gold is enough. Falling short returns without a message,
  // unlike a full bag.
  if (pieces < need || GOLD < price) return;
  // The slot is found before anything is charged. Both the room rule and a usable slot number are
  // required, so neither gold nor pieces are spent on a turret that has nowhere to go.
  const int slot = Check_Inven_Inven_Empty();
  if (!Bool_Can_Get_Turret() || slot < 1) return refuse_bag_full();

  GOLD -= price;
  pieces -= need;
  Put_Turret_Into_Bag(slot, t);

  PlayerData_Save();
  Close_UI();
  if (auto* fx = effects()) {
    fx->AudioPlay_Success(0);
    fx->SystemMessage_GET_TURRET(t);
  }
  for (int tile = 0; tile < rules::DataBaseScript::kTiles; ++tile) {
    engine::send(object(), "SetTurret_In_With_Data", tile);
  }
}

// ---- Draws ----------------------------------------------------------------------

namespace {

using StarRule = int (rules::DataBaseScript::*)() const;

// `count` turrets of the star rule, each into the then-first empty bag slot.
std::vector<int> credit_turrets(GameScript_Lobby& lobby, rules::DataBaseScript& book, int count,
                                StarRule rule) {
  // The empty slot is looked up again on each pass, because the turret placed in the previous pass
  // has just filled one. Room for the whole count is the caller's duty, and so is saving.
  std::vector<int> drawn;
  for (int i = 0; i < count; ++i) {
    const int slot = lobby.Check_Inven_Inven_Empty();
    const int turret = book.Get_Index_Turret_By_Star((book.*rule)());
    lobby.Put_Turret_Into_Bag(slot, turret);
    drawn.push_back(turret);
  }
  return drawn;
}

// One turret and several use different notices, chosen by the number drawn and not by the offer
// that was bought.
void announce_turrets(const std::vector<int>& drawn) {
  battle::EffectManager* fx = effects();
  if (!fx || drawn.empty()) return;
  if (drawn.size() == 1) {
    fx->SystemMessage_GET_TURRET_DRAW(drawn.front());
  } else {
    fx->SystemMessage_GET_TURRET_DRAW_10X(drawn);
  }
}

}  // namespace

namespace {

// A whole-turret offer: the price first (`can_pay`), then room for `count` turrets
// (`has_room`), then `pay`, the draws, the save, the panel closed and the notice.
std::vector<int> turret_offer(GameScript_Lobby& lobby, int count, StarRule rule, bool can_pay,
                              bool (rules::DataBaseScript::*has_room)() const,
                              const std::function<void()>& pay) {
  rules::DataBaseScript* book = rule_book();
  // An offer that cannot be paid ends silently with an empty result, while a full bag gives a
  // notice. In both cases `pay` has not run, so nothing is lost.
  if (!book || !can_pay) return {};
  if (!(book->*has_room)()) {
    refuse_bag_full();
    return {};
  }
  // Runs once, for the whole offer, before the first turret is drawn. Payment and turrets are then
  // stored by the single save below.
  pay();
  std::vector<int> drawn = credit_turrets(lobby, *book, count, rule);
  lobby.PlayerData_Save();
  lobby.Close_UI();
  announce_turrets(drawn);
  return drawn;
}

}  // namespace

std::vector<int> GameScript_Lobby::Draw_Turret_Gem() {
  const int price = rules::DataBaseScript::Draw_Turret_Piece_Gem_Price();
  // The affordability test is evaluated here, but the lambda that subtracts the gems runs only
  // after the room check inside turret_offer.
  return turret_offer(*this, 1, &rules::DataBaseScript::Get_Star_Draw_Turret_Rare, GEM >= price,
                      &rules::DataBaseScript::Bool_Can_Get_Turret, [this, price] { GEM -= price; });
}

std::vector<int> GameScript_Lobby::Draw_Turret_Gem_10x() {
  // The ten-draw offer has its own price and its own room rule; it is not ten single offers in a
  // row, so it succeeds or is refused as a whole.
  const int price = rules::DataBaseScript::Draw_Turret_Piece_Gem_Price10x();
  return turret_offer(*this, kTurretDrawsAtOnce, &rules::DataBaseScript::Get_Star_Draw_Turret_Rare,
                      GEM >= price, &rules::DataBaseScript::Bool_Can_Get_Turret_10x,
                      [this, price] { GEM -= price; });
}

std::vector<int> GameScript_Lobby::Draw_Turret_Gift() {
  // A reference to the list in the record, so the lambda's decrement reaches the save. The empty
  // test comes before gifts[0] is read, which keeps a record without gift entries from being
  // indexed.
  std::vector<int>& gifts = record().Gift;
  // A gift box is the price: none, no draw.
  return turret_offer(*this, 1, &rules::DataBaseScript::Get_Star_Draw_Turret_Gift_0,
                      !gifts.empty() && gifts[0] >= 1, &rules::DataBaseScript::Bool_Can_Get_Turret,
                      [&gifts] { --gifts[0]; });
}

namespace {

// The pair is turret kind and piece count. A kind outside the piece list returns {0, 0} before any
// save or notice, so callers can read that pair as "nothing credited".
std::array<int, 2> credit_pieces(GameScript_Lobby& lobby, save::GameData& data,
                                 std::array<int, 2> drawn) {
  if (!valid(data.Turret_Piece_Numb, drawn[0])) return {0, 0};
  int& pieces = count_at(data.Turret_Piece_Numb, drawn[0]);
  pieces = rules::DataBaseScript::add_int(pieces, drawn[1]);
  lobby.PlayerData_Save();
  lobby.Close_UI();
  if (auto* fx = effects()) fx->SystemMessage_GET_TURRET_PIECE(drawn[0], drawn[1]);
  return drawn;
}

}  // namespace

std::array<int, 2> GameScript_Lobby::Draw_Piece_Star(int star) {
  rules::DataBaseScript* book = rule_book();
  save::GameData& data = record();
  // Piece draws exist for stars 1 to 5 only.
  if (!book || star < 1 || star > 5) return {0, 0};
  // The pair is material index and amount. Holding exactly the amount is enough: with 10 needed,
  // 10 held pays and 9 does not.
  const std::array<int, 2> need = rules::DataBaseScript::Get_Need_Material_With_Star(star);
  if (!valid(data.material_etc, need[0]) || count_at(data.material_etc, need[0]) < need[1])
    return {0, 0};
  const std::array<int, 2> drawn = book->Get_Turret_Piece_Draw_With_Star(star);
  // The drawn kind is checked before the materials are taken. credit_pieces makes the same check,
  // but by then the price would already be gone.
  if (!valid(data.Turret_Piece_Numb, drawn[0])) return {0, 0};
  count_at(data.material_etc, need[0]) -= need[1];
  return credit_pieces(*this, data, drawn);
}

std::array<int, 2> GameScript_Lobby::Draw_Piece_Ads() {
  rules::DataBaseScript* book = rule_book();
  if (!book) return {0, 0};
  // No price is taken here; the caller decides when the reward is due. The kind check that the
  // star draw makes beforehand is left to credit_pieces.
  return credit_pieces(*this, record(), book->Get_Turret_Piece_Draw_Ads());
}

namespace {

std::vector<std::array<int, 2>> credit_stones(GameScript_Lobby& lobby, save::GameData& data,
                                              const rules::DataBaseScript& book, int draws,
                                              int type_rare) {
  std::vector<std::array<int, 2>> drawn;
  for (int i = 0; i < draws; ++i) {
    const std::array<int, 2> stones = book.Get_Stone_Draw_End(type_rare);
    // A draw whose material index is out of range is skipped and not listed, so the result can be
    // shorter than `draws`. The notices below go by what was credited.
    if (!valid(data.material_etc, stones[0])) continue;
    int& held = count_at(data.material_etc, stones[0]);
    held = rules::DataBaseScript::add_int(held, stones[1]);
    drawn.push_back(stones);
  }
  lobby.PlayerData_Save();
  lobby.Close_UI();
  battle::EffectManager* fx = effects();
  if (!fx || drawn.empty()) return drawn;
  if (drawn.size() == 1) {
    fx->SystemMessage_GetMat_Full_One(drawn[0][0], drawn[0][1]);
  } else {
    // The notice takes two parallel lists, so each index must stay at the same position as its
    // count.
    std::vector<int> indices, counts;
    for (const auto& d : drawn) {
      indices.push_back(d[0]);
      counts.push_back(d[1]);
    }
    fx->SystemMessage_GetMat_Full_10x(indices, counts);
  }
  return drawn;
}

}  // namespace

std::vector<std::array<int, 2>> GameScript_Lobby::Draw_Stone_Gem() {
  rules::DataBaseScript* book = rule_book();
  const int price = rules::DataBaseScript::Draw_Stone_Gem_Price();
  if (!book || GEM < price) return {};
  // The gems leave before the draw, and credit_stones then saves once, so price and stones are
  // stored together.
  GEM -= price;
  return credit_stones(*this, record(), *book, 1, kStoneTypeRare);
}

std::vector<std::array<int, 2>> GameScript_Lobby::Draw_Stone_Gem_10x() {
  rules::DataBaseScript* book = rule_book();
  // The single price is multiplied by ten, not by the number of draws: at a single price of 30,
  // 300 gems buy all kStoneDrawsAtOnce stones.
  const int price = 10 * rules::DataBaseScript::Draw_Stone_Gem_Price();
  if (!book || GEM < price) return {};
  GEM -= price;
  return credit_stones(*this, record(), *book, kStoneDrawsAtOnce, kStoneTypeRare);
}

std::array<int, 2> GameScript_Lobby::Draw_Stone_Ads() {
  rules::DataBaseScript* book = rule_book();
  if (!book) return {0, 0};
  const std::vector<std::array<int, 2>> drawn =
      credit_stones(*this, record(), *book, 1, kStoneTypeNormal);
  // An empty list means the drawn material could not be credited; it is turned into {0, 0}, the
  // same "nothing" value the piece draws use.
  return drawn.empty() ? std::array<int, 2>{0, 0} : drawn.front();
}

}  // namespace lobby
