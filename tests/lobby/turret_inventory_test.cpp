// The main scene's turret inventory: each bag operation with and without what it
// needs (nothing lost, the bag contiguous from slot 1), crafting, and the draws with a
// nearly full bag. Turrets of the shipped table used here: 1 to 4 are 1-star with TP
// 2, 5 to 8 1-star with TP 3, 9 1-star with TP 4; 50 is the highest.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/main_scene_world.hpp"
#include "rules/data_base_script.hpp"

namespace {

using lobby::GameScript_Lobby;
using lobbytest::MainSceneWorld;

// Runs the lobby's turret operations and draws against a live MainSceneWorld and compares the
// working save data, and in several tests the stored copy, with what is expected. A test fills the
// bag, sets the two selection fields and calls an operation; a refusal is usually proved by an
// equal snapshot before and after. The lobby is reached through its static instance, so a
// MainSceneWorld must be built before this is called. Case tables keep lambdas that look the lobby
// up when they run, because each case builds its own world.
GameScript_Lobby& lobby_of() {
  return *GameScript_Lobby::instance;
}

// Bag slots 1 to n: turret `kind`, level = slot, so each one can be followed.
void fill_bag(save::GameData& d, int n, int kind = 2) {
  // Only kind and level are written; plus, special and lock stay as the world set them up. With n
  // = 0 the loop body never runs and the bag is left alone, which the "empty bag" cases rely on.
  for (int slot = 1; slot <= n; ++slot) {
    d.Inven_Turret_Index[static_cast<std::size_t>(slot)] = kind;
    d.Inven_Turret_Lv[static_cast<std::size_t>(slot)] = slot;
  }
}

// The levels of the bag's turrets from slot 1 up to the first empty slot. Fails the
// test when slot 0 or any slot after that one holds anything.
std::vector<int> bag_levels(const save::GameData& d) {
  // The walk stops at the first slot whose kind is 0, and the second loop demands that everything
  // from there on is blank. A bag with kinds 2, 0, 2 therefore returns one level and also fails,
  // so a caller comparing the result gets the no-gap check for free.
  std::vector<int> levels;
  std::size_t slot = 1;
  for (; slot < d.Inven_Turret_Index.size() && d.Inven_Turret_Index[slot] != 0; ++slot) {
    levels.push_back(d.Inven_Turret_Lv[slot]);
  }
  for (std::size_t rest = slot; rest < d.Inven_Turret_Index.size(); ++rest) {
    // All five per-slot arrays are checked, not just the kind, so an operation that moves a turret
    // but leaves its level or lock behind in the old slot is caught.
    EXPECT_TRUE(d.Inven_Turret_Index[rest] == 0 && d.Inven_Turret_Lv[rest] == 0 &&
                d.Inven_Turret_Plus[rest] == 0 && d.Inven_Turret_Sp[rest] == 0 &&
                !d.Inven_Turret_Locked[rest])
        << "bag slot " << rest << " after the bag's end is not empty";
  }
  EXPECT_EQ(d.Inven_Turret_Index[0], 0) << "bag slot 0 holds a turret";
  return levels;
}

// Everything a turret operation may touch.
auto snapshot(const save::GameData& d, const GameScript_Lobby& lobby) {
  // make_tuple stores copies of the members, so a snapshot taken earlier doesn't follow later
  // changes to `d` and can be compared with a new one. Gold and gems are read from the lobby,
  // where the operations spend them. The two selection fields are left out, so calling select()
  // after the first snapshot doesn't count as a change.
  return std::make_tuple(d.Inven_Turret_Index, d.Inven_Turret_Lv, d.Inven_Turret_Plus,
                         d.Inven_Turret_Sp, d.Inven_Turret_Locked, d.Inven_Equiped_Turret_Index,
                         d.Inven_Equiped_Turret_Lv, d.Inven_Equiped_Turret_Plus,
                         d.Inven_Equiped_Turret_Sp, d.Inven_Equiped_Turret_Locked, d.material_etc,
                         d.Turret_Piece_Numb, d.Gift, lobby.GOLD, lobby.GEM);
}

// Sets the fields directly instead of going through the page's pick handlers, which also lets a
// test choose slots no button offers, such as 200. A bag value of 0 means no bag turret is chosen;
// lock, level and plus then act on the board slot's turret.
void select(int board, int bag) {
  lobby_of().Selected_Equiped_Turret_Inven = board;
  lobby_of().Selected_Turret_Inven = bag;
}

TEST(TurretInventory, EquipSwapsOrClosesTheGapAndKeepsEveryTurret) {
  // One equip: the slots selected, then what the board slot and the bag must hold. Levels serve as
  // identities because fill_bag gives each turret its slot number, while the board's first turret
  // is the only one with level 0.
  struct Case {
    const char* name;
    int board, bag;
    int board_level_after;       // level of the turret then on the board slot
    std::vector<int> bag_after;  // levels, slot 1 first
  };
  // The first run put turret 1, level 0 and locked, on slot 12.
  const Case cases[] = {
      {"onto a taken slot: the old turret to the front", 12, 5, 5, {0, 1, 2, 3, 4, 6}},
      {"onto the slot's first turret", 12, 1, 1, {0, 2, 3, 4, 5, 6}},
      {"onto an empty slot: the gap closes", 0, 2, 2, {1, 3, 4, 5, 6}},
      {"the last bag turret onto an empty slot", 3, 6, 6, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    // All six are turret 2 with TP 2, cheap enough that the point limit doesn't get in the way.
    // For the first row, taking level 5 out of 1 to 6 and putting the old level 0 in front gives
    // 0, 1, 2, 3, 4, 6.
    fill_bag(d, 6);
    select(c.board, c.bag);
    lobby_of().to_t_equip();
    EXPECT_EQ(d.Inven_Equiped_Turret_Index[static_cast<std::size_t>(c.board)], 2) << c.name;
    EXPECT_EQ(d.Inven_Equiped_Turret_Lv[static_cast<std::size_t>(c.board)], c.board_level_after)
        << c.name;
    EXPECT_EQ(bag_levels(d), c.bag_after) << c.name;
    // After an equip the selection must fall back to 0, since the chosen bag slot now holds a
    // different turret or none.
    EXPECT_EQ(lobby_of().Selected_Turret_Inven, 0) << c.name;
    EXPECT_EQ(w.stored().Inven_Equiped_Turret_Lv, d.Inven_Equiped_Turret_Lv) << c.name << ": saved";
  }
  // The board's old turret keeps its lock in the bag.
  MainSceneWorld w;
  fill_bag(w.data(), 2);
  select(12, 2);
  lobby_of().to_t_equip();
  // Kind 1 in bag slot 1 is the turret that stood on slot 12; the bag was filled with kind 2 only,
  // so the two can't be confused.
  EXPECT_EQ(w.data().Inven_Turret_Index[1], 1);
  EXPECT_TRUE(w.data().Inven_Turret_Locked[1]);
}

TEST(TurretInventory, EquipWithoutABagTurretOrPointsChangesNothing) {
  // Every row must be refused. The out-of-range rows, bag 200 and board 25, also require that the
  // operation checks its indices before it reads or writes the arrays.
  struct Case {
    const char* name;
    int board, bag;
  };
  // Board: slot 12 turret 1 (TP 2), slots 0 and 1 turret 5 (TP 3): 8 of car 1's 10.
  // Bag: slot 1 turret 9 (TP 4).
  const Case cases[] = {
      {"no bag turret selected", 12, 0},     {"an empty bag slot", 0, 2},
      {"a bag slot past the bag", 0, 200},   {"a board slot past the board", 25, 1},
      {"over the points: 8 + 4 > 10", 2, 1},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    // These direct writes set up the point total: 2 on slot 12 plus 3 and 3 makes 8. Only the kind
    // is set, so levels stay at whatever the world started with.
    d.Inven_Equiped_Turret_Index[0] = 5;
    d.Inven_Equiped_Turret_Index[1] = 5;
    d.Inven_Turret_Index[1] = 9;
    const auto before = snapshot(d, lobby_of());
    select(c.board, c.bag);
    lobby_of().to_t_equip();
    EXPECT_EQ(snapshot(d, lobby_of()), before) << c.name;
  }
  // Swapping out a 3-point turret for the 4-point one fits (8 - 3 + 4), though the new
  // turret alone would not fit on top of the old total.
  MainSceneWorld w;
  save::GameData& d = w.data();
  d.Inven_Equiped_Turret_Index[0] = 5;
  d.Inven_Equiped_Turret_Index[1] = 5;
  d.Inven_Turret_Index[1] = 9;
  // Same board and bag as in the refused rows, but the target slot is taken, so its 3 points are
  // given back first: 8 - 3 + 4 = 9, within 10. The old turret 5 then lands in bag slot 1, which
  // the equip has just freed.
  select(0, 1);
  lobby_of().to_t_equip();
  EXPECT_EQ(d.Inven_Equiped_Turret_Index[0], 9);
  EXPECT_EQ(d.Inven_Turret_Index[1], 5);
}

TEST(TurretInventory, UnequipNeedsATurretOnTheSlotAndRoomInTheBag) {
  // `moves` tells whether the unequip must succeed. Rows with `moves` false expect an unchanged
  // snapshot, so a full bag must not cost the player the turret.
  struct Case {
    const char* name;
    int bag_turrets;
    int board;
    bool moves;
  };
  // Slot 0 never holds a turret, so slots 1 to 49 are the bag's whole room: with 48 turrets one
  // more fits, with 49 none does.
  const Case cases[] = {
      {"48 in the bag: the 49th slot fills", 48, 12, true},
      {"an empty bag", 0, 12, true},
      {"49 in the bag: full", 49, 12, false},
      {"an empty board slot", 3, 0, false},
      {"a board slot past the board", 3, 25, false},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    fill_bag(d, c.bag_turrets);
    const auto before = snapshot(d, lobby_of());
    select(c.board, 0);
    lobby_of().to_t_unequip();
    if (!c.moves) {
      EXPECT_EQ(snapshot(d, lobby_of()), before) << c.name;
      continue;
    }
    // The board slot has to be cleared together with its lock flag, otherwise the next turret
    // placed there could appear locked.
    EXPECT_EQ(d.Inven_Equiped_Turret_Index[12], 0) << c.name;
    EXPECT_FALSE(d.Inven_Equiped_Turret_Locked[12]) << c.name;
    // The unequipped turret goes to slot 1 and the others each move down by one, so with 48 in the
    // bag the expected levels are 0, then 1 to 48, filling slots 1 to 49.
    std::vector<int> expected = {0};  // the board's turret, level 0, in front
    for (int slot = 1; slot <= c.bag_turrets; ++slot) expected.push_back(slot);
    EXPECT_EQ(bag_levels(d), expected) << c.name;
    EXPECT_EQ(d.Inven_Turret_Index[1], 1) << c.name;
    EXPECT_TRUE(d.Inven_Turret_Locked[1]) << c.name;
  }
}

TEST(TurretInventory, LockLevelAndPlusActOnTheCardsTurretWithinTheirLimits) {
  // `given` adjusts the prepared save, `operation` is the call under test, and `expect` checks the
  // outcome. With a bag slot above 0 the operation acts on that bag turret, even though board slot
  // 12 is selected too.
  struct Case {
    const char* name;
    std::function<void(save::GameData&)> given;
    int board, bag;
    std::function<void()> operation;
    std::function<void(save::GameData&)> expect;  // empty: nothing changes
  };
  // A `{}` in the last column is an empty std::function and marks a refusal. The prices can be
  // read from the rows: level 0 to 1 takes one stone, 5 to 4, and plus 0 takes 1 x (0 + 10) = 10
  // pieces, so 9 is one short. The empty-card row holds 100 stones, as many as the price the card
  // caches for an empty slot, so the refusal can't come from a lack of stones.
  const Case cases[] = {
      {"lock a bag turret", [](save::GameData&) {}, 12, 1, [] { lobby_of().to_t_lock(); },
       [](save::GameData& d) { EXPECT_TRUE(d.Inven_Turret_Locked[1]); }},
      {"unlock the board turret", [](save::GameData&) {}, 12, 0, [] { lobby_of().to_t_unlock(); },
       [](save::GameData& d) { EXPECT_FALSE(d.Inven_Equiped_Turret_Locked[12]); }},
      {"lock an empty board slot",
       [](save::GameData&) {},
       0,
       0,
       [] { lobby_of().to_t_lock(); },
       {}},
      {"level for stones", [](save::GameData& d) { d.material_etc[25] = 5; }, 12, 0,
       [] { lobby_of().to_t_upgrade(); },
       [](save::GameData& d) {
         EXPECT_EQ(d.Inven_Equiped_Turret_Lv[12], 1);
         EXPECT_EQ(d.material_etc[25], 4);
       }},
      {"level short of stones",
       [](save::GameData& d) {
         d.Inven_Turret_Lv[1] = 3;
         d.material_etc[25] = 3;
       },
       12,
       1,
       [] { lobby_of().to_t_upgrade(); },
       {}},
      {"level at the 1-star cap of 5",
       [](save::GameData& d) {
         d.Inven_Turret_Lv[1] = 5;
         d.material_etc[25] = 99;
       },
       12,
       1,
       [] { lobby_of().to_t_upgrade(); },
       {}},
      {"level of an empty card",
       [](save::GameData& d) { d.material_etc[25] = 100; },
       0,
       0,
       [] { lobby_of().to_t_upgrade(); },
       {}},
      {"plus for pieces",
       [](save::GameData& d) {
         d.Turret_Piece_Numb[2] = 25;
         d.Inven_Turret_Plus[1] = 1;
       },
       12, 1, [] { lobby_of().toplus_turret(); },
       [](save::GameData& d) {
         EXPECT_EQ(d.Inven_Turret_Plus[1], 2);
         EXPECT_EQ(d.Turret_Piece_Numb[2], 10);  // 1 x (5 + 10)
       }},
      {"plus short of pieces",
       [](save::GameData& d) { d.Turret_Piece_Numb[2] = 9; },
       12,
       1,
       [] { lobby_of().toplus_turret(); },
       {}},
      {"plus at 10",
       [](save::GameData& d) {
         d.Turret_Piece_Numb[2] = 100000;
         d.Inven_Turret_Plus[1] = 10;
       },
       12,
       1,
       [] { lobby_of().toplus_turret(); },
       {}},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    // The order matters: the bag gets its turret, the level goes back to 0, and only then does
    // `given` apply the row's own values. The snapshot comes last so that this preparation isn't
    // counted as a change.
    fill_bag(d, 1);
    d.Inven_Turret_Lv[1] = 0;
    c.given(d);
    const auto before = snapshot(d, lobby_of());
    select(c.board, c.bag);
    c.operation();
    // An empty std::function converts to false, which sends the refusal rows to the snapshot
    // comparison.
    if (c.expect) {
      c.expect(d);
      EXPECT_EQ(w.stored().material_etc, d.material_etc) << c.name << ": saved";
      EXPECT_EQ(w.stored().Inven_Turret_Locked, d.Inven_Turret_Locked) << c.name << ": saved";
    } else {
      EXPECT_EQ(snapshot(d, lobby_of()), before) << c.name;
    }
  }
}

TEST(TurretInventory, BreakTurnsAnUnlockedBagTurretIntoStonesAndClosesTheBag) {
  // `locked` sets the lock on the chosen slot before the attempt. `breaks` is needed beside
  // `bag_after` because an empty list is also the right result of breaking the only turret.
  struct Case {
    const char* name;
    int bag_turrets;
    int slot;
    bool locked;
    std::vector<int> bag_after;  // empty with `breaks` false: unchanged
    bool breaks;
  };
  const Case cases[] = {
      {"slot 1 of 3", 3, 1, false, {2, 3}, true},
      {"the middle one", 3, 2, false, {1, 3}, true},
      {"the last bag turret", 1, 1, false, {}, true},
      {"a locked turret", 3, 1, true, {}, false},
      {"no bag turret selected", 3, 0, false, {}, false},
      {"an empty slot", 3, 4, false, {}, false},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    fill_bag(d, c.bag_turrets);
    if (c.locked) d.Inven_Turret_Locked[static_cast<std::size_t>(c.slot)] = true;
    const auto before = snapshot(d, lobby_of());
    // Board slot 12 stays selected in every row, so with bag slot 0 the snapshot also proves that
    // breaking doesn't fall through to the board's turret.
    select(12, c.slot);
    lobby_of().tobreak_turret();
    if (!c.breaks) {
      EXPECT_EQ(snapshot(d, lobby_of()), before) << c.name;
      continue;
    }
    EXPECT_EQ(bag_levels(d), c.bag_after) << c.name;
    // The yield isn't fixed, so only its range is checked; the upper bound holds because a new
    // game starts without this stone.
    EXPECT_GE(d.material_etc[25], 1) << c.name;  // 1-star turrets give stone 25
    EXPECT_LE(d.material_etc[25], 5) << c.name;
    EXPECT_EQ(lobby_of().Selected_Turret_Inven, 0) << c.name;
    EXPECT_EQ(w.stored().Inven_Turret_Index, d.Inven_Turret_Index) << c.name << ": saved";
  }
}

TEST(TurretInventory, CraftingTakesPiecesAndGoldOnlyWhenItCanPlaceTheTurret) {
  // Each refused row lacks just one thing: pieces (1 of 2), gold (299 of 300) or a free slot (49
  // taken). The snapshot then shows that the other price wasn't taken either.
  struct Case {
    const char* name;
    int pieces;
    double gold;
    int bag_turrets;
    bool crafts;
  };
  // Turret 1: 2 pieces and 300 gold.
  const Case cases[] = {
      {"enough of both", 3, 350, 4, true},
      {"short of pieces", 1, 1000, 4, false},
      {"short of gold", 5, 299, 4, false},
      {"a full bag", 5, 1000, 49, false},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    fill_bag(d, c.bag_turrets);
    d.Turret_Piece_Numb[1] = c.pieces;
    lobby_of().GOLD = c.gold;
    // The recipe comes from the book selection and not from the board or bag selection, so
    // select() isn't needed here.
    lobby_of().Selected_Turret_Book = 1;
    const auto before = snapshot(d, lobby_of());
    lobby_of().craft_turret();
    if (!c.crafts) {
      EXPECT_EQ(snapshot(d, lobby_of()), before) << c.name;
      continue;
    }
    EXPECT_EQ(d.Turret_Piece_Numb[1], c.pieces - 2);
    EXPECT_EQ(lobby_of().GOLD, c.gold - 300);
    // A crafted turret is appended behind the last one, unlike an unequipped turret, which goes to
    // the front. With 4 in the bag it must be in slot 5, and its level 0 sets it apart from levels
    // 1 to 4.
    const auto slot = static_cast<std::size_t>(c.bag_turrets + 1);
    EXPECT_EQ(d.Inven_Turret_Index[slot], 1);
    EXPECT_EQ(d.Inven_Turret_Lv[slot], 0);
    EXPECT_EQ(w.stored().gold, c.gold - 300);
  }
}

TEST(TurretInventory, ANewTurretStartsFreshWhateverTheSlotHeld) {
  MainSceneWorld w;
  save::GameData& d = w.data();
  // Leftovers in an empty slot (an older build's record): only the kind says empty.
  d.Inven_Turret_Lv[1] = 9;
  // The kind in slot 1 stays 0, so Get_Turret must still treat the slot as free and then overwrite
  // level, plus and lock instead of only setting the kind.
  d.Inven_Turret_Plus[1] = 4;
  d.Inven_Turret_Locked[1] = true;
  ASSERT_TRUE(lobby_of().Get_Turret(7));
  EXPECT_EQ(d.Inven_Turret_Index[1], 7);
  EXPECT_EQ(d.Inven_Turret_Lv[1], 0);
  EXPECT_EQ(d.Inven_Turret_Plus[1], 0);
  EXPECT_FALSE(d.Inven_Turret_Locked[1]);
}

// Hears the board rebuilds the inventory asks of the lobby's object.
class BoardRebuilds final : public engine::Component {
  BRIM_COMPONENT(BoardRebuilds)
 public:
  static void declare(engine::TypeBuilder<BoardRebuilds>& t) {
    // The name registered here must match the message that the lobby sends to its object; under
    // another name the spy would stay silent and its list empty.
    t.on("SetTurret_In_With_Data", &BoardRebuilds::SetTurret_In_With_Data);
  }
  // Keeps order and repeats, so a slot rebuilt twice shows up as a difference.
  void SetTurret_In_With_Data(int slot) { slots.push_back(slot); }
  std::vector<int> slots;
};

TEST(TurretInventory, ChangesToTheBoardRebuildExactlyTheSlotsTheyTouch) {
  struct Case {
    const char* name;
    int board, bag;
    std::function<void()> operation;
    std::vector<int> rebuilt;
  };
  // Crafting puts its turret in the bag, yet its row expects a rebuild of all 25 board slots, each
  // once and in ascending order.
  std::vector<int> every_slot;
  for (int slot = 0; slot < 25; ++slot) every_slot.push_back(slot);
  const Case cases[] = {
      {"equip onto slot 3", 3, 1, [] { lobby_of().to_t_equip(); }, {3}},
      {"unequip slot 12", 12, 0, [] { lobby_of().to_t_unequip(); }, {12}},
      {"level up the board turret", 12, 0, [] { lobby_of().to_t_upgrade(); }, {12}},
      {"plus on the board turret", 12, 0, [] { lobby_of().toplus_turret(); }, {12}},
      {"level up a bag turret", 12, 1, [] { lobby_of().to_t_upgrade(); }, {}},
      {"break a bag turret", 12, 2, [] { lobby_of().tobreak_turret(); }, {}},
      {"craft", 12, 0, [] { lobby_of().craft_turret(); }, every_slot},
      {"a refused equip", 3, 0, [] { lobby_of().to_t_equip(); }, {}},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    fill_bag(d, 2);
    d.Inven_Turret_Lv[1] = 0;
    // Stones, pieces and gold cover every row's price, for instance the 10 pieces for plus 0, so
    // only the selection can cause a refusal.
    d.material_etc[25] = 10;
    d.Turret_Piece_Numb[1] = 10;
    d.Turret_Piece_Numb[2] = 10;
    lobby_of().GOLD = 1000;
    // The spy is attached after the world has been built, so rebuilds done while the scene starts
    // aren't in its list.
    auto& spy = lobby_of().object().add_component<BoardRebuilds>();
    select(c.board, c.bag);
    c.operation();
    EXPECT_EQ(spy.slots, c.rebuilt) << c.name;
  }
}

TEST(TurretDraws, WholeTurretDrawsNeedTheirPriceAndRoomBeforeTakingEither) {
  // `drawn` is the number of turrets the call must return, 0 for a refusal; the two `_after`
  // fields are then equal to the starting amounts.
  struct Case {
    const char* name;
    std::function<std::vector<int>()> draw;
    int bag_turrets;
    int gems, gifts;
    std::size_t drawn;
    int gems_after, gifts_after;
  };
  const auto one = [] { return lobby_of().Draw_Turret_Gem(); };
  const auto ten = [] { return lobby_of().Draw_Turret_Gem_10x(); };
  const auto gift = [] { return lobby_of().Draw_Turret_Gift(); };
  // The single draw costs 200 gems and the ten 2000, so 2500 leaves 500. The ten needs slots 40 to
  // 49 free at once: with 39 turrets it just fits, with 40 it must refuse whole and not fill the
  // nine slots left.
  const Case cases[] = {
      {"ten with slot 40 free", ten, 39, 2500, 0, 10, 500, 0},
      {"ten with slot 40 taken", ten, 40, 2500, 0, 0, 2500, 0},
      {"ten short of gems", ten, 0, 1999, 0, 0, 1999, 0},
      {"one with slot 49 free", one, 48, 200, 0, 1, 0, 0},
      {"one with a full bag", one, 49, 200, 0, 0, 200, 0},
      {"one short of gems", one, 0, 199, 0, 0, 199, 0},
      {"a gift box", gift, 0, 0, 2, 1, 0, 1},
      {"no gift box", gift, 0, 0, 0, 0, 0, 0},
      {"a gift box with a full bag", gift, 49, 0, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    MainSceneWorld w;
    save::GameData& d = w.data();
    fill_bag(d, c.bag_turrets);
    d.Gift[0] = c.gifts;
    lobby_of().GEM = c.gems;
    const std::vector<int> drawn = c.draw();
    EXPECT_EQ(drawn.size(), c.drawn) << c.name;
    EXPECT_EQ(lobby_of().GEM, c.gems_after) << c.name;
    EXPECT_EQ(d.Gift[0], c.gifts_after) << c.name;
    const std::vector<int> levels = bag_levels(d);
    // An ASSERT, because the loop below relates each drawn turret to a bag slot, which means
    // nothing if the counts differ. bag_levels has already failed the test if there is a gap.
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(c.bag_turrets) + drawn.size()) << c.name;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      // Drawn turrets follow the old ones in the order returned: with 39 in the bag, drawn[0] is
      // in slot 40 and drawn[9] in slot 49.
      const std::size_t slot = static_cast<std::size_t>(c.bag_turrets) + 1 + i;
      EXPECT_EQ(d.Inven_Turret_Index[slot], drawn[i]) << c.name;
      EXPECT_TRUE(d.Turret_Book[static_cast<std::size_t>(drawn[i])]) << c.name;
    }
    if (!drawn.empty()) {
      EXPECT_EQ(w.stored().gem, c.gems_after) << c.name << ": saved";
    }
  }
}

TEST(TurretDraws, PieceAndStoneDrawsPayAndCreditWhatTheyDrew) {
  MainSceneWorld w;
  save::GameData& d = w.data();
  GameScript_Lobby& lobby = lobby_of();

  d.material_etc[27] = 15;  // 3-star stones
  // The result is a pair of turret kind and piece count, with {0, 0} for a refusal. The draw costs
  // 10 stones, so 15 leaves 5 and a second one can't be paid.
  const std::array<int, 2> pieces = lobby.Draw_Piece_Star(3);
  // Stops here on a refusal, since pieces[0] is used as an index below.
  ASSERT_NE(pieces[0], 0);
  EXPECT_EQ(d.material_etc[27], 5);
  EXPECT_EQ(d.Turret_Piece_Numb[static_cast<std::size_t>(pieces[0])], pieces[1]);
  EXPECT_EQ(lobby.Draw_Piece_Star(3), (std::array<int, 2>{0, 0})) << "5 stones are not enough";
  EXPECT_EQ(d.material_etc[27], 5);
  EXPECT_EQ(lobby.Draw_Piece_Star(6), (std::array<int, 2>{0, 0}));

  // Enough for both draws with a rest: ten prices of 100 plus one more make 1100, leaving 50,
  // which is too little for the last call.
  lobby.GEM = 1150;
  const std::vector<int> stones_before = d.material_etc;
  const auto eleven = lobby.Draw_Stone_Gem_10x();
  const auto single = lobby.Draw_Stone_Gem();
  EXPECT_EQ(eleven.size(), 11u) << "ten prices pay for eleven draws";
  EXPECT_EQ(single.size(), 1u);
  EXPECT_EQ(lobby.GEM, 50);
  EXPECT_TRUE(lobby.Draw_Stone_Gem().empty());
  std::vector<int> expected = stones_before;
  // The same stone may come up several times in eleven draws, so the amounts are added up on the
  // earlier copy and the whole vector is compared, which also catches a credit to a wrong stone.
  for (const auto& drawn : eleven) expected[static_cast<std::size_t>(drawn[0])] += drawn[1];
  expected[static_cast<std::size_t>(single[0][0])] += single[0][1];
  EXPECT_EQ(d.material_etc, expected);
  EXPECT_EQ(w.stored().material_etc, expected);
}

}  // namespace
