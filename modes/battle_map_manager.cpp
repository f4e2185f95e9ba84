// Battle_Map_Manager: the stage data, the map, the reward roll, the music and the
// spawning of both modes.

#include "modes/battle_map_manager.hpp"

#include <algorithm>
#include <string>

#include "battle/battle_controllers.hpp"
#include "battle/item_manager.hpp"
#include "battle/list_access.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "modes/game_script_battle.hpp"
#include "rules/data_base_script.hpp"
#include "rules/number_text.hpp"
#include "save/pref_keys.hpp"
#include "tables/data_table_manager.hpp"

namespace modes {

engine::Ref<Battle_Map_Manager> Battle_Map_Manager::instance;

namespace {

using battle::set_active;

constexpr int kRaidCaption = 169;
constexpr int kDefenseCaption = 346;
constexpr engine::Color kRaidColour = engine::Color::rgb(0xff00ff);
constexpr engine::Color kDefenseColour = engine::Color::rgb(0x00ffff);
// Half the width of the sideways scatter of ordinary zombies; bosses appear exactly on the spawn
// point.
constexpr float kSpawnSpread = 1.3f;
constexpr float kTileBottom = -4.76f;
constexpr float kTileTop = 14.28f;
constexpr int kDefenseMusic = 0;
constexpr int kRaidMusic = 1;
// Top of the drop roll, so chances count in ten-thousandths: 250 is about 2.5 percent.
constexpr int kSureChance = 10000;

const engine::Name kSetLv{"Set_Lv"};
const engine::Name kSetIndex{"SET_INDEX"};
const engine::Name kPlayBgm{"PlayAuido_Bgm"};
const engine::Name kOffBgm{"OFFBGM"};

engine::Object* music_of(const engine::World& world) {
  return battle::find_controller(world, "InGameBgm");
}

// Looks for the RaidBossHealth base, not a concrete component type, so a boss of another kind
// feeds the bar as long as one of its components derives from it. Gives nullptr when none does.
const RaidBossHealth* health_of(const engine::Object& boss) {
  for (const auto& c : boss.components()) {
    if (const auto* health = dynamic_cast<const RaidBossHealth*>(c.get())) return health;
  }
  return nullptr;
}

}  // namespace

void Battle_Map_Manager::declare(engine::TypeBuilder<Battle_Map_Manager>& t) {
  t.on("Die_Monster", &Battle_Map_Manager::Die_Monster);
}

void Battle_Map_Manager::settings(engine::Settings& s) {
  s.ref("UI_START_TYPE", UI_START_TYPE);
  s.ref("Label_Stage", Label_Stage);
  s.ref("Sprite_Stage_Round", Sprite_Stage_Round);
  s.field("Player_X_Speed", Player_X_Speed);
  s.template_name("OB_E", OB_E);
  s.template_name("OB_E_B", OB_E_B);
  s.template_name("OB_E_BOSSRAID", OB_E_BOSSRAID);
  s.ref("Label_Hp_Boss", Label_Hp_Boss);
  s.ref("Bar_Hp_Boss", Bar_Hp_Boss);
  s.ref("Label_Def", Label_Def);
  s.ref("Bar_Hp_Def", Bar_Hp_Def);
  s.ref("BAR_OB_DEFENSE", BAR_OB_DEFENSE);
  s.ref("BAR_OB_BOSSRAID", BAR_OB_BOSSRAID);
  s.ref("Pos_Enemy_BossRaid", Pos_Enemy_BossRaid);
  s.ref("Transform_Map_Scroll", Transform_Map_Scroll);
  s.ref("Sprite_Map_Ground", Sprite_Map_Ground);
  s.field("On_Moving", On_Moving);
}

// Mode and stage are read first because the loaders and captions depend on them. All banners are
// hidden before the mode's own is shown, so an unknown mode leaves none on screen and loads no
// stage.
void Battle_Map_Manager::on_create() {
  instance = this;
  engine::PrefStore& prefs = engine::prefs_of(world());
  MODE = prefs.get_int(save::keys::GAME_MODE);
  STAGE_NUMBER = prefs.get_int(save::keys::GAME_STAGE);
  for (auto& banner : UI_START_TYPE) set_active(banner.get(), false);
  // The mode number is itself the banner's place in UI_START_TYPE; a list too short for it shows
  // no banner.
  auto banner = [&](int n) {
    if (n < static_cast<int>(UI_START_TYPE.size())) set_active(UI_START_TYPE[static_cast<std::size_t>(n)].get(), true);
  };
  if (MODE == kBossRaidMode) {
    Load_BossRaid();
    set_active(BAR_OB_BOSSRAID.get(), true);
    set_active(BAR_OB_DEFENSE.get(), false);
    Set_Captions(kRaidCaption, kRaidColour);
    banner(kBossRaidMode);
  } else if (MODE == kDefenseMode) {
    Load_Defense();
    set_active(BAR_OB_DEFENSE.get(), true);
    set_active(BAR_OB_BOSSRAID.get(), false);
    Set_Captions(kDefenseCaption, kDefenseColour);
    banner(kDefenseMode);
  } else {
    engine::log().error("Battle_Map_Manager: no battle mode " + std::to_string(MODE));
  }
}

// Roll_Reward reads the gold, material and drop fields that on_create took from the stage row, so
// it must not move ahead of the loading.
void Battle_Map_Manager::on_first_frame() {
  Roll_Reward();
  if (MODE != kDefenseMode && MODE != kBossRaidMode) return;
  if (engine::Object* music = music_of(world())) {
    engine::send(*music, kPlayBgm, MODE == kDefenseMode ? kDefenseMusic : kRaidMusic);
  }
}

void Battle_Map_Manager::on_destroyed() {
  // Clears the shared pointer only while it still points here, so a manager created before this
  // one is destroyed stays registered.
  if (instance.get() == this) instance.reset();
}

void Battle_Map_Manager::Set_Captions(int text, engine::Color colour) {
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  // For stage 12 this is the language text, a space and "12"; without the tables the text part is
  // empty.
  const std::string caption =
      (tables ? tables->GetLanguageData(text) : std::string()) + " " + std::to_string(STAGE_NUMBER);
  for (auto& label : Label_Stage) {
    if (!label) continue;
    label->set_text(caption);
    label->set_color(colour);
  }
  for (auto& frame : Sprite_Stage_Round) {
    if (frame) frame->set_color(colour);
  }
}

// ---- Stage data ----

void Battle_Map_Manager::Load_Defense() {
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  const tables::RefStage_DEF* row = tables ? tables->refStage_DEF.find(STAGE_NUMBER) : nullptr;
  if (!row) {
    engine::log().error("Battle_Map_Manager: the defense table has no stage " + std::to_string(STAGE_NUMBER));
    return;
  }
  Now_Wave = 0;
  Lv_Map = row->STAGE_LV_BOSS;
  Lv_Map_Normal = row->STAGE_LV;
  Num_Map = row->STAGE_BG_MAP;
  Item_Index = row->STAGE_MAT_INDEX;
  Item_numb = row->STAGE_MAT_NUMB;
  Gold_Get = row->STAGE_GET_GOLD;
  Redgem_Get = row->STAGE_GET_REDGEM;
  Default_Term = Term_MakeZombie = row->STAGE_TERM;
  // A tenth of the term is the spread on either side: a term of 2 puts spawns 1.8 to 2.2 apart.
  Default_Term_Plus = 0.1f * row->STAGE_TERM;
  Csv_Map_Speed = Speed_Move = row->STAGE_MAP_SPEED;
  // The wave ends are running totals over the stage, bosses included: waves of 10, 12 and 15
  // enemies give W1_MAX 10, W2_MAX 22 and W3_MAX 37.
  int total = 0;
  std::array<int*, kWaves> ends = {&W1_MAX, &W2_MAX, &W3_MAX};
  for (int w = 0; w < kWaves; ++w) {
    const auto k = static_cast<std::size_t>(w);
    // Each entry holds member pointers to one wave's columns, so a single loop body reads all the
    // waves from the same row.
    const tables::DefenseSubWave& wave = tables::kDefenseSubWaves[k];
    BOSS_INDEX[k] = row->*wave.boss;
    // A negative count is taken as none. Otherwise a wave's end could fall below the one before
    // it, and wave_of relies on the ends never decreasing.
    BOSS_Num[k] = std::max(row->*wave.boss_count, 0);
    BOSS_BOOL[k] = BOSS_Num[k] != 0;
    ENEMY_INDEX_Normal[k] = row->*wave.enemy;
    ENEMY_Num_Normal[k] = std::max(row->*wave.enemy_count, 0);
    ENEMY_INDEX_Speacial[k] = row->*wave.special_enemy;
    ENEMY_Persent_Speacial[k] = row->*wave.special_percent;
    total += ENEMY_Num_Normal[k] + BOSS_Num[k];
    *ends[k] = total;
  }
  // The last running total is the whole stage; Die_Monster compares the kills with it to decide
  // the victory.
  Max_Enemy = W3_MAX;
  Out_Enemy = Remain_Enemy = Killed_Enemy = enemy_alive = 0;
  Term_Stream = 0;
  Start_Hunting = true;
  engine::log().info("W1_MAX = " + std::to_string(W1_MAX));
  engine::log().info("W2_MAX = " + std::to_string(W2_MAX));
  engine::log().info("W3_MAX = " + std::to_string(W3_MAX));
  engine::log().info("MAX = " + std::to_string(Max_Enemy));
  Set_Map();
}

void Battle_Map_Manager::Load_BossRaid() {
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  const tables::RefStage_BR* row = tables ? tables->refStage_BR.find(STAGE_NUMBER) : nullptr;
  if (!row) {
    engine::log().error("Battle_Map_Manager: the boss-raid table has no stage " + std::to_string(STAGE_NUMBER));
    return;
  }
  Now_Wave = 0;
  Lv_Map = row->STAGE_LV;
  Num_Map = row->STAGE_BG_MAP;
  Gold_Get = row->STAGE_GET_GOLD;
  Item_Index = row->STAGE_MAT_INDEX;
  Item_numb = row->STAGE_MAT_NUM;
  TRP_Index = row->STAGE_TRP_INDEX;
  TRP_Persent = row->STAGE_TRP_PERSENT;
  TR_Index = row->STAGE_TR_INDEX;
  TR_Persent = row->STAGE_TR_PERSENT;
  BossRaid_Index = row->STAGE_BOSS_INDEX;
  Term_MakeZombie = Default_Term = 0.1f;
  Default_Term_Plus = 0.01f;
  Start_Hunting = true;
  // The raid's only enemy is spawned here while the stage loads, unlike the defense enemies, which
  // on_frame releases over time. The index must be in range and its template name filled in.
  if (BossRaid_Index >= 0 && BossRaid_Index < static_cast<int>(OB_E_BOSSRAID.size()) &&
      !OB_E_BOSSRAID[static_cast<std::size_t>(BossRaid_Index)].empty()) {
    engine::Object& boss =
        world().spawn(OB_E_BOSSRAID[static_cast<std::size_t>(BossRaid_Index)], spawn_point(), 0);
    // Kept as a reference so that Update_Raid_Bar can follow the boss and stop once it is gone.
    BOSS_RAID_OB = &boss;
    engine::send(boss, kSetLv, Lv_Map);
  } else {
    engine::log().error("Battle_Map_Manager: no raid boss " + std::to_string(BossRaid_Index));
  }
  Speed_Move = row->STAGE_MAP_SPEED;
  Set_Map();
}

void Battle_Map_Manager::Set_Map() {
  // Without the item manager or a picture for Num_Map, the ground keeps the sprite it has. Num_Map
  // must be set first, so both loaders call this last.
  const battle::ItemManager* items = battle::ItemManager::instance.get();
  if (!items) return;
  const std::string& art = battle::ItemManager::entry(items->Sprite_Grass, "Sprite_Grass", Num_Map);
  if (art.empty()) return;
  for (auto& ground : Sprite_Map_Ground) {
    if (ground) ground->set_sprite(art);
  }
}

// ---- Reward ----

void Battle_Map_Manager::Roll_Reward() {
  // The whole reward is settled here at the start of the fight and stored in GameScript_Battle;
  // Victory rolls nothing more.
  GameScript_Battle* battle = GameScript_Battle::instance.get();
  if (!battle) return;
  engine::Random& random = world().random();
  battle->Get_Gem = 0;
  // The random part is added even when the stage's own gold is 0, while red gems get their extra
  // only if the stage gives some.
  battle->Get_Gold = random.range_int(1, 9) + Gold_Get;
  battle->Get_RedGem = Redgem_Get + (Redgem_Get != 0 ? random.range_int(0, 3) : 0);
  const rules::DataBaseScript* book = rules::DataBaseScript::instance.get();
  const long long bonus = book ? book->Get_ItemDrop_Up_All() : 0;
  // Two separate rolls, so a turret piece and a whole turret can both drop from one fight.
  const int c = random.range_int(1, kSureChance);
  const int d = random.range_int(1, kSureChance);
  // The bonus raises the chance in proportion, not by points: 500 with a bonus of 20 becomes 500 +
  // 20 * 500 / 100 = 600. The division drops any fraction, and the product is worked out in long
  // long.
  auto chance = [&](int percent) { return percent + bonus * percent / 100; };
  battle->Get_TRP_BOOL = TRP_Index != 0 && c <= chance(TRP_Persent);
  if (battle->Get_TRP_BOOL) {
    // The piece's index and count are written only on a hit, so Get_TRP_BOOL has to be tested
    // before they are used.
    battle->Get_Index_Turret_Piece = TRP_Index;
    battle->Get_Index_Turret_Piece_Numb = 1;
  }
  battle->Get_TR_BOOL = TR_Index != 0 && d <= chance(TR_Persent);
  if (battle->Get_TR_BOOL) battle->Get_Index_Turret = TR_Index;
  // The material is not rolled for: either battle mode grants it.
  battle->Get_MAT_BOOL = MODE == kDefenseMode || MODE == kBossRaidMode;
  battle->Get_Material_index = Item_Index;
  battle->Get_Material_numb = Item_numb;
}

// ---- Every frame ----

void Battle_Map_Manager::on_frame() {
  const float dt = world().time().delta();
  if (On_Moving) {
    for (auto& tile : Transform_Map_Scroll) {
      if (!tile) continue;
      engine::Vec3& p = tile->transform().position;
      // Uses the plain frame time, without Player_X_Speed. Victory sets Speed_Move to 0, which
      // halts the tiles although On_Moving stays on.
      p.y -= Speed_Move * dt;
      // The tile goes back to the top; what it moved past the bottom this frame it
      // keeps, so that the tiles never drift apart.
      if (p.y <= kTileBottom) p = {0, p.y + (kTileTop - kTileBottom), 0};
    }
  }
  if (MODE == kBossRaidMode) {
    Update_Raid_Bar();
  } else if (MODE == kDefenseMode) {
    const GameScript_Battle* battle = GameScript_Battle::instance.get();
    if (battle && battle->Game_State == kStatePlaying) {
      // Player_X_Speed shortens the wait between spawns: at 2, a term of 3 seconds passes in 1.5.
      // Outside the playing state the timer stands still.
      Term_Stream += dt * Player_X_Speed;
      if (Term_Stream >= Term_MakeZombie) {
        // Make_Enemy also draws the next term, and at most one enemy comes out per frame.
        Make_Enemy();
        Term_Stream = 0;
      }
      Update_Defense_Bar();
    }
  }
}

void Battle_Map_Manager::Update_Raid_Bar() {
  engine::Object* boss = BOSS_RAID_OB.get();
  if (!boss) return;
  const RaidBossHealth* health = health_of(*boss);
  if (!health) return;
  // A final blow can take the health below zero; the bar and label then show 0.
  const double hp = std::max(health->raid_hp(), 0.0);
  const double max = health->raid_max_hp();
  // The label's texts are rebuilt only when the health or its maximum has changed, not every
  // frame.
  if (hp == boss_hp && max == boss_max_hp) return;
  boss_hp = hp;
  boss_max_hp = max;
  boss_float_val = max > 0 ? static_cast<float>(hp / max) : 0.0f;
  if (Bar_Hp_Boss) Bar_Hp_Boss->set_value(boss_float_val);
  if (Label_Hp_Boss) {
    Label_Hp_Boss->set_text(rules::Get_String_Number_Gold(hp) + " / " + rules::Get_String_Number_Gold(max));
  }
}

void Battle_Map_Manager::Update_Defense_Bar() {
  // Enemies still to come count as left, so the bar starts full and falls only with kills: 37
  // enemies and 5 kills read "32 / 37".
  const int left = Max_Enemy - Killed_Enemy;
  enemy_alive = left;
  const float value = Max_Enemy > 0 ? static_cast<float>(left) / static_cast<float>(Max_Enemy) : 0.0f;
  // The empty-text test lets the first call through even if def_float_val already equals the
  // value. Without a Label_Def there is no early return, and the bar is set every frame.
  if (value == def_float_val && Label_Def && !Label_Def->text().empty()) return;
  def_float_val = value;
  if (Bar_Hp_Def) Bar_Hp_Def->set_value(value);
  if (Label_Def) Label_Def->set_text(std::to_string(left) + " / " + std::to_string(Max_Enemy));
}

// ---- Spawning ----

engine::Vec3 Battle_Map_Manager::spawn_point() const {
  // Despite its name this marker serves both modes; without it enemies appear at the origin.
  if (const engine::Object* at = Pos_Enemy_BossRaid.get()) return at->world_position();
  return {0, 0, 0};
}

// Takes the number of enemies already out and gives the next one's wave, counted from 0, and
// whether it is a boss. Bosses close their wave: with W1_MAX 10 and two bosses, 0 to 7 are
// zombies, 8 and 9 bosses, and 10 opens the next wave. A wave without enemies ends where the
// previous one does and is passed over.
std::pair<int, bool> Battle_Map_Manager::wave_of(int spawned) const {
  const std::array<int, kWaves> ends = {W1_MAX, W2_MAX, W3_MAX};
  for (int w = 0; w < kWaves; ++w) {
    const int end = ends[static_cast<std::size_t>(w)];
    if (spawned < end) return {w, spawned >= end - BOSS_Num[static_cast<std::size_t>(w)]};
  }
  // All waves are out; kWaves is no valid index, so callers must test for it before using the
  // wave.
  return {kWaves, false};
}

void Battle_Map_Manager::Make_Enemy() {
  engine::Random& random = world().random();
  Pos_Plus = {random.range_float(-kSpawnSpread, kSpawnSpread), 0, 0};
  const auto [wave, boss] = wave_of(Out_Enemy);
  if (wave >= kWaves) {
    // Once the last wave is out this stops further building, and Now_Wave stays on the last wave
    // reached.
    Start_Hunting = false;
  } else {
    Now_Wave = wave;
  }
  if (Start_Hunting) Build_Enemy(wave, boss);
  // wave_of works from this count, so it may only rise after the enemy's wave has been looked up.
  Out_Enemy += 1;
  Remain_Enemy += 1;
  Term_Plus = random.range_float(-Default_Term_Plus, Default_Term_Plus);
  // Each term starts again from Default_Term, so the random shifts never add up.
  Term_MakeZombie = Default_Term + Term_Plus;
}

void Battle_Map_Manager::Build_Enemy(int wave, bool boss) {
  const auto k = static_cast<std::size_t>(wave);
  engine::World& w = world();
  const tables::DataTableManager* tables = tables::DataTableManager::Instance.get();
  if (boss) {
    const int key = BOSS_INDEX[k];
    if (key < 0 || key >= static_cast<int>(OB_E_B.size()) || OB_E_B[static_cast<std::size_t>(key)].empty()) {
      engine::log().error("Battle_Map_Manager: no boss template for boss " + std::to_string(key));
      return;
    }
    engine::Object& enemy = w.spawn(OB_E_B[static_cast<std::size_t>(key)], spawn_point(), 0);
    // Bosses take the stage's boss level, Lv_Map; ordinary and special zombies take Lv_Map_Normal
    // below.
    engine::send(enemy, kSetLv, Lv_Map);
    engine::send(enemy, kSetIndex, key);
    return;
  }
  const int a = w.random().range_int(0, 100);
  // The special chance is rolled anew for each zombie, so a wave has no fixed number of special
  // ones.
  int key = ENEMY_Persent_Speacial[k] >= a ? ENEMY_INDEX_Speacial[k] : ENEMY_INDEX_Normal[k];
  auto has_row = [&](int n) { return tables && tables->refZombie.find(n) != nullptr; };
  // A special key without a zombie row stands for "no special enemy".
  if (key != ENEMY_INDEX_Normal[k] && !has_row(key)) key = ENEMY_INDEX_Normal[k];
  const tables::RefZombie* row = tables ? tables->refZombie.find(key) : nullptr;
  // The key has to be good twice over: it needs a table row, which supplies the scale below, and a
  // template at the same number in OB_E.
  if (!row || key < 0 || key >= static_cast<int>(OB_E.size()) || OB_E[static_cast<std::size_t>(key)].empty()) {
    engine::log().error("Battle_Map_Manager: no zombie " + std::to_string(key));
    return;
  }
  const engine::Vec3 at = spawn_point();
  engine::Object& enemy = w.spawn(OB_E[static_cast<std::size_t>(key)],
                                  {at.x + Pos_Plus.x, at.y + Pos_Plus.y, at.z + Pos_Plus.z}, 0);
  engine::send(enemy, kSetLv, Lv_Map_Normal);
  engine::send(enemy, kSetIndex, key);
  enemy.transform().scale = {row->E_SCALE, row->E_SCALE, 1};
}

void Battle_Map_Manager::Die_Monster() {
  // Deaths reported after the victory change nothing, so GameClear_Go is called once.
  if (m_won) return;
  // A raid has a single boss, so the first death reported wins it without any counting.
  if (MODE == kBossRaidMode) {
    Victory("CLEAR - BOSS RAID");
    return;
  }
  if (MODE != kDefenseMode) return;
  Remain_Enemy -= 1;
  Killed_Enemy += 1;
  if (Killed_Enemy >= Max_Enemy) Victory("CLEAR - DEFMODE");
}

void Battle_Map_Manager::Victory(const char* log_line) {
  // Set before anything else, so that a Die_Monster arriving during the steps below returns at
  // once.
  m_won = true;
  if (engine::Object* music = music_of(world())) engine::send(*music, kOffBgm);
  engine::log().info(log_line);
  Speed_Move = 0;
  if (GameScript_Battle* battle = GameScript_Battle::instance.get()) battle->GameClear_Go();
}

}  // namespace modes
