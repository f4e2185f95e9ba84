// The SDK core: the channel table and the implementation it makes, the build
// configuration read on every access, the singleton and the class-wide events
// under threads, the one pending video, remote configuration, analytics helpers.

#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <set>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/runtime/game.hpp"
#include "sdk/app_config.hpp"
#include "sdk/desktop_sdk.hpp"
#include "sdk/server_info.hpp"
#include "sdk/tavix_sdk.hpp"
#include "sdk/toast_gui.hpp"
#include "sdk_channels.hpp"
#include "sdk_world.hpp"

namespace {

using Tavix::AppChannel;
using Tavix::TavixSdk;

// What one channel is bound to: the class name looked up in the registry, whether its saves go to
// a cloud archive, and the short text that the version code carries.
struct BindingCase {
  AppChannel channel;
  const char* class_name;
  bool cloud;
  const char* abbreviation;
};

// Channels may share a class and still differ in abbreviation, as the two ByteDance mini game
// channels do with d and di, so every row checks all three values.
TEST(TavixSdkTest, TheChannelTableBindsEveryChannel) {
  const BindingCase table[] = {
      {AppChannel::Zep, "Tavix.ZepSdk", false, "a"},
      {AppChannel::Google, "Tavix.TVRGoogleSdk", false, "g"},
      {AppChannel::IOSInland, "Tavix.IOSSdkInstance", false, "ii"},
      {AppChannel::IOSOverseas, "Tavix.IOSSdkInstance", false, "io"},
      {AppChannel::ByteDanceMiniGame, "Tavix.ByteDanceSdk", true, "d"},
      {AppChannel::Test, "Tavix.TavixTestSdk", false, "t"},
      {AppChannel::WeChat, "Tavix.WXSdk", true, "w"},
      {AppChannel::ByteDanceMiniGameIOS, "Tavix.ByteDanceSdk", true, "di"},
      {AppChannel::OppoMini, "Tavix.OppoMiniSdk", true, "o"},
      {AppChannel::VivoMini, "Tavix.VivoMiniSdk", true, "v"},
      {AppChannel::TVNGoogle, "Tavix.TVNGoogleSdk", true, "g2"},
      {AppChannel::WeChat_QEL, "Tavix.WXQELSdk", false, "w2"},
      {AppChannel::Vivo_QEL, "Tavix.VivoQelSdk", false, "v2"},
      {AppChannel::Oppo_QEL, "Tavix.OppoQelSdk", false, "o2"},
      {AppChannel::WeChat_TVSDK, "Tavix.WXTVSDK", true, "w3"},
      {AppChannel::Vivo_TVSDK, "Tavix.VivoTVSDK", true, "v3"},
      {AppChannel::Oppo_TVSDK, "Tavix.OppoTVSDK", true, "o3"},
      {AppChannel::Douyin_TVSDK_Android, "Tavix.DouyinTVSDK", true, "d2"},
      {AppChannel::Douyin_TVSDK_IOS, "Tavix.DouyinTVSDK", true, "di2"},
      {AppChannel::IOS_TVUG_China, "Tavix.IOSTVUGSdk", false, "ixc"},
      {AppChannel::IOS_TVUG_Sea, "Tavix.IOSTVUGSdk", false, "ixs"},
      {AppChannel::Android_Light, "Tavix.LightSdk", false, "a2"},
      {AppChannel::Kuaishou_TVSDK_Android, "Tavix.KuaishouTVSDK", true, "k"},
      {AppChannel::Huawei_TVSDK, "Tavix.HuaweiTVSDK", true, "h"},
      {AppChannel::Desktop, "Tavix.DesktopSdk", false, "pc"},
  };
  // Equal sizes make the table complete: a channel bound without a row here fails the test.
  ASSERT_EQ(TavixSdk::SdkBindings().size(), std::size(table));
  for (const auto& c : table) {
    const Tavix::SDKBindingItem* b = TavixSdk::Binding(c.channel);
    ASSERT_NE(b, nullptr) << static_cast<int>(c.channel);
    EXPECT_EQ(b->ClassFullName, c.class_name);
    EXPECT_EQ(b->IsSupportCloudArchive, c.cloud) << c.class_name;
    EXPECT_EQ(b->Abbreviation, c.abbreviation) << c.class_name;
  }
  // A number without a binding gives null, not a default entry, so callers have to check the
  // result.
  EXPECT_EQ(TavixSdk::Binding(static_cast<AppChannel>(0)), nullptr);
  EXPECT_EQ(Tavix::channel_names().size(), 56u);
  EXPECT_EQ(static_cast<int>(Tavix::ChannelName::HuaWei_Sea), 1182);
}

// WeChat has no implementation here and still reports no local archive, because its binding
// supports the cloud one. The archive choice therefore comes from the table and not from the
// object that was made.
TEST(TavixSdkTest, EachBoundClassOfThisBuildIsMadeAndAMissingOneLeavesNoImplementation) {
  struct Case {
    AppChannel channel;
    bool has_implementation;
    bool local_archive;
  };
  for (const Case c : {Case{AppChannel::Test, true, true}, Case{AppChannel::Desktop, true, true},
                       Case{AppChannel::WeChat, false, false}}) {
    sdktest::SdkWorld w({.channel = static_cast<int>(c.channel)});
    TavixSdk& core = TavixSdk::Instance(w.game().world());
    EXPECT_EQ(core.sdk() != nullptr, c.has_implementation) << to_string(c.channel);
    EXPECT_EQ(core.UsesLocalArchive(), c.local_archive) << to_string(c.channel);
    EXPECT_EQ(core.Channel(), c.channel);
    EXPECT_TRUE(core.object().persistent());
    EXPECT_TRUE(engine::log().has_captured("[TavixSdk] Channel:" + to_string(c.channel)));
  }
}

// Differs from a bound channel whose class cannot be made: there the core holds no implementation,
// while an unbound number gets a working DemoSdk. With no binding to ask, saves stay local and the
// version code says "unknown" where the abbreviation would be.
TEST(TavixSdkTest, AnUnboundChannelRunsOnTheFallbackWithoutVideos) {
  sdktest::SdkWorld w({.channel = 99});
  TavixSdk& core = TavixSdk::Instance(w.game().world());
  ASSERT_NE(dynamic_cast<Tavix::DemoSdk*>(core.sdk()), nullptr);
  EXPECT_TRUE(engine::log().has_captured("未绑定SDK Class Channel:AppChannel(99) 采用默认实现：DemoSdk"));
  EXPECT_FALSE(core.HasVideo());
  EXPECT_EQ(core.sdkListener(), nullptr);
  EXPECT_TRUE(core.UsesLocalArchive());
  EXPECT_EQ(core.GetVersionCode(), "1.0.0.230830_unknown_release");
}

// The code is built as version, date, channel abbreviation and build type, for example 2.4.1 .
// 261224 _ g2 _ rc from the second configuration below.
TEST(TavixSdkTest, TheVersionCodeReadsTheConfigurationAnewOnEveryAccess) {
  sdktest::SdkWorld w({.channel = 6});
  TavixSdk& core = TavixSdk::Instance(w.game().world());
  // With no members, every setting takes its default. The channel falls back to Zep, hence the
  // "a", although this world was started on channel 6.
  sdktest::write_app_config(w.data(), "");
  EXPECT_EQ(core.GetVersionCode(), "1.0.0.230830_a_release") << "the defaults of a new configuration";
  EXPECT_TRUE(engine::log().has_captured("[SDK调用成功] GetVersionCode result：1.0.0.230830_a_release"));
  sdktest::write_app_config(w.data(), R"("CHANNEL": 11, "VERSION": "2.4.1", "BUILD_TYPE": 3, "BUILD_DATE_TIME": "261224")");
  EXPECT_EQ(core.GetVersionCode(), "2.4.1.261224_g2_rc");
  // The file now says 11, and the version code follows it with g2, but Channel() keeps the 6 it
  // was started with. The two can differ within one run.
  EXPECT_EQ(core.Channel(), AppChannel::Test) << "the channel is fixed for the run";
}

// Each bad text must raise a DataError that helps to find the mistake without quoting a secret
// value into a log.
TEST(TavixSdkTest, AMalformedConfigurationNamesTheFileAndSettingButNeverASecret) {
  engine::testing_support::TempFolder folder;
  const auto file = folder.path() / "c.json";
  struct Case {
    const char* text;
    const char* problem;
  };
  // The second text places a token just before the misspelled setting, so an error that quoted the
  // surrounding text would show it.
  for (const Case c : {Case{R"({"BYTE_DANCE_GE_AES_KEY": 77})", "\"BYTE_DANCE_GE_AES_KEY\""},
                       Case{R"({"KUAISHOU_GE_ACCESS_TOKEN": "tok-SECRET",
                               "CHANEL": 1})", "unknown setting \"CHANEL\""},
                       Case{R"({"BUILD_TYPE": 7})", "a build type is 0 to 4"}}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(file, std::ios::trunc) << c.text;
    try {
      // Reaching the next line means that a bad text was accepted, so the failure is recorded by
      // hand.
      Tavix::load_app_config(file);
      ADD_FAILURE() << c.text;
    } catch (const engine::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("c.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos) << e.what();
    }
  }
  // A good file changes only what it names: the version stays 1 and the channel stays Zep, as in a
  // new configuration.
  std::ofstream(file, std::ios::trunc) << R"({"BYTE_DANCE_GE_ACCESS_TOKEN": "tok-SECRET", "DOUYIN_TVSDK_CHANNEL_ID": 42})";
  const Tavix::AppConfigAsset a = Tavix::load_app_config(file);
  EXPECT_EQ(a.BYTE_DANCE_GE_ACCESS_TOKEN, "tok-SECRET");
  EXPECT_EQ(a.DOUYIN_TVSDK_CHANNEL_ID, 42);
  EXPECT_EQ(a.KUAISHOU_GE_VERSION, 1);
  EXPECT_EQ(a.CHANNEL, AppChannel::Zep);
}

