/*
 * Creates the single SDK core, picks a channel implementation from the configured channel and
 * forwards the game's requests to it. Instance builds the object and runs Initialise, which reads
 * the configuration and ends in BuildChannel; the pointer is published to other threads only after
 * that. Most operations then pass straight to m_sdk, and when it is null they do nothing or answer
 * from a neutral value, the device or the core's own web client. Results of videos and
 * interstitials come back through handlers held here, which are taken out of their members before
 * they run, so that a handler may start the next request.
 */
#include "sdk/tavix_sdk.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/device.hpp"
#include "engine/runtime/game.hpp"
#include "sdk/app_config.hpp"
#include "sdk/server_info.hpp"
#include "sdk/toast_gui.hpp"

namespace Tavix {

namespace {

// Stored with release order once Initialise has finished and read with acquire order, so a thread
// that sees the pointer also sees the finished object.
std::atomic<TavixSdk*> s_instance{nullptr};
// Recursive because code run by Initialise, such as the channel's OnCreate, may call Instance
// again on the same thread; a plain mutex would deadlock there.
std::recursive_mutex s_lock;
TavixSdk* s_building = nullptr;  // guarded by s_lock: the instance being initialised

// The screen size reported by GetMiniGameScreenSize when there is no channel to ask.
constexpr int kCanvasWidth = 720;
constexpr int kCanvasHeight = 1280;

// A once-only handler: the first call delivers, later ones do nothing.
template <class... A>
class ActionHandler final {
 public:
  explicit ActionHandler(Action_<A...> action) : m_action(std::move(action)) {}
  // Delivery is once-only when `clear` is true; with false the action stays stored and a later
  // call delivers again. The action is copied and the member emptied before the call, so a call
  // made from inside the action finds nothing left to run.
  void Invoke(A... args, bool clear) {
    if (!m_action) return;
    Action_<A...> a = m_action;
    if (clear) m_action = nullptr;
    a(args...);
  }

