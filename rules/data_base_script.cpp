/*
 * Works out the game's numbers (bonuses, prices, rewards, damage, experience) from the saved
 * record, the content tables and the constant tables below. A bonus total adds parts from upgrade
 * trees, runes, completed turret collections and owned cars. Nothing is cached: a getter reads the
 * record when called, so a changed save shows at the next call, at the price of walking the tables
 * again. One instance claims the shared reference on its first frame and outlives scene changes,
 * while later copies remove themselves. Whole-number sums are mostly formed in 64 bits and cut to
 * the int range at the end.
 */
#include "rules/data_base_script.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "rules/number_text.hpp"
#include "save/data_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace rules {

// Set on the first frame rather than at creation, and cleared only by the copy it points to.
engine::Ref<DataBaseScript> DataBaseScript::instance;

namespace {

using i64 = std::int64_t;

// Stops at the limits instead of wrapping: 3000000000 becomes 2147483647.
int clamp_int(i64 v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Truncation toward zero of a float or double result.
int trunc_int(double v) {
  // NaN fails both comparisons below, and casting it or an out-of-range value to int is undefined,
  // so these cases are taken out before the cast. Otherwise 2.9 gives 2 and -2.9 gives -2.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Record arrays read as 0 outside their length.
int at_or_zero(const std::vector<int>& values, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0;
}
bool at_or_false(const std::vector<bool>& values, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < values.size() && values[static_cast<std::size_t>(i)];
}

// Collection and car bonus kinds.
enum Kind : int {
  // These numbers come from the table data: they index the collection sums and are compared with
  // BC_SP_INDEX of the cars, so they cannot be renumbered here alone.
  kDamage = 1,
  kFireRate = 2,
  kCriPer = 3,
  kCriDam = 4,
  kSpUp = 5,
  kGold = 6,
  kItemDrop = 7,
  kTp = 8,
};

// Rune slot bonus per level: first set, second set.
constexpr std::array<float, 10> kRune1PerLevel = {5, 0.5f, 2, 0.5f, 2, 1, 0.5f, 1, 2, 0.5f};
// Half of the first set in each slot, in the same slot order.
constexpr std::array<float, 10> kRune2PerLevel = {2.5f, 0.25f, 1, 0.25f, 1, 0.5f, 0.25f, 0.5f, 1, 0.25f};
// A slot number indexes both value arrays, the description texts and the saved rune levels, so the
// order is tied to existing records.
enum RuneSlot : int {
  kRuneDamage = 0,
  kRuneCriPer = 1,
  kRuneCriDam = 2,
  kRuneFireRate = 3,
  kRuneGold = 4,
  kRuneItemDrop = 5,
  kRuneSkillCooldown = 6,
  kRuneSpUp = 7,
  kRuneTp = 8,
  kRuneTicketCooldown = 9,
};
// Language texts describing each rune slot; shared by both sets.
constexpr std::array<int, 10> kRuneDescription = {370, 371, 372, 437, 373, 374, 439, 438, 440, 441};
// Ten names in a row per set, 445 to 454 and 455 to 464, in slot order.
constexpr int kRune1FirstName = 445;
constexpr int kRune2FirstName = 455;

// A level-7 damage rune of the first set gives 5 x 7 = 35. An unknown slot, or one the record does
// not hold, gives 0.
float rune_value(const std::array<float, 10>& per_level, const std::vector<int>& levels, int slot) {
  if (slot < 0 || slot >= static_cast<int>(per_level.size())) return 0;
  return per_level[static_cast<std::size_t>(slot)] * static_cast<float>(at_or_zero(levels, slot));
}

// One slot of an upgrade tree.
struct TreeSlot {
  int price_factor;  // price = factor x lv^power + base
  int price_base;
  int power;         // 1 or 2
  float effect;      // per level
  const char* unit;  // "%" or ""
  int max_lv;
};

// A slot's place is its index in the matching Upgrade_Lv list of the record. The bonus getters
// below do not read these tables but repeat the effects as plain factors, so a changed effect has
// to be changed there too.
constexpr std::array<TreeSlot, 5> kGoldTree = {{
    {25, 20, 2, 1, "", 200},       // damage of the controlled turret
    {1000, 2000, 2, 0.5f, "%", 60},  // its critical chance
    {500, 1000, 2, 1, "%", 100},   // its critical damage
    {100, 200, 2, 1, "", 200},     // gold per kill
    {500, 1000, 2, 1, "", 100},    // TP
}};
constexpr std::array<TreeSlot, 6> kRedgemTree = {{
    {2, 1, 2, 4, "%", 100},     // damage
    {2, 1, 2, 0.4f, "%", 100},  // critical chance
    {2, 1, 2, 2, "%", 100},     // critical damage
    {2, 1, 2, 1, "%", 100},     // gold (passive)
    {2, 1, 2, 1, "%", 100},     // item drop (passive)
    {2, 1, 2, 1, "", 100},      // TP
}};
// Power 1 makes these prices grow evenly with the level. The last two slots feed Max_Ticket_Def
// and Max_Ticket_BR.
constexpr std::array<TreeSlot, 5> kGemTree = {{
    {30, 20, 1, 10, "%", 100},  // damage
    {30, 20, 1, 5, "%", 100},   // gold (passive)
    {30, 100, 1, 5, "", 20},    // TP
    {700, 300, 1, 1, "", 2},    // defense ticket limit
    {700, 500, 1, 1, "", 2},    // boss-raid ticket limit
}};
constexpr std::array<TreeSlot, 4> kPuppleTree = {{
    {10, 20, 2, 5, "%", 100},    // damage
    {50, 100, 2, 0.5f, "%", 20},  // critical chance, whole points only
    {15, 30, 2, 2, "%", 100},    // critical damage
    {15, 30, 2, 2, "", 50},      // TP
}};

// The length is a template parameter, so an index is checked against its own tree. Null means no
// such slot, which the helpers below turn into 0 or empty texts.
template <std::size_t N>
const TreeSlot* tree_slot(const std::array<TreeSlot, N>& tree, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? &tree[static_cast<std::size_t>(index)] : nullptr;
}

// The first gold slot at level 3 costs 25 x 9 + 20 = 245; the first gem slot, with power 1, costs
// 30 x 3 + 20 = 110. The level is not compared with max_lv, so a finished slot still gets a price
// and the caller has to check.
template <std::size_t N>
int tree_price(const std::array<TreeSlot, N>& tree, int index, int lv) {
  const TreeSlot* slot = tree_slot(tree, index);
  if (!slot) return 0;
  const i64 step = slot->power == 2 ? static_cast<i64>(lv) * lv : lv;
  return clamp_int(slot->price_factor * step + slot->price_base);
}

// The whole effect at this level, not the gain of one step: 0.5 per level at level 3 gives 1.5.
template <std::size_t N>
float tree_effect(const std::array<TreeSlot, N>& tree, int index, int lv) {
  const TreeSlot* slot = tree_slot(tree, index);
  return slot ? slot->effect * static_cast<float>(lv) : 0.0f;
}

// The sign and the unit to put around the effect; both are empty for an unknown slot.
template <std::size_t N>
std::array<std::string, 2> tree_texts(const std::array<TreeSlot, N>& tree, int index) {
  const TreeSlot* slot = tree_slot(tree, index);
  if (!slot) return {};
  return {"+", slot->unit};
}

template <std::size_t N>
int tree_max_lv(const std::array<TreeSlot, N>& tree, int index) {
  const TreeSlot* slot = tree_slot(tree, index);
  return slot ? slot->max_lv : 0;
}

// Skills: learning price, and the next-level price factor and base.
struct SkillPrice {
  int learn;
  int factor;
  int base;
};
// The price of the next level is factor x lv squared + base, worked out in Get_Skill_Data. The
// first skill costs nothing to learn.
constexpr std::array<SkillPrice, 5> kSkills = {{{0, 2, 1}, {5, 2, 2}, {10, 3, 3}, {25, 4, 4}, {50, 5, 5}}};
// The skill each one needs first and its level; skills 0 and 1 need none.
constexpr std::array<std::array<int, 2>, 5> kSkillUnlock = {{{0, 0}, {0, 0}, {1, 5}, {2, 10}, {3, 20}}};
// Information texts of the skill names; the descriptions follow them.
constexpr int kSkillFirstName = 1;
// Five names take texts 1 to 5, so the descriptions start at 6; a sixth skill would run into them.
constexpr int kSkillFirstDescription = 6;

constexpr int kFirstStone = 25;  // the stone of 1-star turrets; stars 2 to 5 follow
// Stands in for a star outside 1 to 5 and for a material without a recipe.
constexpr int kFallbackMaterial = 1;

// Damage over time never passes this per tick.
constexpr double kMaxDot = 50000;

// A tick takes a fixed share of the hit points given: 1000 / 33 gives 30, while 10000000 / 33
// would be 303030 and is held at 50000.
int dot(double e_hp, double divisor) { return trunc_int(std::min(e_hp / divisor, kMaxDot)); }

}  // namespace

int DataBaseScript::to_int(double v) { return trunc_int(v); }

// The sum is formed in 64 bits first, so adding to a nearly full int counter stops at the limit
// instead of turning negative.
int DataBaseScript::add_int(int a, std::int64_t b) { return clamp_int(a + b); }

// --- Lifecycle ---------------------------------------------------------------------

void DataBaseScript::settings(engine::Settings& s) { s.field("MAX_INDEX_TURRET", MAX_INDEX_TURRET); }

void DataBaseScript::on_create() {
  // A second copy (the first scene entered again) removes its own object at once.
  if (instance && instance.get() != this) {
    // The object is gone after this call, so the return has to follow directly.
    world().destroy_now(object());
    return;
  }
  // Reached only by a copy that is not removed above; on_destroyed withdraws the offer.
  m_ticket_rules.offer(world(), *this, *this);
}

// The test is repeated for two copies created before either had its first frame: both pass
// on_create, and the first to arrive here becomes the instance.
void DataBaseScript::on_first_frame() {
  if (instance && instance.get() != this) return;
  instance = this;
  world().make_persistent(object());
  // Draws and the book walk turrets 1 to MAX_INDEX_TURRET: a table that disagrees
  // stops the start with an error naming it.
  if (tables::DataTableManager* manager = tables::DataTableManager::Instance.get()) {
    manager->Require_Max_Index_Turret(MAX_INDEX_TURRET);
  }
}

// The comparison matters when a second copy is removed: it must not clear the reference to the one
// that stays.
void DataBaseScript::on_destroyed() {
  m_ticket_rules.withdraw();
  if (instance.get() == this) instance.reset();
}

// Handed out by reference, so the getters see the record as it is at the moment of the call.
const save::GameData& DataBaseScript::record() const { return save::DataManager::Instance(world()).gameData; }

const tables::ContentTables& DataBaseScript::content() const {
  // Without a manager an empty set of tables is returned; it is static so that the reference stays
  // valid, and the error is logged at each such call.
  if (tables::DataTableManager* manager = tables::DataTableManager::Instance.get()) return *manager;
  engine::log().error("DataBaseScript: no content tables");
  static const tables::ContentTables none;
  return none;
}

// --- Bonus sums --------------------------------------------------------------------

int DataBaseScript::Get_Damage_Up_Persent_All() const {
  // The first part is widened to 64 bits, which carries the whole sum along, so large parts cannot
  // overflow before the clamp.
  return clamp_int(static_cast<i64>(Get_Damage_Passive()) + Get_Damage_Rune() + GetData_TRCL_Damage_Per_Now() +
                   GetData_BCar_Damage_Per_Now());
}

// Kept as a float because trees and runes give fractions, such as 0.4 for one red gem level.
float DataBaseScript::Get_Cri_Per_Up_Persent_All() const {
  return Get_Cri_Per_Passive() + Get_Cri_Per_Rune() + static_cast<float>(GetData_TRCL_Cri_Per_Now()) +
         static_cast<float>(GetData_BCar_Cri_Per_Now());
}

int DataBaseScript::Get_Cri_Dam_Up_Persent_All() const {
  return clamp_int(static_cast<i64>(Get_Cri_Dam_Passive()) + Get_Cri_Dam_Rune() + GetData_TRCL_Cri_Dam_Now() +
                   GetData_BCar_Cri_Damage_Per_Now());
}

// There is no upgrade-tree part. The rune part is cut to whole percent before it is added.
float DataBaseScript::Get_Fire_Rate_Up_All() const {
  return static_cast<float>(static_cast<i64>(Get_Fire_Rate_Rune()) + GetData_TRCL_Firerate_Now() +
                            GetData_BCar_AttackSpeed_Per_Now());
}

// Turns percent into a multiplier: 25 becomes 1.25.
float DataBaseScript::Get_Fire_Rate_Up_All_float() const { return 1.0f + Get_Fire_Rate_Up_All() * 0.01f; }

int DataBaseScript::Get_Sp_Up_All() const {
  return clamp_int(static_cast<i64>(Get_Sp_Up_Rune()) + GetData_TRCL_Spup_Now() + GetData_BCar_Spup_Per_Now());
}

// The trees' gold bonus is not part of this sum; Get_Gold_Passive_With_Gold applies it on its own.
int DataBaseScript::Get_Gold_Up_All() const {
  return clamp_int(static_cast<i64>(Get_Gold_Up_Rune()) + GetData_TRCL_Gold_Up_Now() + GetData_BCar_Gold_Per_Now());
}

// As with gold, the tree's share stays outside and is read through Get_ItemDrop_Up_Passive.
int DataBaseScript::Get_ItemDrop_Up_All() const {
  return clamp_int(static_cast<i64>(Get_ItemDrop_Up_Rune()) + GetData_TRCL_Item_Up_Now() +
                   GetData_BCar_Item_Per_Now());
}

float DataBaseScript::Get_Cooldown_All() const { return Get_Skill_Coldtime_Rune(); }

// --- Upgrade-tree parts ------------------------------------------------------------

int DataBaseScript::Get_Damage_Passive() const {
  // The factors are the first-slot effects of the three trees. Red gem level 3, gem level 2 and
  // purple level 1 give 12 + 20 + 5 = 37. The gold tree is left out because its damage belongs to
  // the controlled turret.
  const save::GameData& d = record();
  return clamp_int(4 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_Redgem, 0)) +
                   10 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_Gem, 0)) +
                   5 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_PuppleCoin, 0)));
}