// Works on a bare world instead of a booted game, whose login would have created the core before
// the threads could compete for it.
TEST(TavixSdkTest, ManyThreadsAskingAtOnceGetOneInstance) {
  engine::testing_support::TempFolder folder;
  sdktest::write_app_config(folder.path(), R"("CHANNEL": 6)");
  engine::World world;
  engine::LaunchOptions launch;
  launch.game_data = folder.path();
  // The world is told of the launch options by address; they carry the folder where the core finds
  // its configuration.
  world.set_service<engine::LaunchOptions>(&launch);
  // Precondition: a core left by an earlier test would be handed to all the threads and the race
  // would never happen.
  ASSERT_FALSE(TavixSdk::HasInstance());

  constexpr int kThreads = 16;
  // Holds the threads until the last has arrived, so that they ask as nearly at once as possible.
  std::latch start(kThreads);
  // Sized before the threads start, and each writes only its own element, so the vector needs no
  // lock.
  std::vector<TavixSdk*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = &TavixSdk::Instance(world);
    });
  }
  for (auto& t : threads) t.join();
  const std::set<TavixSdk*> distinct(seen.begin(), seen.end());
  EXPECT_EQ(distinct.size(), 1u);
  int objects = 0;
  // Equal pointers are not enough: a thread that lost the race could still have left a second
  // object behind, so the objects are counted too.
  for (const auto& root : world.persistent_roots()) objects += root->name() == Tavix::kTavixSdkObject;
  EXPECT_EQ(objects, 1);
  // Also leaves no instance for the tests that follow.
  world.destroy_all();
  EXPECT_FALSE(TavixSdk::HasInstance()) << "a destroyed core is forgotten";
}