 private:
  Action_<A...> m_action;
};

}  // namespace

std::atomic<bool> TavixSdk::LOG_MODE{false};
// Gates TrackUserProperty only; events sent through Track are not affected.
std::atomic<bool> TavixSdk::UserPropertyIsEnable{true};
SdkEvent<> TavixSdk::OnVideoRewardSuccessEvent;
SdkEvent<bool> TavixSdk::OnIOSPauseGameEvent;
SdkEvent<> TavixSdk::OnRecordCompleteEvent;
SdkEvent<> TavixSdk::OnCloudArchiveSyncBeginEvent;
SdkEvent<> TavixSdk::OnCloudArchiveSyncEndEvent;

// Withdraws the published pointer only if it still names this object. An instance that was never
// published, or was replaced after SetInstanceNull, leaves the current pointer alone. The local
// copy is needed because a failed exchange writes the value it found into it.
TavixSdk::~TavixSdk() {
  TavixSdk* self = this;
  s_instance.compare_exchange_strong(self, nullptr);
}

// The first check takes no lock, so calls after creation stay cheap. `world` matters only to the
// call that creates the object; later calls return the existing instance whatever world they pass.
TavixSdk& TavixSdk::Instance(engine::World& world) {
  if (TavixSdk* p = s_instance.load(std::memory_order_acquire)) return *p;
  std::lock_guard guard(s_lock);
  // Another thread may have published the instance while this one waited for the lock; without
  // this second look two would be made.
  if (TavixSdk* p = s_instance.load(std::memory_order_acquire)) return *p;
  if (s_building) return *s_building;  // asked again while it initialises
  engine::Object& o = world.create_object(kTavixSdkObject);
  TavixSdk& sdk = o.add_component<TavixSdk>();
  // Set before Initialise so that a nested Instance call gets this object instead of creating a
  // second one.
  s_building = &sdk;
  try {
    sdk.Initialise();
  } catch (...) {
    // Nothing has been published yet, so forgetting the half-built object and destroying it lets
    // the next Instance call start afresh. The exception still reaches the caller.
    s_building = nullptr;
    world.destroy_now(o);
    throw;
  }
  s_building = nullptr;
  s_instance.store(&sdk, std::memory_order_release);
  return sdk;
}

// Also null while Initialise is still running, because the pointer is stored only afterwards.
// TimeStampNow called in that phase therefore reads the system clock.
TavixSdk* TavixSdk::Existing() { return s_instance.load(std::memory_order_acquire); }

// Drops only the pointer and does not destroy the object. The next Instance call creates another
// one, and the old object's destructor will not disturb it.
void TavixSdk::SetInstanceNull() { s_instance.store(nullptr, std::memory_order_release); }

// Each row gives the class name passed to make_sdk_object, whether the channel has a cloud
// archive, and the short code GetVersionCode puts into its text. Channels may share a class, as
// the two IOSSdkInstance rows do. The map is const and lives until the program ends, so the
// pointers Binding returns stay valid.
const std::map<AppChannel, SDKBindingItem>& TavixSdk::SdkBindings() {
  static const std::map<AppChannel, SDKBindingItem> bindings{
      {AppChannel::Zep, {"Tavix.ZepSdk", false, "a"}},
      {AppChannel::Google, {"Tavix.TVRGoogleSdk", false, "g"}},
      {AppChannel::IOSInland, {"Tavix.IOSSdkInstance", false, "ii"}},
      {AppChannel::IOSOverseas, {"Tavix.IOSSdkInstance", false, "io"}},
      {AppChannel::ByteDanceMiniGame, {"Tavix.ByteDanceSdk", true, "d"}},
      {AppChannel::Test, {"Tavix.TavixTestSdk", false, "t"}},
      {AppChannel::WeChat, {"Tavix.WXSdk", true, "w"}},
      {AppChannel::ByteDanceMiniGameIOS, {"Tavix.ByteDanceSdk", true, "di"}},
      {AppChannel::OppoMini, {"Tavix.OppoMiniSdk", true, "o"}},
      {AppChannel::VivoMini, {"Tavix.VivoMiniSdk", true, "v"}},
      {AppChannel::TVNGoogle, {"Tavix.TVNGoogleSdk", true, "g2"}},
      {AppChannel::WeChat_QEL, {"Tavix.WXQELSdk", false, "w2"}},
      {AppChannel::Vivo_QEL, {"Tavix.VivoQelSdk", false, "v2"}},
      {AppChannel::Oppo_QEL, {"Tavix.OppoQelSdk", false, "o2"}},
      {AppChannel::WeChat_TVSDK, {"Tavix.WXTVSDK", true, "w3"}},
      {AppChannel::Vivo_TVSDK, {"Tavix.VivoTVSDK", true, "v3"}},
      {AppChannel::Oppo_TVSDK, {"Tavix.OppoTVSDK", true, "o3"}},
      {AppChannel::Douyin_TVSDK_Android, {"Tavix.DouyinTVSDK", true, "d2"}},
      {AppChannel::Douyin_TVSDK_IOS, {"Tavix.DouyinTVSDK", true, "di2"}},
      {AppChannel::IOS_TVUG_China, {"Tavix.IOSTVUGSdk", false, "ixc"}},
      {AppChannel::IOS_TVUG_Sea, {"Tavix.IOSTVUGSdk", false, "ixs"}},
      {AppChannel::Android_Light, {"Tavix.LightSdk", false, "a2"}},
      {AppChannel::Kuaishou_TVSDK_Android, {"Tavix.KuaishouTVSDK", true, "k"}},
      {AppChannel::Huawei_TVSDK, {"Tavix.HuaweiTVSDK", true, "h"}},
      {AppChannel::Desktop, {"Tavix.DesktopSdk", false, "pc"}},
  };
  return bindings;
}

// Null means the channel has no row. Callers must handle that: BuildChannel falls back to DemoSdk
// and GetVersionCode writes "unknown".
const SDKBindingItem* TavixSdk::Binding(AppChannel channel) {
  const auto& b = SdkBindings();
  auto it = b.find(channel);
  return it == b.end() ? nullptr : &it->second;
}

AppChannel TavixSdk::ConfiguredChannel() { return AppConfig::CHANNEL(); }

// Relaxed order is enough because the flag guards no other data. The caller has already built the
// text by the time the flag is read, so costly messages cost the same with logging off.
void TavixSdk::Log(const std::string& content) {
  if (LOG_MODE.load(std::memory_order_relaxed)) engine::log().info("[TAVIX_KELM] " + content);
}

// Prefers the clock of the SDK's world, so time follows the engine's clock once the core exists.
// Both branches count whole seconds since the Unix epoch.
std::int64_t TavixSdk::TimeStampNow() {
  if (TavixSdk* sdk = Existing()) return sdk->world().clock().unix_seconds();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::vector<std::string> TavixSdk::PackagedBundleFiles() {
  const std::filesystem::path dir = AppConfig::GameData() / "aa" / "Android";
  // The set drops names that repeat in different subfolders and returns the rest in sorted order.
  std::set<std::string> names;
  std::error_code ec;
  // An empty game data path would turn `dir` into a relative "aa/Android" under the working
  // directory, so it is ruled out. A missing folder gives an empty list.
  if (AppConfig::GameData().empty() || !std::filesystem::is_directory(dir, ec)) return {};
  // The error_code forms keep file system errors from being thrown; the walk stops at the first
  // error and the names found so far are returned.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // ".bundle" is 7 characters long, so the size test rejects an entry with nothing before the
    // suffix, while "a.bundle" with 8 passes.
    if (name.size() > 7 && name.ends_with(".bundle")) names.insert(name);
  }
  return {names.begin(), names.end()};
}

// Runs once per instance, under s_lock. m_channel has to be set before BuildChannel, which looks
// up its binding from it.
void TavixSdk::Initialise() {
  world().make_persistent(object());
  if (auto* launch = world().service<engine::LaunchOptions>()) AppConfig::SetGameData(launch->game_data);
  m_channel = AppConfig::CHANNEL();
  const SDKBindingItem* binding = Binding(m_channel);
  // A channel without a row counts as local too. Desktop has false in its row, so it uses the
  // local archive; ByteDanceMiniGame has true, so it does not.
  m_local_archive = !binding || !binding->IsSupportCloudArchive;
  if (m_local_archive) {
    Log("[TavixSdk] 渠道：" + to_string(m_channel) + " 不支持云存档功能改用本地云存档服务器");
  }
  engine::log().info("[TavixSdk] Channel:" + to_string(m_channel));
#if defined(__ANDROID__)
  // The marker file switches logging on before BuildChannel, so the channel's construction is
  // already logged. A file system error counts as no file.
  if (auto* device = world().service<engine::Device>()) {
    std::error_code ec;
    // Only the app's own data folder is looked at.
    if (std::filesystem::exists(device->data_folder() / "tavixsdk_debug.bin", ec)) {
      LOG_MODE = true;
      Log("发现tavixsdk_debug.bin or tavixsdk_debug.txt 开启动态调试模式");
    }
  }
#endif
  BuildChannel();
}

// Ends in one of three states: the bound class in m_sdk, DemoSdk for a channel without a row, or a
// null m_sdk with an error in the log when the bound class is missing or of the wrong kind. The
// null case does not throw, so every method must cope with it.
void TavixSdk::BuildChannel() {
  const SDKBindingItem* binding = Binding(m_channel);
  if (binding) {
    // Built only for a channel with a binding; DemoSdk receives a null listener in OnCreate.
    m_listener = std::make_shared<SdkListener>(
        make_sdk_object_as<IPayResult>("Tavix.TavixSdkPayResult", "IPayResult"),
        make_sdk_object_as<IGiftResult>("Tavix.TavixSdkGiftResult", "IGiftResult"));
    Log("[TAVIX_KELM_TOOL] 构建sdk实例 " + binding->ClassFullName);
    std::unique_ptr<SdkObject> made = make_sdk_object(binding->ClassFullName);
    if (!made) {
      engine::log().error("[TavixSdk] the channel class " + binding->ClassFullName +
                          " of channel " + to_string(m_channel) + " is not part of this build");
    } else if (dynamic_cast<BaseSdk*>(made.get())) {
      // The type is checked while `made` still owns the object, so a wrong kind is destroyed with
      // it. Only after the check does ownership pass to m_sdk.
      m_sdk.reset(static_cast<BaseSdk*>(made.release()));
    } else {
      engine::log().error("[TavixSdk] " + binding->ClassFullName + " is not a channel implementation");
    }
  } else {
    engine::log().error("未绑定SDK Class Channel:" + to_string(m_channel) + " 采用默认实现：DemoSdk");
    m_sdk = std::make_unique<DemoSdk>();
  }
  if (m_sdk) {
    // The channel is handed its world before OnCreate runs. m_sdk is already set by then, so a
    // call back into this object from OnCreate reaches the channel.
    m_sdk->Attach(world());
    m_sdk->OnCreate(m_listener);
  }
}

// Made on first use and kept for the life of the component. There is no lock, so it relies on the
// main-thread rule.
HttpClient& TavixSdk::Http() {
  if (!m_http) m_http = make_http_client(world());
  return *m_http;
}

std::string TavixSdk::device_id() const {
  auto* device = world().service<engine::Device>();
  return device ? device->device_id() : std::string();
}

// Without a channel neither action runs, here and in Login and LoginGoogle. A caller that waits
// for an answer has to check sdk() first.
void TavixSdk::InitSdk(Action success, Action fail) {
  if (m_sdk) m_sdk->InitSdk(std::move(success), std::move(fail));
}
void TavixSdk::Login(Action success, Action fail) {
  if (m_sdk) m_sdk->Login(std::move(success), std::move(fail));
}
void TavixSdk::LoginGoogle(Action_<const std::string&, const std::string&> success, Action fail) {
  if (m_sdk) m_sdk->LoginGoogle(std::move(success), std::move(fail));
}

void TavixSdk::ShowVideo(const std::string& sceneName, Action success, Action fail) {
  if (!m_sdk) return;
  if (m_video) {
    Log("[TavixSdk] ShowVideo refused: a rewarded video is still pending; sceneName：" + sceneName);
    // Only the new request's fail action runs; the pending video keeps its own actions and can
    // still succeed.
    call(fail);
    return;
  }
  // Stored before the channel is called, because a channel may answer within the call. Stored
  // afterwards, such an answer would find nothing pending and be ignored, and the request would
  // then stay pending and block later ones.
  m_video = PendingVideo{std::move(success), std::move(fail)};
  // The handlers test this reference when they run, so an answer that arrives after the component
  // is gone is dropped.
  engine::Ref<TavixSdk> self(this);
  m_sdk->ShowVideo(
      sceneName, [self] { if (self) self->InvokeVideoSuccess(); },
      [self] { if (self) self->InvokeVideoFail(); });
}

// Gives the same answer as GetVideoFlag but also logs a notice to use that name instead. HasInters
// and GetIntersFlag are paired the same way.
bool TavixSdk::HasVideo() {
  Log("[SDK调用成功] HasVideo 已过时 请改用 GetVideoFlag");
  return m_sdk && m_sdk->HasVideo();
}
bool TavixSdk::GetVideoFlag() { return m_sdk && m_sdk->HasVideo(); }

// A second way in for the channel's result. It shares the pending request with the handlers given
// in ShowVideo, so if both report, only the first counts.
void TavixSdk::OnRewardVideoCallBack(bool success) {
  if (success) {
    InvokeVideoSuccess();
  } else {
    InvokeVideoFail();
  }
}

void TavixSdk::InvokeVideoSuccess() {
  if (!m_video) {
    Log("[TavixSdk] a video success with no pending request is ignored");
    return;
  }
  // The action is moved out and the request cleared before the call. The action may therefore ask
  // for another video without being refused, and a repeated report finds nothing pending.
  Action success = std::move(m_video->success);
  m_video.reset();
  call(success);
  // Raised after the request's own action, and only for a success that had a request pending.
  OnVideoRewardSuccessEvent.invoke();
}

void TavixSdk::InvokeVideoFail() {
  if (!m_video) {
    Log("[TavixSdk] a video failure with no pending request is ignored");
    return;
  }
  // Same order as for a success, so the fail action may retry at once. No class-wide event is
  // raised for a failure.
  Action fail = std::move(m_video->fail);
  m_video.reset();
  call(fail);
}

bool TavixSdk::HasInters() {
  Log("[SDK调用成功] HasInters 已过时 请改用 GetIntersFlag");
  return m_sdk && m_sdk->HasInters();
}
bool TavixSdk::GetIntersFlag() { return m_sdk && m_sdk->HasInters(); }

// Replaces whatever interstitial actions were held without running them, unlike ShowVideo, which
// refuses a second request. The shown action is cleared so that one left by an earlier
// ShowInterstitial cannot fire for this ad.
void TavixSdk::ShowInters(const std::string& sceneName, Action onClose) {
  m_inter_shown = nullptr;
  m_inter_close = std::move(onClose);
  if (!m_sdk) return;
  engine::Ref<TavixSdk> self(this);
  m_sdk->ShowInters(sceneName, [self] { if (self) self->InterClosed(); });
}

void TavixSdk::ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose) {
  m_inter_shown = std::move(onShow);
  m_inter_close = std::move(onClose);
  if (!m_sdk) return;
  engine::Ref<TavixSdk> self(this);
  m_sdk->ShowInterstitial(
      sceneName, [self] { if (self) self->InterShown(); }, [self] { if (self) self->InterClosed(); });
}

