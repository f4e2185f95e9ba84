// The main scene's fight controls: the board, the tap window, auto attack, the
// skills, zoom and the car skin, on the shipped "GamePlay" scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/loot.hpp"
#include "battle/turret_script.hpp"
#include "engine/render/camera.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/ui/ui_query.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/main_scene_world.hpp"
#include "save/pref_keys.hpp"
#include "tables/data_table_manager.hpp"

namespace {

using lobby::GameScript_Lobby;
using lobbytest::MainSceneWorld;

// Dereferences the static instance unchecked, so a test must build its MainSceneWorld before
// calling this.
GameScript_Lobby& lobby_of() { return *GameScript_Lobby::instance; }

// Matches a fragment anywhere in a logged error, so a test can name the number it expects without
// repeating the whole message.
bool logged(MainSceneWorld& w, const std::string& part) {
  const auto errors = w.game().errors();
  return std::any_of(errors.begin(), errors.end(),
                     [&](const std::string& e) { return e.find(part) != std::string::npos; });
}

// The callback writes turret 2 at level 4 into slot 3 before the scene is up, so the board is
// built from the record and not by a later call. Slot 12 is left as the record has it, which is
// why its turret number is read back and not fixed here.
TEST(LobbyBoard, TheControlTurretStandsOnSlot12AtOneAndAQuarterWithTheTablesRangeInTheWorld) {
  MainSceneWorld w("GamePlay", [](MainSceneWorld& before) {
    before.data().Inven_Equiped_Turret_Index[3] = 2;
    before.data().Inven_Equiped_Turret_Lv[3] = 4;
  });
  GameScript_Lobby& lobby = lobby_of();
  ASSERT_EQ(lobby.OB_TURRET.size(), 25u);
  const int first = w.data().Inven_Equiped_Turret_Index[12];
  // Zero means an empty slot. Stopping here keeps the table lookup below from running with a
  // number that has no turret behind it.
  ASSERT_GT(first, 0);
  engine::Object* control = lobby.control_turret();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->parent(), lobby.OB_TILE_TURRET_BOX[12].get());
  EXPECT_EQ(control->transform().position.x, 0);
  EXPECT_EQ(control->transform().scale.x, 1.25f);
  auto* script = control->get<battle::Turret_Script>();
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->Control_Turret);
  const auto& row = tables::DataTableManager::Instance->refTurret.at(first);
  // The turret's scale multiplies its range, so the stored value is divided by that scale first. A
  // table range of 5 is held as 4, and 4 times 1.25 gives 5 in the world again.
  EXPECT_FLOAT_EQ(script->Range, row.TR_RANGE / 1.25f);

  // Another slot: its own turret at scale 1 with the levelled damage; empty slots hold none.
  engine::Object* other = lobby.OB_TURRET[3].get();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->transform().scale.x, 1.0f);
  auto* plain = other->get<battle::Turret_Script>();
  EXPECT_FALSE(plain->Control_Turret);
  EXPECT_FLOAT_EQ(plain->Range, tables::DataTableManager::Instance->refTurret.at(2).TR_RANGE);
  EXPECT_EQ(lobby.OB_TURRET[4].get(), nullptr);

  // Unequipping and rebuilding removes the turret.
  w.data().Inven_Equiped_Turret_Index[3] = 0;
  // Changing the record alone does not touch the board; this call rebuilds slot 3 from it. The
  // checks follow one step later, and look at both the list entry and the child object under the
  // tile.
  lobby.SetTurret_In_With_Data(3);
  w.game().step();
  EXPECT_EQ(lobby.OB_TURRET[3].get(), nullptr);
  EXPECT_EQ(lobby.OB_TILE_TURRET_BOX[3]->find_path("Turret_2"), nullptr);
}

