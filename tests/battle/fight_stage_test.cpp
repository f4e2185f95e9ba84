// The whole fight on the main scene: turrets placed as the board places them clear
// stage 1 unaided (nine waves and the boss), and every kill pays the experience and
// gold the rule book gave that enemy. Also: every turret of the table fires and hurts.

#include <gtest/gtest.h>

#include <map>

#include "battle/enemy_normal.hpp"
#include "battle/fight_world.hpp"
#include "battle/turret_script.hpp"
#include "battle/wave_manager_lobby.hpp"
#include "engine/core/message.hpp"
#include "lobby/main_scene_world.hpp"
#include "rules/data_base_script.hpp"
#include "tables/data_table_manager.hpp"

namespace {

// Listens beside the lobby controller to what the fight credits it.
class Credits final : public engine::Component {
  BRIM_COMPONENT(Credits)
 public:
  static void declare(engine::TypeBuilder<Credits>& t) {
    t.on("GetExp", &Credits::GetExp);
    t.on("GetGold", &Credits::GetGold);
  }
  void GetExp(int e) { exp += e; }
  void GetGold(int g) { gold += g; }
  long long exp = 0, gold = 0;
};

struct Seen {
  int exp = 0, gold = 0, coins = 1;
  bool boss = false;
};

TEST(FightStage, TurretsClearStageOneUnaidedAndEveryKillPaysWhatTheRuleBookGave) {
  lobbytest::MainSceneWorld w;
  engine::World& world = w.game().world();
  auto& credits = world.find("Lobby")->add_component<Credits>();
  const auto& turrets = tables::DataTableManager::Instance->refTurret;
  // One of each type on the board's front rows, at level 1.
  const engine::Vec3 places[] = {{-0.8f, 0.9f, 0}, {0.8f, 0.9f, 0}, {-0.4f, 0.5f, 0},
                                 {0.4f, 0.5f, 0}, {0.0f, 0.9f, 0}};
  for (int key = 1; key <= 5; ++key) {
    const auto& row = turrets.at(key);
    engine::Object& t = world.spawn("turret_" + std::to_string(key), places[key - 1], 0);
    engine::send(t, "Set_Index", key);
    engine::send(t, "Set_Range", row.TR_RANGE);
    engine::send(t, "Set_As", row.TR_FIRERATE);
    engine::send(t, "Set_Cri_Per", row.TR_CRI_PER);
    engine::send(t, "Set_Cri_Dam", row.TR_CRI_DAM);
    engine::send(t, "Set_Dam", rules::DataBaseScript::Get_Damage_With_Lv_Plus(row.TR_DAMAGE, 1, 0));
  }

  auto& spawner = *battle::Wave_Manager_Lobby::instance;
  std::map<const engine::Component*, std::pair<engine::Ref<engine::Component>, Seen>> live;
  long long exp_due = 0, gold_due = 0;
  int kills = 0, boss_gold = 0;
  bool boss_killed = false;
  const bool cleared = w.game().run_until(
      [&] {
        for (engine::Object* o : world.find_all_with_tag("ENEMY")) {
          if (auto* e = o->get<battle::Enemy_Normal>()) {
            live.try_emplace(e, engine::Ref<engine::Component>(e),
                             Seen{e->Exp, e->Gold, e->Gold_Numb, false});
          } else if (auto* b = o->get<battle::Enemy_Normal_Boss>()) {
            live.try_emplace(b, engine::Ref<engine::Component>(b), Seen{b->Exp, b->Gold, 0, true});
          }
        }
        for (auto it = live.begin(); it != live.end();) {
          if (it->second.first.alive()) {
            ++it;
            continue;
          }
          const Seen& s = it->second.second;
          ++kills;
          exp_due += s.exp;
          gold_due += static_cast<long long>(s.gold) * s.coins;
          if (s.boss) {
            boss_killed = true;
            boss_gold = s.gold;
          }
          it = live.erase(it);
        }
        return spawner.Now_Stage >= 2;
      },
      900);
  ASSERT_TRUE(cleared) << "stage " << spawner.Now_Stage << ", wave " << spawner.Now_Wave;
  EXPECT_TRUE(boss_killed);
  EXPECT_GE(kills, 10);
  EXPECT_EQ(credits.exp, exp_due);
  // The coins fly to the top bar before they pay; the boss drops 6 to 11 of them.
  w.game().run_seconds(5);
  const long long boss_paid = credits.gold - gold_due;
  ASSERT_GT(boss_gold, 0);
  EXPECT_EQ(boss_paid % boss_gold, 0);
  EXPECT_GE(boss_paid / boss_gold, 6);
  EXPECT_LE(boss_paid / boss_gold, 11);
  EXPECT_TRUE(w.game().errors().empty());
}

TEST(FightStage, EveryTurretOfTheTableFiresAndHurts) {
  fighttest::FightWorld f;
  const auto& turrets = tables::DataTableManager::Instance->refTurret;
  std::vector<std::pair<int, fighttest::Test_Enemy*>> targets;
  int i = 0;
  for (const auto& [key, row] : turrets.records()) {
    // Each on its own lane, far enough apart that no circle reaches a neighbour's enemy.
    const float x = static_cast<float>(i++) * 6.0f;
    targets.emplace_back(key, &f.enemy({x, 0.8f, 0}));
    f.turret(key, {x, 0, 0});
  }
  f.run_seconds(3);
  for (const auto& [key, enemy] : targets) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(enemy->hits.empty());
  }
}

}  // namespace
