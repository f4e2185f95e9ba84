/*
 * Puts every platform operation behind one virtual interface, so the core can talk to any channel
 * in the same way. A run goes through Attach, then OnCreate with the listener, then InitSdk and
 * the other calls; the world and the listener must be in place before a channel's own start-up
 * code uses them. Operations that take time answer through callbacks handed in with the call,
 * while the Has, Is and Can questions answer directly. A channel derives from the base class,
 * overrides what it offers and reaches the shared state through world(), Listener() and Http().
 */
#pragma once
// BaseSdk: the channel class. The core makes exactly one implementation per run
// and forwards every SDK operation to it. Two operations are abstract (OnCreate,
// InitSdk); every other one has a default that fails softly: it writes one SDK
// log line beginning "[BaseSdk] " and answers false, 0, an empty value or its
// failure callback, so an implementation overrides only what its channel offers.
// No default throws.
//
// The operations are declared in the order of the channel's slots.
//
// Secrets: request bodies, request headers, archive contents, tokens and keys never
// reach a log line; the HTTP lines carry the address and the lengths only.
//
// Also here: DemoSdk, the fallback for a channel without binding (initialises and
// logs in at once, offers no ads), and TavixTestSdk, the test channel's (logs in,
// shows videos and pays at once).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/http_client.hpp"
#include "sdk/sdk_classes.hpp"
#include "sdk/sdk_listener.hpp"
#include "sdk/tavix_types.hpp"

namespace engine {
// A forward declaration is enough because only pointers and references to World appear here; code
// that calls into the world must include its header.
class World;
}

namespace Tavix {

// The three private members are closed to derived classes, which use the accessors instead. The
// unique_ptr member also rules out copying an implementation.
class BaseSdk : public SdkObject {
 public:
  // Overrides a virtual destructor, so deleting an implementation through an SdkObject or BaseSdk
  // pointer runs the derived destructor too.
  ~BaseSdk() override;

  // The world the implementation serves (device, screen, toast, its HTTP client);
  // set by the core before OnCreate.
  void Attach(engine::World& world) { m_world = &world; }
  // Null until Attach has run, so a channel that may be used without a world has to test it, as
  // DesktopSdk does in OnCreate and HasVideo.
  engine::World* world() const { return m_world; }
  // Stores the listener, then calls the channel's own OnCreate.
  void OnCreate(std::shared_ptr<SdkListener> listener);
  // Returns a reference to the member, not a copy. Copy the shared_ptr if the listener has to stay
  // alive beyond this object; the pointer is null before OnCreate(listener).
  const std::shared_ptr<SdkListener>& Listener() const { return m_listener; }
  // The implementation's own HTTP client, made on first use.
  HttpClient& Http();