// Covers a number above the list and one below zero. In both cases the scene still comes up, the
// slot holds null and the error names the rejected number.
TEST(LobbyBoard, ATurretNumberOutsideTheListLeavesTheSlotEmptyAndLogs) {
  MainSceneWorld w("GamePlay", [](MainSceneWorld& before) {
    before.data().Inven_Equiped_Turret_Index[5] = 999;
    before.data().Inven_Equiped_Turret_Index[6] = -4;
  });
  EXPECT_EQ(lobby_of().OB_TURRET[5].get(), nullptr);
  EXPECT_EQ(lobby_of().OB_TURRET[6].get(), nullptr);
  EXPECT_TRUE(logged(w, "holds turret 999"));
  EXPECT_TRUE(logged(w, "holds turret -4"));
}

// The timer and the tap count belong to one window. Reaching the limit clears Can_Attack_Click,
// and only the restart of the timer sets it again and starts the count from zero.
TEST(LobbyTaps, ThirteenTapsCountInAWindowWhichRestartsOneSecondAfterItBegan) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  // Line the window up with a frame: its timer restarts at the frame that reaches 1 s.
  while (lobby.Stream_Time_Attack != 0) w.game().step();
  int accepted = 0;
  // The skill test below counts 64 frames to a second, so 40 frames last about 0.63 s and the
  // window cannot restart inside this loop.
  for (int frame = 0; frame < 40; ++frame) {
    const int before = lobby.Stream_Attack_Sec;
    lobby.toattack();
    // A refused tap leaves the counter alone and adds 0, so the sum is the number of accepted taps
    // out of the 40 tried.
    accepted += lobby.Stream_Attack_Sec - before;
    w.game().step();
  }
  EXPECT_EQ(accepted, 13);
  EXPECT_FALSE(lobby.Can_Attack_Click);
  // Still refused until the window's own second is over, however long since the last tap.
  while (lobby.Stream_Time_Attack != 0) {
    EXPECT_FALSE(lobby.Can_Attack_Click);
    w.game().step();
  }
  EXPECT_TRUE(lobby.Can_Attack_Click);
  lobby.toattack();
  // A count of 1, not 14, shows that the restart cleared the old window's taps.
  EXPECT_EQ(lobby.Stream_Attack_Sec, 1);
  // An accepted tap with a control turret shows the flash for 0.1 s.
  EXPECT_TRUE(lobby.Ob_Attack_Grid_Green_Onoff->active_self());
  // Eight frames at 64 a second are 0.125 s, just past the flash's 0.1 s.
  for (int i = 0; i < 8; ++i) w.game().step();
  EXPECT_FALSE(lobby.Ob_Attack_Grid_Green_Onoff->active_self());
}

// Tap counting does not depend on slot 12, but the flash and the skills do. Skill 0 is unlocked
// here so that a missing unlock cannot be what stops it.
TEST(LobbyTaps, WithoutAControlTurretTapsCountButNothingFiresAndNoSkillRuns) {
  MainSceneWorld w("GamePlay", [](MainSceneWorld& before) {
    before.data().Inven_Equiped_Turret_Index[12] = 0;
    before.data().Skill_Unlock[0] = true;
  });
  GameScript_Lobby& lobby = lobby_of();
  ASSERT_EQ(lobby.control_turret(), nullptr);
  lobby.toattack();
  EXPECT_EQ(lobby.Stream_Attack_Sec, 1);
  EXPECT_FALSE(lobby.Ob_Attack_Grid_Green_Onoff->active_self());
  // With the gauge full, the missing turret is the one thing left to hold the skill back. The
  // refused call must also leave the charge unspent.
  lobby.skills.Skill_Gauge_Stream[0] = lobby.skills.Skill_Gauge_Max[0];
  lobby.toskill(0);
  EXPECT_EQ(lobby.skills.Skill_Gauge_Stream[0], lobby.skills.Skill_Gauge_Max[0]);
  EXPECT_FALSE(lobby.skills.Skill_Acting[0]);
}

