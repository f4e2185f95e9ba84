/*
 * Supplies the default behaviour of a platform SDK, which a channel then overrides where its
 * platform offers the feature. Many calls here log a line and answer before returning, a query
 * with false or an empty value, a request through its failure callback. Others do real work
 * through m_world: HTTP, toasts, network time, IP and area lookup, and the device id. The area
 * lookup builds on GetIp, HttpGet and IsSeaApp of the same object. DemoSdk and TavixTestSdk
 * replace some defaults with immediate success, so a game flow can run through without a platform
 * behind it.
 */
#include "sdk/base_sdk.hpp"

#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <random>

#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "sdk/server_info.hpp"
#include "sdk/tavix_sdk.hpp"
#include "sdk/toast_gui.hpp"

namespace Tavix {

namespace {

// Reported by GetMiniGameScreenSize as a fixed 720 by 1280, whatever size the real window has.
constexpr int kCanvasWidth = 720;
constexpr int kCanvasHeight = 1280;

void Log(const std::string& line) { TavixSdk::Log(line); }
std::string b(bool v) { return v ? "True" : "False"; }

// The shortest text that reads back as the same number.
std::string num(double v) {
  // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so 32
  // are enough. to_chars writes no terminating zero, hence the string is built from the range up
  // to end.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// dump throws when a string is not valid UTF-8. The text made here only goes into log lines, so
// "{}" stands in and a bad string cannot abort the call that is being logged.
std::string json_text(const nlohmann::ordered_json& j) {
  try {
    return j.dump();
  } catch (const nlohmann::json::exception&) {
    return "{}";
  }
}

// Quotes and escapes each item, so the items a and b,c log as ["a","b,c"] and remain
// distinguishable.
std::string join_json(const std::vector<std::string>& items) { return json_text(nlohmann::ordered_json(items)); }

std::string describe(const KVItems& items) { return json_text(items); }

}  // namespace

BaseSdk::~BaseSdk() = default;

// The listener is stored before the parameterless OnCreate runs, so a channel's own set-up code
// already finds it in place. Swapping the two lines would leave that code without a listener.
void BaseSdk::OnCreate(std::shared_ptr<SdkListener> listener) {
  m_listener = std::move(listener);
  OnCreate();
}

// Creates the client on first use and keeps it for later requests. It needs a world: without one
// this throws std::logic_error, and so do HttpPost and HttpGet, whereas GetNTP and GetIp report a
// missing world through their failure callback.
HttpClient& BaseSdk::Http() {
  if (!m_http) {
    if (m_world) {
      m_http = make_http_client(*m_world);
    } else {
      throw std::logic_error("BaseSdk::Http: the implementation serves no world");
    }
  }
  return *m_http;
}

// Looks the service up on every call, so a Device registered later is still found. Without a world
// or a Device the result is an empty string, which callers have to tell apart from a real id.
std::string BaseSdk::device_id() const {
  auto* device = m_world ? m_world->service<engine::Device>() : nullptr;
  return device ? device->device_id() : std::string();
}

void BaseSdk::LoginGoogle(Action_<const std::string&, const std::string&>, Action) {
  Log("[BaseSdk] LoginGoogle 空实现！");
}
// Runs neither callback. DemoSdk and TavixTestSdk override it to report success at once.
void BaseSdk::Login(Action, Action) { Log("[BaseSdk] Login 空实现！"); }
// The failure callback runs inside this call, before it returns, so a caller has to finish its own
// set-up, such as a loading state, before asking for the video.
void BaseSdk::ShowVideo(const std::string& sceneName, Action, Action fail) {
  Log("[BaseSdk] ShowVideo 空实现！sceneName：" + sceneName + " 触发失败回调");
  call(fail);
}
bool BaseSdk::HasVideo() {
  Log("[BaseSdk] HasVideo 默认返回:false");
  return false;
}
bool BaseSdk::HasInters() {
  Log("[BaseSdk] HasInters 默认返回:false");
  return false;
}
// There is no advert to close, yet onClose still runs, because the game continues from that
// callback; leaving it out would strand a flow that waits for the advert to end.
void BaseSdk::ShowInters(const std::string& sceneName, Action onClose) {
  Log("[BaseSdk] ShowInters  空实现！ sceneName：" + sceneName);
  Log("[BaseSdk] ShowInters  触发onclose");
  call(onClose);
}
// Both callbacks run in the order a real advert would give, onShow then onClose, so a caller that
// pauses in the first and resumes in the second ends up resumed.
void BaseSdk::ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) {
  Log("[BaseSdk] ShowInterstitial 空实现！sceneName：" + sceneName);
  Log("[BaseSdk] ShowInterstitial  onShow");
  call(onShow);
  Log("[BaseSdk] ShowInterstitial  onClose");
  call(onClose);
}
void BaseSdk::ShowBanner(BannerType bannerType) {
  Log(std::string("[BaseSdk] ShowBanner  空实现！ bannerType：") +
      (bannerType == BannerType::Top ? "Top" : "Bottom"));
}
void BaseSdk::HideBanner() { Log("[BaseSdk] HideBanner  空实现！"); }
bool BaseSdk::HasBigNative() {
  Log("[BaseSdk] HasBigNative 默认返回:false");
  return false;
}
void BaseSdk::HideBigNative() { Log("[BaseSdk] HideBigNative 空实现！"); }
void BaseSdk::ShowBigNative() { Log("[BaseSdk] ShowBigNative 空实现！"); }
bool BaseSdk::HasNative() {
  Log("[BaseSdk] HasNative 默认返回:false");
  return false;
}
void BaseSdk::ShowNativeAd() { Log("[BaseSdk] ShowNativeAd 空实现！"); }
void BaseSdk::HideNative() { Log("[BaseSdk] HideNative 空实现！"); }
void BaseSdk::ShowFloatIconAd() { Log("[BaseSdk] ShowFloatIconAd 空实现！"); }
void BaseSdk::HideFloatIcon() { Log("[BaseSdk] HideFloatIcon 空实现！"); }
void BaseSdk::ShowCustomAd() { Log("[BaseSdk] ShowCustomAd 空实现！"); }
void BaseSdk::HideCustomAd() { Log("[BaseSdk] HideCustomAd 空实现！"); }
// std::to_string writes floats with six decimals, so a pivot of 0.5 appears as 0.500000 here,
// while num would write 0.5.
void BaseSdk::ShowCustomAdPos(int sceneId, float pivotX, float pivotY, float x, float y) {
  Log("[BaseSdk] ShowCustomAdPos 空实现！ sceneId:" + std::to_string(sceneId) + " pivot:(" +
      std::to_string(pivotX) + "," + std::to_string(pivotY) + ") pos:(" + std::to_string(x) + "," +
      std::to_string(y) + ")");
}
void BaseSdk::HideCustomAdPos(int sceneId) {
  Log("[BaseSdk] HideCustomAdPos 空实现！ sceneId:" + std::to_string(sceneId));
}
bool BaseSdk::GetTemplateAdFlag() {
  Log("[BaseSdk] GetTemplateAdFlag 默认返回:false");
  return false;
}
void BaseSdk::ShowTemplateAd() { Log("[BaseSdk] ShowTemplateAd 空实现！"); }
void BaseSdk::HideTemplateAd() { Log("[BaseSdk] HideTemplateAd 空实现！"); }
bool BaseSdk::GetNativeIconFlag() {
  Log("[BaseSdk] GetNativeIconFlag 默认返回:false");
  return false;
}
void BaseSdk::ShowNativeIcon() { Log("[BaseSdk] ShowNativeIcon 空实现！"); }
void BaseSdk::HideNativeIcon() { Log("[BaseSdk] HideNativeIcon 空实现！"); }
bool BaseSdk::GetBlockFlag() {
  Log("[BaseSdk] GetBlockFlag 默认返回:false");
  return false;
}
void BaseSdk::ShowBlock() { Log("[BaseSdk] ShowBlock 空实现！"); }
void BaseSdk::HideBlock() { Log("[BaseSdk] HideBlock 空实现！"); }
bool BaseSdk::GetNavigateBoxBannerFlag() {
  Log("[BaseSdk] GetNavigateBoxBannerFlag 默认返回:false");
  return false;
}
void BaseSdk::ShowNavigateBoxBanner() { Log("[BaseSdk] ShowNavigateBoxBanner 空实现！"); }
void BaseSdk::HideNavigateBoxBanner() { Log("[BaseSdk] HideNavigateBoxBanner 空实现！"); }
bool BaseSdk::GetPatchAdFlag() {
  Log("[BaseSdk] GetPatchAdFlag 默认返回:false");
  return false;
}
void BaseSdk::ShowPatchAd(PatchAdType type) {
  Log("[BaseSdk] ShowPatchAd 空实现！ type:" + std::to_string(static_cast<int>(type)));
}
void BaseSdk::HidePatchAd() { Log("[BaseSdk] HidePatchAd 空实现！"); }
void BaseSdk::SetADLoadingState(bool loading) { Log("[BaseSdk] SetADLoadingState 空实现！ " + b(loading)); }
bool BaseSdk::IsSupportExitRetention() {
  Log("[BaseSdk] IsSupportExitRetention 不支持！返回false");
  return false;
}
void BaseSdk::PopUpExitRetention() { Log("[BaseSdk] PopUpExitRetention 空实现！"); }
bool BaseSdk::HasExit() {
  Log("[BaseSdk] HasExit 默认返回：false");
  return false;
}
// Only requests the end: the call returns to its caller, and the application stops later, when the
// window's loop reaches the event.
void BaseSdk::Exit() {
  Log("[BaseSdk] Exit 退出应用");
  // The window's loop ends on the quit event; a headless run has no loop to end.
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL copies the event into its queue, so the local variable may go out of scope right after
    // this.
    SDL_PushEvent(&quit);
  }
}
// Also feeds IsSeaApp: with Unknown, the channels Zep and Android_Light count as not overseas. An
// override that returns HuaWei_Sea changes that answer too.
int BaseSdk::GetChannelName() {
  Log("[BaseSdk] GetChannelName 未实现！  默认返回:Unknown");
  return static_cast<int>(ChannelName::Unknown);
}
bool BaseSdk::HasGameCounsel() {
  Log("[BaseSdk] HasGameCounsel 默认返回:false");
  return false;
}
void BaseSdk::OpenReview() { Log("[BaseSdk] OpenReview 空实现！"); }
void BaseSdk::OpenNativeReview() { Log("[BaseSdk] OpenNativeReview 空实现！"); }
void BaseSdk::OpenStore() { Log("[BaseSdk] OpenStore 空实现！"); }
// The optional holds the text "unknown" and is not empty, so testing it for a value does not tell
// whether a country was found.
std::optional<std::string> BaseSdk::GetNetWorkCountryIso() {
  Log("[BaseSdk] GetNetWorkCountryIso 不支持！返回:unknown");
  return "unknown";
}
// Decided when the program is built, not when it runs, so the answer is the same for the whole
// life of a binary.
DeviceType BaseSdk::GetDeviceType() {
#if defined(__ANDROID__)
  constexpr DeviceType type = DeviceType::Android;
  constexpr const char* name = "Android";
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  constexpr DeviceType type = DeviceType::Ios;
  constexpr const char* name = "Ios";
#else
  // Desktop builds end here, macOS among them: it defines __APPLE__, but its TARGET_OS_IPHONE is
  // 0.
  constexpr DeviceType type = DeviceType::UnKnown;
  constexpr const char* name = "UnKnown";
#endif
  Log(std::string("[BaseSdk] GetDeviceType result：") + name);
  return type;
}
NetworkType BaseSdk::GetNetworkType() {
  // No reachability service answers "no network" here, so the type stays unknown.
  Log("[BaseSdk] GetNetworkType result：UnKnown");
  return NetworkType::UnKnown;
}
// Shares its value with GetSdkUID and GetDeviceUniqueID: all three answer the engine's device id,
// so here they do not tell users of one device apart. When no id is available the optional holds
// an empty string, not nullopt.
std::optional<std::string> BaseSdk::GetSDKUserID() {
  const std::string id = device_id();
  Log("[BaseSdk] GetSDKUserID result：" + id);
  return id;
}
std::optional<std::string> BaseSdk::GetSdkUID() {
  const std::string id = device_id();
  Log("[BaseSdk] GetSdkUID result：" + id);
  return id;
}
std::optional<std::string> BaseSdk::GetDeviceUniqueID() {
  const std::string id = device_id();
  Log("[BaseSdk] GetDeviceUniqueID result：" + id);
  return id;
}
ScreenSize BaseSdk::GetMiniGameScreenSize() {
  const ScreenSize size{kCanvasWidth, kCanvasHeight};
  Log("[BaseSdk] GetMiniGameScreenSize result:(" + std::to_string(size.width) + ", " +
      std::to_string(size.height) + ")");
  return size;
}
bool BaseSdk::CanRecord() {
  Log("[BaseSdk] CanRecord 默认返回:false");
  return false;
}
void BaseSdk::StartRecord() { Log("[BaseSdk] StartRecord 空实现！"); }
bool BaseSdk::StopRecord() {
  Log("[BaseSdk] StopRecord 默认返回:false");
  return false;
}
double BaseSdk::GetRecordDuration() {
  Log("[BaseSdk] GetRecordDuration 不支持！返回0");
  return 0;
}
bool BaseSdk::CanShareRecord() {
  Log("[BaseSdk] CanShareRecord 默认返回:false");
  return false;
}
// The reason handed to fail is plain text meant for display or logging. The topics are logged as a
// JSON array, for example ["fun","boss"].
void BaseSdk::ShareRecord(const std::string& title, const std::vector<std::string>& topics, Action,
                          Action_<const std::string&> fail) {
  Log("[BaseSdk] ShareRecord 不支持！触发失败回调，title：" + title + "  topics：" + join_json(topics));
  call(fail, std::string("no support"));
}
void BaseSdk::ClearRecord() { Log("[BaseSdk] ClearRecord 空实现！"); }
void BaseSdk::OpenCustomerService(Action, Action fail) {
  Log("[BaseSdk] OpenCustomerService 不支持！触发失败回调");
  call(fail);
}
bool BaseSdk::HasCustomerService() {
  Log("[BaseSdk] HasCustomerService 默认返回:false");
  return false;
}
bool BaseSdk::IsSupportShortcut() {
  Log("[BaseSdk] IsSupportShortcut 不支持！返回false");
  return false;
}
void BaseSdk::CreateShortcut(Action, Action fail) {
  Log("[BaseSdk] CreateShortcut 不支持！ 触发失败回调");
  call(fail);
}
bool BaseSdk::IsSupportCommonUse() {
  Log("[BaseSdk] IsSupportCommonUse 不支持！返回false");
  return false;
}
void BaseSdk::AddCommonUse(Action, Action fail) {
  Log("[BaseSdk] AddCommonUse 不支持！ 触发失败回调");
  call(fail);
}
void BaseSdk::Pay(double, const std::string& productId, const std::string& productName,
                  const std::string& productDesc) {
  Log("[BaseSdk] Pay 未实现！ 模拟购买失败 productId：" + productId + " productName：" + productName +
      " productDesc：" + productDesc);
}
void BaseSdk::RestoreCompletedPayInfo(Action, Action_<const std::string&> fail) {
  Log("[BaseSdk] RestoreCompletedTransactions 不支持! 默认触发失败回调");
  call(fail, std::string("no support in  current app channel"));
}
// Failure is the false flag together with an empty list, so a caller has to look at the flag
// first: an empty list alone could also mean that there are no products.
void BaseSdk::RequestProductInfo(Action_<bool, const std::vector<ProductInfo>&> complete) {
  Log("[BaseSdk] RequestProductInfo 不支持！触发失败回调");
  call(complete, false, std::vector<ProductInfo>{});
}
void BaseSdk::RequestSubscribeStates(Action_<bool, const std::vector<ProductInfo>&> complete,
                                     bool requestNew) {
  Log("[BaseSdk] RequestSubscribeStates 不支持！触发失败回调 requestNew：" + b(requestNew));
  call(complete, false, std::vector<ProductInfo>{});
}
void BaseSdk::Gift(const std::string& giftCode) { Log("[BaseSdk] Gift 不支持！ giftCode:" + giftCode); }
bool BaseSdk::CanGift() {
  Log("[BaseSdk] CanGift 不支持！ 返回false");
  return false;
}
void BaseSdk::DotEvent(const std::string& eventName, const std::string& field, const std::string& value,
                       EventLevel level) {
  Log("[BaseSdk] DotEvent 未实现！ eventName:" + eventName + " field:" + field + " value:" + value +
      " level:" + std::to_string(static_cast<int>(level)));
}
// Turns the number into text and forwards it. The std::string argument selects the text overload,
// so this does not call itself, and the logging stays in one place for all three forms.
void BaseSdk::DotEvent(const std::string& eventName, const std::string& field, int value, EventLevel level) {
  DotEvent(eventName, field, std::to_string(value), level);
}
void BaseSdk::DotEvent(const std::string& eventName, const std::string& field, float value,
                       EventLevel level) {
  // The float is widened to double before it is written, so 0.5f becomes "0.5" but 0.1f becomes
  // "0.10000000149011612", the shortest text for that double.
  DotEvent(eventName, field, num(value), level);
}
void BaseSdk::DoEventMultipleWithLevel(const std::string& eventName, const KVItems& items, EventLevel level) {
  Log("[BaseSdk] DoEventMultipleWithLevel 未实现！ eventName:" + eventName + " items:" + describe(items) +
      " level:" + std::to_string(static_cast<int>(level)));
}
void BaseSdk::DoEventMultiple(const std::string& eventName, const KVItems& items) {
  Log("[BaseSdk] DoEventMultiple 未实现！ eventName:" + eventName + " items:" + describe(items));
}
void BaseSdk::DoEventMultiple(const std::string& eventName,
                              const std::vector<nlohmann::ordered_json>& keyValues) {
  Log("[BaseSdk] DoEventMultiple 未实现！ eventName:" + eventName + " keyValues:" +
      json_text(nlohmann::ordered_json(keyValues)));
}
void BaseSdk::SetUserProperty(const std::string& data) { Log("[BaseSdk] SetUserProperty 未实现！ data:" + data); }
void BaseSdk::SetUserProperty(const KVItems& items) {
  Log("[BaseSdk] SetUserProperty 未实现！ items:" + describe(items));
}
void BaseSdk::TrackUserProperty(const KVItems& items) {
  Log("[BaseSdk] TrackUserProperty 未实现！ items:" + describe(items));
}
void BaseSdk::Track(const std::string& eventName, const KVItems& items, EventLevel level) {
  Log("[BaseSdk] Track 未实现！ eventName:" + eventName + " items:" + describe(items) +
      " level:" + std::to_string(static_cast<int>(level)));
}
// Unlike the failure callbacks that carry only a message, this one also takes a code, and -1 is
// passed for "not supported".
void BaseSdk::Share(const nlohmann::ordered_json& dictionary, Action, Action_<int, const std::string&> fail) {
  Log("[BaseSdk] Share  不支持！ dictionary：" + json_text(dictionary));
  call(fail, -1, std::string("不支持分享"));
}
void BaseSdk::ShareApp(Action, Action) { Log("[BaseSdk] ShareApp 不支持！"); }
void BaseSdk::SetShareStyle(const std::string& title, const std::string& imageUrl) {
  Log("[BaseSdk] SetShareStyle 不支持！ title:" + title + " imageUrl:" + imageUrl);
}
void BaseSdk::ShareAppWithQuery(const std::string& query) {
  Log("[BaseSdk] ShareAppWithQuery 不支持！ query:" + query);
}
void BaseSdk::ShareAppWithTask(const std::string& task, Action, Action_<const std::string&>) {
  Log("[BaseSdk] ShareAppWithTask 不支持！ task:" + task);
}
// Returns a plain GameClubButton instead of a null pointer, so the caller can use the result
// without a check. The position, size and image go only into the log line.
std::shared_ptr<GameClubButton> BaseSdk::CreateGameClubButton(float left, float top, float width,
                                                              float height, const std::string& image) {
  Log("[BaseSdk] CreateGameClubButton 不支持！返回模拟按钮 left:" + std::to_string(left) + " top:" +
      std::to_string(top) + " width:" + std::to_string(width) + " height:" + std::to_string(height) +
      " image:" + image);
  return std::make_shared<GameClubButton>();
}
void BaseSdk::GetGameClubData(Action_<const std::string&>, Action_<const std::string&> fail) {
  Log("[BaseSdk] GetGameClubData 不支持！触发失败回调");
  call(fail, std::string("no support"));
}
void BaseSdk::UploadShareTask(const std::string& task, Action, Action_<const std::string&> fail) {
  Log("[BaseSdk] UploadShareTask 不支持！ task:" + task);
  call(fail, std::string("not support"));
}
void BaseSdk::GetShareTaskDetail(Action_<const std::string&>, Action_<const std::string&> fail) {
  Log("[BaseSdk] GetShareTaskDetail 不支持！");
  call(fail, std::string("not support"));
}
void BaseSdk::GetRankData(const std::string& key, Action_<const std::string&>, Action_<const std::string&> fail) {
  Log("[BaseSdk] GetRankData 不支持！ key:" + key);
  call(fail, std::string("no support"));
}
void BaseSdk::UploadUserRankData(const std::string& key, int value, Action, Action_<const std::string&> fail) {
  Log("[BaseSdk] UploadUserRankData 不支持！ key:" + key + " value:" + std::to_string(value));
  call(fail, std::string("no support"));
}
// There is no failure callback here, so the empty string is the sign that no configuration exists.
// Callers have to test for it before parsing, since an empty text is not valid JSON.
void BaseSdk::RequestRemoteConfig(Action_<const std::string&> complete) {
  Log("[BaseSdk] RequestRemoteConfig  不支持！ 返回空");
  call(complete, std::string());
}
void BaseSdk::PlayMiniGameBgm(const std::string& url) { Log("[BaseSdk] PlayMiniGameBgm 不支持！ url:" + url); }
void BaseSdk::StopMiniGameBgm() { Log("[BaseSdk] StopMiniGameBgm 不支持！"); }
void BaseSdk::UmaTrackEvent(const std::string& eventName) {
  Log("[BaseSdk] UmaTrackEvent 未实现！ eventName:" + eventName);
}
void BaseSdk::UmaTrackEvent(const std::string& eventName, const KVItems& items) {
  Log("[BaseSdk] UmaTrackEvent 未实现！ eventName:" + eventName + " items:" + describe(items));
}

