/*
 * Checks the loaded content tables for missing rows, values out of range and references to rows
 * that do not exist, and returns the breaches as a list instead of stopping at the first. The
 * per-table functions report through a Checker, which fills in where a problem lies. check_content
 * puts the turret problems between two parts that do not depend on max_index_turret, so those can
 * be found earlier by check_content_but_turrets and passed in. check_selected_names is a separate
 * pass that holds name lists from settings against the table values that index them.
 */
#include "tables/content_check.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/data/data_reader.hpp"

namespace tables {
namespace {

std::string number_text(int value) {
  return std::to_string(value);
}

// Writes the shortest digits that read back as the same float, so 0.1f shows as 0.1. to_chars adds
// no terminator, so result.ptr gives the end of the text.
std::string number_text(float value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = engine::utf8_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The column number (key = 0) and name of a record field.
template <class R, class T>
std::pair<int, std::string_view> column_of(T R::*member) {
  // Finds the field by comparing member pointers; if constexpr keeps only the comparison whose
  // type matches T, as the others would not compile. The entry at position 0 gives column 1, since
  // the key takes column 0. A field that is not listed gives -1, which message() leaves out.
  const auto& columns = columns_of<R>;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    bool same = false;
    if constexpr (std::is_same_v<T, int>) same = columns[i].int_member == member;
    if constexpr (std::is_same_v<T, float>) same = columns[i].float_member == member;
    if constexpr (std::is_same_v<T, std::string>) same = columns[i].text_member == member;
    if (same) return {static_cast<int>(i) + 1, columns[i].name};
  }
  return {-1, {}};
}

// Appends problems to a list owned by the caller, which must outlive the Checker. The checks only
// report and do not stop the caller, so code that goes on to use a bad value has to guard itself.
class Checker final {
 public:
  explicit Checker(std::vector<ContentProblem>& out) : m_out(out) {}

  template <class R>
  void table_problem(const Dictionary<R>& d, std::string problem) {
    m_out.push_back({table_of(d), 0, std::nullopt, -1, {}, std::move(problem)});
  }

  template <class R>
  void row_problem(const Dictionary<R>& d, int key, std::string problem) {
    m_out.push_back({table_of(d), d.line_of(key), key, -1, {}, std::move(problem)});
  }

  template <class R, class T>
  void field_problem(const Dictionary<R>& d, int key, T R::*member, std::string problem) {
    const auto [column, name] = column_of(member);
    m_out.push_back({table_of(d), d.line_of(key), key, column, name, std::move(problem)});
  }

  // Both bounds are allowed values. A NaN fails both comparisons and is reported too. Value and
  // bounds must share the type T, hence 0.0f and 100.0f for a float field: 120 there gives "120 is
  // outside 0 to 100".
  template <class R, class T>
  void in_range(const Dictionary<R>& d, int key, const R& r, T R::*member, T low, T high) {
    const T value = r.*member;
    if (value >= low && value <= high) return;
    std::string problem = number_text(value);
    problem += " is outside ";
    problem += number_text(low);
    problem += " to ";
    problem += number_text(high);
    field_problem(d, key, member, std::move(problem));
  }

  template <class R>
  void at_least(const Dictionary<R>& d, int key, const R& r, int R::*member, int low) {
    if (r.*member >= low) return;
    std::string problem = number_text(r.*member);
    problem += " is below ";
    problem += number_text(low);
    field_problem(d, key, member, std::move(problem));
  }

  template <class R, class T>
  void above_zero(const Dictionary<R>& d, int key, const R& r, T R::*member) {
    if (r.*member > T{0}) return;
    std::string problem = number_text(r.*member);
    problem += " is not above 0";
    field_problem(d, key, member, std::move(problem));
  }

  // A 0 gets no special treatment: where 0 stands for no reference, the caller tests for it before
  // the call.
  template <class R, class Target>
  void names_row(const Dictionary<R>& d, int key, const R& r, int R::*member,
                 const Dictionary<Target>& target) {
    if (target.contains(r.*member)) return;
    std::string problem = number_text(r.*member);
    problem += " names no row of ";
    problem += target.name();
    field_problem(d, key, member, std::move(problem));
  }

