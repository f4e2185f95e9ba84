#pragma once
// sdk/: the publisher SDK layer.
//   tavix_types     enumerations, small records and callback shapes
//   app_config      the build configuration (channel, version, build type) and the
//                   platform channel ids, from data/config/
//   base_sdk        BaseSdk, the channel class with its soft defaults; DemoSdk and
//                   TavixTestSdk; sdk_classes makes them from their class names
//   desktop_sdk     the desktop channel: logs in, shows videos as an overlay
//   tavix_sdk       TavixSdk, the core: channel table, the one implementation,
//                   the pending video and interstitial, remote configuration
//   toast_gui       the SDK toast; http_client and server_info, the web requests
//   tavix_manager   the game's facade, RewardVideoAds its video placements
//
// Invariants:
// - One TavixSdk per run, made on first access under a class lock with a second
//   check; its object "TavixSdk" is persistent. The channel cannot change at run
//   time.
// - At most one rewarded video is pending. Its success or failure action runs
//   once, for the first result; a result with nothing pending is ignored. The
//   interstitial's close and shown actions are one-shot the same way.
// - SDK log lines ("[TAVIX_KELM] " ...) are written only while LOG_MODE is on and
//   never carry a token, a key, a request body or a header value.
// - Everything but the singleton's creation and the class-wide events runs on the
//   main thread; channel code answers there.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "sdk/base_sdk.hpp"
#include "sdk/http_client.hpp"
#include "sdk/tavix_types.hpp"

namespace engine {
class World;
}

namespace Tavix {

inline constexpr const char* kTavixSdkObject = "TavixSdk";

struct SDKBindingItem {
  std::string ClassFullName;
  bool IsSupportCloudArchive = false;
  std::string Abbreviation;
};

// A class-wide event. Subscribing and unsubscribing replace the handler list by
// compare-and-swap, retried until no other thread changed it in between; raising
// it calls the handlers of the list it read.
template <class... A>
class SdkEvent final {
 public:
  using Handler = std::function<void(A...)>;

  // Returns the subscription's id, for remove.
  int add(Handler handler) {
    const int id = m_next.fetch_add(1);
    swap_list([&](List& list) { list.push_back({id, handler}); });
    return id;
  }
  void remove(int id) {
    swap_list([&](List& list) { std::erase_if(list, [&](const Entry& e) { return e.id == id; }); });
  }
  void invoke(A... args) const {
    const std::shared_ptr<const List> list = m_list.load();
    if (!list) return;
    for (const auto& e : *list) call(e.handler, args...);
  }
  std::size_t size() const {
    const auto list = m_list.load();
    return list ? list->size() : 0;
  }
  void clear() { m_list.store(nullptr); }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  using List = std::vector<Entry>;
  template <class Change>
  void swap_list(Change&& change) {
    std::shared_ptr<const List> seen = m_list.load();
    for (;;) {
      auto next = seen ? std::make_shared<List>(*seen) : std::make_shared<List>();
      change(*next);
      if (m_list.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) return;
    }
  }
  std::atomic<std::shared_ptr<const List>> m_list;
  std::atomic<int> m_next{1};
};

class TavixSdk final : public engine::Component {
  BRIM_COMPONENT(TavixSdk)
 public:
  ~TavixSdk() override;

  // The singleton, made on first access in `world` (see above).
  static TavixSdk& Instance(engine::World& world);
  // The singleton if it exists.
  static TavixSdk* Existing();
  static bool HasInstance() { return Existing() != nullptr; }
  static void SetInstanceNull();

  // The channel table, built once.
  static const std::map<AppChannel, SDKBindingItem>& SdkBindings();
  static const SDKBindingItem* Binding(AppChannel channel);
  // The configured channel (AppConfig::CHANNEL).
  static AppChannel ConfiguredChannel();

  static std::atomic<bool> LOG_MODE;
  static std::atomic<bool> UserPropertyIsEnable;
  // "[TAVIX_KELM] " + content to the log, only while LOG_MODE is on.
  static void Log(const std::string& content);
  static std::int64_t TimeStampNow();
  // The names of the "*.bundle" entries under GAME_DATA/aa/Android, each once.
  static std::vector<std::string> PackagedBundleFiles();

  static SdkEvent<> OnVideoRewardSuccessEvent;
  static SdkEvent<bool> OnIOSPauseGameEvent;
  static SdkEvent<> OnRecordCompleteEvent;
  static SdkEvent<> OnCloudArchiveSyncBeginEvent;
  static SdkEvent<> OnCloudArchiveSyncEndEvent;
  static void InvokeIOSPauseEvent(bool isPause) { OnIOSPauseGameEvent.invoke(isPause); }
  static void InvokeOnCloudArchiveSyncBegin() { OnCloudArchiveSyncBeginEvent.invoke(); }
  static void InvokeOnCloudArchiveSyncEnd() { OnCloudArchiveSyncEndEvent.invoke(); }

  // The channel implementation; null when none could be made.
  BaseSdk* sdk() const { return m_sdk.get(); }
  const std::shared_ptr<SdkListener>& sdkListener() const { return m_listener; }
  // The channel keeps its archive on the local server (no binding, or a binding
  // without cloud archive).
  bool UsesLocalArchive() const { return m_local_archive; }
  HttpClient& Http();

  AppChannel Channel() const { return m_channel; }
  bool IsDevelopment() const { return false; }
  void InitSdk(Action success, Action fail);
  void Login(Action success, Action fail);
  void LoginGoogle(Action_<const std::string&, const std::string&> success, Action fail);

