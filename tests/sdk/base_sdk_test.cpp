// The channel base class: every default the game can reach writes its line and
// answers neutrally or through its failure callback; the fallback and test channels
// answer as shipped; secrets never reach a log line.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "sdk/base_sdk.hpp"
#include "sdk/tavix_sdk.hpp"
#include "sdk/toast_gui.hpp"
#include "sdk_world.hpp"

namespace {

using Tavix::Action;
using Tavix::BaseSdk;

// A channel that overrides nothing but the two abstract operations.
class PlainSdk final : public BaseSdk {
 public:
  void OnCreate() override {}
  // Neither action is called, so starting this channel reports no outcome. The tests below go
  // straight from Attach to the operation they check.
  void InitSdk(Action, Action) override {}
};

// What a case did: the callbacks that ran, in order, and the answer.
using Trace = std::vector<std::string>;

// One row of the table that drives the parameterised test. A row passes when running it on a fresh
// PlainSdk yields exactly the expected trace and its log line was captured.
struct DefaultCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and hold just
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // The callbacks hold the trace by reference and the test compares it as soon as this returns,
  // without running a frame. A default that answered on a later frame would therefore fail its
  // row.
  std::function<void(BaseSdk&, Trace&)> run;
  const char* log_line;  // the exact SDK line, without the "[TAVIX_KELM] " prefix
  // Empty means that no callback ran and no answer was noted. Login is such a row: it passes both
  // callbacks and expects neither of them.
  Trace expected;
};

// Gives the lower-case words used in traces. Some log lines spell the same value with a capital:
// IsSeaApp expects "False" in its line but "false" in its trace.
std::string flag(bool b) { return b ? "true" : "false"; }