// Both members are emptied before the close action runs, so that action may show the next
// interstitial and store new ones. A shown report that arrives after the close finds nothing to
// call.
void TavixSdk::InterClosed() {
  Action close = std::move(m_inter_close);
  m_inter_close = nullptr;
  m_inter_shown = nullptr;
  call(close);
}

// Leaves the close action in place, since closing is reported separately later.
void TavixSdk::InterShown() {
  Action shown = std::move(m_inter_shown);
  m_inter_shown = nullptr;
  call(shown);
}

// Another route to the close action beside the handler given to the channel; whichever comes first
// uses it up.
void TavixSdk::OnExtraCallBack(int code, const std::string&) {
  if (code == static_cast<int>(CallBackCode::IntersOnClose)) InterClosed();
}

void TavixSdk::ShowBanner(BannerType bannerType) {
  if (m_sdk) m_sdk->ShowBanner(bannerType);
}
void TavixSdk::HideBanner() {
  if (m_sdk) m_sdk->HideBanner();
}

// x grows to the right and y downwards, so the upper row has y 0 and BottomCenter gives (0.5, 1).
std::pair<float, float> TavixSdk::PivotOf(PivotType pivot) {
  switch (pivot) {
    case PivotType::UpperLeft: return {0, 0};
    case PivotType::UpperCenter: return {0.5f, 0};
    case PivotType::UpperRight: return {1, 0};
    case PivotType::MiddleLeft: return {0, 0.5f};
    case PivotType::MiddleCenter: return {0.5f, 0.5f};
    case PivotType::MiddleRight: return {1, 0.5f};
    case PivotType::BottomLeft: return {0, 1};
    case PivotType::BottomCenter: return {0.5f, 1};
    case PivotType::BottomRight: return {1, 1};
  }
  // Reached only by a number cast to PivotType that matches no enumerator. ShowCustomAdPos lets
  // the exception through, and the channel is then not called.
  throw std::invalid_argument("未处理的类型:" + std::to_string(static_cast<int>(pivot)));
}