// The body and the header values may carry tokens: only their sizes are logged.
void BaseSdk::HttpPost(const std::string& url, const std::string& data, Action_<const HttpResult&> success,
                       Action_<const std::string&> fail, const HttpHeaders& header, int timeOut) {
  // A 12-byte body with two headers logs as "data:12 bytes  header:2 entries". The URL is written
  // in full, so whatever is put into its query shows up in the log.
  Log("[BaseSdk] HttpPost url:" + url + " data:" + std::to_string(data.size()) + " bytes  header:" +
      std::to_string(header.size()) + " entries");
  // Http is evaluated here, so the first request creates the client. The callbacks are moved on
  // and must not be used in this method afterwards.
  Http().Post(url, data, std::move(success), std::move(fail), header, timeOut);
}
void BaseSdk::HttpGet(const std::string& url, Action_<const HttpResult&> success,
                      Action_<const std::string&> fail, const HttpHeaders& header, int timeOut) {
  Log("[BaseSdk] HttpGet url:" + url + " header:" + std::to_string(header.size()) + " entries");
  Http().Get(url, std::move(success), std::move(fail), header, timeOut);
}
int BaseSdk::ShowToast(const std::string& text, bool blocksRaycasts, float duration) {
  Log("[BaseSdk] ShowToast text:" + text + " duration:" + num(duration));
  // Without a world there is no ToastGUI to ask, so nothing is shown and 0 comes back in place of
  // the toast's own result.
  if (!m_world) return 0;
  return ToastGUI::Get(*m_world).ShowToast(text, blocksRaycasts, duration);
}
// Reports success although the base keeps no archive: GetKeys and GetData still fail with "no
// support". A successful initialisation therefore does not tell a caller that cloud saves exist.
void BaseSdk::CloudArchive_Initialize(Action success, Action_<const std::string&>) {
  Log("[BaseSdk] CloudArchive_Initialize  默认初始化成功！");
  call(success);
}
void BaseSdk::CloudArchive_GetKeys(Action_<const std::vector<std::string>&>, Action_<const std::string&> fail) {
  Log("[BaseSdk] CloudArchive_GetKeys  不支持！触发失败回调");
  call(fail, std::string("no support"));
}
void BaseSdk::CloudArchive_GetData(const std::string& key, Action_<const std::string&>,
                                   Action_<const std::string&> fail) {
  Log("[BaseSdk] CloudArchive_GetData 不支持！ key:" + key + " 触发失败回调");
  call(fail, std::string("no support"));
}
// Archive contents hold the player's record: only their size is logged.
void BaseSdk::CloudArchive_SetData(const std::string& key, int version, const std::string& content) {
  Log("[BaseSdk] CloudArchive_SetData 不支持！ key:" + key + " version:" + std::to_string(version) +
      " content:" + std::to_string(content.size()) + " bytes");
}
void BaseSdk::CloudArchive_UploadSync() { Log("[BaseSdk] CloudArchive_UploadSync 不支持！"); }
// Joins two sources: the configured channel and the store name that the implementation itself
// reports. overseas_rule decides from the pair, so the answer follows an override of
// GetChannelName.
bool BaseSdk::IsSeaApp() {
  const bool sea = overseas_rule(TavixSdk::ConfiguredChannel(), GetChannelName());
  Log("[BaseSdk] IsSeaApp flag = " + b(sea));
  return sea;
}
void BaseSdk::GetNTP(Action_<std::int64_t> success, Action_<const std::string&> fail) {
  Log("[BaseSdk] GetNTP");
  // call is used in the return statement only to leave early: both functions return void.
  if (!m_world) return call(fail, std::string("no world"));
  server_info().GetNTP(*m_world, std::move(success), std::move(fail));
}
void BaseSdk::GetIp(Action_<const std::string&> success, Action_<const std::string&> fail) {
  Log("[BaseSdk] GetIp");
  if (!m_world) return call(fail, std::string("no world"));
  server_info().GetIp(
      *m_world, [success = std::move(success)](const std::string& ip) { call(success, ip.empty() ? std::string("127.0.0.1") : ip); },
      std::move(fail));
}
void BaseSdk::GetArea(Action_<const AreaData&> success, Action_<const std::string&> fail) {
  Log("[BaseSdk] GetArea");
  // Hands the lookup its two means of reaching the network as functions, so it runs through this
  // object's own GetIp and HttpGet. Both lambdas hold a bare this, so the object has to outlive
  // every use of them. The overseas flag is worked out once, before the lookup starts.
  area_lookup(
      IsSeaApp(), [this](Action_<const std::string&> ok, Action_<const std::string&> err) { GetIp(std::move(ok), std::move(err)); },
      [this](const std::string& url, Action_<const HttpResult&> ok, Action_<const std::string&> err) {
        // Sends no extra headers and uses kAreaTimeOut in place of a time limit chosen by the
        // caller.
        HttpGet(url, std::move(ok), std::move(err), {}, kAreaTimeOut);
      },
      std::move(success), std::move(fail));
}
bool BaseSdk::HasMoreGame() {
  Log("[BaseSdk] HasMoreGame 不支持，返回false");
  return false;
}
void BaseSdk::OpenMoreGame() { Log("[BaseSdk] OpenMoreGame 默认不实现"); }
void BaseSdk::MPush_ReqItems(Action_<const std::string&>, Action_<const std::string&> fail) {
  Log("[BaseSdk] MPush_ReqItems 不支持！触发失败回调");
  call(fail, std::string("no support"));
}
void BaseSdk::MPush_ClickItem(const std::string& itemId, Action, Action_<const std::string&> fail) {
  Log("[BaseSdk] MPush_ClickItem 不支持！触发失败回调 itemId:" + itemId);
  call(fail, std::string("no support"));
}
void BaseSdk::TVPApi_User(Action_<const std::string&>, Action_<const std::string&> fail) {
  Log("[BaseSdk] TVPApi_User 不支持！触发失败回调");
  call(fail, std::string("no support"));
}
bool BaseSdk::GetSpecialGameSwitch() {
  Log("[BaseSdk] GetSpecialGameSwitch 默认返回:false");
  return false;
}
bool BaseSdk::IsEnterFromSidebar() {
  Log("[BaseSdk] IsEnterFromSidebar 默认返回:false");
  return false;
}
bool BaseSdk::IsSupportSidebar() {
  Log("[BaseSdk] IsSupportSidebar 不支持！返回false");
  return false;
}
void BaseSdk::NavigateToSidebar(Action, Action_<const std::string&> fail) {
  Log("[BaseSdk] NavigateToSidebar 不支持！");
  call(fail, std::string("not support"));
}
bool BaseSdk::CanShareVideoToRank() {
  Log("[BaseSdk] CanShareVideoToRank 不支持！返回false");
  return false;
}
void BaseSdk::ShareVideoToRank(Action, Action_<const std::string&> fail) {
  Log("[BaseSdk] ShareVideoToRank 不支持！");
  call(fail, std::string("not support"));
}
void BaseSdk::RequestVideoLikeRank(Action_<const std::string&>, Action_<const std::string&> fail) {
  Log("[BaseSdk] RequestVideoLikeRank 不支持！");
  call(fail, std::string("not support"));
}
void BaseSdk::RequestVideoTimeRank(Action_<const std::string&>, Action_<const std::string&> fail) {
  Log("[BaseSdk] RequestVideoTimeRank 不支持！");
  call(fail, std::string("not support"));
}
// complete runs after fail, since it marks the end of the attempt whatever its outcome. Clean-up
// code belongs in complete, and it can rely on the failure having been handled first.
void BaseSdk::NavigateToVideoView(const std::string&, Action, Action_<const std::string&> fail, Action complete) {
  Log("[BaseSdk] NavigateToVideoView 不支持，返回失败");
  call(fail, std::string("not support"));
  call(complete);
}
void BaseSdk::SkipSubscribePage() { Log("[BaseSdk] SkipSubscribePage 空实现！"); }
// Does not return a fixed answer like its neighbour GetAndroidAssetsFiles: the list comes from
// TavixSdk.
std::vector<std::string> BaseSdk::GetAAAndroidBundleFiles() { return TavixSdk::PackagedBundleFiles(); }
std::vector<std::string> BaseSdk::GetAndroidAssetsFiles(const std::string&) { return {}; }
void BaseSdk::ShowPrivacy() { Log("[BaseSdk] ShowPrivacy 空实现！"); }
bool BaseSdk::IsEURegion() {
  Log("[BaseSdk] IsEURegion 默认返回:false");
  return false;
}
// Gives an empty string and not "{}", so the result has to be tested before it is parsed as JSON.
std::string BaseSdk::GetGameJson() {
  Log("[BaseSdk] GetGameJson 空实现！");
  return {};
}
bool BaseSdk::IsSupportPrivacyBtn() {
  Log("[BaseSdk] IsSupportPrivacyBtn 默认返回:false");
  return false;
}
void BaseSdk::OpenWifiSettings() { Log("[BaseSdk] OpenWifiSettings 空实现！"); }
void BaseSdk::OpenPhoneSettings() { Log("[BaseSdk] OpenPhoneSettings 空实现！"); }
void BaseSdk::PhoneVibrate(int milliseconds) {
  Log("[BaseSdk] PhoneVibrate 空实现！ " + std::to_string(milliseconds));
}
void BaseSdk::GetFeatureWhitelist(Action_<const std::string&>, Action fail) {
  Log("[BaseSdk] GetFeatureWhitelist 空实现!");
  call(fail);
}
// One callback serves both outcomes: false marks the failure, and the text beside it repeats the
// logged message.
void BaseSdk::SetImRankData(const nlohmann::ordered_json&, Action_<bool, const std::string&> action) {
  Log("[BaseSdk] SetImRankData 空实现!");
  call(action, false, std::string("SetImRankData 空实现!"));
}
void BaseSdk::ShowImRankList(const nlohmann::ordered_json&, Action_<bool, const std::string&> action) {
  Log("[BaseSdk] ShowImRankList 空实现!");
  call(action, false, std::string("ShowImRankList 空实现!"));
}
// With no failure callback to run, two empty strings tell the caller that no asset pack was
// delivered. GetAssetPath answers an empty path in the same way.
void BaseSdk::RequestAssetDelivery(const std::string&, Action_<const std::string&, const std::string&> action) {
  Log("[BaseSdk] RequestAssetDelivery 空实现!");
  call(action, std::string(), std::string());
}
std::string BaseSdk::GetAssetPath(const std::string&) {
  Log("[BaseSdk] GetAssetPath 空实现!");
  return {};
}
void BaseSdk::RemovePack(const std::string& packName) { Log("[BaseSdk] RemovePack 空实现！ " + packName); }
void BaseSdk::CancelPack(const std::string& packName) { Log("[BaseSdk] CancelPack 空实现！ " + packName); }
// The value logged as GAID is the engine's device id, the same one that GetDeviceUniqueID returns,
// and is empty when no Device is available.
DeviceInfo BaseSdk::GetDeviceInfo() {
  const std::string id = device_id();
  Log("[BaseSdk] GetDeviceInfo GAID:" + id);
  return DeviceInfo{id};
}