// Adding and removing overlap between the threads, so a lost update would show in the size or in
// the number of calls.
TEST(TavixSdkTest, EventsChangedFromManyThreadsKeepEverySubscription) {
  Tavix::SdkEvent<> event;
  constexpr int kThreads = 8, kEach = 200;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  std::atomic<int> calls{0};
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      std::vector<int> ids;
      for (int k = 0; k < kEach; ++k) ids.push_back(event.add([&] { ++calls; }));
      // Removes the even positions, 100 of each thread's 200 subscriptions, which leaves 8 * 100 =
      // 800 in all.
      for (int k = 0; k < kEach; k += 2) event.remove(ids[k]);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(event.size(), static_cast<std::size_t>(kThreads * kEach / 2));
  // The size alone could be right with the wrong entries kept or some damaged; invoking shows that
  // each of the 800 left runs exactly once.
  event.invoke();
  EXPECT_EQ(calls.load(), kThreads * kEach / 2);
}

// Results the channel reports, in order, and what the one request gets.
struct VideoCase {
  const char* name;
  bool request;
  std::vector<int> results;  // 1 success, 0 failure, 2 the channel's own success action, 3 its failure action
  int paid;
  int failed;
};

// A result can come through the bridge callback or through the actions handed to the channel. Both
// settle the same pending request, so whichever comes first decides and the rest find nothing to
// settle.
TEST(TavixSdkTest, AVideoRequestGetsItsFirstResultOnceAndStrayResultsAreIgnored) {
  sdktest::ScopedSdkClass zep("Tavix.ZepSdk", sdktest::maker_of<sdktest::HoldSdk>());
  const VideoCase cases[] = {
      {"success", true, {1}, 1, 0},
      {"success twice", true, {1, 1}, 1, 0},
      {"failure then success", true, {0, 1}, 0, 1},
      {"the channel's own action and the bridge", true, {2, 1, 3}, 1, 0},
      {"a failure twice", true, {3, 0}, 0, 1},
      {"no request", false, {1, 0, 1}, 0, 0},
  };
  for (const auto& c : cases) {
    sdktest::SdkWorld w({.channel = 1});
    TavixSdk& core = TavixSdk::Instance(w.game().world());
    // HoldSdk sets last in its constructor, so it is read after the world has made the channel,
    // and anew for each case.
    sdktest::HoldSdk& channel = *sdktest::HoldSdk::last;
    int paid = 0, failed = 0, raised = 0;
    // The event belongs to the class and outlives this world. The handler refers to a local
    // counter, so it has to be removed before the loop turn ends.
    const int sub = TavixSdk::OnVideoRewardSuccessEvent.add([&] { ++raised; });
    if (c.request) core.ShowVideo("", [&] { ++paid; }, [&] { ++failed; });
    // For {2, 1, 3} the channel's own success pays, then the bridge's success and the channel's
    // failure are ignored: paid 1, failed 0.
    for (int r : c.results) {
      if (r == 0 || r == 1) core.OnRewardVideoCallBack(r == 1);
      if (r == 2) Tavix::call(channel.video_success);
      if (r == 3) Tavix::call(channel.video_fail);
    }
    TavixSdk::OnVideoRewardSuccessEvent.remove(sub);
    EXPECT_EQ(paid, c.paid) << c.name;
    EXPECT_EQ(failed, c.failed) << c.name;
    EXPECT_EQ(raised, c.paid) << c.name << ": the class-wide event follows the request's success";
    // Holds for the row without a request as well: stray results must not leave the core believing
    // that a video is pending, as that would refuse the next request.
    EXPECT_FALSE(core.VideoPending()) << c.name;
  }
}