  template <class R>
  void material(const Dictionary<R>& d, int key, const R& r, int R::*member) {
    if (r.*member >= 0 && r.*member < kMaterialIndexes) return;
    std::string problem = number_text(r.*member);
    problem += " is not a material (0 to ";
    problem += number_text(kMaterialIndexes - 1);
    problem += ')';
    field_problem(d, key, member, std::move(problem));
  }

  // Every key from first to last must have a row; `what` names the range.
  template <class R>
  void keys_complete(const Dictionary<R>& d, int first, int last, std::string_view what) {
    // With rows 1 and 3 and a range of 1 to 3 this reports "row 2 is missing (turrets 1 to 3)". An
    // empty table gives one problem per key, and a last below first gives none.
    for (int key = first; key <= last; ++key) {
      if (d.contains(key)) continue;
      std::string problem = "row ";
      problem += number_text(key);
      problem += " is missing (";
      problem += what;
      problem += ' ';
      problem += number_text(first);
      problem += " to ";
      problem += number_text(last);
      problem += ')';
      table_problem(d, std::move(problem));
    }
  }

  template <class R>
  void not_empty(const Dictionary<R>& d) {
    if (d.empty()) table_problem(d, "the table has no rows");
  }

  // A carriage return in a text means the file has CR LF line ends; it would show
  // in the text. The text tables' texts also must not start or end with a blank,
  // since the program puts its own blanks around them.
  template <class R>
  void texts(const Dictionary<R>& d, bool shown_texts) {
    for (const auto& [key, r] : d) {
      for (const auto& column : columns_of<R>) {
        if (column.type != FieldType::Text) continue;
        const std::string& text = r.*column.text_member;
        // One text gets at most one problem, the first that applies: a text with a carriage return
        // is not tested for UTF-8 or blanks as well.
        if (text.find('\r') != std::string::npos) {
          field_problem(d, key, column.text_member,
                        "the text holds a carriage return (the file must use LF line ends)");
        } else if (!valid_utf8(text)) {
          field_problem(d, key, column.text_member, "the text is not valid UTF-8");
        } else if (shown_texts && !text.empty() && (text.front() == ' ' || text.back() == ' ')) {
          field_problem(d, key, column.text_member, "the text starts or ends with a blank");
        }
      }
    }
  }

 private:
  template <class R>
  static std::string table_of(const Dictionary<R>& d) {
    return d.source().empty() ? d.name() : d.source();
  }