float DataBaseScript::Get_Cri_Per_Passive() const {
  // Red gem level 5 gives 2. Purple level 3 gives 1.5, cut to 1, so the total is 3.
  const save::GameData& d = record();
  // The purple part counts whole points only.
  return 0.4f * static_cast<float>(at_or_zero(d.Upgrade_Lv_Redgem, 1)) +
         static_cast<float>(trunc_int(0.5f * static_cast<float>(at_or_zero(d.Upgrade_Lv_PuppleCoin, 1))));
}

int DataBaseScript::Get_Cri_Dam_Passive() const {
  const save::GameData& d = record();
  return clamp_int(2 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_Redgem, 2)) +
                   2 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_PuppleCoin, 2)));
}

int DataBaseScript::Get_Gold_Up_Passive() const {
  const save::GameData& d = record();
  return clamp_int(static_cast<i64>(at_or_zero(d.Upgrade_Lv_Redgem, 3)) +
                   5 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_Gem, 1)));
}

int DataBaseScript::Get_ItemDrop_Up_Passive() const { return at_or_zero(record().Upgrade_Lv_Redgem, 4); }

int DataBaseScript::Get_Tp_Up_Passive() const {
  const save::GameData& d = record();
  return clamp_int(static_cast<i64>(at_or_zero(d.Upgrade_Lv_Gold, 4)) +
                   5 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_Gem, 2)) +
                   2 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_PuppleCoin, 3)));
}