void TavixSdk::ShowCustomAdPos(int sceneId, PivotType pivot, float x, float y) {
  const auto [px, py] = PivotOf(pivot);
  ShowCustomAdPos(sceneId, px, py, x, y);
}
void TavixSdk::ShowCustomAdPos(int sceneId, float pivotX, float pivotY, float x, float y) {
  if (m_sdk) m_sdk->ShowCustomAdPos(sceneId, pivotX, pivotY, x, y);
}

void TavixSdk::Pay(double price, const std::string& productId, const std::string& productName,
                   const std::string& productDesc) {
  if (m_sdk) m_sdk->Pay(price, productId, productName, productDesc);
}
void TavixSdk::RequestProductInfo(Action_<bool, const std::vector<ProductInfo>&> complete) {
  if (m_sdk) return m_sdk->RequestProductInfo(std::move(complete));
  // Having no channel counts as a completed query with no products, so the caller gets true and an
  // empty list. RequestSubscribeStates answers the same way, while RestoreCompletedPayInfo and
  // OpenCustomerService report failure.
  call(complete, true, std::vector<ProductInfo>{});
}
void TavixSdk::RequestSubscribeStates(Action_<bool, const std::vector<ProductInfo>&> complete, bool requestNew) {
  if (m_sdk) return m_sdk->RequestSubscribeStates(std::move(complete), requestNew);
  call(complete, true, std::vector<ProductInfo>{});
}
void TavixSdk::RestoreCompletedPayInfo(Action success, Action_<const std::string&> fail) {
  if (m_sdk) return m_sdk->RestoreCompletedPayInfo(std::move(success), std::move(fail));
  call(fail, std::string("no support"));
}
void TavixSdk::OpenCustomerService(Action success, Action fail) {
  if (m_sdk) return m_sdk->OpenCustomerService(std::move(success), std::move(fail));
  call(fail);
}
int TavixSdk::GetChannelName() { return m_sdk ? m_sdk->GetChannelName() : static_cast<int>(ChannelName::Unknown); }
std::string TavixSdk::GetNetWorkCountryIso() {
  if (!m_sdk) return {};
  return m_sdk->GetNetWorkCountryIso().value_or(std::string());
}
NetworkType TavixSdk::GetNetworkType() { return m_sdk ? m_sdk->GetNetworkType() : NetworkType::UnKnown; }
std::string TavixSdk::GetSDKUserID() {
  std::optional<std::string> id = m_sdk ? m_sdk->GetSDKUserID() : std::nullopt;
  // Only a missing id is replaced by the device id; an empty string from the channel is returned
  // as it is. The result can also be empty when the world has no Device service. GetSdkUID and
  // GetDeviceUniqueID follow the same rule.
  return id ? *id : device_id();
}
std::string TavixSdk::GetSdkUID() {
  std::optional<std::string> id = m_sdk ? m_sdk->GetSdkUID() : std::nullopt;
  return id ? *id : device_id();
}
std::string TavixSdk::GetDeviceUniqueID() {
  std::optional<std::string> id = m_sdk ? m_sdk->GetDeviceUniqueID() : std::nullopt;
  return id ? *id : device_id();
}
ScreenSize TavixSdk::GetMiniGameScreenSize() {
  return m_sdk ? m_sdk->GetMiniGameScreenSize() : ScreenSize{kCanvasWidth, kCanvasHeight};
}
bool TavixSdk::StopRecord() { return m_sdk ? m_sdk->StopRecord() : true; }
double TavixSdk::GetRecordDuration() { return m_sdk ? m_sdk->GetRecordDuration() : 0; }

