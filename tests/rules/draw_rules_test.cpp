// The draw rules: star odds (shares over a million seeded draws and the exact
// thresholds), a turret of a star, pieces, stones, prices, the shown odds, and the
// turret table's check against MAX_INDEX_TURRET.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/world.hpp"
#include "rules_test_support.hpp"

namespace {

using rules::DataBaseScript;
using rulestest::RulesWorld;
using StarRule = int (DataBaseScript::*)() const;

// One star rule with the share expected for each star it can give. The shares of a row add up to
// 1, and a star left out of the map counts as impossible, not as unchecked.
struct Odds {
  const char* name;
  StarRule rule;
  // The shares follow inclusive limits. The normal turret rule starts at roll 0, so its 3-star
  // range 0 to 30 holds 31 of 10000 rolls and gives 0.0031. The rare rule starts at 1, so 1 to 100
  // gives exactly 0.01.
  std::map<int, double> shares;  // star -> share of draws
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the loop that walks it.
const std::vector<Odds>& odds_tables() {
  static const std::vector<Odds> tables = {
      {"turret rare",
       &DataBaseScript::Get_Star_Draw_Turret_Rare,
       {{4, 0.01}, {3, 0.39}, {2, 0.60}}},
      {"turret gift",
       &DataBaseScript::Get_Star_Draw_Turret_Gift_0,
       {{3, 0.10}, {2, 0.40}, {1, 0.50}}},
      {"turret normal",
       &DataBaseScript::Get_Star_Draw_Turret_Normal,
       {{3, 0.0031}, {2, 0.10}, {1, 0.8969}}},
      {"stone normal",
       &DataBaseScript::Get_Star_Draw_Stone_Normal,
       {{3, 0.0501}, {2, 0.30}, {1, 0.6499}}},
      {"stone rare",
       &DataBaseScript::Get_Star_Draw_Stone_Rare,
       {{5, 0.0501}, {4, 0.15}, {3, 0.35}, {2, 0.4499}}},
  };
  return tables;
}

TEST(DrawRules, EachGradesShareOverAMillionDrawsIsItsTables) {
  RulesWorld w;
  // The fixed seed makes the run repeatable. The tables draw one after another from the same
  // generator, so reordering them or changing kDraws gives them different stretches of numbers.
  w.game().world().random().seed(20261225);
  constexpr int kDraws = 1000000;
  for (const Odds& odds : odds_tables()) {
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i) ++counts[(w.book().*odds.rule)()];
    // First no star outside the table may turn up, then each listed star must have its share. In
    // the second loop counts[star] inserts 0 for a star never drawn, so a missing star is compared
    // as a share of 0.
    for (const auto& [star, count] : counts) {
      ASSERT_TRUE(odds.shares.count(star)) << odds.name << " gave star " << star;
    }
    for (const auto& [star, share] : odds.shares) {
      // The standard deviation of a share over a million draws is at most 0.0005, so the tolerance
      // is four of them. A limit moved by one roll changes a share by only 0.0001, which is why
      // the next test pins the limits with forced rolls.
      EXPECT_NEAR(static_cast<double>(counts[star]) / kDraws, share, 0.002)
          << odds.name << ", star " << star;
    }
  }
}

TEST(DrawRules, ThresholdsFallOnTheirRolls) {
  struct Case {
    StarRule rule;
    int roll;
    int star;
  };
  // Each limit has two cases, the last roll of one star and the first of the next: rare gives 4
  // stars at 100 and 3 at 101. Some rules are also tried at the ends of their range, 1 and 10000
  // for rare, 0 and 9999 for normal.
  const Case cases[] = {
      {&DataBaseScript::Get_Star_Draw_Turret_Rare, 1, 4},
      {&DataBaseScript::Get_Star_Draw_Turret_Rare, 100, 4},
      {&DataBaseScript::Get_Star_Draw_Turret_Rare, 101, 3},
      {&DataBaseScript::Get_Star_Draw_Turret_Rare, 4000, 3},
      {&DataBaseScript::Get_Star_Draw_Turret_Rare, 4001, 2},
      {&DataBaseScript::Get_Star_Draw_Turret_Rare, 10000, 2},
      {&DataBaseScript::Get_Star_Draw_Turret_Gift_0, 1000, 3},
      {&DataBaseScript::Get_Star_Draw_Turret_Gift_0, 1001, 2},
      {&DataBaseScript::Get_Star_Draw_Turret_Gift_0, 5000, 2},
      {&DataBaseScript::Get_Star_Draw_Turret_Gift_0, 5001, 1},
      {&DataBaseScript::Get_Star_Draw_Turret_Normal, 0, 3},
      {&DataBaseScript::Get_Star_Draw_Turret_Normal, 30, 3},
      {&DataBaseScript::Get_Star_Draw_Turret_Normal, 31, 2},
      {&DataBaseScript::Get_Star_Draw_Turret_Normal, 1030, 2},
      {&DataBaseScript::Get_Star_Draw_Turret_Normal, 1031, 1},
      {&DataBaseScript::Get_Star_Draw_Turret_Normal, 9999, 1},
      {&DataBaseScript::Get_Star_Draw_Stone_Normal, 500, 3},
      {&DataBaseScript::Get_Star_Draw_Stone_Normal, 501, 2},
      {&DataBaseScript::Get_Star_Draw_Stone_Normal, 3500, 2},
      {&DataBaseScript::Get_Star_Draw_Stone_Normal, 3501, 1},
      {&DataBaseScript::Get_Star_Draw_Stone_Rare, 0, 5},
      {&DataBaseScript::Get_Star_Draw_Stone_Rare, 500, 5},
      {&DataBaseScript::Get_Star_Draw_Stone_Rare, 501, 4},
      {&DataBaseScript::Get_Star_Draw_Stone_Rare, 2000, 4},
      {&DataBaseScript::Get_Star_Draw_Stone_Rare, 2001, 3},
      {&DataBaseScript::Get_Star_Draw_Stone_Rare, 5500, 3},
      {&DataBaseScript::Get_Star_Draw_Stone_Rare, 5501, 2},
      {&DataBaseScript::Get_Star_Draw_Stone_Rare, 9999, 2},
  };
  RulesWorld w;
  for (const Case& c : cases) {
    // Forced values wait in a queue, so a rule that drew nothing would leave its roll to the
    // following case.
    w.game().world().random().force_value(c.roll);
    EXPECT_EQ((w.book().*c.rule)(), c.star) << "roll " << c.roll;
  }
}

TEST(DrawRules, ATurretOfAStarIsAnyOfThatStarAndGivesUpAfterTenThousandMisses) {
  RulesWorld w;
  // Stars in the test catalogue: 1:1 2:3 3:0 4:5 5:2 6:4 7:6; two more 2-star turrets.
  tables::RefTurret two_star;
  two_star.TR_STAR = 2;
  w.tables().refTurret.add(8, two_star);
  w.tables().refTurret.add(9, two_star);
  // The limit bounds the turret numbers that are drawn, so it has to rise with the two added keys
  // or 8 and 9 would not come up.
  w.book().MAX_INDEX_TURRET = 9;
  engine::Random& random = w.game().world().random();
  random.seed(3);
  std::map<int, int> counts;
  for (int i = 0; i < 30000; ++i) ++counts[w.book().Get_Index_Turret_By_Star(2)];
  // Exactly three turrets may appear. Together with the three shares below, this leaves no room
  // for a turret of another star.
  ASSERT_EQ(counts.size(), 3u);
  for (int turret : {5, 8, 9})
    EXPECT_NEAR(counts[turret] / 30000.0, 1.0 / 3, 0.02) << "turret " << turret;

  // No 7-star turret: ten thousand draws, then the last one drawn.
  for (int i = 0; i < 10001; ++i) random.force_value(i < 9999 ? 1 : 4);
  // The queue holds 9999 ones and then two fours. The ten-thousandth draw is the first 4, returned
  // although turret 4 has 5 stars, and the second stays unused. Stopping one draw earlier would
  // return 1 and leave two values; one draw later would leave none.
  EXPECT_EQ(w.book().Get_Index_Turret_By_Star(7), 4);
  EXPECT_EQ(random.forced_left(), 1u);
  // The unused 4 would otherwise answer the next draw from this generator.
  random.clear_forced();
}

TEST(DrawRules, PieceAndStoneDrawsKeepTheirGradesAndCounts) {
  RulesWorld w;
  // Among turrets 1 to 7, each star from 1 to 5 belongs to exactly one turret, so the searches by
  // star below have a match to find.
  w.book().MAX_INDEX_TURRET = 7;
  w.game().world().random().seed(11);
  const auto& turrets = w.tables().refTurret;
  auto star_of = [&](int turret) { return turrets.at(turret).TR_STAR; };

  struct Range {
    int lo, hi;
  };
  // Up to 4 stars the count runs from the star to three times the star, as in 4 to 12. Five stars
  // break the pattern and stop at 13.
  const std::map<int, Range> pieces_by_star = {
      {1, {1, 3}}, {2, {2, 6}}, {3, {3, 9}}, {4, {4, 12}}, {5, {5, 13}}};
  for (const auto& [star, range] : pieces_by_star) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const auto [turret, count] = w.book().Get_Turret_Piece_Draw_With_Star(star);
      EXPECT_EQ(star_of(turret), star);
      seen.insert(count);
    }
    // A std::set is sorted, so its first and last entries are the smallest and largest counts. The
    // size check then rules out gaps: 4 to 12 must show 9 different counts.
    EXPECT_EQ(*seen.begin(), range.lo) << "star " << star;
    EXPECT_EQ(*seen.rbegin(), range.hi) << "star " << star;
    EXPECT_EQ(static_cast<int>(seen.size()), range.hi - range.lo + 1) << "star " << star;
  }

  struct Draw {
    const char* name;
    // Gives the turret or stone number first and the count second. The lambdas capture w by
    // reference, so the table must not outlive it.
    std::function<std::array<int, 2>()> draw;
    // A stone's index is 24 plus its star, so 25 is a 1-star stone and 29 a 5-star one.
    std::set<int> grades;  // turret stars, or stone indexes
    bool stones;
    Range count;
  };
  const Draw draws[] = {
      {"pieces for a video",
       [&] { return w.book().Get_Turret_Piece_Draw_Ads(); },
       {1, 2, 3},
       false,
       {1, 3}},
      {"pieces for gems",
       [&] { return w.book().Get_Turret_Piece_Draw_Gem(); },
       {2, 3, 4},
       false,
       {10, 25}},
      {"rare stones",
       [&] { return w.book().Get_Stone_Draw_Rare(); },
       {26, 27, 28, 29},
       true,
       {2, 5}},
      {"normal stones", [&] { return w.book().Get_Stone_Draw_Ads(); }, {25, 26, 27}, true, {1, 3}},
      {"stones of an unknown type",
       [&] { return w.book().Get_Stone_Draw_End(7); },
       {25},
       true,
       {1, 1}},
  };
  for (const Draw& d : draws) {
    std::set<int> grades, counts;
    // The grades are compared as whole sets, so the rarest one has to turn up too. Even at the
    // 0.31 percent of the normal turret table, 20000 draws give about 62 of it.
    for (int i = 0; i < 20000; ++i) {
      const auto [what, count] = d.draw();
      grades.insert(d.stones ? what : star_of(what));
      counts.insert(count);
    }
    EXPECT_EQ(grades, d.grades) << d.name;
    EXPECT_EQ(*counts.begin(), d.count.lo) << d.name;
    EXPECT_EQ(*counts.rbegin(), d.count.hi) << d.name;
  }

  // A rare stone roll of 5500 is a 3-star stone, 5501 a 2-star one.
  engine::Random& random = w.game().world().random();
  // The values stand in the order they are drawn, first the star roll and then the count. Roll
  // 5500 gives index 24 + 3 = 27, and the forced 4 comes back as the number of stones.
  random.force({5500, 4});
  EXPECT_EQ(w.book().Get_Stone_Draw_Rare(), (std::array<int, 2>{27, 4}));
  random.force({5501, 2});
  EXPECT_EQ(w.book().Get_Stone_Draw_Rare(), (std::array<int, 2>{26, 2}));
}