TEST(TavixSdkTest, ASecondVideoRequestWhilePendingFailsAtOnceAndTheFirstStillPays) {
  sdktest::ScopedSdkClass zep("Tavix.ZepSdk", sdktest::maker_of<sdktest::HoldSdk>());
  sdktest::SdkWorld w({.channel = 1});
  TavixSdk& core = TavixSdk::Instance(w.game().world());
  std::vector<std::string> t;
  core.ShowVideo("", [&] { t.push_back("first paid"); }, [&] { t.push_back("first failed"); });
  core.ShowVideo("", [&] { t.push_back("second paid"); }, [&] { t.push_back("second failed"); });
  // The refused request never reaches the channel, so the actions the channel holds are still
  // those of the first.
  EXPECT_EQ(sdktest::HoldSdk::last->videos, 1);
  core.OnRewardVideoCallBack(true);
  EXPECT_EQ(t, (std::vector<std::string>{"second failed", "first paid"}));
}

// Code 0 is the bridge's word for a closed interstitial. Code 5 must leave the action waiting; the
// first 0 then runs it, and the channel's own close and a second 0 find it already used.
TEST(TavixSdkTest, TheInterstitialCloseActionRunsOnceAndOtherCodesAreIgnored) {
  sdktest::ScopedSdkClass zep("Tavix.ZepSdk", sdktest::maker_of<sdktest::HoldSdk>());
  sdktest::SdkWorld w({.channel = 1});
  TavixSdk& core = TavixSdk::Instance(w.game().world());
  int closed = 0;
  core.ShowInters("unknown", [&] { ++closed; });
  core.OnExtraCallBack(5, "");
  EXPECT_EQ(closed, 0);
  core.OnExtraCallBack(0, "");
  Tavix::call(sdktest::HoldSdk::last->inter_close);
  core.OnExtraCallBack(0, "");
  EXPECT_EQ(closed, 1);
}