// --- Rune parts --------------------------------------------------------------------

float DataBaseScript::Get_Artipact_1_Value(int index_at) const {
  return rune_value(kRune1PerLevel, record().Artipact_Lv_1, index_at);
}

float DataBaseScript::Get_Artipact_2_Value(int index_at) const {
  return rune_value(kRune2PerLevel, record().Artipact_Lv_2, index_at);
}

// The sets are added before the cut: level 1 in both gives 5 + 2.5 = 7.5, and so 7.
int DataBaseScript::Get_Damage_Rune() const {
  return trunc_int(Get_Artipact_1_Value(kRuneDamage) + Get_Artipact_2_Value(kRuneDamage));
}
float DataBaseScript::Get_Cri_Per_Rune() const {
  return Get_Artipact_1_Value(kRuneCriPer) + Get_Artipact_2_Value(kRuneCriPer);
}
int DataBaseScript::Get_Cri_Dam_Rune() const {
  return trunc_int(Get_Artipact_1_Value(kRuneCriDam) + Get_Artipact_2_Value(kRuneCriDam));
}
// Adding before the cut matters most here: level 1 of the first set and level 2 of the second give
// 0.5 + 0.5 = 1, where cutting each part would leave 0.
int DataBaseScript::Get_Fire_Rate_Rune() const {
  return trunc_int(Get_Artipact_1_Value(kRuneFireRate) + Get_Artipact_2_Value(kRuneFireRate));
}
int DataBaseScript::Get_Gold_Up_Rune() const {
  return trunc_int(Get_Artipact_1_Value(kRuneGold) + Get_Artipact_2_Value(kRuneGold));
}
int DataBaseScript::Get_ItemDrop_Up_Rune() const {
  return trunc_int(Get_Artipact_1_Value(kRuneItemDrop) + Get_Artipact_2_Value(kRuneItemDrop));
}
// Not cut to whole points, so half a percent of cooldown still shortens the gauge in
// Get_Skill_Data.
float DataBaseScript::Get_Skill_Coldtime_Rune() const {
  return Get_Artipact_1_Value(kRuneSkillCooldown) + Get_Artipact_2_Value(kRuneSkillCooldown);
}
int DataBaseScript::Get_Sp_Up_Rune() const {
  return trunc_int(Get_Artipact_1_Value(kRuneSpUp) + Get_Artipact_2_Value(kRuneSpUp));
}
int DataBaseScript::Get_Tp_Up_Rune() const {
  return trunc_int(Get_Artipact_1_Value(kRuneTp) + Get_Artipact_2_Value(kRuneTp));
}
float DataBaseScript::Get_Ticket_Coldtime_Rune() const {
  return Get_Artipact_1_Value(kRuneTicketCooldown) + Get_Artipact_2_Value(kRuneTicketCooldown);
}

// --- Collection parts --------------------------------------------------------------