TEST(DrawRules, PricesAndShownOdds) {
  EXPECT_EQ(DataBaseScript::Draw_Turret_Piece_Gem_Price(), 200);
  EXPECT_EQ(DataBaseScript::Draw_Turret_Piece_Gem_Price10x(), 2000);
  EXPECT_EQ(DataBaseScript::Draw_Stone_Gem_Price(), 100);
  // Indexed by star, in hundredths of a percent: 6000 is 60 percent, and each row adds up to
  // 10000. The two turret rows match the shares of the rare and gift rules above.
  const std::array<int, 7> turret_gem = {0, 0, 6000, 3900, 100, 0, 0};
  const std::array<int, 7> turret_gift = {0, 5000, 4000, 1000, 0, 0, 0};
  const std::array<int, 7> stone_gem = {0, 0, 4500, 3500, 1500, 500, 0};
  for (int star = 0; star <= 6; ++star) {
    EXPECT_EQ(DataBaseScript::Get_Persent_Draw_Turret_Gem(star),
              turret_gem[static_cast<std::size_t>(star)]);
    EXPECT_EQ(DataBaseScript::Get_Persent_Draw_Turret_Gift_0(star),
              turret_gift[static_cast<std::size_t>(star)]);
    EXPECT_EQ(DataBaseScript::Get_Persent_Draw_Stone_Gem(star),
              stone_gem[static_cast<std::size_t>(star)]);
  }
  // Checked apart from the loop because -1 is no index into the arrays. The function answers 0 for
  // it, as for a star that cannot be drawn.
  EXPECT_EQ(DataBaseScript::Get_Persent_Draw_Turret_Gem(-1), 0);
}