  // The channel's own start-up hook, reached through the non-virtual overload above, so Listener()
  // already holds the new listener when it runs. Declaring this overload in a derived class hides
  // the other one, which is why the channels write "using BaseSdk::OnCreate".
  virtual void OnCreate() = 0;
  // An implementation may call success before InitSdk returns, as DesktopSdk does, so a caller
  // must finish its own set-up before making the call.
  virtual void InitSdk(Action success, Action fail) = 0;
  virtual void LoginGoogle(Action_<const std::string&, const std::string&> success, Action fail);
  virtual void Login(Action success, Action fail);
  // The callbacks may run long after the call returns: DesktopSdk keeps them until its video ends.
  // Whatever they capture must live that long. There, fail covers both a video closed early and a
  // request made while another one is showing.
  virtual void ShowVideo(const std::string& sceneName, Action success, Action fail);
  // True does not promise that the next ShowVideo will start. DesktopSdk answers true whenever it
  // has a world, even during a video, and then refuses the second request through fail.
  virtual bool HasVideo();
  virtual bool HasInters();
  // There is no failure callback, only onClose, so HasInters is the question to ask beforehand.
  virtual void ShowInters(const std::string& sceneName, Action onClose);
  virtual void ShowInterstitial(const std::string& sceneName, Action onShow, Action onClose);
  virtual void ShowBanner(BannerType bannerType);
  virtual void HideBanner();
  virtual bool HasBigNative();
  virtual void HideBigNative();
  virtual void ShowBigNative();
  virtual bool HasNative();
  virtual void ShowNativeAd();
  virtual void HideNative();
  virtual void ShowFloatIconAd();
  virtual void HideFloatIcon();
  virtual void ShowCustomAd();
  virtual void HideCustomAd();
  // HideCustomAdPos receives nothing but sceneId, so that number is all that ties a hide to the
  // show before it; use the same one for both.
  virtual void ShowCustomAdPos(int sceneId, float pivotX, float pivotY, float x, float y);
  virtual void HideCustomAdPos(int sceneId);
  virtual bool GetTemplateAdFlag();
  virtual void ShowTemplateAd();
  virtual void HideTemplateAd();
  virtual bool GetNativeIconFlag();
  virtual void ShowNativeIcon();
  virtual void HideNativeIcon();
  virtual bool GetBlockFlag();
  virtual void ShowBlock();
  virtual void HideBlock();
  virtual bool GetNavigateBoxBannerFlag();
  virtual void ShowNavigateBoxBanner();
  virtual void HideNavigateBoxBanner();
  virtual bool GetPatchAdFlag();
  virtual void ShowPatchAd(PatchAdType type);
  virtual void HidePatchAd();
  virtual void SetADLoadingState(bool loading);
  virtual bool IsSupportExitRetention();
  virtual void PopUpExitRetention();
  virtual bool HasExit();
  virtual void Exit();
  // A plain int rather than the enum: DesktopSdk casts ChannelName::Unknown to it, and
  // overseas_rule takes the sub-channel in the same form.
  virtual int GetChannelName();
  virtual bool HasGameCounsel();
  virtual void OpenReview();
  virtual void OpenNativeReview();
  virtual void OpenStore();
  // May answer nothing (a platform that reports none); the core turns that into "".
  virtual std::optional<std::string> GetNetWorkCountryIso();
  virtual DeviceType GetDeviceType();
  virtual NetworkType GetNetworkType();
  // As with the country code, an empty optional (no value at all) differs from a present but empty
  // string, so test it before reading; the same holds for the next two.
  virtual std::optional<std::string> GetSDKUserID();
  virtual std::optional<std::string> GetSdkUID();
  virtual std::optional<std::string> GetDeviceUniqueID();
  virtual ScreenSize GetMiniGameScreenSize();
  virtual bool CanRecord();
  virtual void StartRecord();
  virtual bool StopRecord();
  virtual double GetRecordDuration();
  virtual bool CanShareRecord();
  virtual void ShareRecord(const std::string& title, const std::vector<std::string>& topics,
                           Action success, Action_<const std::string&> fail);
  virtual void ClearRecord();
  virtual void OpenCustomerService(Action success, Action fail);
  virtual bool HasCustomerService();
  virtual bool IsSupportShortcut();
  virtual void CreateShortcut(Action success, Action fail);
  virtual bool IsSupportCommonUse();
  virtual void AddCommonUse(Action success, Action fail);
  // Nothing is returned and no callback is taken, so the caller learns no outcome from the call
  // itself. The price is a double and holds an amount such as 0.99 only approximately; do not
  // compare prices with ==.
  virtual void Pay(double price, const std::string& productId, const std::string& productName,
                   const std::string& productDesc);
  virtual void RestoreCompletedPayInfo(Action success, Action_<const std::string&> fail);
  // One callback serves both outcomes, so read the bool before relying on the list. The list
  // arrives by reference: copy what must outlast the callback.
  virtual void RequestProductInfo(Action_<bool, const std::vector<ProductInfo>&> complete);
  virtual void RequestSubscribeStates(Action_<bool, const std::vector<ProductInfo>&> complete,
                                      bool requestNew);
  virtual void Gift(const std::string& giftCode);
  virtual bool CanGift();
  // The three overloads differ only in the type of value. A double such as 1.5 converts equally
  // well to int and to float, so the call does not compile; write 1.5f. A channel that overrides
  // just one of them hides the other two from calls made through its own type.
  virtual void DotEvent(const std::string& eventName, const std::string& field,
                        const std::string& value, EventLevel level);
  virtual void DotEvent(const std::string& eventName, const std::string& field, int value,
                        EventLevel level);
  virtual void DotEvent(const std::string& eventName, const std::string& field, float value,
                        EventLevel level);
  virtual void DoEventMultipleWithLevel(const std::string& eventName, const KVItems& items,
                                        EventLevel level);
  virtual void DoEventMultiple(const std::string& eventName, const KVItems& items);
  // ordered_json keeps keys in the order they were inserted, where the plain json type sorts them,
  // so the order in which a caller builds an object carries through.
  virtual void DoEventMultiple(const std::string& eventName, const std::vector<nlohmann::ordered_json>& keyValues);
  virtual void SetUserProperty(const std::string& data);
  virtual void SetUserProperty(const KVItems& items);
  virtual void TrackUserProperty(const KVItems& items);
  virtual void Track(const std::string& eventName, const KVItems& items, EventLevel level);
  virtual void Share(const nlohmann::ordered_json& dictionary, Action success,
                     Action_<int, const std::string&> fail);
  virtual void ShareApp(Action success, Action fail);
  virtual void SetShareStyle(const std::string& title, const std::string& imageUrl);
  virtual void ShareAppWithQuery(const std::string& query);
  virtual void ShareAppWithTask(const std::string& task, Action success, Action_<const std::string&> fail);
  // A shared_ptr can be empty, so test the result before using the button.
  virtual std::shared_ptr<GameClubButton> CreateGameClubButton(float left, float top, float width,
                                                               float height, const std::string& image);
  virtual void GetGameClubData(Action_<const std::string&> success, Action_<const std::string&> fail);
  virtual void UploadShareTask(const std::string& task, Action success, Action_<const std::string&> fail);
  virtual void GetShareTaskDetail(Action_<const std::string&> success, Action_<const std::string&> fail);
  virtual void GetRankData(const std::string& key, Action_<const std::string&> success,
                           Action_<const std::string&> fail);
  virtual void UploadUserRankData(const std::string& key, int value, Action success,
                                  Action_<const std::string&> fail);
  virtual void RequestRemoteConfig(Action_<const std::string&> complete);
  virtual void PlayMiniGameBgm(const std::string& url);
  virtual void StopMiniGameBgm();
  virtual void UmaTrackEvent(const std::string& eventName);
  virtual void UmaTrackEvent(const std::string& eventName, const KVItems& items);
  // No default arguments are declared, so callers through this interface must pass the headers and
  // the timeout every time. Note that data sits before the callbacks here and that HttpGet has no
  // such argument.
  virtual void HttpPost(const std::string& url, const std::string& data,
                        Action_<const HttpResult&> success, Action_<const std::string&> fail,
                        const HttpHeaders& header, int timeOut);
  virtual void HttpGet(const std::string& url, Action_<const HttpResult&> success,
                       Action_<const std::string&> fail, const HttpHeaders& header, int timeOut);
  virtual int ShowToast(const std::string& text, bool blocksRaycasts, float duration);
  virtual void CloudArchive_Initialize(Action success, Action_<const std::string&> fail);
  virtual void CloudArchive_GetKeys(Action_<const std::vector<std::string>&> success,
                                    Action_<const std::string&> fail);
  virtual void CloudArchive_GetData(const std::string& key, Action_<const std::string&> success,
                                    Action_<const std::string&> fail);
  // Unlike the reads above, this call and CloudArchive_UploadSync take no callbacks, so a caller
  // cannot tell from them whether the content was stored.
  virtual void CloudArchive_SetData(const std::string& key, int version, const std::string& content);
  virtual void CloudArchive_UploadSync();
  virtual bool IsSeaApp();
  // The 64-bit result leaves room beyond the 32-bit limit, which a signed count of seconds since
  // 1970 passes in 2038.
  virtual void GetNTP(Action_<std::int64_t> success, Action_<const std::string&> fail);
  virtual void GetIp(Action_<const std::string&> success, Action_<const std::string&> fail);
  virtual void GetArea(Action_<const AreaData&> success, Action_<const std::string&> fail);
  virtual bool HasMoreGame();
  virtual void OpenMoreGame();
  virtual void MPush_ReqItems(Action_<const std::string&> success, Action_<const std::string&> fail);
  virtual void MPush_ClickItem(const std::string& itemId, Action success, Action_<const std::string&> fail);
  virtual void TVPApi_User(Action_<const std::string&> success, Action_<const std::string&> fail);
  virtual bool GetSpecialGameSwitch();
  virtual bool IsEnterFromSidebar();
  virtual bool IsSupportSidebar();
  virtual void NavigateToSidebar(Action success, Action_<const std::string&> fail);
  virtual bool CanShareVideoToRank();
  virtual void ShareVideoToRank(Action success, Action_<const std::string&> fail);
  virtual void RequestVideoLikeRank(Action_<const std::string&> success, Action_<const std::string&> fail);
  virtual void RequestVideoTimeRank(Action_<const std::string&> success, Action_<const std::string&> fail);
  virtual void NavigateToVideoView(const std::string& videoId, Action success,
                                   Action_<const std::string&> fail, Action complete);
  virtual void SkipSubscribePage();
  virtual std::vector<std::string> GetAAAndroidBundleFiles();
  virtual std::vector<std::string> GetAndroidAssetsFiles(const std::string& dir);
  virtual void ShowPrivacy();
  virtual bool IsEURegion();
  virtual std::string GetGameJson();
  virtual bool IsSupportPrivacyBtn();
  virtual void OpenWifiSettings();
  virtual void OpenPhoneSettings();
  virtual void PhoneVibrate(int milliseconds);
  // Here fail takes no message, unlike most neighbouring requests, so a handler written for
  // Action_<const std::string&> does not fit.
  virtual void GetFeatureWhitelist(Action_<const std::string&> success, Action fail);
  virtual void SetImRankData(const nlohmann::ordered_json& data, Action_<bool, const std::string&> action);
  virtual void ShowImRankList(const nlohmann::ordered_json& data, Action_<bool, const std::string&> action);
  // packName is the shared key of the asset pack calls: GetAssetPath, RemovePack and CancelPack
  // take the same name, and RemovePack and CancelPack report nothing back.
  virtual void RequestAssetDelivery(const std::string& packName,
                                    Action_<const std::string&, const std::string&> action);
  virtual std::string GetAssetPath(const std::string& packName);
  virtual void RemovePack(const std::string& packName);
  virtual void CancelPack(const std::string& packName);
  virtual DeviceInfo GetDeviceInfo();