// Joins version, build time, channel code and lower-case build type. With version "1.0", build
// time "77", the Desktop channel and a type named "Release" the result is "1.0.77_pc_release". The
// channel comes from the loaded configuration, not from m_channel.
std::string TavixSdk::GetVersionCode() {
  const AppConfigAsset c = AppConfig::Load();
  const SDKBindingItem* binding = Binding(c.CHANNEL);
  std::string type(to_string(c.BUILD_TYPE));
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char ch) { return std::tolower(ch); });
  const std::string code =
      c.VERSION + "." + c.BUILD_DATE_TIME + "_" + (binding ? binding->Abbreviation : "unknown") + "_" + type;
  Log("[SDK调用成功] GetVersionCode result：" + code);
  return code;
}

bool TavixSdk::HasMoreGame() { return m_sdk && m_sdk->HasMoreGame(); }
void TavixSdk::OpenMoreGame() {
  if (m_sdk) m_sdk->OpenMoreGame();
}

// The overloads keep the value's type: the text "5" is sent as a JSON string and the integer 5 as
// a number. Each event carries a single field.
void TavixSdk::DotEvent(const std::string& eventName, const std::string& field, const std::string& value,
                        EventLevel level) {
  Track(eventName, field, nlohmann::ordered_json(value), level);
}
void TavixSdk::DotEvent(const std::string& eventName, const std::string& field, int value, EventLevel level) {
  Track(eventName, field, nlohmann::ordered_json(value), level);
}
void TavixSdk::DotEvent(const std::string& eventName, const std::string& field, float value, EventLevel level) {
  Track(eventName, field, nlohmann::ordered_json(static_cast<double>(value)), level);
}
void TavixSdk::Track(const std::string& eventName, const std::string& field, const nlohmann::ordered_json& value,
                     EventLevel level) {
  KVItems items = KVItems::object();
  items[field] = value.is_null() ? nlohmann::ordered_json(1) : value;
  if (m_sdk) m_sdk->Track(eventName, items, level);
}