bool DataBaseScript::Check_Turret_Collection_Have(int numb) const {
  const tables::RefTurretCollect* row = content().refTurretCollect.find(numb);
  // A missing row is logged and counts as not complete, so the sums below pass it by.
  if (!row) {
    std::string line = "refTurretCollect has no key ";
    line += std::to_string(numb);
    engine::log().error(line);
    return false;
  }
  const std::vector<bool>& book = record().Turret_Book;
  for (int tables::RefTurretCollect::*member : tables::kCollectionMembers) {
    // 0 marks a free place in the row: with members 3 and 7 and the rest 0, the book needs just
    // entries 3 and 7. A turret number past the end of the book counts as not found.
    const int turret = row->*member;
    if (turret != 0 && !at_or_false(book, turret)) return false;
  }
  return true;
}

std::array<int, DataBaseScript::kBonusKinds> DataBaseScript::Get_Data_Turret_Collection_Data_All() const {
  std::array<i64, kBonusKinds> sums{};
  const auto& collections = content().refTurretCollect;
  for (int numb = 1; numb <= MAX_TURRET_COLLECT; ++numb) {
    if (!Check_Turret_Collection_Have(numb)) continue;
    // The lookup cannot come back null here, because the check above found the same row before
    // answering true.
    const tables::RefTurretCollect& row = *collections.find(numb);
    // The kind indexes the array below, so a row outside it is logged and dropped while the others
    // still count.
    if (row.S_SCO_SP_INDEX < 0 || row.S_SCO_SP_INDEX >= kBonusKinds) {
      std::string line = "refTurretCollect ";
      line += std::to_string(numb);
      line += ": bonus kind ";
      line += std::to_string(row.S_SCO_SP_INDEX);
      line += " is outside 0 to 24, left out";
      engine::log().error(line);
      continue;
    }
    sums[static_cast<std::size_t>(row.S_SCO_SP_INDEX)] += row.S_SCO_SP_VALUE;
  }
  std::array<int, kBonusKinds> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = clamp_int(sums[i]);
  return out;
}

// The kind is not checked, so it must lie below kBonusKinds; the getters here pass 1 to 8. The
// whole book is walked for each call, so code that needs several bonuses does better to fetch the
// array once.
int DataBaseScript::collection_bonus(int kind) const {
  return Get_Data_Turret_Collection_Data_All()[static_cast<std::size_t>(kind)];
}

int DataBaseScript::GetData_TRCL_Damage_Per_Now() const { return collection_bonus(kDamage); }
int DataBaseScript::GetData_TRCL_Firerate_Now() const { return collection_bonus(kFireRate); }
int DataBaseScript::GetData_TRCL_Cri_Per_Now() const { return collection_bonus(kCriPer); }
int DataBaseScript::GetData_TRCL_Cri_Dam_Now() const { return collection_bonus(kCriDam); }
int DataBaseScript::GetData_TRCL_Spup_Now() const { return collection_bonus(kSpUp); }
int DataBaseScript::GetData_TRCL_Gold_Up_Now() const { return collection_bonus(kGold); }
int DataBaseScript::GetData_TRCL_Item_Up_Now() const { return collection_bonus(kItemDrop); }
int DataBaseScript::GetData_TRCL_TP_Up_Now() const { return collection_bonus(kTp); }

// --- Battle-car parts --------------------------------------------------------------

int DataBaseScript::car_bonus(int kind) const {
  const save::GameData& d = record();
  const auto& cars = content().refBattlecar;
  // Owning a car is enough, selected or not: two owned cars with the same kind and values 5 and 10
  // give 15.
  i64 sum = 0;
  for (int car = 1; car <= MAX_BATTLECAR_NUMB; ++car) {
    if (!at_or_false(d.Car_Have, car)) continue;
    // Looked up after the ownership test, so the table needs rows for the owned cars alone.
    const tables::RefBattlecar& row = cars.at(car);
    if (row.BC_SP_INDEX == kind) sum += row.BC_SP_VAL;
  }
  return clamp_int(sum);
}

int DataBaseScript::GetData_BCar_Damage_Per_Now() const { return car_bonus(kDamage); }
int DataBaseScript::GetData_BCar_AttackSpeed_Per_Now() const { return car_bonus(kFireRate); }
int DataBaseScript::GetData_BCar_Cri_Per_Now() const { return car_bonus(kCriPer); }
int DataBaseScript::GetData_BCar_Cri_Damage_Per_Now() const { return car_bonus(kCriDam); }
int DataBaseScript::GetData_BCar_Spup_Per_Now() const { return car_bonus(kSpUp); }
int DataBaseScript::GetData_BCar_Gold_Per_Now() const { return car_bonus(kGold); }
// None of these car getters reads kTp; in Get_Max_Tp the cars count through the selected car's
// BC_TP.
int DataBaseScript::GetData_BCar_Item_Per_Now() const { return car_bonus(kItemDrop); }

// --- The player-controlled turret and turret damage --------------------------------

int DataBaseScript::Get_Damage_Control_Turret() const { return at_or_zero(record().Upgrade_Lv_Gold, 0); }

// Half a point per level, as in the second slot of the gold tree: level 30 gives 15.
float DataBaseScript::Get_Cri_Per_Control_Turret() const {
  return 0.5f * static_cast<float>(at_or_zero(record().Upgrade_Lv_Gold, 1));
}

int DataBaseScript::Get_Cri_Dam_Control_Turret() const { return at_or_zero(record().Upgrade_Lv_Gold, 2); }

int DataBaseScript::Get_Plus_Gold_Control_Turret() const { return at_or_zero(record().Upgrade_Lv_Gold, 3); }

int DataBaseScript::Get_Damage_Control_Turret_Default() const {
  const save::GameData& d = record();
  const int turret = at_or_zero(d.Inven_Equiped_Turret_Index, kControlTile);
  // 0 means an empty tile, not a turret number, so it must not reach the table lookup.
  if (turret == 0) return 0;
  return Get_Damage_With_Lv_Plus(content().refTurret.at(turret).TR_DAMAGE,
                                 at_or_zero(d.Inven_Equiped_Turret_Lv, kControlTile),
                                 at_or_zero(d.Inven_Equiped_Turret_Plus, kControlTile));
}