 protected:
  // The device's unique identifier ("" without a device service).
  std::string device_id() const;

 private:
  // Borrowed, not owned: Attach stores the address of the world it is given, so that world must
  // outlive every use made of it here.
  engine::World* m_world = nullptr;
  // Shared ownership keeps the listener alive as long as this object holds it. A listener that
  // held a shared_ptr back to the SDK would form a cycle, and neither would be freed.
  std::shared_ptr<SdkListener> m_listener;
  // Empty until Http() is first called, which is why Http() cannot be const.
  std::unique_ptr<HttpClient> m_http;
};

// The placeholder account of the test and fallback channels' Google login.
inline constexpr const char* kPlaceholderUserId = "tavix_demo_user";
// The callbacks take const std::string&, so passing this pointer builds a temporary string; a
// receiver that wants to keep the text must copy it.
inline constexpr const char* kPlaceholderToken = "tavix_demo_token";

// Leaves HasVideo and ShowVideo alone, so questions about ads get the base class answers.
class DemoSdk final : public BaseSdk {
 public:
  using BaseSdk::OnCreate;
  // Empty but required: the base declares it pure virtual, and without a body here the class could
  // not be instantiated.
  void OnCreate() override {}
  void InitSdk(Action success, Action fail) override;
  void Login(Action success, Action fail) override;
  void LoginGoogle(Action_<const std::string&, const std::string&> success, Action fail) override;
};

// Unlike DemoSdk it also overrides the video, sharing and payment calls, so game code waiting on
// those can be exercised.
class TavixTestSdk final : public BaseSdk {
 public:
  using BaseSdk::OnCreate;
  void OnCreate() override;
  void InitSdk(Action success, Action fail) override;
  void Login(Action success, Action fail) override;
  void LoginGoogle(Action_<const std::string&, const std::string&> success, Action fail) override;
  void ShowVideo(const std::string& sceneName, Action success, Action fail) override;
  // Constant, so code that asks before showing a video always goes on to ShowVideo.
  bool HasVideo() override { return true; }
  // CanRecord is not overridden, so sharing is offered here even though recording keeps the base
  // class answer.
  bool CanShareRecord() override { return true; }
  void ShareRecord(const std::string& title, const std::vector<std::string>& topics,
                   Action success, Action_<const std::string&> fail) override;
  void ShareApp(Action success, Action fail) override;
  void Pay(double price, const std::string& productId, const std::string& productName,
           const std::string& productDesc) override;
};

// The overseas rule for a channel and the sub-channel its implementation reports.
bool overseas_rule(AppChannel channel, int channelName);

// A new random GUID text (lower-case hex in 8-4-4-4-12 form).
std::string new_guid();

}  // namespace Tavix