// Each call to toauto flips the switch, stores it as 1 or 0 in the preferences and changes the
// button's sprite in the same call, with no frame needed in between.
TEST(LobbyTaps, AutoAttackFollowsItsStoredSwitchAndTapsAtMostOncePerFrame) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  engine::PrefStore& prefs = engine::prefs_of(w.game().world());
  EXPECT_FALSE(lobby.AutoAttack_On);
  lobby.toauto();
  EXPECT_TRUE(lobby.AutoAttack_On);
  EXPECT_EQ(prefs.get_int(save::keys::auto_attack), 1);
  EXPECT_EQ(lobby.Sprite_Btn_Auto[0]->sprite(), "btn_bg_black_on");

  // At 64 frames a second a frame lasts about 0.0156 s, so this interval fits into it some 156
  // times. The count below still grows by one per frame, because elapsed intervals are not made up
  // for.
  lobby.Max_Time_AutoAttack = 0.0001f;  // shorter than a frame
  // Far above the eleven taps expected below, so the limit per window has no part in the result.
  lobby.Max_Attack_Sec = 1000;
  while (lobby.Stream_Time_Attack != 0) w.game().step();
  for (int i = 0; i < 10; ++i) w.game().step();
  // One tap in the frame that restarted the window, and one in each of the ten after.
  EXPECT_EQ(lobby.Stream_Attack_Sec, 11);

  lobby.toauto();
  EXPECT_FALSE(lobby.AutoAttack_On);
  EXPECT_EQ(prefs.get_int(save::keys::auto_attack), 0);
  EXPECT_EQ(lobby.Sprite_Btn_Auto[0]->sprite(), "btn_bg_black_off");
}

// Follows one gauge through charging, use, the running time and charging again, while the gauge of
// locked skill 1 serves as the comparison that keeps rising.
TEST(LobbySkills, AGaugeChargesToItsMaximumStaysEmptyWhileItsSkillRunsAndIsSaved) {
  MainSceneWorld w("GamePlay", [](MainSceneWorld& before) {
    before.data().Skill_Unlock[0] = true;
    before.data().Skill_Coldtime[1] = 7;
  });
  GameScript_Lobby& lobby = lobby_of();
  auto& g = lobby.skills;
  EXPECT_EQ(g.Skill_Gauge_Stream[1], 7) << "the saved charge is read with the record";
  EXPECT_TRUE(lobby.OB_UI_OB_SKILL[0]->active_self());
  EXPECT_FALSE(lobby.OB_UI_OB_SKILL[1]->active_self());
  // Guards the steps below: with a maximum above 1, one less than full is still a positive charge,
  // and a full gauge can be told from an emptied one.
  ASSERT_GT(g.Skill_Gauge_Max[0], 1);

  // Starts one short of full and charges twice: the first call reaches the maximum, the second
  // must not go past it.
  g.Skill_Gauge_Stream[0] = g.Skill_Gauge_Max[0] - 1;
  lobby.Stream_Skill_Click_Coldtime();
  lobby.Stream_Skill_Click_Coldtime();
  EXPECT_EQ(g.Skill_Gauge_Stream[0], g.Skill_Gauge_Max[0]);
  // The ready and not-ready icons are checked after a frame, not straight after the charge.
  w.game().step();
  EXPECT_TRUE(lobby.OB_UI_SKILL_ON[0]->active_self());
  EXPECT_FALSE(lobby.OB_UI_SKILL_OFF[0]->active_self());

  // The turret's flag and the emptied gauge are visible as soon as the call returns; Skill_Acting
  // is read after the next frame.
  lobby.toskill(0);
  auto* turret = lobby.control_turret()->get<battle::Turret_Script>();
  EXPECT_TRUE(turret->Skill_Doubleshot);
  EXPECT_EQ(g.Skill_Gauge_Stream[0], 0);
  w.game().step();
  EXPECT_TRUE(g.Skill_Acting[0]);
  // Read after the step, since a volley in that frame may already have added charge. Only the one
  // direct call then lies between the two values.
  const int other = g.Skill_Gauge_Stream[1];
  lobby.Stream_Skill_Click_Coldtime();
  EXPECT_EQ(g.Skill_Gauge_Stream[0], 0) << "a running skill does not charge";
  EXPECT_EQ(g.Skill_Gauge_Stream[1], other + 1);
  EXPECT_TRUE(lobby.Label_Skill_LastTime[0]->object().active_self());

  // Converts the duration from seconds to frames and adds four to spare, since the cast drops any
  // fraction. A 5 s skill would give 324 frames.
  const int frames = static_cast<int>(g.Skill_Duration[0] * 64) + 4;
  for (int i = 0; i < frames; ++i) w.game().step();
  EXPECT_FALSE(g.Skill_Acting[0]);
  EXPECT_FALSE(lobby.Label_Skill_LastTime[0]->object().active_self());
  // Taken as it stands and not assumed to be 0, because the gauge can charge again in the spare
  // frames after the skill ends.
  const int after = g.Skill_Gauge_Stream[0];
  lobby.Stream_Skill_Click_Coldtime();
  EXPECT_EQ(g.Skill_Gauge_Stream[0], after + 1);

  lobby.PlayerData_Save();
  // Compared with the live gauge and not a fixed number, as the charge gained depends on how often
  // the turret fired during the frames above.
  EXPECT_EQ(w.stored().Skill_Coldtime[1], g.Skill_Gauge_Stream[1]);
  EXPECT_GT(g.Skill_Gauge_Stream[1], 7) << "the control turret's volleys charge the gauges";
}