// A level and a plus step each add a fifth of the base, and the two parts are cut separately. Base
// 12 at level 3 and plus 1 gives 12 + 36 / 5 + 12 / 5 = 12 + 7 + 2 = 21. Multiplying before
// dividing keeps the loss below one point per part.
int DataBaseScript::Get_Damage_With_Lv_Plus(int default_dam, int lv, int plus) {
  const i64 d = default_dam;
  return clamp_int(d + d * lv / 5 + d * plus / 5);
}

// --- Enemies, car, TP, DPS ---------------------------------------------------------

double DataBaseScript::Enemy_Hp_By_Lv(double default_hp, int lv) { return lv * default_hp * 0.5 + default_hp; }

// The selected car needs a row in the table; the same holds for Default_Tp.
int DataBaseScript::Player_Car_Hp() const { return content().refBattlecar.at(record().Selected_Car).BC_HP; }

int DataBaseScript::Default_Tp() const { return content().refBattlecar.at(record().Selected_Car).BC_TP; }

int DataBaseScript::Tp_By_Level() const { return record().playerLevel; }

// The tree parts are read from the record here, not through Get_Tp_Up_Passive, so a new TP upgrade
// has to be added to this sum too. A car with 20 TP, player level 10, gem level 2 and purple level
// 3 give 20 + 10 + 10 + 6 = 46, before the other parts.
int DataBaseScript::Get_Max_Tp() const {
  const save::GameData& d = record();
  const i64 sum = static_cast<i64>(Default_Tp()) + Tp_By_Level() + at_or_zero(d.Upgrade_Lv_Gold, 4) +
                  5 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_Gem, 2)) + at_or_zero(d.Upgrade_Lv_Redgem, 5) +
                  Get_Tp_Up_Rune() + GetData_TRCL_TP_Up_Now() +
                  2 * static_cast<i64>(at_or_zero(d.Upgrade_Lv_PuppleCoin, 3));
  return clamp_int(sum);
}

// What the equipped turrets take together. Empty tiles are skipped before the lookup, as 0 is no
// turret.
int DataBaseScript::Get_Now_Tp() const {
  const save::GameData& d = record();
  const auto& turrets = content().refTurret;
  i64 sum = 0;
  for (int tile = 0; tile < kTiles; ++tile) {
    const int turret = at_or_zero(d.Inven_Equiped_Turret_Index, tile);
    if (turret != 0) sum += turrets.at(turret).TR_TP;
  }
  return clamp_int(sum);
}

int DataBaseScript::Get_Now_Dps() const {
  const save::GameData& d = record();
  const auto& turrets = content().refTurret;
  i64 sum = 0;
  for (int tile = 0; tile < kTiles; ++tile) {
    const int turret = at_or_zero(d.Inven_Equiped_Turret_Index, tile);
    if (turret == 0) continue;
    const tables::RefTurret& row = turrets.at(turret);
    // Written as a negated comparison so that NaN is skipped along with 0 and negative values,
    // which would break the division below.
    if (!(row.TR_FIRERATE > 0)) continue;
    const int damage = Get_Damage_With_Lv_Plus(row.TR_DAMAGE, at_or_zero(d.Inven_Equiped_Turret_Lv, tile),
                                               at_or_zero(d.Inven_Equiped_Turret_Plus, tile));
    // The fire rate is the time between shots, so damage 100 at 0.4 gives 250. The result is cut
    // per turret, before adding.
    sum += trunc_int(static_cast<float>(damage) / row.TR_FIRERATE);
  }
  return clamp_int(sum);
}

// The bonus is multiplied in before dividing by 100: 1000 with 37 percent gives 1370. Critical
// hits and fire-rate bonuses are not counted.
int DataBaseScript::Get_Total_Dps() const {
  const i64 dps = Get_Now_Dps();
  return clamp_int(dps + dps * Get_Damage_Up_Persent_All() / 100);
}

// --- Experience --------------------------------------------------------------------

int DataBaseScript::Need_Exp(int lv_now) { return clamp_int(200 * static_cast<i64>(lv_now) * lv_now + 200); }

int DataBaseScript::Get_Exp_by_enemy(int lv_enemy) { return clamp_int(2 * static_cast<i64>(lv_enemy) + 10); }

// Ten times what an ordinary enemy of the same level gives: 300 against 30 at level 10.
int DataBaseScript::Get_Exp_by_enemy_boss(int lv_enemy) { return clamp_int(20 * static_cast<i64>(lv_enemy) + 100); }

// The share shrinks as the player's level rises. For 120 points, level 10 gets 360, level 35 gets
// 120 / 7 = 17 and level 45 gets 2.
int DataBaseScript::Get_Exp_by_PlayerLv(int getexp) const {
  const int lv = record().playerLevel;
  const i64 x = getexp;
  i64 exp = 0;
  if (lv <= 10) {
    exp = 3 * x;
  } else if (lv <= 20) {
    exp = 2 * x;
  } else if (lv <= 30) {
    exp = x;
  } else if (lv <= 40) {
    exp = x / 7;
  } else if (lv <= 50) {
    exp = x / 50;
  } else if (lv <= 60) {
    exp = x / 200;
  } else if (lv <= 70) {
    exp = x / 1000;
  } else {
    exp = x / 5000;
  }
  // Nobody leaves with nothing: at level 55, 120 / 200 is 0 and becomes 1. An input of 0 or below
  // also gives 1.
  return exp < 2 ? 1 : clamp_int(exp);
}

// Takes a fraction and gives percent cut, not rounded, to two decimals: 0.98769 becomes 9876 and
// then 98.76.
float DataBaseScript::View_Persent_Exp(float getfloat) {
  return static_cast<float>(trunc_int(getfloat * 10000.0f)) * 0.01f;
}

std::string DataBaseScript::View_Persent_Exp_String(float getfloat) {
  const float p = getfloat * 100.0f;
  // Has to come before the cast at the end, which is undefined for NaN and infinity.
  if (!std::isfinite(p)) return "0";
  // Decimals appear only when there are some: 0.5 gives 50 as a plain whole number, while 0.125
  // gives 12.5 and goes to the formatter.
  if (p != std::trunc(p)) return format_two_decimals(p);
  return std::to_string(static_cast<long long>(p));
}

// --- Gold and return rewards -------------------------------------------------------