  std::vector<ContentProblem>& m_out;
};

void check_text_tables(Checker& c, const ContentTables& t) {
  c.not_empty(t.refLanguage);
  c.not_empty(t.refInforText);
  c.not_empty(t.refDataText);
  c.texts(t.refLanguage, true);
  c.texts(t.refInforText, true);
  c.texts(t.refDataText, true);

  // The language texts the code lists name.
  auto need = [&](int id, std::string_view what) {
    if (t.refLanguage.contains(id)) return;
    std::string problem = "row ";
    problem += number_text(id);
    problem += " is missing (";
    problem += what;
    problem += ')';
    c.table_problem(t.refLanguage, std::move(problem));
  };
  // The lookups are dereferenced without a test, so these loops must stay within the numbers the
  // lookups know. Effect kinds count from 0 and exclude the limit; turret types and bonus kinds
  // count from 1 and include it.
  for (int kind = 0; kind < kSpecialEffectKinds; ++kind) {
    need(*special_effect_name_text(kind), "the name of a special-effect kind");
  }
  for (int type = 1; type <= 5; ++type) need(*turret_type_text(type), "a turret type name");
  for (int kind = 1; kind <= kBonusKinds; ++kind) {
    need(bonus_kind(kind)->label_text, "a bonus kind label");
  }
}

void check_turrets(Checker& c, const ContentTables& t, int max_index_turret) {
  const auto& d = t.refTurret;
  c.not_empty(d);
  c.texts(d, false);
  // The highest turret index to expect: the setting when it is above 0, otherwise the key of the
  // last record. With no setting and a last key of 40, n is 40; with no rows either, n is 0 and
  // keys_complete asks for nothing.
  const int n =
      max_index_turret > 0 ? max_index_turret : (d.empty() ? 0 : d.records().rbegin()->first);
  if (n > kTurretIndexLimit) {
    std::string problem = "MAX_INDEX_TURRET ";
    problem += number_text(n);
    problem += " is above ";
    problem += number_text(kTurretIndexLimit);
    problem += ", the turret entries the player record keeps";
    c.table_problem(d, std::move(problem));
  }
  c.keys_complete(d, 1, n, "turrets");
  // Marks the star values that occur; slot 0 stays unused so that the star itself is the index.
  bool stars[kTurretStars + 1] = {};
  for (const auto& [key, r] : d) {
    if (key < 1 || key > n) {
      std::string problem = "the key is outside 1 to MAX_INDEX_TURRET (";
      problem += number_text(n);
      problem += ')';
      c.row_problem(d, key, std::move(problem));
      // Such a row is not checked further, and its star does not count as present below.
      continue;
    }
    c.names_row(d, key, r, &RefTurret::TR_NAME_INT, t.refDataText);
    // A name that differs from the key is reported even if its row exists. Turret 5 with the name
    // 9, and no row 9 in the name table, gets two problems.
    if (r.TR_NAME_INT != key) {
      std::string problem = number_text(r.TR_NAME_INT);
      problem += " is not the turret index (popups name a turret by its index)";
      c.field_problem(d, key, &RefTurret::TR_NAME_INT, std::move(problem));
    }
    c.in_range(d, key, r, &RefTurret::TR_STAR, 1, kTurretStars);
    // in_range has only reported a bad star, so the test is needed here to stay inside the array.
    if (r.TR_STAR >= 1 && r.TR_STAR <= kTurretStars) stars[r.TR_STAR] = true;
    c.at_least(d, key, r, &RefTurret::TR_TP, 0);
    c.in_range(d, key, r, &RefTurret::TR_TYPE, 1, 5);
    // Damage is 32-bit arithmetic: at the top level and bonuses about 8 x 23 times the
    // base, so a larger base overflows.
    c.in_range(d, key, r, &RefTurret::TR_DAMAGE, 1, 100000);
    c.above_zero(d, key, r, &RefTurret::TR_FIRERATE);
    c.above_zero(d, key, r, &RefTurret::TR_RANGE);
    c.in_range(d, key, r, &RefTurret::TR_CRI_PER, 0.0f, 100.0f);
    c.at_least(d, key, r, &RefTurret::TR_CRI_DAM, 0);
    // Enemies keep condition slots 1 to 14 only.
    c.in_range(d, key, r, &RefTurret::TR_SP_INDEX, 0, 14);
    c.in_range(d, key, r, &RefTurret::TR_SP_PERSENT, 0, 100);
    if (r.TR_SP_INDEX != 0) c.above_zero(d, key, r, &RefTurret::TR_SP_TIME);
    c.at_least(d, key, r, &RefTurret::TR_GUNFIRE_INDEX, 0);
    c.material(d, key, r, &RefTurret::TR_M1_INDEX);
    c.material(d, key, r, &RefTurret::TR_M2_INDEX);
    c.material(d, key, r, &RefTurret::TR_M3_INDEX);
    c.at_least(d, key, r, &RefTurret::TR_M1_NUMB, 0);
    c.at_least(d, key, r, &RefTurret::TR_M2_NUMB, 0);
    c.at_least(d, key, r, &RefTurret::TR_M3_NUMB, 0);
    c.at_least(d, key, r, &RefTurret::ITEM_CRAFT_PRICE, 0);
  }
  if (!d.empty()) {
    for (int star = 1; star <= kTurretStars; ++star) {
      if (stars[star]) continue;
      std::string problem = "no turret has TR_STAR ";
      problem += number_text(star);
      problem += " (the draws of that star would find none)";
      c.table_problem(d, std::move(problem));
    }
  }
}

void check_collections(Checker& c, const ContentTables& t) {
  const auto& d = t.refTurretCollect;
  c.texts(d, false);
  c.keys_complete(d, 1, kTurretCollections, "collections");
  for (const auto& [key, r] : d) {
    c.names_row(d, key, r, &RefTurretCollect::S_SCO_NAME_INT, t.refDataText);
    bool any = false;
    for (auto member : kCollectionMembers) {
      // 0 is an unused member place: it needs no turret row, but a set needs at least one member
      // that is not 0.
      if (r.*member == 0) continue;
      any = true;
      c.names_row(d, key, r, member, t.refTurret);
    }
    if (!any) {
      c.row_problem(
          d, key, "all six members are 0: the set counts as complete and pays its bonus for free");
    }
    c.in_range(d, key, r, &RefTurretCollect::S_SCO_SP_INDEX, 1, 8);
  }
}

template <class R>
void check_enemy(Checker& c, const Dictionary<R>& d, int key, const R& r) {
  c.above_zero(d, key, r, &R::E_ATSPEED);
  c.above_zero(d, key, r, &R::E_MOVESPEED);
  c.above_zero(d, key, r, &R::E_HP);
  c.in_range(d, key, r, &R::E_REGIST, 0, 100);
}

// Enemy keys may have gaps, since no full key range is asked for; the stage checks report a stage
// that names a missing enemy.
void check_enemies(Checker& c, const ContentTables& t) {
  c.not_empty(t.refZombie);
  c.texts(t.refZombie, false);
  for (const auto& [key, r] : t.refZombie) {
    check_enemy(c, t.refZombie, key, r);
    // A lobby wave ends when all its enemies are dead; none would never end it.
    c.at_least(t.refZombie, key, r, &RefZombie::E_OUT_NUMB, 1);
    c.above_zero(t.refZombie, key, r, &RefZombie::E_SCALE);
    c.at_least(t.refZombie, key, r, &RefZombie::E_GOLD, 0);
    c.above_zero(t.refZombie, key, r, &RefZombie::E_RANGE);
  }
  c.not_empty(t.refZombie_B);
  c.texts(t.refZombie_B, false);
  for (const auto& [key, r] : t.refZombie_B) {
    check_enemy(c, t.refZombie_B, key, r);
    c.above_zero(t.refZombie_B, key, r, &RefZombie_B::E_TIME);
  }
}

void check_quests(Checker& c, const ContentTables& t) {
  const auto& d = t.refQuest_Lv;
  c.texts(d, false);
  c.keys_complete(d, 1, kQuestLevels, "quest levels");
  for (const auto& [key, r] : d) {
    c.in_range(d, key, r, &RefQuest_Lv::ITEM_TYPE, 0, 3);
    // ITEM_TYPE decides how ITEM_INDEX is read: a turret row for 1 and 3, a material for 2. Types
    // 2 and 3 also need a count of at least 1. Type 0 needs nothing more, and a type such as 7,
    // already reported by in_range, gets no further check because nothing tells how to read its
    // index.
    switch (r.ITEM_TYPE) {
      case 1:
        c.names_row(d, key, r, &RefQuest_Lv::ITEM_INDEX, t.refTurret);
        break;
      case 2:
        c.material(d, key, r, &RefQuest_Lv::ITEM_INDEX);
        c.at_least(d, key, r, &RefQuest_Lv::ITEM_NUMB, 1);
        break;
      case 3:
        c.names_row(d, key, r, &RefQuest_Lv::ITEM_INDEX, t.refTurret);
        c.at_least(d, key, r, &RefQuest_Lv::ITEM_NUMB, 1);
        break;
      default:
        break;
    }
  }
}

void check_battlecars(Checker& c, const ContentTables& t) {
  const auto& d = t.refBattlecar;
  c.texts(d, false);
  c.keys_complete(d, 1, kBattlecars, "battle cars");
  for (const auto& [key, r] : d) {
    c.names_row(d, key, r, &RefBattlecar::NAME_INT, t.refDataText);
    c.at_least(d, key, r, &RefBattlecar::BC_TP, 0);
    // The mode battles' line damage is shown as a share of it.
    c.above_zero(d, key, r, &RefBattlecar::BC_HP);
    // Only kinds 1 to 7 have a car part in the bonus sums.
    c.in_range(d, key, r, &RefBattlecar::BC_SP_INDEX, 0, 7);
    c.in_range(d, key, r, &RefBattlecar::BC_BUY_TYPE, 0, 2);
    c.at_least(d, key, r, &RefBattlecar::BC_BUY_PRICE, 0);
    // 0 means the car waits for no other. For car 3, a BC_LOCKED of 3 is reported, 2 must be an
    // existing row and 0 passes.
    if (r.BC_LOCKED == key) {
      c.field_problem(d, key, &RefBattlecar::BC_LOCKED,
                      "the car waits for itself and can never be bought");
    } else if (r.BC_LOCKED != 0) {
      c.names_row(d, key, r, &RefBattlecar::BC_LOCKED, d);
    }
  }
  // A new record equips turret 1 on car 1.
  const RefBattlecar* car = d.find(1);
  // The comparison is left out when either row is missing. A car with BC_TP 5 against a turret
  // with TR_TP 8 gives "5 is below TR_TP 8 of turret 1, which a new player starts with".
  const RefTurret* turret = t.refTurret.find(1);
  if (car && turret && car->BC_TP < turret->TR_TP) {
    std::string problem = number_text(car->BC_TP);
    problem += " is below TR_TP ";
    problem += number_text(turret->TR_TP);
    problem += " of turret 1, which a new player starts with";
    c.field_problem(d, 1, &RefBattlecar::BC_TP, std::move(problem));
  }
}

void check_stages(Checker& c, const ContentTables& t) {
  const auto& d = t.refStage;
  c.texts(d, false);
  c.keys_complete(d, 1, kLobbyStageRows, "lobby stages");
  for (const auto& [key, r] : d) {
    c.names_row(d, key, r, &RefStage::STAGE_BOSS, t.refZombie_B);
    for (auto wave : kStageWaveEnemies) c.names_row(d, key, r, wave, t.refZombie);
    c.at_least(d, key, r, &RefStage::STAGE_BG_GROUND, 0);
    c.at_least(d, key, r, &RefStage::STAGE_BG_WALL, 0);
    c.at_least(d, key, r, &RefStage::STAGE_BG_GRASS, 0);
  }
}

void check_defense_stages(Checker& c, const ContentTables& t) {
  const auto& d = t.refStage_DEF;
  c.texts(d, false);
  c.keys_complete(d, 1, kDefenseStages, "defense stages");
  for (const auto& [key, r] : d) {
    int enemies = 0;
    for (const auto& w : kDefenseSubWaves) {
      c.at_least(d, key, r, w.boss_count, 0);
      if (r.*w.boss_count > 0) c.names_row(d, key, r, w.boss, t.refZombie_B);
      // The special enemy can come up even at 0 percent, so it must be real too.
      c.names_row(d, key, r, w.enemy, t.refZombie);
      c.names_row(d, key, r, w.special_enemy, t.refZombie);
      c.at_least(d, key, r, w.enemy_count, 0);
      c.in_range(d, key, r, w.special_percent, 0, 100);
      // Negative counts, already reported above, are taken as 0 so that they cannot cancel real
      // enemies: counts of 3 and -3 add 3 here, not 0.
      enemies += std::max(r.*w.boss_count, 0) + std::max(r.*w.enemy_count, 0);
    }
    if (enemies == 0) c.row_problem(d, key, "no sub-wave has an enemy: the stage can never be won");
    c.above_zero(d, key, r, &RefStage_DEF::STAGE_TERM);
    c.at_least(d, key, r, &RefStage_DEF::STAGE_BG_MAP, 0);
    c.material(d, key, r, &RefStage_DEF::STAGE_MAT_INDEX);
    c.at_least(d, key, r, &RefStage_DEF::STAGE_MAT_NUMB, 1);
  }
}

void check_raid_stages(Checker& c, const ContentTables& t) {
  const auto& d = t.refStage_BR;
  c.texts(d, false);
  c.keys_complete(d, 1, kBossRaidStages, "boss-raid stages");
  for (const auto& [key, r] : d) {
    c.at_least(d, key, r, &RefStage_BR::STAGE_BOSS_INDEX, 0);
    c.at_least(d, key, r, &RefStage_BR::STAGE_BG_MAP, 0);
    c.material(d, key, r, &RefStage_BR::STAGE_MAT_INDEX);
    c.at_least(d, key, r, &RefStage_BR::STAGE_MAT_NUM, 1);
    // The raid card shows this turret's star even when the chance is 0.
    c.names_row(d, key, r, &RefStage_BR::STAGE_TRP_INDEX, t.refTurret);
    c.in_range(d, key, r, &RefStage_BR::STAGE_TRP_PERSENT, 0, 10000);
    // Here 0 means no turret, whereas STAGE_TRP_INDEX above must name a row even when its chance
    // is 0.
    if (r.STAGE_TR_INDEX != 0) c.names_row(d, key, r, &RefStage_BR::STAGE_TR_INDEX, t.refTurret);
    c.in_range(d, key, r, &RefStage_BR::STAGE_TR_PERSENT, 0, 10000);
  }
}

// Calls f(dictionary) for the table whose shipped file is `name`; false when there
// is none.
template <class F>
bool with_table(const ContentTables& t, std::string_view name, F&& f) {
  // The comma runs f for its effect and then returns true. f has to accept every record type in
  // this list. The file names differ from the member names in places: Language_2 is refInforText
  // and Name is refDataText.
  if (name == "Language") return f(t.refLanguage), true;
  if (name == "Language_2") return f(t.refInforText), true;
  if (name == "Name") return f(t.refDataText), true;
  if (name == "Turret") return f(t.refTurret), true;
  if (name == "Turret_Collect") return f(t.refTurretCollect), true;
  if (name == "Zombie") return f(t.refZombie), true;
  if (name == "Zombie_B") return f(t.refZombie_B), true;
  if (name == "Quest_Lv") return f(t.refQuest_Lv), true;
  if (name == "Battlecar") return f(t.refBattlecar), true;
  if (name == "Stage") return f(t.refStage), true;
  if (name == "Stage_DEF") return f(t.refStage_DEF), true;
  if (name == "Stage_BR") return f(t.refStage_BR), true;
  return false;
}

// Names the list for a message, for example Panel.Icons on "Card" (lobby.json:12); the bracket is
// left out when no file is known.
std::string list_of(const engine::AssetUse& u) {
  std::string out = u.component;
  out += '.';
  out += u.setting;
  out += " on \"";
  out += u.object;
  out += '"';
  if (!u.file.empty()) {
    out += " (";
    out += u.file;
    out += ':';
    out += std::to_string(u.line);
    out += ')';
  }
  return out;
}

// The problem with index `value` into the use's list, or nothing.
std::optional<std::string> selection_problem(const engine::AssetUse& u, int value) {
  const auto n = static_cast<int>(u.names.size());
  // The range tests come first, so the cast and the lookup see only valid positions. With three
  // names, 2 passes when its entry is not empty, 3 "selects no entry", and an empty name at 1
  // gives "selects an empty entry".
  if (value >= 0 && value < n && !u.names[static_cast<std::size_t>(value)].empty()) return {};
  std::string problem = number_text(value);
  problem += value >= 0 && value < n ? " selects an empty entry of " : " selects no entry of ";
  problem += list_of(u);
  problem += ", which has ";
  problem += number_text(n);
  problem += n == 1 ? " entry" : " entries";
  return problem;
}

// Whether the use was read from DATA/scenes/SCENE.json.
bool from_scene(const engine::AssetUse& u, std::string_view scene) {
  // stem drops the extension, so data/scenes/GamePlay.json matches the scene GamePlay, while the
  // same file name directly under another folder does not.
  const std::filesystem::path file(u.file);
  return file.stem() == scene && file.parent_path().filename() == "scenes";
}

// Tests one selector of a name list. "Turret.TR_STAR@GamePlay" holds each TR_STAR value against
// the list, for uses from the GamePlay scene file only; "Turret" with no column tests the row keys
// instead. A problem points to the table row that selects badly, or to the setting when the
// selector itself cannot be resolved.
void check_selection(std::vector<ContentProblem>& out, const ContentTables& t,
                     const engine::AssetUse& u, std::string_view selector) {
  // "TABLE.COLUMN@SCENE" selects only in that scene's file.
  if (const std::size_t at = selector.find('@'); at != std::string_view::npos) {
    if (!from_scene(u, selector.substr(at + 1))) return;
    selector = selector.substr(0, at);
  }
  const std::size_t dot = selector.find('.');
  const std::string_view table = selector.substr(0, dot);
  // The test for npos matters: npos + 1 wraps to 0, and substr would then give the whole selector
  // as the column.
  const std::string_view column = dot == std::string_view::npos ? std::string_view() : selector.substr(dot + 1);
  auto selector_problem = [&](std::string what) {
    std::string problem = "setting \"";
    problem += u.setting;
    problem += "\" of ";
    problem += u.component;
    problem += ": \"";
    problem += selector;
    problem += "\" ";
    problem += what;
    out.push_back({u.file.empty() ? u.component : u.file, u.line, std::nullopt, -1, {}, std::move(problem)});
  };
  // The lambda is generic, so R is the record type of the table found. It returns early after
  // reporting a bad column; known is still true then, so the message about an unknown table is not
  // added as well.
  const bool known = with_table(t, table, [&](const auto& d) {
    using R = typename std::decay_t<decltype(d)>::Record;
    Checker c(out);
    if (column.empty()) {
      for (const auto& [key, r] : d) {
        if (auto problem = selection_problem(u, key)) c.row_problem(d, key, "the key " + *problem);
      }
      return;
    }
    int R::*member = nullptr;
    for (const auto& col : columns_of<R>) {
      if (col.name == column && col.type == FieldType::Int) member = col.int_member;
    }
    if (!member) {
      selector_problem("names no whole-number column of " + std::string(table));
      return;
    }
    for (const auto& [key, r] : d) {
      if (auto problem = selection_problem(u, r.*member)) c.field_problem(d, key, member, *problem);
    }
  });
  if (!known) selector_problem("names no table");
}

}  // namespace

std::vector<ContentProblem> check_selected_names(const ContentTables& tables,
                                                 const std::vector<engine::AssetUse>& uses) {
  std::vector<ContentProblem> problems;
  for (const auto& u : uses) {
    for (const auto& selector : u.selected_by) check_selection(problems, tables, u, selector);
  }
  return problems;
}

// Leaves out the parts that are not set. A full message reads like "Turret.csv:12: row 11, column
// 5 (TR_TYPE): 9 is outside 1 to 5", a table problem like "Turret: the table has no rows".
std::string ContentProblem::message() const {
  std::string out = table;
  if (line > 0) {
    out += ':';
    out += std::to_string(line);
  }
  out += ": ";
  if (row) {
    out += "row ";
    out += std::to_string(*row);
    out += column >= 0 ? ", " : ": ";
  }
  if (column >= 0) {
    out += "column ";
    out += std::to_string(column);
    out += " (";
    out += column_name;
    out += "): ";
  }
  out += problem;
  return out;
}

// Two lists, not one, so that check_content can put the turret problems between them and give the
// same order whether the parts were found ahead or on the spot.
ContentCheckParts check_content_but_turrets(const ContentTables& tables) {
  ContentCheckParts parts;
  Checker before(parts.before_turrets);
  check_text_tables(before, tables);
  Checker after(parts.after_turrets);
  check_collections(after, tables);
  check_enemies(after, tables);
  check_quests(after, tables);
  check_battlecars(after, tables);
  check_stages(after, tables);
  check_defense_stages(after, tables);
  check_raid_stages(after, tables);
  return parts;
}

std::vector<ContentProblem> check_content(const ContentTables& tables, int max_index_turret,
                                          const ContentCheckParts* known) {
  std::optional<ContentCheckParts> found;
  // found keeps the parts alive to the end of the function when they are made here, so that known
  // can point at them in both cases.
  if (!known) known = &found.emplace(check_content_but_turrets(tables));
  // A copy, because parts passed in stay the caller's and are not changed; the Checker below
  // appends the turret problems to it.
  std::vector<ContentProblem> problems = known->before_turrets;
  Checker c(problems);
  check_turrets(c, tables, max_index_turret);
  problems.insert(problems.end(), known->after_turrets.begin(), known->after_turrets.end());
  return problems;
}

}  // namespace tables