// Level 1 selects OPEN2, so levels count from 0 while the switch names count from 1. Choosing a
// level clears the other two switches, stores the number and tints that level's button, leaving
// the first one white.
TEST(LobbyCamera, ZoomLevelsSetOneAnimatorSwitchAndAnotherStoredValueChangesNothing) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  ASSERT_TRUE(lobby.Cam_Ani);
  lobby.camsize(1);
  EXPECT_FALSE(lobby.Cam_Ani->get_bool(engine::Name("OPEN")));
  EXPECT_TRUE(lobby.Cam_Ani->get_bool(engine::Name("OPEN2")));
  EXPECT_FALSE(lobby.Cam_Ani->get_bool(engine::Name("OPEN3")));
  EXPECT_EQ(engine::prefs_of(w.game().world()).get_int(save::keys::CAM), 1);
  EXPECT_NE(lobby.Sprite_Tap_Camsize[1]->color(), engine::Color::white());
  EXPECT_EQ(lobby.Sprite_Tap_Camsize[0]->color(), engine::Color::white());

  // No switch belongs to 7, so the zoom chosen before must remain set.
  lobby.camsize(7);
  EXPECT_TRUE(lobby.Cam_Ani->get_bool(engine::Name("OPEN2")));
}

// The car starts from the record's Selected_Car and later changes through the "Set_Car" message,
// which puts the same sprite on the top, upper and side views.
TEST(LobbyCar, TheCarWearsTheRecordsCarAndACarOutsideTheListsKeepsItsLook) {
  MainSceneWorld w;
  auto* car = lobby_of().BattleCar_Ob->get<lobby::Car_Setting>();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->Now_Car, w.data().Selected_Car);
  engine::send(*lobby_of().BattleCar_Ob, "Set_Car", 3);
  EXPECT_EQ(car->TR_CAR->sprite(), "bc_3");
  EXPECT_EQ(car->UP_CAR[0]->sprite(), "bc_3");
  // Both numbers are refused after car 3 was accepted, so Now_Car and the sprites must still show
  // 3.
  engine::send(*lobby_of().BattleCar_Ob, "Set_Car", 18);
  engine::send(*lobby_of().BattleCar_Ob, "Set_Car", 0);
  EXPECT_EQ(car->Now_Car, 3);
  EXPECT_EQ(car->SIDE_CAR[1]->sprite(), "bc_3");
  EXPECT_TRUE(logged(w, "no car 18"));
}

}  // namespace

namespace {

// Turns a world position into the canvas coordinates that queue_tap takes. It needs a main camera
// in the scene, as the pointer is used unchecked.
engine::Vec2 canvas_of(engine::World& world, engine::Vec3 at) {
  const auto* camera = world.service<engine::CameraRegistry>()->main_camera();
  return camera->view().world_to_canvas(at);
}

// Taps go through the input queue here: a tap is queued in canvas coordinates and takes effect in
// the next step.
TEST(LobbyFieldTaps, ATapOnAChestOpensItAndOnASlotPicksItWhileTheTurretScreenIsOpen) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  engine::World& world = w.game().world();