// The fallback channel.
void DemoSdk::InitSdk(Action success, Action) {
  // Success is reported inside the call, so whatever the caller does next on success runs before
  // InitSdk returns.
  TavixSdk::Log("[DEMO_SDK] InitSdk 直接成功");
  call(success);
}
void DemoSdk::Login(Action success, Action) {
  TavixSdk::Log("[DEMO_SDK] Login 直接成功");
  call(success);
}
// Nobody is asked to sign in: success receives the constants kPlaceholderUserId and
// kPlaceholderToken, the same pair on every call and in TavixTestSdk as well.
void DemoSdk::LoginGoogle(Action_<const std::string&, const std::string&> success, Action) {
  TavixSdk::Log("[DEMO_SDK] Login 直接成功");
  call(success, std::string(kPlaceholderUserId), std::string(kPlaceholderToken));
}

// The test channel.
void TavixTestSdk::OnCreate() {
  TavixSdk::Log("[TavixTestSdk] OnCreate...");
  TavixSdk::Log("[TavixTestSdk] OnCreate Done!");
}
void TavixTestSdk::InitSdk(Action success, Action) { call(success); }
void TavixTestSdk::Login(Action success, Action) { call(success); }
void TavixTestSdk::LoginGoogle(Action_<const std::string&, const std::string&> success, Action) {
  call(success, std::string(kPlaceholderUserId), std::string(kPlaceholderToken));
}
// Reports a watched video at once, the opposite of the base class, so the code behind a reward can
// be exercised without an advert.
void TavixTestSdk::ShowVideo(const std::string&, Action success, Action) { call(success); }
void TavixTestSdk::ShareRecord(const std::string&, const std::vector<std::string>&, Action success,
                               Action_<const std::string&>) {
  call(success);
}
void TavixTestSdk::ShareApp(Action success, Action) { call(success); }
// Buys nothing: the listener is told of a successful payment for the requested product, which lets
// the delivery code run from end to end.
void TavixTestSdk::Pay(double price, const std::string& productId, const std::string& productName,
                       const std::string& productDesc) {
  TavixSdk::Log("[TavixTestSdk] Pay price:" + num(price) + " productId:" + productId + " productName:" + productName +
                " productDesc:" + productDesc + " 触发支付成功！");
  // The result goes to the listener and not to a callback, so without one it is dropped. Each
  // payment carries a new GUID, which keeps two purchases of the same product distinct.
  if (Listener()) Listener()->InvokeOnPayResult(true, productId, new_guid());
}

