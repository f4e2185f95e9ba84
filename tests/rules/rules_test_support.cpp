/*
 * Builds a running game around the rule book, then replaces the loaded content with rows small
 * enough to check by hand. The constructor makes the game, adds the services, steps one frame and
 * fills the catalogue last, so the tests start from its rows and not from the shipped ones. Tests
 * then change the live record and tables through the accessors and ask the rule book again.
 */
#include "rules_test_support.hpp"

#include <filesystem>
#include <string>

#include "engine/core/object.hpp"
#include "rules/register.hpp"
#include "save/data_manager.hpp"
#include "save/register.hpp"
#include "tables/register.hpp"

namespace rulestest {
namespace {

void register_all(engine::ComponentFactory& f) {
  tables::register_tables_components(f);
  save::register_save_components(f);
  rules::register_rules_components(f);
}

tables::RefTurret turret(int star, int tp, int damage, float fire_rate) {
  tables::RefTurret t;
  t.TR_STAR = star;
  t.TR_TP = tp;
  t.TR_DAMAGE = damage;
  t.TR_FIRERATE = fire_rate;
  return t;
}

tables::RefBattlecar car(int tp, int hp, int kind, int value) {
  tables::RefBattlecar c;
  c.BC_TP = tp;
  c.BC_HP = hp;
  c.BC_SP_INDEX = kind;
  c.BC_SP_VAL = value;
  return c;
}

tables::RefTurretCollect collection(int first, int second, int kind, int value) {
  tables::RefTurretCollect c;
  c.S_SCO_S1 = first;
  c.S_SCO_S2 = second;
  c.S_SCO_SP_INDEX = kind;
  c.S_SCO_SP_VALUE = value;
  return c;
}

// Fills the English text alone, so the text tests rely on English being the language the rule book
// reads.
template <class Row>
Row text_row(const std::string& text) {
  Row r;
  r.EN = text;
  return r;
}

}  // namespace

void fill_catalogue(tables::ContentTables& t) {
  // Shipped rows with numbers the catalogue does not use would otherwise stay and change totals
  // such as collection bonuses.
  t.clear_all();
  t.refTurret.add(1, turret(1, 3, 12, 0.5f));
  t.refTurret.add(2, turret(3, 5, 100, 0.25f));
  t.refTurret.add(3, turret(0, 1, 10, 0.0f));
  t.refTurret.add(4, turret(5, 1, 1000000, 0.5f));
  t.refTurret.add(5, turret(2, 2, 10, 4.0f));
  t.refTurret.add(6, turret(4, 1, 10, 1.0f));
  t.refTurret.add(7, turret(6, 1, 10, 1.0f));

  t.refBattlecar.add(1, car(10, 1000, 0, 0));
  t.refBattlecar.add(2, car(12, 1150, 1, 5));
  t.refBattlecar.add(3, car(8, 900, 1, 7));
  t.refBattlecar.add(4, car(8, 900, 2, 3));
  t.refBattlecar.add(5, car(8, 900, 8, 9));
  for (int n = 6; n <= 17; ++n) t.refBattlecar.add(n, car(8, 900, 3, 100));

  t.refTurretCollect.add(1, collection(1, 2, 1, 6));
  t.refTurretCollect.add(2, collection(0, 0, 8, 4));
  t.refTurretCollect.add(3, collection(3, 0, 3, 2));
  t.refTurretCollect.add(4, collection(0, 0, 30, 100));
  for (int n = 5; n <= 20; ++n) t.refTurretCollect.add(n, collection(299, 0, 1, 1000));

  for (int n = 1; n <= 10; ++n) t.refInforText.add(n, text_row<tables::RefInforText>("info " + std::to_string(n)));
  // Texts for the rune effects, shared by both rune sets. The run from 445 to 464 below holds the
  // slot names, ten for each set.
  for (int n : {370, 371, 372, 373, 374, 437, 438, 439, 440, 441}) {
    t.refLanguage.add(n, text_row<tables::RefLanguage>("lang " + std::to_string(n)));
  }
  for (int n = 445; n <= 464; ++n) t.refLanguage.add(n, text_row<tables::RefLanguage>("lang " + std::to_string(n)));
}

RulesWorld::RulesWorld() {
  engine::GameConfig config;
  config.game_data = std::filesystem::path(BRIMHOLD_SOURCE_DIR) / "data";
  m_game = std::make_unique<engine::Game>(config, register_all);
  engine::Object& services = m_game->world().create_object("Services");
  services.add_component<tables::DataTableManager>();
  // The returned reference is dropped; the call is made for its effect on the world, ahead of the
  // rule book.
  save::DataManager::Instance(m_game->world());
  // The pointer does not own the component, so book() is valid only while m_game lives.
  m_book = &services.add_component<rules::DataBaseScript>();
  // The frame must run before the refill, which then clears whatever the tables hold by that
  // point.
  m_game->step();
  fill_catalogue(tables());
}

RulesWorld::~RulesWorld() = default;

save::GameData& RulesWorld::data() { return save::DataManager::Instance(m_game->world()).gameData; }

}  // namespace rulestest