KVItems TavixSdk::ObjectsToKvItems(const std::vector<nlohmann::ordered_json>& keyValues) {
  KVItems items = KVItems::object();
  // Testing i + 1 avoids the wrap-around that size() - 1 would give for an empty list. With 5
  // elements, i takes 0 and 2 and stops at 4, so the fifth is left out.
  for (std::size_t i = 0; i + 1 < keyValues.size(); i += 2) {
    const auto& key = keyValues[i];
    // A key that is not a string is written as its JSON text, so 7 becomes "7". When a key
    // repeats, the later value replaces the earlier one.
    items[key.is_string() ? key.get<std::string>() : key.dump()] = keyValues[i + 1];
  }
  return items;
}

void TavixSdk::SetUserProperty(const std::string& data) {
  // Parsing with exceptions off marks bad text as discarded. Bad text, and valid JSON that is not
  // an object such as "[1]", is sent on as an empty object rather than rejected.
  KVItems items = nlohmann::ordered_json::parse(data, nullptr, false);
  if (items.is_discarded() || !items.is_object()) items = KVItems::object();
  TrackUserProperty(items);
}
void TavixSdk::SetUserProperty(const KVItems& items) { TrackUserProperty(items); }
// Both SetUserProperty forms and the single-property overload end here, so this one check of the
// switch covers them all.
void TavixSdk::TrackUserProperty(const KVItems& items) {
  if (!UserPropertyIsEnable.load()) {
    Log("[TavixSdk] 用户属性开关已关闭，略过上报");
    return;
  }
  if (m_sdk) m_sdk->TrackUserProperty(items);
}
void TavixSdk::TrackUserProperty(const std::string& property, const nlohmann::ordered_json& value) {
  KVItems items = KVItems::object();
  items[property] = value;
  TrackUserProperty(items);
}