  // The step after spawning comes before the tap, so the chest has been through a frame when it is
  // hit.
  engine::Object& chest = world.spawn("item_chest", engine::Vec3{0.9f, 2.2f, 0}, 0);
  w.game().step();
  world.input().queue_tap(canvas_of(world, chest.world_position()));
  w.game().step();
  EXPECT_TRUE(chest.get<battle::Item_Chest>()->End_Get);

  // An empty slot: no pick while the turret screen is closed, a pick once it is open.
  engine::Object& slot = *lobby.OB_TILE_TURRET_BOX[1];
  ASSERT_EQ(lobby.OB_TURRET[1].get(), nullptr);
  world.input().queue_tap(canvas_of(world, slot.world_position()));
  w.game().step();
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 0);
  lobby.UI_STATE_OPEN = 1;
  w.game().step();
  world.input().queue_tap(canvas_of(world, slot.world_position()));
  w.game().step();
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 1);
  // A tap on the control turret picks the slot it stands on.
  world.input().queue_tap(canvas_of(world, lobby.control_turret()->world_position()));
  w.game().step();
  EXPECT_EQ(lobby.Selected_Equiped_Turret_Inven, 12);
}

// One tap lies over both a menu button and a chest. The interface must take it, so the field below
// never sees it.
TEST(LobbyFieldTaps, APressOnTheBottomMenuOverAChestOpensThePageAndLeavesTheChest) {
  MainSceneWorld w;
  GameScript_Lobby& lobby = lobby_of();
  engine::World& world = w.game().world();
  engine::Object* button = world.find_path("UI/UI_PANELS/UI_OPEN_ALWAYS_UI/BTN_MENU_6");
  ASSERT_NE(button, nullptr);
  const auto at = engine::tap_point(*button);
  ASSERT_TRUE(at);
  const auto* camera = world.service<engine::CameraRegistry>()->main_camera();
  // The reverse of canvas_of: the button's tap point is turned into a world position, so that the
  // chest lies exactly beneath it.
  const engine::Vec2 below = camera->view().canvas_to_world(*at);
  engine::Object& chest = world.spawn("item_chest", engine::Vec3{below.x, below.y, 0}, 0);
  w.game().step();
  world.input().queue_tap(*at);
  w.game().step();
  EXPECT_EQ(lobby.UI_STATE_INVEN, 6);
  EXPECT_FALSE(chest.get<battle::Item_Chest>()->End_Get);
}

}  // namespace

namespace {

// Drives the controls by canvas position instead of calling the controller, so the scene's own
// button wiring is tested too.
TEST(LobbyControls, TheScenesTapAreaAutoSkillAndZoomButtonsReachTheController) {
  MainSceneWorld w("GamePlay", [](MainSceneWorld& before) { before.data().Skill_Unlock[2] = true; });
  GameScript_Lobby& lobby = lobby_of();
  engine::World& world = w.game().world();
  while (lobby.Stream_Time_Attack > 0.5f || lobby.Stream_Time_Attack == 0) w.game().step();
  // The loop above stops with the timer between 0 and 0.5 s. The window therefore cannot restart
  // in the next frame and clear the count between this reading and the check. It must also come
  // before "Auto" is switched on, whose own taps would add to the count.
  const int before = lobby.Stream_Attack_Sec;
  world.input().queue_tap({360, 700});  // the field
  w.game().step();
  EXPECT_EQ(lobby.Stream_Attack_Sec, before + 1);

  world.input().queue_tap({110, 1100});  // "Auto"
  w.game().step();
  EXPECT_TRUE(lobby.AutoAttack_On);
  world.input().queue_tap({495, 1100});  // the third zoom button
  w.game().step();
  EXPECT_TRUE(lobby.Cam_Ani->get_bool(engine::Name("OPEN3")));

  // The skill is unlocked in the callback and its gauge filled here, so the tap on its button is
  // all that is left to start it.
  lobby.skills.Skill_Gauge_Stream[2] = lobby.skills.Skill_Gauge_Max[2];
  world.input().queue_tap({360, 970});  // the third skill
  w.game().step();
  EXPECT_TRUE(lobby.skills.Skill_Acting[2]);
}

}  // namespace
