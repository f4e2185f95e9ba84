// The game's facade and its placements as the game meets them: login retried every
// 3 seconds, rewards granted once and only on success, late results dropped.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "sdk/desktop_sdk.hpp"
#include "sdk/reward_video_ads.hpp"
#include "sdk/tavix_manager.hpp"
#include "sdk/tavix_sdk.hpp"
#include "sdk/toast_gui.hpp"
#include "sdk_channels.hpp"
#include "sdk_world.hpp"

namespace {

using Tavix::TavixManager;

// Only a line whose whole text is equal counts; each comparison adds 0 or 1.
std::size_t lines(const std::string& text) {
  std::size_t n = 0;
  for (const auto& l : engine::log().captured()) n += l.text == text;
  return n;
}

// Attempts fall at 0, 3 and 6 seconds. The runs stop at 2.9, 3.1 and 6.1 seconds, just before or
// after a retry is due, so both an early and a late retry would show.
TEST(TavixManagerTest, AChannelThatFailsTwiceIsRetriedEveryThreeSecondsUntilItLogsIn) {
  // Declared before the world, so the class is registered when boot looks for it and is put back
  // only after the game is gone.
  sdktest::ScopedSdkClass zep("Tavix.ZepSdk", sdktest::maker_of<sdktest::FlakySdk>());
  // Both counters are static and boot already makes the first attempt, so they are set before the
  // world is built.
  sdktest::FlakySdk::attempts = 0;
  sdktest::FlakySdk::failures = 2;
  sdktest::SdkWorld w({.channel = 1});
  auto& g = w.game();
  EXPECT_EQ(sdktest::FlakySdk::attempts, 1);
  g.run_seconds(2.9);
  EXPECT_EQ(sdktest::FlakySdk::attempts, 1) << "nothing happens between retries";
  EXPECT_FALSE(TavixManager::IsLogin);
  g.run_seconds(0.2);
  EXPECT_EQ(sdktest::FlakySdk::attempts, 2);
  g.run_seconds(3);
  EXPECT_EQ(sdktest::FlakySdk::attempts, 3);
  EXPECT_TRUE(TavixManager::IsLogin);
  // Attempts 1 and 2 each call the failure action twice: four reports, but two lines and one retry
  // for each.
  EXPECT_EQ(lines("sdk初始化失败"), 2u) << "one line per failed cycle, though the channel reported twice";
  EXPECT_EQ(lines("sdk初始化成功"), 1u);
  EXPECT_EQ(lines("登录成功"), 1u);
  g.run_seconds(10);
  EXPECT_EQ(sdktest::FlakySdk::attempts, 3) << "no retries once logged in";
}

// The channel is bound but its class cannot be made, and that counts as a failed cycle like any
// other. Ten seconds hold four of them, the next being due at 12.
TEST(TavixManagerTest, ABuildWithoutTheChannelsClassWaitsAndRetries) {
  sdktest::SdkWorld w({.channel = static_cast<int>(Tavix::AppChannel::Google)});
  w.game().run_seconds(10);
  EXPECT_FALSE(TavixManager::IsLogin);
  EXPECT_EQ(lines("sdk初始化失败"), 4u) << "at 0, 3, 6 and 9 seconds";
  EXPECT_TRUE(engine::log().has_captured("Tavix.TVRGoogleSdk of channel Google is not part of this build"));
}

TEST(TavixManagerTest, TheDesktopChannelLogsInWhileTheFacadeIsCreatedAndALaterCopyDoesNothing) {
  sdktest::SdkWorld w;
  EXPECT_TRUE(TavixManager::IsLogin);
  ASSERT_TRUE(TavixManager::Instance);
  TavixManager* first = TavixManager::Instance.get();
  // Boot has already logged one success. Clearing the log here means the count below belongs to
  // the second copy alone.
  engine::log().clear_captured();
  w.game().world().create_object("Again").add_component<TavixManager>();
  EXPECT_EQ(TavixManager::Instance.get(), first);
  EXPECT_EQ(lines("sdk初始化成功"), 0u);
}

// A placement asked for, the answers the player gives, and what the screens got.
struct PlacementCase {
  // One row of the placement table. The maps must equal the probe's counts exactly, so an extra
  // message to either screen fails the row as surely as a lost one.
  const char* name;
  std::function<void(Tavix::RewardVideoAds&)> ask;
  std::vector<const char*> answers;  // messages to TavixDesktopVideo
  std::map<std::string, int> shop;
  std::map<std::string, int> quest;
  // Expected Infor_ViewVideo afterwards. The shop placements raise it on success, while the quest
  // ones pay out and leave it at 0.
  int counter;
};

TEST(TavixManagerTest, EachPlacementGrantsItsRewardOnceAndOnlyOnSuccess) {
  using Ads = Tavix::RewardVideoAds;
  // The rows with two answers show that the first one settles the request: a second finish pays
  // nothing more, and a finish after a close pays nothing at all.
  const PlacementCase cases[] = {
      {"shop slot 1", [](Ads& a) { a.ViewViedeo_1(); }, {"VideoFinish"}, {{"videoads_1_end", 1}}, {}, 1},
      {"shop slot 4 closed", [](Ads& a) { a.ViewViedeo_4(); }, {"VideoClose"}, {}, {}, 0},
      {"double reward, answered twice", [](Ads& a) { a.ViewViedeo_reward(); }, {"VideoFinish", "VideoFinish"},
       {{"reward2x_end", 1}}, {}, 1},
      {"closed then finished", [](Ads& a) { a.ViewViedeo_1(); }, {"VideoClose", "VideoFinish"}, {}, {}, 0},
      {"quest 3", [](Ads& a) { a.ViewViedeo_Quest(3); }, {"VideoFinish"}, {}, {{"Quest_End_VideoView 3", 1}}, 0},
      {"repeat quest 5", [](Ads& a) { a.ViewViedeo_Quest_Repeat(5); }, {"VideoFinish"}, {},
       {{"Quest_End_VideoView_Repeat 5", 1}}, 0},
      {"no request", [](Ads&) {}, {"VideoFinish"}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    // A new world for each row, so that the probes and the saved counter start from zero.
    sdktest::SdkWorld w;
    auto& g = w.game();
    g.run_frames(1);
    ASSERT_TRUE(Ads::instance) << "set on its first frame";
    c.ask(*Ads::instance);
    for (const char* answer : c.answers) {
      // The send has to find its receiver even in the row that made no request, so the video
      // object exists before any video is asked for.
      ASSERT_TRUE(g.send(Tavix::kDesktopVideoObject, engine::Name(answer)));
      g.run_frames(1);
    }
    EXPECT_EQ(w.shop().got, c.shop) << c.name;
    EXPECT_EQ(w.quest().got, c.quest) << c.name;
    EXPECT_EQ(w.videos_watched(), c.counter) << c.name;
    EXPECT_TRUE(g.errors().empty()) << c.name << ": " << g.errors().front();
  }
}

TEST(TavixManagerTest, AResultWhoseScreenClosedMeanwhileIsDropped) {
  sdktest::SdkWorld w;
  auto& g = w.game();
  g.run_frames(1);
  Tavix::RewardVideoAds::instance->ViewViedeo_1();
  // The screen goes after the request and before the answer, so the placement holds a pending
  // reward whose receiver no longer exists when VideoFinish arrives.
  g.world().destroy(*g.find("Shop"));
  g.run_frames(1);
  ASSERT_TRUE(g.send(Tavix::kDesktopVideoObject, engine::Name("VideoFinish")));
  EXPECT_EQ(w.videos_watched(), 0) << "nothing is granted, the counter included";
  EXPECT_TRUE(engine::log().has_captured("[RewardVideoAds] ViewViedeo_1: the screen is gone, the reward is dropped"));
  // Dropping the reward still ends the video: the overlay must not stay up waiting for a screen
  // that is gone.
  EXPECT_FALSE(Tavix::DesktopVideoPanel::Get(g.world()).showing());
}

TEST(TavixManagerTest, WithNoVideoReadyThePlayerSeesTheToastAndNothingIsGranted) {
  sdktest::SdkWorld w({.channel = 99});  // the fallback channel has no videos
  int paid = 0, failed = 0;
  // Both actions have run or been passed over by the time Showvideo returns, which is why the
  // counts are checked without running a frame.
  TavixManager::Showvideo([&] { ++paid; }, [&] { ++failed; });
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(engine::log().has_captured("激励视频尚未准备"));
  auto& toast = Tavix::ToastGUI::Get(w.game().world());
  EXPECT_TRUE(toast.playing());
  EXPECT_EQ(toast.text(), "激励视频获取失败");
  w.game().run_seconds(1.6);
  EXPECT_FALSE(toast.playing()) << "shown for 1.5 seconds";
}

// The second request is refused inside its own call, before VideoFinish is sent, so its failure
// comes first in the list. The first request keeps its actions and is paid by the one answer.
TEST(TavixManagerTest, AVideoAskedForWhileOneShowsFailsAtOnce) {
  sdktest::SdkWorld w;
  std::vector<std::string> t;
  TavixManager::Showvideo([&] { t.push_back("first paid"); }, [&] { t.push_back("first failed"); });
  TavixManager::Showvideo([&] { t.push_back("second paid"); }, [&] { t.push_back("second failed"); });
  w.game().send(Tavix::kDesktopVideoObject, engine::Name("VideoFinish"));
  EXPECT_EQ(t, (std::vector<std::string>{"second failed", "first paid"}));
  EXPECT_TRUE(engine::log().has_captured("播放激励视频成功"));
}

TEST(TavixManagerTest, TheDesktopOverlayOffersItsRewardOnlyOnceTheVideoHasPlayed) {
  sdktest::SdkWorld w;
  auto& g = w.game();
  auto& panel = Tavix::DesktopVideoPanel::Get(g.world());
  int paid = 0;
  TavixManager::Showvideo([&] { ++paid; }, nullptr);
  EXPECT_TRUE(panel.showing());
  // A little past the length of the video, so it has surely played out. Time alone neither pays
  // nor closes the overlay; that takes the player's answer.
  g.run_seconds(Tavix::DesktopVideoPanel::kVideoSeconds + 0.1);
  EXPECT_TRUE(panel.showing()) << "the overlay waits for the player";
  EXPECT_EQ(paid, 0);
}

TEST(TavixManagerTest, BannersAndInterstitialsLogAndAskTheChannel) {
  sdktest::SdkWorld w;
  // Removes what boot logged, so each count of 1 comes from the calls below.
  engine::log().clear_captured();
  TavixManager::ShowBanner();
  TavixManager::HideBanner();
  TavixManager::ShowInter();
  EXPECT_EQ(lines("显示banner"), 1u);
  EXPECT_EQ(lines("隐藏banner"), 1u);
  EXPECT_EQ(lines("插屏尚未准备"), 1u) << "the desktop channel has no interstitials";
  EXPECT_TRUE(engine::log().has_captured("[BaseSdk] ShowBanner  空实现！ bannerType：Bottom"));
}

}  // namespace

namespace {

// The middle of a button, so a tap there lies well inside it.
engine::Vec2 centre(const engine::Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST(TavixManagerTest, ThePlayerFinishesOrClosesTheDesktopVideoWithItsButtons) {
  using Panel = Tavix::DesktopVideoPanel;
  // An empty expected text means that the tap had no effect: neither action ran and the overlay is
  // still up. This is why showing() is compared with got.empty() below.
  struct Case {
    const char* name;
    double wait;
    engine::Rect button;
    const char* expected;
  };
  // The finish button works only after the video has played, so a tap on it at 1 second is
  // ignored, while the close button works at 1 second and reports a failure.
  for (const Case c : {Case{"finish once played", Panel::kVideoSeconds + 0.1, Panel::kFinishButton, "paid"},
                       Case{"finish too early", 1, Panel::kFinishButton, ""},
                       Case{"close", 1, Panel::kCloseButton, "failed"}}) {
    sdktest::SdkWorld w;
    auto& g = w.game();
    std::string got;
    TavixManager::Showvideo([&] { got += "paid"; }, [&] { got += "failed"; });
    g.run_seconds(c.wait);
    g.tap(centre(c.button));
    // Gives the game a few frames to handle the tap before the result is read.
    g.run_frames(3);
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(Panel::Get(g.world()).showing(), got.empty()) << c.name;
  }
}

}  // namespace