std::shared_ptr<GameClubButton> TavixSdk::CreateGameClubButton(float left, float top, float width, float height,
                                                               const std::string& image) {
  std::shared_ptr<GameClubButton> button = m_sdk ? m_sdk->CreateGameClubButton(left, top, width, height, image) : nullptr;
  // The caller always gets a button object, so it needs no null check; without one from the
  // channel it is a default GameClubButton.
  return button ? button : std::make_shared<GameClubButton>();
}

void TavixSdk::HttpGet(const std::string& url, Action_<const HttpResult&> success, Action_<const std::string&> fail,
                       const HttpHeaders& header, int timeOut) {
  if (m_sdk) return m_sdk->HttpGet(url, std::move(success), std::move(fail), header, timeOut);
  Http().Get(url, std::move(success), std::move(fail), header, timeOut);
}
void TavixSdk::HttpPost(const std::string& url, const std::string& data, Action_<const HttpResult&> success,
                        Action_<const std::string&> fail, const HttpHeaders& header, int timeOut) {
  if (m_sdk) return m_sdk->HttpPost(url, data, std::move(success), std::move(fail), header, timeOut);
  Http().Post(url, data, std::move(success), std::move(fail), header, timeOut);
}
int TavixSdk::ShowToast(const std::string& text, bool blocksRaycasts, float duration) {
  if (m_sdk) return m_sdk->ShowToast(text, blocksRaycasts, duration);
  return ToastGUI::Get(world()).ShowToast(text, blocksRaycasts, duration);
}

void TavixSdk::CloudArchive_Initialize(Action success, Action_<const std::string&> fail) {
  // Succeeds at once without asking the channel, even when m_sdk is null. The shortcut covers
  // initialisation only; the other archive calls go to the channel whichever archive is in use.
  if (m_local_archive) return call(success);
  if (m_sdk) m_sdk->CloudArchive_Initialize(std::move(success), std::move(fail));
}
void TavixSdk::CloudArchive_GetKeys(Action_<const std::vector<std::string>&> success,
                                    Action_<const std::string&> fail) {
  if (m_sdk) m_sdk->CloudArchive_GetKeys(std::move(success), std::move(fail));
}
void TavixSdk::CloudArchive_GetData(const std::string& key, Action_<const std::string&> success,
                                    Action_<const std::string&> fail) {
  if (m_sdk) m_sdk->CloudArchive_GetData(key, std::move(success), std::move(fail));
}
void TavixSdk::CloudArchive_SetData(const std::string& key, int version, const std::string& content) {
  if (m_sdk) m_sdk->CloudArchive_SetData(key, version, content);
}
void TavixSdk::CloudArchive_UploadSync() {
  if (m_sdk) m_sdk->CloudArchive_UploadSync();
}

// The channel's own answer wins. The rule below runs only without a channel, where GetChannelName
// gives Unknown, so the result then rests on m_channel.
bool TavixSdk::IsSeaApp() {
  if (m_sdk) return m_sdk->IsSeaApp();
  const bool sea = overseas_rule(m_channel, GetChannelName());
  Log(std::string("[CommonTool] IsSeaApp flag = ") + (sea ? "True" : "False"));
  return sea;
}