// Each request is answered by the channel or by its timeout, whichever is first, and the loser is
// ignored.
TEST(TavixSdkTest, RemoteConfigurationDeliversOnceWhicheverComesFirst) {
  sdktest::ScopedSdkClass zep("Tavix.ZepSdk", sdktest::maker_of<sdktest::HoldSdk>());
  sdktest::SdkWorld w({.channel = 1});
  TavixSdk& core = TavixSdk::Instance(w.game().world());
  std::vector<std::string> got;
  core.RequestRemoteConfig([&](const std::string& a) { got.push_back("late:" + a); }, 2);
  // Past the limit of 2 seconds, so the first request has already received an empty text when the
  // channel's answer comes on the next line.
  w.game().run_seconds(2.5);
  Tavix::call(sdktest::HoldSdk::last->remote, std::string("{\"x\":1}"));
  core.RequestRemoteConfig([&](const std::string& a) { got.push_back("early:" + a); }, 2);
  Tavix::call(sdktest::HoldSdk::last->remote, std::string("{\"y\":2}"));
  // Runs past the second request's limit too: its timeout must not deliver again after the early
  // answer.
  w.game().run_seconds(2.5);
  EXPECT_EQ(got, (std::vector<std::string>{"late:", "early:{\"y\":2}"}));
}

// HoldSdk writes each report down as its name and items in JSON, so the list at the end shows
// exactly what reached the channel, and in which order.
TEST(TavixSdkTest, AnalyticsHelpersBuildTheirItems) {
  sdktest::ScopedSdkClass zep("Tavix.ZepSdk", sdktest::maker_of<sdktest::HoldSdk>());
  sdktest::SdkWorld w({.channel = 1});
  TavixSdk& core = TavixSdk::Instance(w.game().world());
  // Values are taken in pairs of key and value. The last "b" has no partner and is left out.
  EXPECT_EQ(TavixSdk::ObjectsToKvItems({"a", 1, "b"}).dump(), R"({"a":1})");
  EXPECT_EQ(TavixSdk::ObjectsToKvItems({}).dump(), "{}");
  // With null as the third argument the item comes out as "times": 1.
  core.Track("open", "times", nullptr);
  core.DotEvent("stage", "n", 7);
  // A static switch that covers user properties. While it is off, lv 3 is logged as skipped and
  // never reaches the channel; it is turned on again for the call below and for later tests.
  TavixSdk::UserPropertyIsEnable = false;
  core.TrackUserProperty("lv", 3);
  EXPECT_TRUE(engine::log().has_captured("[TavixSdk] 用户属性开关已关闭，略过上报"));
  TavixSdk::UserPropertyIsEnable = true;
  core.TrackUserProperty("lv", 4);
  EXPECT_EQ(sdktest::HoldSdk::last->tracked,
            (std::vector<std::string>{R"(open {"times":1})", R"(stage {"n":7})", R"(user {"lv":4})"}));
  // HoldSdk answers nullopt here, and callers of the core get a plain string either way.
  EXPECT_EQ(core.GetNetWorkCountryIso(), "") << "a null answer becomes an empty text";
}