// Zep and Android_Light serve several stores, so for them the store name decides: Zep with
// HuaWei_Sea is overseas, Zep with Unknown is not. The four channels below are overseas whatever
// the name. Channels not listed count as domestic, so a new overseas channel has to be added here.
bool overseas_rule(AppChannel channel, int channelName) {
  switch (channel) {
    case AppChannel::Zep:
    case AppChannel::Android_Light: return channelName == static_cast<int>(ChannelName::HuaWei_Sea);
    case AppChannel::Google:
    case AppChannel::IOSOverseas:
    case AppChannel::TVNGoogle:
    case AppChannel::IOS_TVUG_Sea: return true;
    default: return false;
  }
}

std::string new_guid() {
  // One generator per thread, seeded on that thread's first call, so threads need no lock and do
  // not disturb each other's state.
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  // Drawn as unsigned because the standard does not allow a character type for this distribution;
  // the cast below loses nothing, as the values stop at 255.
  std::uniform_int_distribution<unsigned> byte(0, 255);
  unsigned char bytes[16];
  for (auto& c : bytes) c = static_cast<unsigned char>(byte(gen));
  // Keeps the low four bits and sets the high ones to 4: 0xa7 becomes 0x47, so the third group of
  // the text always starts with 4.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  // Keeps the low six bits and sets the top two to binary 10: 0xff becomes 0xbf, so the fourth
  // group starts with 8, 9, a or b.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // variant
  // 32 hexadecimal digits, four hyphens and the terminating zero make 37.
  char out[37];
  std::snprintf(out, sizeof out,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return out;
}

}  // namespace Tavix