TEST(DrawRules, TheTurretTableMustHoldExactlyTheKeysUpToMaxIndexTurret) {
  struct Case {
    int max_index_turret;
    std::string problem;  // empty: the tables stay loaded
  };
  // A limit one too low and one too high fail with different messages: 49 leaves key 50 beyond it,
  // and 51 asks for a key the table lacks. A limit of 0 turns the check off.
  const Case cases[] = {
      {50, ""},
      {49, "MAX_INDEX_TURRET is 49 but the turret table goes up to key 50"},
      {51, "MAX_INDEX_TURRET is 51 but the turret table has no key 51"},
      {0, ""},
  };
  for (const Case& c : cases) {
    RulesWorld w;  // the shipped tables, turrets 1 to 50, checked against 50 at start
    tables::DataTableManager& t = w.tables();
    t.Initialize();
    ASSERT_TRUE(t.loaded());
    // The requirement is checked at once against the tables already in memory, so loaded() can
    // change on this call without another Initialize.
    t.Require_Max_Index_Turret(c.max_index_turret);
    EXPECT_EQ(t.loaded(), c.problem.empty()) << c.max_index_turret;
    if (c.problem.empty()) continue;
    // An ASSERT, because the next line dereferences the error and must not run when there is none.
    ASSERT_TRUE(t.load_error());
    const std::string message = t.load_error()->message();
    EXPECT_NE(message.find("Turret.csv"), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    // The requirement holds through a reload, and a right value lets the tables pass.
    t.Initialize();
    EXPECT_FALSE(t.loaded());
    t.Require_Max_Index_Turret(50);
    EXPECT_TRUE(t.loaded());
  }
}

}  // namespace