// x runs from 0 at the left to 1 at the right and y from 0 at the top to 1 at the bottom, so
// BottomRight is (1, 1) and UpperCenter is (0.5, 0).
TEST(TavixSdkTest, PivotsMapToTheirCornersAndAnythingOutsideTheListIsAnError) {
  EXPECT_EQ(TavixSdk::PivotOf(Tavix::PivotType::BottomRight), (std::pair<float, float>{1, 1}));
  EXPECT_EQ(TavixSdk::PivotOf(Tavix::PivotType::UpperCenter), (std::pair<float, float>{0.5f, 0}));
  EXPECT_EQ(TavixSdk::PivotOf(Tavix::PivotType::MiddleLeft), (std::pair<float, float>{0, 0.5f}));
  // One value above the list and one below it. The error must carry the number itself, since such
  // a value has no name to print.
  for (int bad : {9, -1}) {
    try {
      TavixSdk::PivotOf(static_cast<Tavix::PivotType>(bad));
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "未处理的类型:" + std::to_string(bad));
    }
  }
}

// For Zep and Android_Light the channel name decides. Google, IOSOverseas, TVNGoogle and
// IOS_TVUG_Sea are overseas even with -1, and WeChat is not, even with the name that makes Zep so.
TEST(TavixSdkTest, TheOverseasRule) {
  constexpr int kSea = static_cast<int>(Tavix::ChannelName::HuaWei_Sea);
  struct Case {
    AppChannel channel;
    int name;
    bool sea;
  };
  for (const Case c : {Case{AppChannel::Zep, kSea, true}, Case{AppChannel::Zep, 1007, false},
                       Case{AppChannel::Android_Light, kSea, true}, Case{AppChannel::Google, -1, true},
                       Case{AppChannel::IOSOverseas, -1, true}, Case{AppChannel::TVNGoogle, -1, true},
                       Case{AppChannel::IOS_TVUG_Sea, -1, true}, Case{AppChannel::WeChat, kSea, false},
                       Case{AppChannel::Desktop, -1, false}}) {
    EXPECT_EQ(Tavix::overseas_rule(c.channel, c.name), c.sea) << to_string(c.channel) << " " << c.name;
  }
}

TEST(TavixSdkTest, TheToastFontStepsDownUntilTheTextFitsAndTheBackgroundIsClamped) {
  // The three results fit four fifths of the screen width held between 600 and 1920: 720 gives 576
  // and is raised to 600, 2000 gives 1600, and 4000 gives 3200 and is cut to 1920.
  EXPECT_EQ(Tavix::ToastGUI::background_width(720), 600);
  EXPECT_EQ(Tavix::ToastGUI::background_width(2000), 1600);
  EXPECT_EQ(Tavix::ToastGUI::background_width(4000), 1920);
  // A text 5 pixels wide per pixel of font size: below 480 first at 80.
  EXPECT_EQ(Tavix::ToastGUI::fit_font_size([](int size) { return size * 5; }, 600), 80);
  // A text that fits at once keeps the largest size, 118, and one that never fits ends at 24.
  // Sizes between are tried in coarse steps: in the case above 90 would give 450, under 480, yet
  // the answer is 80.
  EXPECT_EQ(Tavix::ToastGUI::fit_font_size([](int size) { return size; }, 600), 118);
  EXPECT_EQ(Tavix::ToastGUI::fit_font_size([](int) { return 100000; }, 600), 24) << "too long: the last, wrapping";
}

