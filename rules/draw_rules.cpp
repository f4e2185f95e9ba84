// The draw rules of the rule book: star grades from fixed odds, a turret of a star,
// turret pieces, stones, the draw prices and the odds the draw-rate panel shows.

#include <array>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "rules/data_base_script.hpp"
#include "tables/data_table_manager.hpp"

namespace rules {

namespace {

// One table of odds: a roll from lo to hi, both included; the first step whose
// threshold the roll does not pass gives its star, a roll past every step the last one.
struct Step {
  int at_most;
  int star;
};
struct StarTable {
  int lo;
  int hi;
  std::array<Step, 3> steps;
  int steps_used;
  int otherwise;
};

constexpr StarTable kTurretRare = {1, 10000, {{{100, 4}, {4000, 3}}}, 2, 2};
constexpr StarTable kTurretGift0 = {1, 10000, {{{1000, 3}, {5000, 2}}}, 2, 1};
constexpr StarTable kTurretNormal = {0, 9999, {{{30, 3}, {1030, 2}}}, 2, 1};
constexpr StarTable kStoneNormal = {0, 9999, {{{500, 3}, {3500, 2}}}, 2, 1};
constexpr StarTable kStoneRare = {0, 9999, {{{500, 5}, {2000, 4}, {5500, 3}}}, 3, 2};

int draw_star(engine::Random& random, const StarTable& table) {
  const int r = random.range_int(table.lo, table.hi);
  for (int i = 0; i < table.steps_used; ++i) {
    const Step& step = table.steps[static_cast<std::size_t>(i)];
    if (r <= step.at_most) return step.star;
  }
  return table.otherwise;
}

// Piece counts of a piece draw by star; any other star takes the first row.
constexpr std::array<std::array<int, 2>, 5> kPiecesByStar = {
    {{1, 3}, {2, 6}, {3, 9}, {4, 12}, {5, 13}}};

constexpr int kFirstStone = 25;
constexpr int kMaxStarDraws = 10000;

// Displayed odds in hundredths of a percent, by star 1 to 5.
constexpr std::array<int, 5> kShownTurretGem = {0, 6000, 3900, 100, 0};
constexpr std::array<int, 5> kShownTurretGift0 = {5000, 4000, 1000, 0, 0};
constexpr std::array<int, 5> kShownStoneGem = {0, 4500, 3500, 1500, 500};

int shown(const std::array<int, 5>& table, int star) {
  return star >= 1 && star <= 5 ? table[static_cast<std::size_t>(star - 1)] : 0;
}

}  // namespace

int DataBaseScript::Get_Star_Draw_Turret_Rare() const {
  return draw_star(world().random(), kTurretRare);
}
int DataBaseScript::Get_Star_Draw_Turret_Gift_0() const {
  return draw_star(world().random(), kTurretGift0);
}
int DataBaseScript::Get_Star_Draw_Turret_Normal() const {
  return draw_star(world().random(), kTurretNormal);
}
int DataBaseScript::Get_Star_Draw_Stone_Normal() const {
  return draw_star(world().random(), kStoneNormal);
}
int DataBaseScript::Get_Star_Draw_Stone_Rare() const {
  return draw_star(world().random(), kStoneRare);
}

int DataBaseScript::Get_Index_Turret_By_Star(int getstar) const {
  engine::Random& random = world().random();
  const auto& turrets = content().refTurret;
  // The table is checked against MAX_INDEX_TURRET when it loads; a key missing all the
  // same (tables replaced at run time) counts as a miss instead of a failed lookup.
  int index = 1;
  for (int draw = 0; draw < kMaxStarDraws; ++draw) {
    index = random.range_int(1, MAX_INDEX_TURRET);
    const tables::RefTurret* row = turrets.find(index);
    if (row && row->TR_STAR == getstar) return index;
  }
  std::string line = "Get_Index_Turret_By_Star: no turret of star ";
  line += std::to_string(getstar);
  line += " came up in 10000 draws; turret ";
  line += std::to_string(index);
  line += " instead";
  engine::log().error(line);
  return index;
}

std::array<int, 2> DataBaseScript::Get_Turret_Piece_Draw_With_Star(int star) const {
  const int turret = Get_Index_Turret_By_Star(star);
  const std::array<int, 2>& counts =
      kPiecesByStar[static_cast<std::size_t>(star >= 1 && star <= 5 ? star - 1 : 0)];
  return {turret, world().random().range_int(counts[0], counts[1])};
}

std::array<int, 2> DataBaseScript::Get_Turret_Piece_Draw_Ads() const {
  const int count = world().random().range_int(1, 3);
  return {Get_Index_Turret_By_Star(Get_Star_Draw_Turret_Normal()), count};
}

std::array<int, 2> DataBaseScript::Get_Turret_Piece_Draw_Gem() const {
  const int count = world().random().range_int(10, 25);
  return {Get_Index_Turret_By_Star(Get_Star_Draw_Turret_Rare()), count};
}

std::array<int, 2> DataBaseScript::Get_Stone_Draw_End(int type_rare) const {
  engine::Random& random = world().random();
  if (type_rare == 1) {
    const int star = Get_Star_Draw_Stone_Rare();
    return {kFirstStone - 1 + star, random.range_int(2, 5)};
  }
  if (type_rare == 0) {
    const int star = Get_Star_Draw_Stone_Normal();
    return {kFirstStone - 1 + star, random.range_int(1, 3)};
  }
  return {kFirstStone, 1};
}

int DataBaseScript::Get_Persent_Draw_Turret_Gem(int Star) {
  return shown(kShownTurretGem, Star);
}
int DataBaseScript::Get_Persent_Draw_Turret_Gift_0(int Star) {
  return shown(kShownTurretGift0, Star);
}
int DataBaseScript::Get_Persent_Draw_Stone_Gem(int Star) {
  return shown(kShownStoneGem, Star);
}

}  // namespace rules
