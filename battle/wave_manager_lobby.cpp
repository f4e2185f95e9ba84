/*
 * Runs the lobby fight as a chain of routines around Now_Stage and Now_Wave. Check_Wave picks the
 * next transition, which waits, raises Now_Wave and calls Make_Wave or Make_Boss. The enemies then
 * report back through Make_Enemy, Death_Enemy, Death_Boss and Default_Boss, and those reports
 * start the next transition. Now_Wave therefore holds the finished wave until the wait is over.
 * Levels and enemy kinds come from the stage table, while on_frame mirrors the state into the
 * caption, the to-boss button and the boss panel.
 */
#include "battle/wave_manager_lobby.hpp"

#include <cstdint>

#include "battle/enemy_normal.hpp"
#include "battle/enemy_normal_items.hpp"
#include "battle/list_access.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/render/visual.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "rules/data_base_script.hpp"
#include "save/data_manager.hpp"
#include "save/pref_keys.hpp"
#include "save/stream_hooks.hpp"
#include "sdk/social_manager.hpp"
#include "tables/data_table_manager.hpp"

namespace battle {

engine::Ref<Wave_Manager_Lobby> Wave_Manager_Lobby::instance;

namespace {

constexpr int kStageRows = 100;
constexpr int kLevelsPerHundred = 800;
// Values above this mark the endless run; the wave one below it is the last before the boss.
constexpr int kBossWave = 10;
constexpr int kCaptionText = 513;
// Make_Chest: 4 chances in 100, in one of three zones.
constexpr int kChestChance = 4;
struct Zone {
  float x0, x1, y0, y1;
};
// Two narrow strips at the left and right, and one wide band at lower y. Make_Chest draws an index
// from 0 to 2, so its range has to follow any change in the number of zones.
constexpr Zone kChestZones[] = {
    {-1.106f, -0.945f, 1.004f, 1.617f},
    {0.955f, 1.11f, 1.004f, 1.617f},
    {-1.106f, 1.11f, -0.213f, -0.031f},
};

// Gives nullptr when the tables are not there or hold no such row; callers must handle both alike.
const tables::RefStage* stage_record(int row) {
  auto* tables = tables::DataTableManager::Instance.get();
  return tables ? tables->refStage.find(row) : nullptr;
}

// Every visual of the objects in the list shows the sprite.
void dress(const std::vector<engine::Ref<engine::Object>>& tiles, const std::string& sprite) {
  // Without a sprite name the tiles keep the art they have.
  if (sprite.empty()) return;
  for (const auto& tile : tiles) {
    if (!tile) continue;
    for (const auto& component : tile->components()) {
      if (auto* visual = dynamic_cast<engine::Visual*>(component.get())) {
        visual->set_visual_sprite(sprite);
      }
    }
  }
}


}  // namespace

// Stage 250 gives row 50, plus 2 and bonus 1600. The two hundreds counts differ on exact hundreds:
// stage 100 has plus 1 but bonus 0, and the bonus starts with stage 101, which is row 1 with 800
// levels more. Stages below 1 count as stage 1.
StageRow stage_row(int stage) {
  if (stage < 1) stage = 1;
  StageRow r;
  r.row = (stage - 1) % kStageRows + 1;
  r.plus = stage / kStageRows;
  // A stage read from a restored record can be any int: the levels are clamped, never
  // wrapped (the rule book's sum rule).
  r.bonus = rules::DataBaseScript::add_int(
      0, std::int64_t{kLevelsPerHundred} * ((stage - 1) / kStageRows));
  return r;
}

void Wave_Manager_Lobby::declare(engine::TypeBuilder<Wave_Manager_Lobby>& t) {
  t.on("toboss", &Wave_Manager_Lobby::toboss);
  t.on("Make_Chest", &Wave_Manager_Lobby::Make_Chest);
}

void Wave_Manager_Lobby::settings(engine::Settings& s) {
  s.template_name("OB_ENEMY", OB_ENEMY,
                  {"Zombie", "Stage.STAGE_M1", "Stage.STAGE_M2", "Stage.STAGE_M3", "Stage.STAGE_M4",
                   "Stage.STAGE_M5", "Stage.STAGE_M6", "Stage.STAGE_M7", "Stage.STAGE_M8",
                   "Stage.STAGE_M9", "Stage.STAGE_M10"});
  s.template_name("OB_ENEMY_BOSS", OB_ENEMY_BOSS, {"Zombie_B", "Stage.STAGE_BOSS"});
  s.ref("Sprite_Map_Ground", Sprite_Map_Ground);
  s.ref("Sprite_Map_Wall", Sprite_Map_Wall);
  s.ref("Sprite_Map_Grass", Sprite_Map_Grass);
  s.ref("Ani_Car", Ani_Car);
  s.ref("Pos_Enemy_Make", Pos_Enemy_Make);
  s.ref("UI_TOBOSS_BTN", UI_TOBOSS_BTN);
  s.ref("UI_BOSS_ON", UI_BOSS_ON);
  s.ref("Bar_Hp_Boss", Bar_Hp_Boss);
  s.ref("Bar_Time_Boss", Bar_Time_Boss);
  s.ref("Label_Hp_Boss", Label_Hp_Boss);
  s.ref("Label_Time_Boss", Label_Time_Boss);
  s.ref("Label_Wave", Label_Wave);
  s.ref("BlackFade_UI", BlackFade_UI);
}

void Wave_Manager_Lobby::on_create() {
  instance = this;
  if (auto* tables = tables::DataTableManager::Instance.get()) {
    String_Stage = tables->GetLanguageData(kCaptionText);
  }
  // The lobby's save point writes this stage into the record; one that ran before the
  // first frame must not write stage 1 over the stored one.
  Now_Stage = stored_stage();
}

int Wave_Manager_Lobby::stored_stage() const {
  const int stage = save::DataManager::Instance(world()).gameData.Now_Wave;
  return stage < 2 ? 1 : stage;
}

void Wave_Manager_Lobby::on_destroyed() {
  // If another instance has already taken the place, its reference must survive the destruction of
  // this one.
  if (instance.get() == this) instance.reset();
}

void Wave_Manager_Lobby::Forget_Endless_Run(engine::World& world) {
  engine::prefs_of(world).set_int(save::keys::Wave, 0);
}

void Wave_Manager_Lobby::on_first_frame() {
  show_boss_panel(false);
  // Read again, since the record may have changed between creation and the first frame.
  Now_Stage = stored_stage();
  const int stored_wave = engine::prefs_of(world()).get_int(save::keys::Wave);
  // The stored wave is one already beaten, and the next transition adds 1: a stored 14 resumes
  // with wave 15, while a stored 7 becomes 0 and leads to wave 1.
  Now_Wave = stored_wave >= 11 ? stored_wave : 0;
  set_active(BlackFade_UI, true);
  m_transition = start_routine(Wait_Start_Start());
}

bool Wave_Manager_Lobby::transition_running() const {
  return world().routines().running(m_transition);
}

// The table levels are raised by the bonus with a clamped sum: at stage 150, row 50, a STAGE_LV of
// 30 would become 830. Without a table row both enemy levels keep their previous values.
void Wave_Manager_Lobby::set_levels(int stage) {
  const StageRow r = stage_row(stage);
  Now_Stage_Csv = r.row;
  Now_Stage_Plus = r.plus;
  Lv_Plus_Wave = r.bonus;
  if (const tables::RefStage* row = stage_record(r.row)) {
    Lv_Enemy = rules::DataBaseScript::add_int(row->STAGE_LV, r.bonus);
    Lv_Enemy_Boss = rules::DataBaseScript::add_int(row->STAGE_LV_BOSS, r.bonus);
  }
}

void Wave_Manager_Lobby::Set_Map(int stage) {
  Now_Stage_Setmap = stage_row(stage).row;
  if (const tables::RefStage* row = stage_record(Now_Stage_Setmap)) {
    map_ground = row->STAGE_BG_GROUND;
    map_wall = row->STAGE_BG_WALL;
    map_grass = row->STAGE_BG_GRASS;
    dress(Sprite_Map_Ground, items::ground_art(world(), map_ground));
    dress(Sprite_Map_Wall, items::wall_art(world(), map_wall));
    dress(Sprite_Map_Grass, items::grass_art(world(), map_grass));
  }
  // Outside the row test, so the car gets its trigger even when the map art could not be changed.
  if (Ani_Car) Ani_Car->set_trigger("goin");
}

// Checks the stage row, the enemy record and the template before spawning, so a gap in the data is
// logged and no part of the wave appears. Now_Enemy is not set here; it rises as the enemies call
// Make_Enemy.
void Wave_Manager_Lobby::Make_Wave(int wave) {
  set_levels(Now_Stage);
  const tables::RefStage* row = stage_record(Now_Stage_Csv);
  auto* tables = tables::DataTableManager::Instance.get();
  if (!row || !tables) {
    engine::log().error("Wave_Manager_Lobby.Make_Wave: no stage row " +
                        std::to_string(Now_Stage_Csv));
    return;
  }
  for (std::size_t i = 0; i < tables::kStageWaveEnemies.size(); ++i) {
    // Each table entry is a pointer to one column of the row. enemy_index has ten places, so the
    // column list must not grow past that.
    enemy_index[i] = row->*tables::kStageWaveEnemies[i];
  }
  // Waves 1 to 10 map to slots 0 to 9, wave 11 to 0 again. Adding 10 before the second remainder
  // keeps the slot in range for values below 1: wave 0 gives -1, then 9.
  const int slot = ((wave - 1) % 10 + 10) % 10;
  Index_Enemy = enemy_index[static_cast<std::size_t>(slot)];
  const tables::RefZombie* enemy = tables->refZombie.find(Index_Enemy);
  const bool listed = Index_Enemy >= 0 && Index_Enemy < static_cast<int>(OB_ENEMY.size()) &&
                      !OB_ENEMY[static_cast<std::size_t>(Index_Enemy)].empty();
  if (!enemy || !listed) {
    engine::log().error("Wave_Manager_Lobby.Make_Wave: no enemy " + std::to_string(Index_Enemy) +
                        " for wave " + std::to_string(wave));
    return;
  }
  Enemy_Out_Numb = Max_Enemy = enemy->E_OUT_NUMB;
  Enemy_Out_Scale = enemy->E_SCALE;
  // Drops the references to the previous wave. A negative count gives an empty list, and the loop
  // below does not run.
  enemy_in.assign(static_cast<std::size_t>(std::max(Max_Enemy, 0)), {});

  const std::string& name = OB_ENEMY[static_cast<std::size_t>(Index_Enemy)];
  const engine::Vec3 origin = Pos_Enemy_Make ? Pos_Enemy_Make->world_position() : engine::Vec3{};
  const float rotation = object().world_rotation();
  for (int j = 0; j < Max_Enemy; ++j) {
    // Spreads the line from 1 downwards in equal steps without reaching -1: four enemies stand at
    // 1, 0.5, 0 and -0.5. A count of zero does not reach the division.
    const float offset = 1.0f - 2.0f * static_cast<float>(j) / static_cast<float>(Max_Enemy);
    engine::Object& e = world().spawn(name, origin + engine::Vec3{offset, 0, 0}, rotation);
    e.transform().scale = {Enemy_Out_Scale, Enemy_Out_Scale, 1};
    // Kept so that toboss can reach the enemies still alive.
    enemy_in[static_cast<std::size_t>(j)] = &e;
    engine::send(e, "setnumb_Index", Index_Enemy);
    engine::send(e, "Set_Lv", Lv_Enemy);
    engine::send(e, "Crate_This");
    engine::send(e, "Set_Start_X_pos", offset);
  }
}

// The wave number is ignored, because the boss depends on the stage row alone. Unlike a wave, the
// boss goes into OB_BOSS_OUT and not into enemy_in.
void Wave_Manager_Lobby::Make_Boss(int) {
  set_levels(Now_Stage);
  const tables::RefStage* row = stage_record(Now_Stage_Csv);
  if (!row) {
    engine::log().error("Wave_Manager_Lobby.Make_Boss: no stage row " +
                        std::to_string(Now_Stage_Csv));
    return;
  }
  Index_Enemy = row->STAGE_BOSS;
  const bool listed = Index_Enemy >= 0 && Index_Enemy < static_cast<int>(OB_ENEMY_BOSS.size()) &&
                      !OB_ENEMY_BOSS[static_cast<std::size_t>(Index_Enemy)].empty();
  if (!listed) {
    engine::log().error("Wave_Manager_Lobby.Make_Boss: no boss template " +
                        std::to_string(Index_Enemy));
    return;
  }
  const engine::Vec3 origin = Pos_Enemy_Make ? Pos_Enemy_Make->world_position() : engine::Vec3{};
  engine::Object& b = world().spawn(OB_ENEMY_BOSS[static_cast<std::size_t>(Index_Enemy)], origin,
                                    object().world_rotation());
  OB_BOSS_OUT = &b;
  engine::send(b, "setnumb_Index", Index_Enemy);
  engine::send(b, "Set_Lv", Lv_Enemy_Boss);
  engine::send(b, "Crate_This");
  // Set after OB_BOSS_OUT, because on_frame starts reading the boss through that reference once
  // this is true.
  bool_boss_on = true;
  show_boss_panel(true);
}

// Now_Wave is the wave just finished: 9 leads to the boss, 0 to wave 1, and 10, left by an escaped
// boss, to wave 11.
void Wave_Manager_Lobby::Check_Wave() {
  m_transition =
      start_routine(Now_Wave == kBossWave - 1 ? WaitWaveClear_Go_Boss() : WaitWaveClear());
}

engine::Routine Wave_Manager_Lobby::Wait_Start_Start() {
  // The start is a transition like the others: the to-boss button, which a resumed
  // endless run shows at once, waits for the first wave.
  Active_On = false;
  Set_Map(Now_Stage);
  co_await engine::seconds(4);
  Active_On = true;
  Check_Wave();
}

engine::Routine Wave_Manager_Lobby::WaitWaveClear() {
  Active_On = false;
  co_await engine::seconds(0.1);
  co_await engine::seconds(0.1);
  Active_On = true;
  // Raised after the waits, so the caption changes along with the spawn and not at the last kill.
  Now_Wave += 1;
  Make_Wave(Now_Wave);
}

engine::Routine Wave_Manager_Lobby::WaitWaveClear_Go_Boss() {
  items::announce(world(), items::Banner::BossOut);
  Active_On = false;
  co_await engine::seconds(3);
  Active_On = true;
  // The boss is not part of the enemy count, so anything left over from an interrupted wave is
  // cleared before it appears.
  Now_Enemy = 0;
  Now_Wave += 1;
  Make_Boss(Now_Wave);
}

// Leads straight into Wait_Start_First, which makes 9 s from the kill to Check_Wave: 2 + 3 here
// and 1 + 3 there. The to-boss request stays refused between the two, as Now_Wave is 0.
engine::Routine Wave_Manager_Lobby::Clear_Boss_UI() {
  Active_On = false;
  co_await engine::seconds(2);
  items::announce(world(), items::Banner::BossClear);
  co_await engine::seconds(3);
  Active_On = true;
  m_transition = start_routine(Wait_Start_First());
}

engine::Routine Wave_Manager_Lobby::Wait_Start_First() {
  items::black_fade(world());
  Active_On = false;
  co_await engine::seconds(1);
  Set_Map(Now_Stage);
  co_await engine::seconds(3);
  Active_On = true;
  Check_Wave();
}

// Every kill goes into the record with a clamped sum; the wave ends when the count reaches zero.
void Wave_Manager_Lobby::Death_Enemy() {
  Now_Enemy -= 1;
  save::GameData& data = save::DataManager::Instance(world()).gameData;
  data.Infor_KillMonster = rules::DataBaseScript::add_int(data.Infor_KillMonster, 1);
  if (Now_Enemy <= 0) {
    // Stored before the next transition raises Now_Wave, so the key names the wave that was
    // beaten.
    engine::prefs_of(world()).set_int(save::keys::Wave, Now_Wave);
    Check_Wave();
  }
}

void Wave_Manager_Lobby::Death_Boss() {
  save::GameData& data = save::DataManager::Instance(world()).gameData;
  data.Infor_KillMonster = rules::DataBaseScript::add_int(data.Infor_KillMonster, 1);
  show_boss_panel(false);
  bool_boss_on = false;
  // Must come before the save below, which writes Now_Stage into the record.
  Now_Stage = rules::DataBaseScript::add_int(Now_Stage, 1);
  Now_Wave = 0;
  // The next stage starts at wave 1 even after a restart: an endless run stored
  // before this kill must not resume in the new stage.
  Forget_Endless_Run(world());
  // The new stage is saved at once: "Wave" already says the old stage is over, and a
  // restart before the next save point would otherwise play the beaten stage again.
  if (auto* save_point = save::Hook<save::LobbySavePoint>::find(world())) {
    save_point->PlayerData_Save();
  }
  m_transition = start_routine(Clear_Boss_UI());
  Tavix::SocialManager::RankEnd(0, Now_Stage);
}

// The stage stays as it is and Now_Wave is still 10, so Check_Wave goes on to wave 11 and the
// endless run begins.
void Wave_Manager_Lobby::Default_Boss() {
  show_boss_panel(false);
  items::announce(world(), items::Banner::BossFail);
  Check_Wave();
}

void Wave_Manager_Lobby::toboss() {
  // The button is up only in the endless run; a send at any other time (a script,
  // a stale binding) would bring a second boss or a second wave flow.
  if (!Active_On || Now_Wave <= kBossWave) return;
  for (auto& enemy : enemy_in) {
    // Enemies that have already gone leave empty references in the list.
    if (enemy) engine::send(*enemy, "Death_This_Fault");
  }
  // The routine adds 1 and so arrives at the boss wave. Dropping below 11 here also hides the
  // button on the next frame and makes a second request fail the test above.
  Now_Wave = kBossWave - 1;
  m_transition = start_routine(WaitWaveClear_Go_Boss());
}

// A roll of 4 drops a chest, a roll of 5 does not. The zone is drawn first with equal chances, so
// a small zone gets as many chests as the wide one.
void Wave_Manager_Lobby::Make_Chest() {
  engine::Random& random = world().random();
  if (random.range_int(1, 100) > kChestChance) return;
  const Zone& zone = kChestZones[random.range_int(0, 2)];
  const float x = random.range_float(zone.x0, zone.x1);
  const float y = random.range_float(zone.y0, zone.y1);
  items::drop(world(), items::kChest, {x, y, 0}, 0);
}

void Wave_Manager_Lobby::show_boss_panel(bool on) {
  set_active(UI_BOSS_ON, on);
}

// Gives nullptr when no boss has been spawned, when it is gone, or when the object lacks the
// component.
Enemy_Normal_Boss* Wave_Manager_Lobby::boss() const {
  return OB_BOSS_OUT ? OB_BOSS_OUT->get<Enemy_Normal_Boss>() : nullptr;
}

// For stage 3 the caption text is followed by "3" before the first wave, "3 - 5" in wave 5 and "3
// BOSS" in wave 10.
std::string Wave_Manager_Lobby::caption() const {
  std::string text = String_Stage + " " + std::to_string(Now_Stage);
  if (Now_Wave == kBossWave) return text + " BOSS";
  if (Now_Wave != 0) text += " - " + std::to_string(Now_Wave);
  return text;
}

void Wave_Manager_Lobby::draw_boss_panel() {
  const Enemy_Normal_Boss* b = boss();
  // With no boss to read, the bars and labels keep their last values.
  if (!b) return;
  boss_hp = b->HP;
  boss_max_hp = b->MAX_HP;
  boss_time = b->Time_Des;
  boss_max_time = b->Time_Des_Max;
  // A maximum of zero gives an empty bar instead of a division by zero. Health is divided as
  // double and narrowed afterwards.
  val_hp = boss_max_hp != 0 ? static_cast<float>(boss_hp / boss_max_hp) : 0.0f;
  val_time = boss_max_time != 0 ? boss_time / boss_max_time : 0.0f;
  if (Bar_Hp_Boss) Bar_Hp_Boss->set_value(val_hp);
  if (Bar_Time_Boss) Bar_Time_Boss->set_value(val_time);
  if (Label_Hp_Boss) {
    Label_Hp_Boss->set_text(rules::DataBaseScript::Get_String_Number_Gold(boss_hp) + " / " +
                            rules::DataBaseScript::Get_String_Number_Gold(boss_max_hp));
  }
  if (Label_Time_Boss) {
    // The cast cuts off the fraction, so 9.9 s left reads as 9.
    Label_Time_Boss->set_text(std::to_string(static_cast<int>(boss_time)) + " 秒");
  }
}

void Wave_Manager_Lobby::on_frame() {
  set_active(UI_TOBOSS_BTN, Now_Wave > kBossWave);
  // The text is rebuilt when the stage or wave changes, not on every frame. The remembered values
  // start at -1, which forces the first caption.
  if (Label_Wave && (m_caption_stage != Now_Stage || m_caption_wave != Now_Wave)) {
    m_caption_stage = Now_Stage;
    m_caption_wave = Now_Wave;
    Label_Wave->set_text(caption());
  }
  if (bool_boss_on) draw_boss_panel();
}

}  // namespace battle