// The callback runs for each address, whatever happens: a good object, a 200 answer that is not
// JSON and a failed request. The last two both give "{}", so callers need no failure path.
TEST(TavixSdkTest, CdnConfigurationDeliversTheObjectOrAnEmptyOneOnAnyFailure) {
  sdktest::SdkWorld w({.channel = 6});
  Tavix::ScriptedHttpClient* scripted = nullptr;
  // The factory hands its client over and keeps a plain pointer for the checks below, which are
  // made while the world is still alive.
  Tavix::set_http_backend([&](engine::World& world) {
    auto c = std::make_unique<Tavix::ScriptedHttpClient>(world);
    scripted = c.get();
    c->on("https://cdn.example/good", {true, {R"({"ads":true,"n":3})", {}, 200}, {}});
    c->on("https://cdn.example/bad", {true, {"<html>", {}, 200}, {}});
    c->on("https://cdn.example/down", {false, {}, "HTTP 503"});
    return c;
  });
  TavixSdk& core = TavixSdk::Instance(w.game().world());
  std::vector<std::string> got;
  for (const char* url : {"https://cdn.example/good", "https://cdn.example/bad", "https://cdn.example/down"}) {
    core.LoadCdnConfig(url, [&](const Tavix::KVItems& items) { got.push_back(items.dump()); }, 10);
  }
  w.game().run_frames(2);
  // The factory refers to locals of this test, so it is taken out before the checks, where a
  // failed ASSERT would return early.
  Tavix::set_http_backend(nullptr);
  EXPECT_EQ(got, (std::vector<std::string>{R"({"ads":true,"n":3})", "{}", "{}"}));
  ASSERT_NE(scripted, nullptr);
  EXPECT_EQ(scripted->requests().at(0).url, "https://cdn.example/good?=" + std::to_string(TavixSdk::TimeStampNow()));
  EXPECT_EQ(scripted->requests().at(0).timeOut, 10);
  EXPECT_TRUE(engine::log().has_captured("load config error"));
}

}  // namespace