int DataBaseScript::Get_Gold_by_enemy(int lv_enemy) const {
  i64 base = 4 * static_cast<i64>(lv_enemy) + 1;
  // From level 200 on (4 x 200 + 1 = 801) the base no longer grows but is drawn anew for each
  // call.
  if (base > 800) base = world().random().range_int(600, 799);
  // At level 100 with a 20 percent bonus this is 401 + 80 = 481. The controlled turret's extra
  // gold is added last, so the percentage does not raise it.
  return clamp_int(base + base * Get_Gold_Up_All() / 100 + Get_Plus_Gold_Control_Turret());
}

int DataBaseScript::Get_Gold_by_enemy_boss(int lv_enemy) const {
  const i64 base = 5 * static_cast<i64>(lv_enemy) + 1;
  const i64 gold = Get_Gold_Up_All() * base / 100 + base + Get_Plus_Gold_Control_Turret();
  // Unlike the ordinary enemy's, this limit is tested on the finished sum, so bonuses cannot push
  // a boss reward past 1000. At level 100 with 20 percent the sum is 100 + 501 = 601 and stays.
  if (gold >= 1001) return world().random().range_int(900, 999);
  return clamp_int(gold);
}

// Gives the extra alone, not the total: 500 gold with 30 percent gives 150.
int DataBaseScript::Get_Gold_Passive_With_Gold(int default_gold) const {
  return clamp_int(static_cast<i64>(default_gold) * Get_Gold_Up_Passive() / 100);
}

// Stage 25 gives 0 and earlier stages a negative amount, so the caller has to keep those out. The
// upper limit is reached at stage 1025.
double DataBaseScript::Get_Gold_With_Stage(int stage) { return std::min(2000.0 * stage - 50000.0, 2000000.0); }

// Turns positive at stage 34, with 3 x 34 - 100 = 2; below that the result is negative.
int DataBaseScript::Get_Pupple_With_Stage(int stage) { return clamp_int(3 * static_cast<i64>(stage) - 100); }

// --- Damage over time --------------------------------------------------------------

int DataBaseScript::Condition_Dam_Fire(double e_hp) { return dot(e_hp, 33); }
int DataBaseScript::Condition_Dam_Blood(double e_hp) { return dot(e_hp, 40); }
int DataBaseScript::Condition_Dam_Poison_Green(double e_hp) { return dot(e_hp, 50); }
int DataBaseScript::Condition_Dam_Poison_Pupple(double e_hp) { return dot(e_hp, 33); }
double DataBaseScript::Max_Damage_Dot(double getdam) { return std::min(getdam, kMaxDot); }

// --- Texts and colours -------------------------------------------------------------

std::string DataBaseScript::Get_String_Number_Gold(double gold_numb) { return rules::Get_String_Number_Gold(gold_numb); }
// The rules:: prefix picks the free function; without it the member would call itself.
std::string DataBaseScript::SecondToTime(int getsec) { return rules::SecondToTime(getsec); }
std::string DataBaseScript::SecondToTime_3(int getsec) { return rules::SecondToTime_3(getsec); }

engine::Color DataBaseScript::Get_Color_Star(int star_numb) {
  switch (star_numb) {
    case 2:
      return {0, 1, 0, 1};
    case 3:
      return {0, 1, 1, 1};
    case 4:
      return {1, 0, 0, 1};
    case 5:
      return {1, 0, 1, 1};
    default:
      return engine::Color::white();
  }
}

engine::Color DataBaseScript::Get_Color_by_tr(int index_tr) const {
  return Get_Color_Star(content().refTurret.at(index_tr).TR_STAR);
}

engine::Color DataBaseScript::Get_Color_Material(int m) {
  // Each grade: five materials in a row, and one each among 26 to 29 and 31 to 34.
  if ((m >= 5 && m <= 9) || m == 26 || m == 31) return Get_Color_Star(2);
  if ((m >= 10 && m <= 14) || m == 27 || m == 32) return Get_Color_Star(3);
  if ((m >= 15 && m <= 19) || m == 28 || m == 33) return Get_Color_Star(4);
  if ((m >= 20 && m <= 24) || m == 29 || m == 34) return Get_Color_Star(5);
  if (m >= 35 && m <= 39) return {1, 0.92f, 0.016f, 1};
  // What is left, such as materials below 5 and the numbers 25 and 30, stays white.
  return engine::Color::white();
}

std::string DataBaseScript::Get_Name_Sp(int sp_index) const {
  constexpr int kFirstSpName = 410;
  constexpr int kLastSp = 15;
  // Names exist for kinds 0 to 15, in texts 410 to 425. Other kinds, or a missing table manager,
  // give an empty text.
  if (sp_index < 0 || sp_index > kLastSp) return {};
  const tables::DataTableManager* manager = tables::DataTableManager::Instance.get();
  return manager ? manager->GetLanguageData(kFirstSpName + sp_index) : std::string();
}

// --- Upgrade trees -----------------------------------------------------------------

int DataBaseScript::GetData_Price_Upgrade_Gold(int index, int lv) { return tree_price(kGoldTree, index, lv); }
int DataBaseScript::GetData_Price_Upgrade_Redgem(int index, int lv) { return tree_price(kRedgemTree, index, lv); }
int DataBaseScript::GetData_Price_Upgrade_Gem(int index, int lv) { return tree_price(kGemTree, index, lv); }
int DataBaseScript::GetData_Price_Upgrade_Pupple(int index, int lv) { return tree_price(kPuppleTree, index, lv); }

float DataBaseScript::GetData_Upgrade_Gold(int index, int lv) { return tree_effect(kGoldTree, index, lv); }
float DataBaseScript::GetData_Upgrade_Redgem(int index, int lv) { return tree_effect(kRedgemTree, index, lv); }
float DataBaseScript::GetData_Upgrade_Gem(int index, int lv) { return tree_effect(kGemTree, index, lv); }
float DataBaseScript::GetData_Upgrade_Pupple(int index, int lv) { return tree_effect(kPuppleTree, index, lv); }

std::array<std::string, 2> DataBaseScript::GetString_Upgrade_Gold_FB(int index) { return tree_texts(kGoldTree, index); }
std::array<std::string, 2> DataBaseScript::GetString_Upgrade_Redgem_FB(int index) {
  return tree_texts(kRedgemTree, index);
}
std::array<std::string, 2> DataBaseScript::GetString_Upgrade_Gem_FB(int index) { return tree_texts(kGemTree, index); }
std::array<std::string, 2> DataBaseScript::GetString_Upgrade_Pupple_FB(int index) {
  return tree_texts(kPuppleTree, index);
}