  // Rewarded video. A request made while another is pending fails at once.
  void ShowVideo(const std::string& sceneName, Action success, Action fail);
  bool HasVideo();
  bool GetVideoFlag();
  bool VideoPending() const { return m_video.has_value(); }
  // The channel's result: true pays the pending request, false fails it.
  void OnRewardVideoCallBack(bool success);
  void InvokeVideoSuccess();
  void InvokeVideoFail();

  bool HasInters();
  bool GetIntersFlag();
  void ShowInters(const std::string& sceneName, Action onClose);
  void ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose);
  // Code 0 (IntersOnClose) closes the pending interstitial; others are ignored.
  void OnExtraCallBack(int code, const std::string& data);
  void ShowBanner(BannerType bannerType);
  void HideBanner();

  // The pivot's (x, y) in 0..1; throws std::invalid_argument "未处理的类型:N" for a
  // value outside 0..8.
  static std::pair<float, float> PivotOf(PivotType pivot);
  void ShowCustomAdPos(int sceneId, PivotType pivot, float x, float y);
  void ShowCustomAdPos(int sceneId, float pivotX, float pivotY, float x, float y);

  void Pay(double price, const std::string& productId, const std::string& productName,
           const std::string& productDesc);
  void RequestProductInfo(Action_<bool, const std::vector<ProductInfo>&> complete);
  void RequestSubscribeStates(Action_<bool, const std::vector<ProductInfo>&> complete, bool requestNew);
  void RestoreCompletedPayInfo(Action success, Action_<const std::string&> fail);
  void OpenCustomerService(Action success, Action fail);
  int GetChannelName();
  std::string GetNetWorkCountryIso();
  NetworkType GetNetworkType();
  std::string GetSDKUserID();
  std::string GetSdkUID();
  std::string GetDeviceUniqueID();
  ScreenSize GetMiniGameScreenSize();
  bool StopRecord();
  double GetRecordDuration();
  std::string GetVersionCode();
  bool HasMoreGame();
  void OpenMoreGame();

  void DotEvent(const std::string& eventName, const std::string& field, const std::string& value,
                EventLevel level = EventLevel::Level_0);
  void DotEvent(const std::string& eventName, const std::string& field, int value,
                EventLevel level = EventLevel::Level_0);
  void DotEvent(const std::string& eventName, const std::string& field, float value,
                EventLevel level = EventLevel::Level_0);
  // A null value is sent as the integer 1.
  void Track(const std::string& eventName, const std::string& field, const nlohmann::ordered_json& value,
             EventLevel level = EventLevel::Level_0);
  // Key, value, key, value ...; a trailing odd element is ignored.
  static KVItems ObjectsToKvItems(const std::vector<nlohmann::ordered_json>& keyValues);
  void SetUserProperty(const std::string& data);
  void SetUserProperty(const KVItems& items);
  void TrackUserProperty(const KVItems& items);
  void TrackUserProperty(const std::string& property, const nlohmann::ordered_json& value);

  std::shared_ptr<GameClubButton> CreateGameClubButton(float left, float top, float width, float height,
                                                       const std::string& image);
  void HttpGet(const std::string& url, Action_<const HttpResult&> success, Action_<const std::string&> fail,
               const HttpHeaders& header = {}, int timeOut = 0);
  void HttpPost(const std::string& url, const std::string& data, Action_<const HttpResult&> success,
                Action_<const std::string&> fail, const HttpHeaders& header = {}, int timeOut = 0);
  int ShowToast(const std::string& text, bool blocksRaycasts, float duration);

  void CloudArchive_Initialize(Action success, Action_<const std::string&> fail);
  void CloudArchive_GetKeys(Action_<const std::vector<std::string>&> success, Action_<const std::string&> fail);
  void CloudArchive_GetData(const std::string& key, Action_<const std::string&> success,
                            Action_<const std::string&> fail);
  void CloudArchive_SetData(const std::string& key, int version, const std::string& content);
  void CloudArchive_UploadSync();

  bool IsSeaApp();
  void GetNTP(Action_<std::int64_t> success, Action_<const std::string&> fail);
  void GetIp(Action_<const std::string&> success, Action_<const std::string&> fail);
  void GetArea(Action_<const AreaData&> success, Action_<const std::string&> fail);

  // The channel's answer, or "" once `timeOut` seconds pass; whichever comes first
  // is delivered, once.
  void RequestRemoteConfig(Action_<const std::string&> complete, float timeOut);
  // GETs url + "?=" + TimeStampNow and delivers the JSON object's members; an empty
  // object (after "load config error") when the request fails or the text is not a
  // JSON object.
  void LoadCdnConfig(const std::string& url, Action_<const KVItems&> complete, int timeOut);
  void WaitTo(float time, Action callback);

  std::vector<std::string> GetAAAndroidBundleFiles();
  std::vector<std::string> GetAndroidAssetsFiles(const std::string& dir);
  DeviceInfo GetDeviceInfo();

  // Every other operation: the channel's answer, or the neutral value without one.
  template <class R, class... P, class... Args>
  R Forward(R (BaseSdk::*op)(P...), Args&&... args) {
    if (!m_sdk) return R();
    return ((*m_sdk).*op)(std::forward<Args>(args)...);
  }

 private:
  void Initialise();
  void BuildChannel();
  void InterClosed();
  void InterShown();
  engine::Routine Wait(double seconds, Action callback);
  std::string device_id() const;

  struct PendingVideo {
    Action success;
    Action fail;
  };

  AppChannel m_channel = AppChannel::Zep;
  std::unique_ptr<BaseSdk> m_sdk;
  std::shared_ptr<SdkListener> m_listener;
  std::unique_ptr<HttpClient> m_http;
  bool m_local_archive = false;
  std::optional<PendingVideo> m_video;
  Action m_inter_close;
  Action m_inter_shown;
};

}  // namespace Tavix