void TavixSdk::GetNTP(Action_<std::int64_t> success, Action_<const std::string&> fail) {
  if (m_sdk) return m_sdk->GetNTP(std::move(success), std::move(fail));
  server_info().GetNTP(world(), std::move(success), std::move(fail));
}
void TavixSdk::GetIp(Action_<const std::string&> success, Action_<const std::string&> fail) {
  if (m_sdk) return m_sdk->GetIp(std::move(success), std::move(fail));
  server_info().GetIp(
      world(), [success = std::move(success)](const std::string& ip) { call(success, ip.empty() ? std::string("127.0.0.1") : ip); },
      std::move(fail));
}
void TavixSdk::GetArea(Action_<const AreaData&> success, Action_<const std::string&> fail) {
  if (m_sdk) return m_sdk->GetArea(std::move(success), std::move(fail));
  // Reached only without a channel, so IsSeaApp uses the built-in rule and GetIp asks the server
  // info. The lookup is given the address query and the web request as functions.
  area_lookup(
      IsSeaApp(), [this](Action_<const std::string&> ok, Action_<const std::string&> err) { GetIp(std::move(ok), std::move(err)); },
      [this](const std::string& url, Action_<const HttpResult&> ok, Action_<const std::string&> err) {
        Http().Get(url, std::move(ok), std::move(err), {}, kAreaTimeOut);
      },
      std::move(success), std::move(fail));
}

void TavixSdk::RequestRemoteConfig(Action_<const std::string&> complete, float timeOut) {
  if (!m_sdk) return call(complete, std::string());
  // The channel's answer and the timer share this handler, and the first to call it empties it.
  // With a timeOut of 3, an answer after 1 second is delivered and the timer later finds nothing;
  // an answer after 4 seconds is dropped because "" was delivered at 3.
  auto handler = std::make_shared<ActionHandler<const std::string&>>(std::move(complete));
  m_sdk->RequestRemoteConfig([handler](const std::string& answer) { handler->Invoke(answer, true); });
  WaitTo(timeOut, [handler] { handler->Invoke(std::string(), true); });
}

void TavixSdk::LoadCdnConfig(const std::string& url, Action_<const KVItems&> complete, int timeOut) {
  // The time stamp makes the address differ from one second to the next, so a cache keyed by the
  // full address does not return an older copy.
  const std::string address = url + "?=" + std::to_string(TimeStampNow());
  // Uses the core's own client even when a channel exists, unlike HttpGet. A negative timeOut is
  // passed on as 0.
  Http().Get(
      address,
      [complete](const HttpResult& r) {
        KVItems result = nlohmann::ordered_json::parse(r.Data, nullptr, false);
        if (result.is_discarded() || !result.is_object()) {
          engine::log().info("load config error");
          call(complete, KVItems::object());
          return;
        }
        engine::log().info("load config done");
        call(complete, result);
      },
      [complete](const std::string&) {
        engine::log().info("load config error");
        call(complete, KVItems::object());
      },
      {}, timeOut > 0 ? timeOut : 0);
}

void TavixSdk::WaitTo(float time, Action callback) { start_routine(Wait(time, std::move(callback))); }

// The parameters are taken by value because the routine goes on after WaitTo has returned; a
// reference would dangle once the wait is over.
engine::Routine TavixSdk::Wait(double seconds, Action callback) {
  co_await engine::seconds(seconds);
  call(callback);
}

// Without a channel the game data folder is searched instead, while GetAndroidAssetsFiles has no
// such fallback and returns an empty list.
std::vector<std::string> TavixSdk::GetAAAndroidBundleFiles() {
  return m_sdk ? m_sdk->GetAAAndroidBundleFiles() : PackagedBundleFiles();
}
std::vector<std::string> TavixSdk::GetAndroidAssetsFiles(const std::string& dir) {
  return m_sdk ? m_sdk->GetAndroidAssetsFiles(dir) : std::vector<std::string>{};
}
DeviceInfo TavixSdk::GetDeviceInfo() { return m_sdk ? m_sdk->GetDeviceInfo() : DeviceInfo{device_id()}; }

}  // namespace Tavix