int DataBaseScript::GetData_MaxLv_Upgrade_Gold(int index) { return tree_max_lv(kGoldTree, index); }
int DataBaseScript::GetData_MaxLv_Upgrade_Redgem(int index) { return tree_max_lv(kRedgemTree, index); }
int DataBaseScript::GetData_MaxLv_Upgrade_Gem(int index) { return tree_max_lv(kGemTree, index); }
int DataBaseScript::GetData_MaxLv_Upgrade_Pupple(int index) { return tree_max_lv(kPuppleTree, index); }

// --- Skills ------------------------------------------------------------------------

std::array<float, 4> DataBaseScript::Get_Skill_Data(int skill_index, int skill_lv) const {
  // The four results are, in order, the price to learn, the price of the next level, the gauge,
  // and a value that starts at 10 and rises by 0.1 per level. An unknown skill gives four zeros.
  if (skill_index < 0 || skill_index >= static_cast<int>(kSkills.size())) return {};
  const SkillPrice& skill = kSkills[static_cast<std::size_t>(skill_index)];
  // The third skill at level 4 costs 3 x 16 + 3 = 51.
  const int next_price = clamp_int(skill.factor * static_cast<i64>(skill_lv) * skill_lv + skill.base);
  // A higher cooldown reduction gives a smaller gauge: the skill is ready sooner.
  return {static_cast<float>(skill.learn), static_cast<float>(next_price), 1000.0f - 10.0f * Get_Cooldown_All(),
          10.0f + 0.1f * static_cast<float>(skill_lv)};
}

std::array<int, 2> DataBaseScript::Get_Unlock_Skill_Data(int numb) {
  if (numb < 0 || numb >= static_cast<int>(kSkillUnlock.size())) return {0, 0};
  return kSkillUnlock[static_cast<std::size_t>(numb)];
}

// Skill 3 asks for skill 2 at level 10. Skills 0 and 1, and unknown numbers too, ask for skill 0
// at level 0, which a record without that entry also meets, as it reads as 0.
bool DataBaseScript::Get_Check_Can_Learn_Skill(int numb) const {
  const std::array<int, 2> need = Get_Unlock_Skill_Data(numb);
  return at_or_zero(record().Skill_Lv, need[0]) >= need[1];
}

std::string DataBaseScript::Get_Name_Skill(int sk_index) const {
  if (sk_index < 0 || sk_index >= static_cast<int>(kSkills.size())) return {};
  const tables::DataTableManager* manager = tables::DataTableManager::Instance.get();
  return manager ? manager->GetLanguageData_2(kSkillFirstName + sk_index) : std::string();
}

std::string DataBaseScript::Get_Name_Skill_infor(int sk_index) const {
  if (sk_index < 0 || sk_index >= static_cast<int>(kSkills.size())) return {};
  const tables::DataTableManager* manager = tables::DataTableManager::Instance.get();
  return manager ? manager->GetLanguageData_2(kSkillFirstDescription + sk_index) : std::string();
}

// --- Turret levels, plus steps, crafting and breaking ------------------------------

int DataBaseScript::MAXLV_TURRET_By_Star(int star) { return star >= 2 && star <= 5 ? 5 * star : 5; }

// Five levels per star from 2 to 5, so a 3-star turret ends at 15; 1 star or an unknown star ends
// at 5.
int DataBaseScript::MAXLV_TURRET_By_Index(int index) const {
  return MAXLV_TURRET_By_Star(content().refTurret.at(index).TR_STAR);
}

// The turret makes no difference, only its level. The steps are steep at the borders: 10 pieces at
// level 9, 21 at level 10, 29 at level 14, 46 at level 15 and 101 at level 20.
int DataBaseScript::Get_Upgrade_Priece_Turret(int, int lv) {
  const i64 l = lv;
  if (l <= 9) return clamp_int(l + 1);
  if (l <= 14) return clamp_int(2 * l + 1);
  if (l <= 19) return clamp_int(3 * l + 1);
  return clamp_int(5 * l + 1);
}

// 3 stars give 25 - 1 + 3 = 27.
int DataBaseScript::Get_U_Stone_by_Star(int star_numb) {
  return star_numb >= 1 && star_numb <= 5 ? kFirstStone - 1 + star_numb : kFallbackMaterial;
}

// 3 stars at plus 2 cost 3 x (5 x 4 + 10) = 90.
int DataBaseScript::Get_Price_Plus_Upgrade(int index_tr, int now_plus) const {
  const i64 star = content().refTurret.at(index_tr).TR_STAR;
  return clamp_int(star * (5 * static_cast<i64>(now_plus) * now_plus + 10));
}

int DataBaseScript::Get_Need_Piece_Turret(int t_index) const {
  static constexpr std::array<int, 5> kPieces = {2, 5, 10, 25, 50};
  const int star = content().refTurret.at(t_index).TR_STAR;
  // 0 stands for a star outside 1 to 5, not for a turret that needs no pieces.
  return star >= 1 && star <= 5 ? kPieces[static_cast<std::size_t>(star - 1)] : 0;
}

std::array<int, 3> DataBaseScript::Get_Material_With_Break(int w_index, int, int) const {
  // Level and plus do not change the yield.
  const int stone = Get_U_Stone_by_Star(content().refTurret.at(w_index).TR_STAR);
  // The amount is drawn anew at each call, so the result has to be kept: asking once to show it
  // and again to pay it out would give two answers.
  return {stone, world().random().range_int(1, 5), 0};
}

std::array<int, 2> DataBaseScript::Get_Need_Material_With_Star(int star) { return {Get_Index_Stone_By_Star(star), 10}; }

// Each stone from 26 to 29 is made from ten of the one below it, and the third number grows
// tenfold with each grade.
std::array<int, 3> DataBaseScript::NEED_MATERIAL_CRAFT(int end_mat_index) {
  switch (end_mat_index) {
    case 26:
      return {25, 10, 1000};
    case 27:
      return {26, 10, 10000};
    case 28:
      return {27, 10, 100000};
    case 29:
      return {28, 10, 1000000};
    default:
      return {kFallbackMaterial, 10, 100};
  }
}

// Differs from Get_U_Stone_by_Star for a star outside 1 to 5: here it falls back to the 1-star
// stone, not to material 1.
int DataBaseScript::Get_Index_Stone_By_Star(int star) {
  return star >= 2 && star <= 5 ? kFirstStone - 1 + star : kFirstStone;
}