// The table is a static inside the function, so it is built on the first call and any caller gets
// it complete, whatever the order of initialisation. Tests refer to rows by position, and the
// reference stays valid for the rest of the run.
const std::vector<DefaultCase>& cases() {
  // Rows pass a callback for the outcome they do not expect as well, so a wrong call shows up as
  // an extra entry. Texts that may be empty are put in quotes to stay visible: RequestRemoteConfig
  // completing with an empty string is traced as complete ''.
  static const std::vector<DefaultCase> c = {
      {"LoginGoogle", [](BaseSdk& s, Trace& t) { s.LoginGoogle([&](auto&, auto&) { t.push_back("success"); }, [&] { t.push_back("fail"); }); },
       "[BaseSdk] LoginGoogle 空实现！", {}},
      {"Login", [](BaseSdk& s, Trace& t) { s.Login([&] { t.push_back("success"); }, [&] { t.push_back("fail"); }); },
       "[BaseSdk] Login 空实现！", {}},
      {"ShowVideo", [](BaseSdk& s, Trace& t) { s.ShowVideo("shop", [&] { t.push_back("success"); }, [&] { t.push_back("fail"); }); },
       "[BaseSdk] ShowVideo 空实现！sceneName：shop 触发失败回调", {"fail"}},
      {"HasVideo", [](BaseSdk& s, Trace& t) { t.push_back(flag(s.HasVideo())); }, "[BaseSdk] HasVideo 默认返回:false", {"false"}},
      {"HasInters", [](BaseSdk& s, Trace& t) { t.push_back(flag(s.HasInters())); }, "[BaseSdk] HasInters 默认返回:false", {"false"}},
      {"ShowInters", [](BaseSdk& s, Trace& t) { s.ShowInters("tab", [&] { t.push_back("onClose"); }); },
       "[BaseSdk] ShowInters  触发onclose", {"onClose"}},
      {"ShowInterstitial",
       [](BaseSdk& s, Trace& t) { s.ShowInterstitial("tab", [&] { t.push_back("onShow"); }, [&] { t.push_back("onClose"); }); },
       "[BaseSdk] ShowInterstitial 空实现！sceneName：tab", {"onShow", "onClose"}},
      {"ShowBanner", [](BaseSdk& s, Trace&) { s.ShowBanner(Tavix::BannerType::Bottom); }, "[BaseSdk] ShowBanner  空实现！ bannerType：Bottom", {}},
      {"HideBanner", [](BaseSdk& s, Trace&) { s.HideBanner(); }, "[BaseSdk] HideBanner  空实现！", {}},
      {"HasMoreGame", [](BaseSdk& s, Trace& t) { t.push_back(flag(s.HasMoreGame())); }, "[BaseSdk] HasMoreGame 不支持，返回false", {"false"}},
      {"OpenMoreGame", [](BaseSdk& s, Trace&) { s.OpenMoreGame(); }, "[BaseSdk] OpenMoreGame 默认不实现", {}},
      {"HasExit", [](BaseSdk& s, Trace& t) { t.push_back(flag(s.HasExit())); }, "[BaseSdk] HasExit 默认返回：false", {"false"}},
      {"GetChannelName", [](BaseSdk& s, Trace& t) { t.push_back(std::to_string(s.GetChannelName())); },
       "[BaseSdk] GetChannelName 未实现！  默认返回:Unknown", {"-1"}},
      {"GetNetWorkCountryIso", [](BaseSdk& s, Trace& t) { t.push_back(s.GetNetWorkCountryIso().value_or("null")); },
       "[BaseSdk] GetNetWorkCountryIso 不支持！返回:unknown", {"unknown"}},
      {"GetDeviceUniqueID", [](BaseSdk& s, Trace& t) { t.push_back(s.GetDeviceUniqueID().value_or("null")); },
       "[BaseSdk] GetDeviceUniqueID result：0123456789abcdef0123456789abcdef", {"0123456789abcdef0123456789abcdef"}},
      {"GetDeviceInfo", [](BaseSdk& s, Trace& t) { t.push_back(s.GetDeviceInfo().GAID); },
       "[BaseSdk] GetDeviceInfo GAID:0123456789abcdef0123456789abcdef", {"0123456789abcdef0123456789abcdef"}},
      {"Pay", [](BaseSdk& s, Trace&) { s.Pay(0.99, "pack_1", "Pack", "Gems"); },
       "[BaseSdk] Pay 未实现！ 模拟购买失败 productId：pack_1 productName：Pack productDesc：Gems", {}},
      {"RestoreCompletedPayInfo",
       [](BaseSdk& s, Trace& t) { s.RestoreCompletedPayInfo([&] { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] RestoreCompletedTransactions 不支持! 默认触发失败回调", {"fail no support in  current app channel"}},
      {"RequestProductInfo",
       [](BaseSdk& s, Trace& t) { s.RequestProductInfo([&](bool ok, const auto& list) { t.push_back(flag(ok) + " " + std::to_string(list.size())); }); },
       "[BaseSdk] RequestProductInfo 不支持！触发失败回调", {"false 0"}},
      {"RequestSubscribeStates",
       [](BaseSdk& s, Trace& t) { s.RequestSubscribeStates([&](bool ok, const auto& list) { t.push_back(flag(ok) + " " + std::to_string(list.size())); }, true); },
       "[BaseSdk] RequestSubscribeStates 不支持！触发失败回调 requestNew：True", {"false 0"}},
      {"Gift", [](BaseSdk& s, Trace&) { s.Gift("CODE7"); }, "[BaseSdk] Gift 不支持！ giftCode:CODE7", {}},
      {"CanGift", [](BaseSdk& s, Trace& t) { t.push_back(flag(s.CanGift())); }, "[BaseSdk] CanGift 不支持！ 返回false", {"false"}},
      {"RequestRemoteConfig", [](BaseSdk& s, Trace& t) { s.RequestRemoteConfig([&](const std::string& a) { t.push_back("complete '" + a + "'"); }); },
       "[BaseSdk] RequestRemoteConfig  不支持！ 返回空", {"complete ''"}},
      {"CloudArchive_Initialize",
       [](BaseSdk& s, Trace& t) { s.CloudArchive_Initialize([&] { t.push_back("success"); }, [&](auto&) { t.push_back("fail"); }); },
       "[BaseSdk] CloudArchive_Initialize  默认初始化成功！", {"success"}},
      {"CloudArchive_GetKeys",
       [](BaseSdk& s, Trace& t) { s.CloudArchive_GetKeys([&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] CloudArchive_GetKeys  不支持！触发失败回调", {"fail no support"}},
      {"CloudArchive_GetData",
       [](BaseSdk& s, Trace& t) { s.CloudArchive_GetData("slot", [&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] CloudArchive_GetData 不支持！ key:slot 触发失败回调", {"fail no support"}},
      {"Share",
       [](BaseSdk& s, Trace& t) { s.Share({{"title", "x"}}, [&] { t.push_back("success"); }, [&](int code, const std::string& e) { t.push_back("fail " + std::to_string(code) + " " + e); }); },
       "[BaseSdk] Share  不支持！ dictionary：{\"title\":\"x\"}", {"fail -1 不支持分享"}},
      {"ShareRecord",
       [](BaseSdk& s, Trace& t) { s.ShareRecord("t", {"a"}, [&] { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] ShareRecord 不支持！触发失败回调，title：t  topics：[\"a\"]", {"fail no support"}},
      {"OpenCustomerService", [](BaseSdk& s, Trace& t) { s.OpenCustomerService([&] { t.push_back("success"); }, [&] { t.push_back("fail"); }); },
       "[BaseSdk] OpenCustomerService 不支持！触发失败回调", {"fail"}},
      {"CreateShortcut", [](BaseSdk& s, Trace& t) { s.CreateShortcut([&] { t.push_back("success"); }, [&] { t.push_back("fail"); }); },
       "[BaseSdk] CreateShortcut 不支持！ 触发失败回调", {"fail"}},
      {"AddCommonUse", [](BaseSdk& s, Trace& t) { s.AddCommonUse([&] { t.push_back("success"); }, [&] { t.push_back("fail"); }); },
       "[BaseSdk] AddCommonUse 不支持！ 触发失败回调", {"fail"}},
      {"GetRankData",
       [](BaseSdk& s, Trace& t) { s.GetRankData("k", [&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] GetRankData 不支持！ key:k", {"fail no support"}},
      {"NavigateToSidebar",
       [](BaseSdk& s, Trace& t) { s.NavigateToSidebar([&] { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] NavigateToSidebar 不支持！", {"fail not support"}},
      {"NavigateToVideoView",
       [](BaseSdk& s, Trace& t) {
         // Three callbacks are watched here, and the order matters: the failure with its reason
         // comes first, then the completion, which runs although the operation failed.
         s.NavigateToVideoView("v", [&] { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }, [&] { t.push_back("complete"); });
       },
       "[BaseSdk] NavigateToVideoView 不支持，返回失败", {"fail not support", "complete"}},
      {"GetFeatureWhitelist", [](BaseSdk& s, Trace& t) { s.GetFeatureWhitelist([&](auto&) { t.push_back("success"); }, [&] { t.push_back("fail"); }); },
       "[BaseSdk] GetFeatureWhitelist 空实现!", {"fail"}},
      {"SetImRankData", [](BaseSdk& s, Trace& t) { s.SetImRankData({}, [&](bool ok, const std::string& m) { t.push_back(flag(ok) + " " + m); }); },
       "[BaseSdk] SetImRankData 空实现!", {"false SetImRankData 空实现!"}},
      {"ShowImRankList", [](BaseSdk& s, Trace& t) { s.ShowImRankList({}, [&](bool ok, const std::string& m) { t.push_back(flag(ok) + " " + m); }); },
       "[BaseSdk] ShowImRankList 空实现!", {"false ShowImRankList 空实现!"}},
      {"RequestAssetDelivery",
       [](BaseSdk& s, Trace& t) { s.RequestAssetDelivery("p", [&](const std::string& a, const std::string& b) { t.push_back("'" + a + "' '" + b + "'"); }); },
       "[BaseSdk] RequestAssetDelivery 空实现!", {"'' ''"}},
      {"GetAssetPath", [](BaseSdk& s, Trace& t) { t.push_back("'" + s.GetAssetPath("p") + "'"); }, "[BaseSdk] GetAssetPath 空实现!", {"''"}},
      {"GetRecordDuration", [](BaseSdk& s, Trace& t) { t.push_back(std::to_string(static_cast<int>(s.GetRecordDuration()))); },
       "[BaseSdk] GetRecordDuration 不支持！返回0", {"0"}},
      {"CreateGameClubButton", [](BaseSdk& s, Trace& t) { t.push_back(s.CreateGameClubButton(1, 2, 3, 4, "img") ? "button" : "null"); },
       "[BaseSdk] CreateGameClubButton 不支持！返回模拟按钮 left:1.000000 top:2.000000 width:3.000000 height:4.000000 image:img", {"button"}},
      {"GetGameClubData",
       [](BaseSdk& s, Trace& t) { s.GetGameClubData([&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] GetGameClubData 不支持！触发失败回调", {"fail no support"}},
      {"UploadUserRankData",
       [](BaseSdk& s, Trace& t) { s.UploadUserRankData("k", 3, [&] { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] UploadUserRankData 不支持！ key:k value:3", {"fail no support"}},
      {"MPush_ReqItems",
       [](BaseSdk& s, Trace& t) { s.MPush_ReqItems([&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] MPush_ReqItems 不支持！触发失败回调", {"fail no support"}},
      {"MPush_ClickItem",
       [](BaseSdk& s, Trace& t) { s.MPush_ClickItem("i", [&] { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] MPush_ClickItem 不支持！触发失败回调 itemId:i", {"fail no support"}},
      {"TVPApi_User",
       [](BaseSdk& s, Trace& t) { s.TVPApi_User([&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] TVPApi_User 不支持！触发失败回调", {"fail no support"}},
      {"UploadShareTask",
       [](BaseSdk& s, Trace& t) { s.UploadShareTask("task", [&] { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] UploadShareTask 不支持！ task:task", {"fail not support"}},
      {"GetShareTaskDetail",
       [](BaseSdk& s, Trace& t) { s.GetShareTaskDetail([&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] GetShareTaskDetail 不支持！", {"fail not support"}},
      {"ShareVideoToRank",
       [](BaseSdk& s, Trace& t) { s.ShareVideoToRank([&] { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] ShareVideoToRank 不支持！", {"fail not support"}},
      {"RequestVideoLikeRank",
       [](BaseSdk& s, Trace& t) { s.RequestVideoLikeRank([&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] RequestVideoLikeRank 不支持！", {"fail not support"}},
      {"RequestVideoTimeRank",
       [](BaseSdk& s, Trace& t) { s.RequestVideoTimeRank([&](auto&) { t.push_back("success"); }, [&](const std::string& e) { t.push_back("fail " + e); }); },
       "[BaseSdk] RequestVideoTimeRank 不支持！", {"fail not support"}},
      {"ShareApp", [](BaseSdk& s, Trace& t) { s.ShareApp([&] { t.push_back("success"); }, [&] { t.push_back("fail"); }); },
       "[BaseSdk] ShareApp 不支持！", {}},
      {"IsSeaApp", [](BaseSdk& s, Trace& t) { t.push_back(flag(s.IsSeaApp())); }, "[BaseSdk] IsSeaApp flag = False", {"false"}},
      {"GetMiniGameScreenSize",
       [](BaseSdk& s, Trace& t) { const auto z = s.GetMiniGameScreenSize(); t.push_back(std::to_string(z.width) + "x" + std::to_string(z.height)); },
       "[BaseSdk] GetMiniGameScreenSize result:(720, 1280)", {"720x1280"}},
      {"StopRecord", [](BaseSdk& s, Trace& t) { t.push_back(flag(s.StopRecord())); }, "[BaseSdk] StopRecord 默认返回:false", {"false"}},
      {"Track", [](BaseSdk& s, Trace&) { s.Track("open", {{"n", 1}}, Tavix::EventLevel::Level_2); },
       "[BaseSdk] Track 未实现！ eventName:open items:{\"n\":1} level:2", {}},
  };
  return c;
}

// The parameter is a position in cases() rather than the row itself, which keeps the parameter a
// plain number that GoogleTest can print.
class BaseSdkDefaults : public ::testing::TestWithParam<std::size_t> {};

// Runs one row on its own world and channel, so no state of the channel carries over from one row
// to the next.
TEST_P(BaseSdkDefaults, LogsItsLineAndAnswersNeutrally) {
  const DefaultCase& c = cases()[GetParam()];
  sdktest::SdkWorld w;
  PlainSdk sdk;
  sdk.Attach(w.game().world());
  // Cleared after Attach, so that a line written during set-up cannot stand in for the one the
  // operation must write itself.
  engine::log().clear_captured();
  Trace trace;
  c.run(sdk, trace);
  // Compares whole vectors, so a missing callback, a repeated one or a swapped order fails the
  // row. For ShowInterstitial the trace must be onShow, then onClose.
  EXPECT_EQ(trace, c.expected) << c.name;
  // The prefix is added here to keep the table short: the HasVideo row looks for "[TAVIX_KELM]
  // [BaseSdk] HasVideo 默认返回:false".
  EXPECT_TRUE(engine::log().has_captured(std::string("[TAVIX_KELM] ") + c.log_line)) << c.name << ": " << c.log_line;
}

// Range leaves out its upper bound, so the indices run from 0 to size minus 1 and a new row is
// picked up without a change here. The generator names tests after their rows, as in
// EveryReachableDefault/BaseSdkDefaults.LogsItsLineAndAnswersNeutrally/HasVideo.
INSTANTIATE_TEST_SUITE_P(EveryReachableDefault, BaseSdkDefaults, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

// Switching the SDK log off must silence the lines without changing the answers, so HasVideo still
// has to return false. One call that returns a value and one that returns nothing are tried.
TEST(BaseSdkTest, DefaultsAreSilentWithoutTheSdkLog) {
  sdktest::SdkWorld w({.log_mode = false});
  PlainSdk sdk;
  sdk.Attach(w.game().world());
  // Drops what set-up may have logged, which leaves the check at the end to judge the two calls
  // below.
  engine::log().clear_captured();
  EXPECT_FALSE(sdk.HasVideo());
  sdk.ShowBanner(Tavix::BannerType::Top);
  // Looks for the prefix shared by the SDK's lines instead of one full line, so the check does not
  // depend on the wording of either message.
  EXPECT_FALSE(engine::log().has_captured("[TAVIX_KELM]"));
}

// Shows two toasts in a row on the world's ToastGUI. The second is requested while the first still
// has its time to run, and its text must be the one on display.
TEST(BaseSdkTest, TheToastDefaultShowsTheSdkToastAndReturnsItsId) {
  sdktest::SdkWorld w;
  PlainSdk sdk;
  sdk.Attach(w.game().world());
  // The starting id is not assumed, just that the next toast gets the following number: if the
  // first call returns 4, the second must return 5.
  const int first = sdk.ShowToast("hello", false, 1.5f);
  EXPECT_EQ(sdk.ShowToast("again", true, 1.5f), first + 1);
  EXPECT_TRUE(engine::log().has_captured("[TAVIX_KELM] [BaseSdk] ShowToast text:again duration:1.5"));
  auto& toast = Tavix::ToastGUI::Get(w.game().world());
  EXPECT_TRUE(toast.playing());
  EXPECT_EQ(toast.text(), "again");
  w.game().world().time().set_time_scale(0);  // the toast counts real time
  // Runs 0.1 s past the 1.5 s duration. With the time scale at 0, scaled time stands still, so a
  // toast that counted it would still be playing at the check below.
  w.game().run_seconds(1.6);
  EXPECT_FALSE(toast.playing());
}

// Plants marked values in a request body, in the headers of two requests and in a cloud record,
// then searches the captured log for the marker. The sizes and the entry count may be logged; the
// values may not.
TEST(BaseSdkTest, HttpLinesCarryTheAddressAndSizesButNeverTheBodyOrHeaderValues) {
  sdktest::SdkWorld w;
  PlainSdk sdk;
  sdk.Attach(w.game().world());
  // Starts from an empty capture, so the search at the end covers the lines written from here on.
  engine::log().clear_captured();
  std::string failure;
  // The numbers after SECRET tell the sources apart: 1 is the body, 2 the POST header, 3 the GET
  // header and 4 the cloud record. A failing line thus shows which value leaked.
  const std::string body = R"({"user_id":"7","user_token":"tok-SECRET-1"})";
  sdk.HttpPost("https://archive.example/save", body, nullptr,
               [&](const std::string& e) { failure = e; }, {{"Authorization", "Bearer SECRET-2"}}, 10);
  // Both callbacks are null here, unlike the POST above, which has a failure callback. A request
  // whose outcome nobody listens to must get through the same frames.
  sdk.HttpGet("https://archive.example/keys", nullptr, nullptr, {{"Authorization", "Bearer SECRET-3"}}, 10);
  sdk.CloudArchive_SetData("slot", 3, "record-SECRET-4");
  // Lets two frames pass before the result is read, so a failure that is delivered on a later
  // frame still has time to reach the callback.
  w.game().run_frames(2);
  EXPECT_EQ(failure, Tavix::kNoHttpBackend) << "without a network backend a request fails like any network failure";
  // The length is taken from the body itself, so editing the JSON needs no change here. As written
  // it is 43 characters, and the line has to read "43 bytes" followed by two spaces and the header
  // count.
  EXPECT_TRUE(engine::log().has_captured("[BaseSdk] HttpPost url:https://archive.example/save data:" +
                                         std::to_string(body.size()) + " bytes  header:1 entries"));
  // Goes through all captured lines, not just those of the two requests, so it covers
  // CloudArchive_SetData and whatever the two frames logged. The offending line is printed on
  // failure.
  for (const auto& line : engine::log().captured()) {
    EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
  }
}

// Unlike the plain channel, this one reports success for start-up and both kinds of login. No
// frame is run before the trace is compared, so the callbacks have to run inside the calls
// themselves.
TEST(BaseSdkTest, TheFallbackChannelLogsInAtOnceAndHasNoVideos) {
  sdktest::SdkWorld w;
  Tavix::DemoSdk demo;
  demo.Attach(w.game().world());
  Trace t;
  demo.InitSdk([&] { t.push_back("init"); }, [&] { t.push_back("init failed"); });
  demo.Login([&] { t.push_back("login"); }, [&] { t.push_back("login failed"); });
  // The failure callback is null, which is fine on this path because the login succeeds. Just the
  // first of the two strings is traced, the second being ignored.
  demo.LoginGoogle([&](const std::string& id, const std::string&) { t.push_back("google " + id); }, nullptr);
  EXPECT_EQ(t, (Trace{"init", "login", "google tavix_demo_user"}));
  EXPECT_FALSE(demo.HasVideo());
  EXPECT_TRUE(engine::log().has_captured("[TAVIX_KELM] [DEMO_SDK] InitSdk 直接成功"));
}

// Records payment results.
class PayRecorder final : public Tavix::IPayResult {
 public:
  // Keeps a reference to the caller's trace, which must stay alive for as long as payment results
  // can arrive.
  explicit PayRecorder(Trace& t) : m_t(t) {}
  // Notes the order id's length instead of its text, since a fresh id cannot be written into an
  // expected value.
  void OnPayResult(bool success, const std::string& productId, const std::string& orderId) override {
    m_t.push_back(flag(success) + " " + productId + " " + std::to_string(orderId.size()));
  }

 private:
  Trace& m_t;
};

// Pay takes no callbacks, so its results come back through the listener given to OnCreate, while
// ShowVideo answers through its own. Both write to the same trace, which makes their relative
// order visible.
TEST(BaseSdkTest, TheTestChannelSucceedsAtOnceAndPaysWithAFreshOrderId) {
  sdktest::SdkWorld w;
  Tavix::TavixTestSdk test;
  test.Attach(w.game().world());
  Trace t;
  // The listener takes ownership of the recorder and is itself shared with the channel. It must be
  // handed over before Pay, or the recorder would not be there to receive the results. The second
  // argument stays null, as this test needs just payments.
  test.OnCreate(std::make_shared<Tavix::SdkListener>(std::make_unique<PayRecorder>(t), nullptr));
  EXPECT_TRUE(engine::log().has_captured("[TAVIX_KELM] [TavixTestSdk] OnCreate Done!"));
  test.ShowVideo("", [&] { t.push_back("video"); }, [&] { t.push_back("no video"); });
  EXPECT_TRUE(test.HasVideo());
  EXPECT_TRUE(test.CanShareRecord());
  test.Pay(1.5, "pack_2", "Pack", "Gems");
  // The same purchase is made twice on purpose: both must be reported as paid, with no merging of
  // the repeated product.
  test.Pay(1.5, "pack_2", "Pack", "Gems");
  // 36 is the length of a GUID in its usual text form, 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(t, (Trace{"video", "true pack_2 36", "true pack_2 36"}));
  EXPECT_TRUE(engine::log().has_captured(
      "[TavixTestSdk] Pay price:1.5 productId:pack_2 productName:Pack productDesc:Gems 触发支付成功！"));
  // The trace holds lengths alone and could not tell two equal order ids from different ones, so
  // the generator is asked directly for two values that must differ.
  EXPECT_NE(Tavix::new_guid(), Tavix::new_guid());
}

}  // namespace