namespace {

// The IP source and the fetch are passed in as functions, so the whole lookup can be run here
// without a network.
TEST(TavixSdkTest, TheAreaLookupAsksTheServiceWithTheIpAndRefusesWhatDoesNotParse) {
  sdktest::SdkWorld w({.channel = 6, .extra_config = R"(, "IP_AREA_SERVICE": "https://geo.example")"});
  struct Case {
    bool overseas;
    std::string ip;
    std::string answer;
    std::string expected;
  };
  // Overseas gets a fixed answer without asking anyone. Otherwise the address goes into the URL,
  // so one with extra query text such as "&x=y" is refused before the fetch, and a code sent as
  // the text "200" is refused instead of converted.
  const Case cases[] = {
      {true, "", "", "海外 127.0.0.1 200 success"},
      {false, "1.2.3.4", R"({"country":"中国","city":"Hangzhou","ip":"1.2.3.4","code":200,"desc":"ok"})",
       "中国 1.2.3.4 200 ok"},
      {false, "1.2.3.4", "<html>", "fail the answer is not a JSON object"},
      {false, "1.2.3.4", R"({"code":"200"})", "fail code: expected an integer"},
      {false, "1.2.3.4&x=y", "{}", "fail the IP lookup answered no address"},
  };
  for (const auto& c : cases) {
    std::string got, asked;
    // Both functions call back immediately, so got holds the result as soon as area_lookup
    // returns.
    Tavix::area_lookup(
        c.overseas, [&](auto ok, auto) { ok(c.ip); },
        [&](const std::string& url, auto ok, auto) {
          asked = url;
          ok(Tavix::HttpResult{c.answer, {}, 200});
        },
        [&](const Tavix::AreaData& a) { got = a.country + " " + a.ip + " " + std::to_string(a.code) + " " + a.desc; },
        [&](const std::string& e) { got = "fail " + e; });
    EXPECT_EQ(got, c.expected) << c.answer;
    // Skips the rows that make no fetch, where asked stays empty: overseas and the refused
    // address.
    if (!c.overseas && got.rfind("fail the IP", 0) != 0) {
      EXPECT_EQ(asked, "https://geo.example/json?ip=1.2.3.4");
    }
  }
}

}  // namespace

namespace {

// The core's own answers while it holds no channel implementation.
TEST(TavixSdkTest, WithoutAChannelImplementationTheCoreAnswersItsFallbacks) {
  // Google's class is not in this build; the channel keeps its archive locally.
  sdktest::SdkWorld w({.channel = static_cast<int>(AppChannel::Google)});
  TavixSdk& core = TavixSdk::Instance(w.game().world());
  ASSERT_EQ(core.sdk(), nullptr);
  std::vector<std::string> t;
  // Success with an empty list, not a failure: the text reads "products 1 0".
  core.RequestProductInfo([&](bool ok, const auto& l) { t.push_back("products " + std::to_string(ok) + " " + std::to_string(l.size())); });
  core.RequestSubscribeStates([&](bool ok, const auto& l) { t.push_back("states " + std::to_string(ok) + " " + std::to_string(l.size())); }, false);
  core.RestoreCompletedPayInfo(nullptr, [&](const std::string& e) { t.push_back("restore " + e); });
  core.OpenCustomerService(nullptr, [&] { t.push_back("service failed"); });
  core.CloudArchive_Initialize([&] { t.push_back("archive ready"); }, nullptr);
  // Answers at once instead of waiting out its 5 seconds, as no frame runs before the list is
  // compared.
  core.RequestRemoteConfig([&](const std::string& a) { t.push_back("remote '" + a + "'"); }, 5);
  // Neither action runs, here or for the video below, which is why the expected list has six
  // entries and ends with the remote answer. A caller that waits on these two needs its own way
  // forward.
  core.InitSdk([&] { t.push_back("init"); }, [&] { t.push_back("init failed"); });
  core.ShowVideo("", [&] { t.push_back("video"); }, [&] { t.push_back("no video"); });
  EXPECT_EQ(t, (std::vector<std::string>{"products 1 0", "states 1 0", "restore no support", "service failed",
                                         "archive ready", "remote ''"}));
  // The unanswered video request is not kept as pending either.
  EXPECT_FALSE(core.VideoPending());
  const std::string device = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(core.GetChannelName(), -1);
  EXPECT_EQ(core.GetNetWorkCountryIso(), "");
  EXPECT_EQ(core.GetNetworkType(), Tavix::NetworkType::UnKnown);
  // With no channel to name the user, both user ids and the advertising id fall back to the device
  // id.
  EXPECT_EQ(core.GetSDKUserID(), device);
  EXPECT_EQ(core.GetSdkUID(), device);
  EXPECT_EQ(core.GetDeviceUniqueID(), device);
  EXPECT_EQ(core.GetDeviceInfo().GAID, device);
  EXPECT_EQ(core.GetMiniGameScreenSize(), (Tavix::ScreenSize{720, 1280}));
  EXPECT_TRUE(core.StopRecord());
  EXPECT_EQ(core.GetRecordDuration(), 0);
  EXPECT_NE(core.CreateGameClubButton(0, 0, 10, 10, ""), nullptr);
  EXPECT_TRUE(core.IsSeaApp()) << "Google is always overseas";
  EXPECT_FALSE(core.HasMoreGame());
  // Forward takes a BaseSdk member function and gives an empty value when there is no
  // implementation to call it on.
  EXPECT_EQ(core.Forward(&Tavix::BaseSdk::GetGameJson), "");
  EXPECT_GT(core.ShowToast("t", false, 1), 0);
  EXPECT_TRUE(Tavix::ToastGUI::Get(w.game().world()).playing());
  std::string ip;
  core.GetIp([&](const std::string& a) { ip = a; }, [&](const std::string& e) { ip = "fail " + e; });
  // The IP result is read only after two frames, and it is a failure that names the reason, since
  // no address service is configured in this world.
  w.game().run_frames(2);
  EXPECT_EQ(ip, std::string("fail ") + Tavix::kNoServerInfo);
}

}  // namespace