// The way back from Get_Index_Stone_By_Star: 27 gives 27 - 24 = 3. Numbers outside 26 to 29 count
// as 1 star.
int DataBaseScript::Get_Index_Star_By_Stone(int stone) {
  return stone >= kFirstStone + 1 && stone <= kFirstStone + 4 ? stone - (kFirstStone - 1) : 1;
}

int DataBaseScript::Get_Book_Gem_By_Star(int star) { return clamp_int(5 * static_cast<i64>(star)); }

// --- Runes -------------------------------------------------------------------------

namespace {

// Compares the total with all slots full: for 10 slots and a cap of 5, a sum of 49 passes and 50
// does not. As long as no slot is above its cap, a pass means that draw_rune can find an open one.
bool below_total_cap(const std::vector<int>& levels, int slots, int cap) {
  i64 sum = 0;
  for (int slot = 0; slot < slots; ++slot) sum += at_or_zero(levels, slot);
  return sum < static_cast<i64>(slots) * cap;
}

}  // namespace

bool DataBaseScript::Check_Can_Buy_Rune_1() const {
  return below_total_cap(record().Artipact_Lv_1, MAX_RUNE_1_INVEN_MAX, MAX_LV_RUNE_1);
}

bool DataBaseScript::Check_Can_Buy_Rune_2() const {
  return below_total_cap(record().Artipact_Lv_2, MAX_RUNE_2_INVEN_MAX, MAX_LV_RUNE_2);
}

// Draws among all slots and throws away the full ones, which gives the open slots equal chances.
// The result 0 is a real slot but also the answer when none is open, so ask Check_Can_Buy_Rune_1
// or _2 first. Both sets are drawn over the first set's slot count, so they must have equally
// many.
int DataBaseScript::draw_rune(const std::vector<int>& levels, int cap) const {
  constexpr int kMaxDraws = 50000;
  // With every slot at its cap no draw can qualify: answer at once, drawing nothing.
  bool any_below = false;
  for (int slot = 0; slot < MAX_RUNE_1_INVEN_MAX && !any_below; ++slot)
    any_below = at_or_zero(levels, slot) < cap;
  if (!any_below) return 0;
  engine::Random& random = world().random();
  // The limit keeps the loop finite. With one slot of ten open, a draw hits it one time in ten, so
  // running out is practically ruled out.
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    const int slot = random.range_int(0, MAX_RUNE_1_INVEN_MAX - 1);
    if (at_or_zero(levels, slot) < cap) return slot;
  }
  return 0;
}

int DataBaseScript::Draw_Rune_1() const { return draw_rune(record().Artipact_Lv_1, MAX_LV_RUNE_1); }
int DataBaseScript::Draw_Rune_2() const { return draw_rune(record().Artipact_Lv_2, MAX_LV_RUNE_2); }

std::array<std::string, 4> DataBaseScript::rune_texts(int index_at, int first_name) const {
  // An unknown slot gets fixed placeholder texts instead of reading past the description array.
  if (index_at < 0 || index_at >= static_cast<int>(kRuneDescription.size())) return {"NAME", "INFOR", "+", "%"};
  const tables::DataTableManager* manager = tables::DataTableManager::Instance.get();
  std::string name = manager ? manager->GetLanguageData(first_name + index_at) : std::string();
  std::string description =
      manager ? manager->GetLanguageData(kRuneDescription[static_cast<std::size_t>(index_at)]) : std::string();
  const bool reduction = index_at == kRuneSkillCooldown || index_at == kRuneTicketCooldown;
  // The two cooldown runes lower a value and so show a minus; TP is a plain amount and has no
  // percent sign.
  return {std::move(name), std::move(description), reduction ? "-" : "+", index_at == kRuneTp ? "" : "%"};
}

std::array<std::string, 4> DataBaseScript::Get_String_Artipact_1(int index_at) const {
  return rune_texts(index_at, kRune1FirstName);
}

std::array<std::string, 4> DataBaseScript::Get_String_Artipact_2(int index_at) const {
  return rune_texts(index_at, kRune2FirstName);
}

// --- Bag, tickets, lobby drops -----------------------------------------------------

int DataBaseScript::Check_Inven_Inven_Empty() const {
  const std::vector<int>& bag = record().Inven_Turret_Index;
  // Slot 0 is not part of the bag, which leaves 0 free to mean that no slot is empty.
  for (std::size_t slot = 1; slot < bag.size(); ++slot) {
    if (bag[slot] == 0) return static_cast<int>(slot);
  }
  return 0;
}

// Looks at the last slot alone, which is enough as long as the bag fills from slot 1 upward
// without leaving later slots taken.
bool DataBaseScript::Bool_Can_Get_Turret() const {
  return at_or_zero(record().Inven_Turret_Index, Get_Inven_Turret_Max_Default()) == 0;
}

// With 50 slots this looks at slot 41: if it is empty, so are 41 to 50, exactly ten.
bool DataBaseScript::Bool_Can_Get_Turret_10x() const {
  // Room for ten: the bag fills from slot 1 upward.
  return at_or_zero(record().Inven_Turret_Index, Get_Inven_Turret_Max_Default() - 9) == 0;
}

// Two tickets plus one per gem upgrade; with that slot's limit of 2 levels the most is 4.
int DataBaseScript::Max_Ticket_Def() { return clamp_int(static_cast<i64>(at_or_zero(record().Upgrade_Lv_Gem, 3)) + 2); }

// One ticket plus one per gem upgrade, so at most 3 at that slot's level limit.
int DataBaseScript::Max_Ticket_BR() { return clamp_int(static_cast<i64>(at_or_zero(record().Upgrade_Lv_Gem, 4)) + 1); }

// The level is ignored, so the answer is the same at each stage of the game.
std::array<float, 2> DataBaseScript::Get_Drop_Material_By_Level(int) { return {static_cast<float>(kFirstStone), 50.0f}; }

// A multiplier rather than a percentage: a bonus of 30 gives 1.3. The level has no influence here
// either.
float DataBaseScript::Get_Drop_Persent_Chest_By_Level(int) const {
  return 1.0f + static_cast<float>(Get_ItemDrop_Up_All()) * 0.01f;
}

}  // namespace rules
