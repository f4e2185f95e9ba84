// The ticket and offer clock on the Game's fixed step of 1/64 s, in the main scene
// and outside it, and the lobby's play-time rule on the same step.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "save/data_manager.hpp"
#include "save/data_stream_manager.hpp"
#include "save_test_support.hpp"

namespace {

using save::DataManager;
using save::DataStreamManager;
using save::GameData;

class ClockTest : public ::testing::Test {
 protected:
  // Stores `record`, boots the first scene and goes on to `scene` at the end of the
  // first frame.
  void start(const GameData& record, const std::string& scene) {
    game.reset();
    game = std::make_unique<engine::Game>(savetest::fixture_config(),
                                          savetest::register_test_components);
    savetest::store_record(game->prefs(), record);
    game->boot();
    game->world().load_scene(scene);
    game->step();
  }
  GameData& data() { return DataManager::Instance(game->world()).gameData; }
  DataStreamManager& clock() { return *DataStreamManager::instance; }
  savetest::SaveTest_Lobby* lobby() { return game->find<savetest::SaveTest_Lobby>("Lobby"); }
  GameData stored() { return *savetest::stored_record(game->prefs()); }

  std::unique_ptr<engine::Game> game;
};

// A record with both ticket stocks full, so that only what a test changes runs.
GameData full_stocks() {
  GameData d;
  d.playerName = "1Player";
  d.DefTicket = 2;   // the defense limit with gem-tree slot 3 at 0
  d.RaidTicket = 1;  // the raid limit with slot 4 at 0
  return d;
}

TEST_F(ClockTest, TicketsComeInTheMainSceneWithASavePointAndStopAtTheLimit) {
  GameData d = full_stocks();
  d.DefTicket = 0;
  d.DefTime = 1;
  start(d, save::kGamePlayScene);
  EXPECT_EQ(clock().max_defense_ticket_ins, 2);
  EXPECT_EQ(clock().max_raidticket_ins, 1);

  game->run_frames(63);  // 64 frames of 1/64 s: the countdown is at 0, not below
  EXPECT_EQ(clock().Time_defense_T, 0.0f);
  EXPECT_EQ(data().DefTicket, 0);
  game->step();
  EXPECT_EQ(data().DefTicket, 1);
  EXPECT_EQ(clock().Time_defense_T, save::kDefenseTicketSeconds);
  EXPECT_EQ(lobby()->saves, 1);
  EXPECT_EQ(stored().DefTicket, 1) << "the save point wrote it";
  EXPECT_EQ(stored().DefTime, save::kDefenseTicketSeconds);

  game->run_frames(300 * 64 + 1);
  EXPECT_EQ(data().DefTicket, 2);
  EXPECT_EQ(lobby()->saves, 2);

  // At the limit the countdown stands still, and resumes when a ticket is spent.
  game->run_frames(640);
  EXPECT_EQ(clock().Time_defense_T, save::kDefenseTicketSeconds);
  data().DefTicket = 1;
  game->run_frames(64);
  EXPECT_EQ(clock().Time_defense_T, save::kDefenseTicketSeconds - 1);
  EXPECT_EQ(lobby()->saves, 2);
}

TEST_F(ClockTest, RaidTicketsTakeSixHundredSeconds) {
  GameData d = full_stocks();
  d.RaidTicket = 0;
  d.RaidTime = 0;
  start(d, save::kGamePlayScene);
  EXPECT_EQ(data().RaidTicket, 1) << "a countdown saved at 0 gives its ticket at once";
  EXPECT_EQ(clock().Time_raid_T, save::kRaidTicketSeconds);
  data().RaidTicket = 0;
  game->run_frames(600 * 64);
  EXPECT_EQ(data().RaidTicket, 0);
  game->step();
  EXPECT_EQ(data().RaidTicket, 1);
}

TEST_F(ClockTest, ATicketEarnedOutsideTheMainSceneWaitsForTheNextSave) {
  GameData d = full_stocks();
  d.DefTicket = 0;
  d.DefTime = 0.5f;
  start(d, "Battle");
  game->run_frames(40);
  EXPECT_EQ(data().DefTicket, 1);
  EXPECT_EQ(stored().DefTicket, 0);
  ASSERT_TRUE(DataManager::Instance(game->world()).SaveData());
  EXPECT_EQ(stored().DefTicket, 1);
}

TEST_F(ClockTest, AnOfferSavedAtZeroStartsReady) {
  GameData d = full_stocks();
  d.LastTime_Buff[0] = 0;
  d.LastTime_Buff[1] = 900;
  start(d, "Battle");
  EXPECT_TRUE(clock().BuffBool[0]);
  EXPECT_FALSE(clock().BuffBool[1]);
  EXPECT_EQ(clock().TimeBuff[1], 900 - 1.0f / 64);
}

TEST_F(ClockTest, AnOfferEndingRefreshesTheShopInTheMainSceneAndSavesElsewhere) {
  const struct {
    const char* scene;
    int shop_checks;
    bool saved;
  } cases[] = {{save::kGamePlayScene, 1, false}, {"Battle", 0, true}};
  for (const auto& c : cases) {
    GameData d = full_stocks();
    for (float& t : d.LastTime_Buff) t = 600;
    d.LastTime_Buff[5] = 0.25f;
    start(d, c.scene);
    game->run_frames(17);  // 16 frames to 0, the 17th ends it
    EXPECT_TRUE(clock().BuffBool[5]) << c.scene;
    EXPECT_EQ(clock().TimeBuff[5], 0.0f) << c.scene;
    EXPECT_FALSE(clock().BuffBool[4]) << c.scene;
    if (lobby()) {
      EXPECT_EQ(lobby()->shop_checks, c.shop_checks) << c.scene;
    }
    const GameData s = stored();
    EXPECT_EQ(s.LastTime_Buff[5] == 0.0f, c.saved) << c.scene;
    EXPECT_EQ(s.LastTime_Buff[4] < 600, c.saved) << c.scene << ": every countdown goes with it";
  }
}

TEST_F(ClockTest, PlayingFiftyNineSecondsAndNineTenthsAddsFiftyNine) {
  GameData d = full_stocks();
  d.Infor_PlayTime = 1000;
  start(d, save::kGamePlayScene);
  const int frames = 3834;  // 59.90625 s, the first step past 59.9 s
  game->run_frames(frames);
  EXPECT_EQ(lobby()->Added_Stream_Time, frames / 64.0f);
  lobby()->PlayerData_Save();
  EXPECT_EQ(data().Infor_PlayTime, 1059);
  EXPECT_EQ(stored().Infor_PlayTime, 1059);
  EXPECT_EQ(lobby()->Added_Stream_Time, 0);
  EXPECT_EQ(clock().Added_Playtime, (frames + 1) / 64.0f)
      << "the clock counts from its first frame";
}

TEST_F(ClockTest, ATimeScaleOfZeroStopsEveryCountdown) {
  GameData d = full_stocks();
  d.DefTicket = 0;
  d.DefTime = 10;
  d.LastTime_Buff[0] = 10;
  start(d, save::kGamePlayScene);
  const float def = clock().Time_defense_T, offer = clock().TimeBuff[0];
  game->world().time().set_time_scale(0);
  game->run_frames(64 * 30);
  EXPECT_EQ(clock().Time_defense_T, def);
  EXPECT_EQ(clock().TimeBuff[0], offer);
}

}  // namespace
