#pragma once
// The SDK layer's shared vocabulary: the channel enumerations with their stored
// numbers, the small records the operations pass around, and the callback shapes.
// The numbers are part of the build configuration file and of what channel code
// reports, so none of them may move.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tavix {

// Callbacks. A default-constructed (empty) callback is allowed everywhere and is
// simply not called.
using Action = std::function<void()>;
template <class... A>
using Action_ = std::function<void(A...)>;

template <class F, class... A>
void call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

// The distribution channel of a build. Desktop is this game's own desktop channel:
// it logs in at once and shows rewarded videos as a short overlay.
enum class AppChannel : int {
  Zep = 1,
  Google = 2,
  IOSInland = 3,
  IOSOverseas = 4,
  ByteDanceMiniGame = 5,
  Test = 6,
  WeChat = 7,
  ByteDanceMiniGameIOS = 8,
  OppoMini = 9,
  VivoMini = 10,
  TVNGoogle = 11,
  WeChat_QEL = 12,
  Vivo_QEL = 13,
  Oppo_QEL = 14,
  WeChat_TVSDK = 15,
  Vivo_TVSDK = 16,
  Oppo_TVSDK = 17,
  Douyin_TVSDK_Android = 18,
  Douyin_TVSDK_IOS = 19,
  IOS_TVUG_China = 20,
  IOS_TVUG_Sea = 21,
  Android_Light = 22,
  Kuaishou_TVSDK_Android = 23,
  Huawei_TVSDK = 24,
  Desktop = 25,
};

// The channel's name as written in log lines; "AppChannel(N)" for a number that
// names no channel.
std::string to_string(AppChannel channel);

// The sub-channel (store or ad source) a channel implementation reports.
enum class ChannelName : int {
  Unknown = -1,
  Zepton = 1000,
  UC = 1001,
  _360 = 1003,
  Baidu = 1004,
  XiaoMi = 1005,
  _4399 = 1006,
  Oppo = 1007,
  Vivo = 1008,
  Huawei = 1012,
  Meizu = 1019,
  YingYongBao = 1041,
  XiaoQi = 1055,
  Nubia = 1131,
  UCSingle = 1137,
  KuaiShou = 1158,
  HuaWei_Sea = 1182,
  YiJiaEPSDK = 1199,
  _233LeYuan = 1208,
  GuangGaoQuDao = 1238,
  TapTap = 1239,
  BanHaoZhuanYong = 2000,
  DouYinFaXingRen_AD = 2003,
  HaoYouKuaiBao_AD = 2004,
  KuaiShou_AD = 2005,
  JvLiang_AD = 2006,
  Sigmob_AD = 2007,
  Mintegral_AD = 2008,
  MoMoYu_AD = 2009,
  KuKuPao_AD = 2010,
  _233_AD = 2011,
  KuaiShou_EPSDK = 2012,
  JinRiTouTiao_EPSDK = 2013,
  Sigmob_EPSDK = 2014,
  Mintegral_EPSDK = 2015,
  Tencent_EPSDK = 2016,
  _7723_EPSDK = 2017,
  _7723_AD = 2018,
  _4399_AD = 2019,
  TapTap_EPSDK = 2020,
  MoMoYu_EPSDK = 2021,
  HaoYouKuaiBao_EPSDK = 2022,
  YingYongHui_EPSDK = 2023,
  KuKuPao_EPSDK = 2024,
  DouYinFaXingRen_EPSDK = 2025,
  _233_EPSDK = 2026,
  HuaWeiYingYong = 2027,
  TapTap_AD = 2028,
  DouYinZhiBo_Unite = 2029,
  BaiZeHuDong = 2030,
  MiGu_EPSDK = 2034,
  Ohayoo_AD = 2035,
  Honor_Sea = 2037,
  BiliBili = 2038,
  MoMoYu_Unite = 2039,
  WuFanYouXiTing = 2046,
};

// Every ChannelName with its code name, in declaration order (56 names).
struct ChannelNameEntry {
  ChannelName value;
  std::string_view name;
};
const std::array<ChannelNameEntry, 56>& channel_names();

enum class BuildType : int { Base = 0, Alpha = 1, Beta = 2, RC = 3, Release = 4 };
// "Base", "Alpha", "Beta", "RC", "Release"; "" for another number.
std::string_view to_string(BuildType type);

enum class BannerType : int { Bottom = 0, Top = 1 };
enum class DeviceType : int { UnKnown = 0, Window = 1, Android = 2, Ios = 3, Mac = 4, Devtools = 5 };
enum class NetworkType : int { WIFI = 0, _5G = 1, _4G = 2, _3G = 3, _2G = 4, NO = 5, UnKnown = 6 };
enum class PivotType : int {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};
enum class ProductInfoType : int { InApp = 1, Subscribe = 2 };
enum class PatchAdType : int { Center = 0, Bottom = 1, Custom = 2 };
// Level_0 to Level_10: the number is the level.
enum class EventLevel : int {
  Level_0 = 0, Level_1, Level_2, Level_3, Level_4, Level_5,
  Level_6, Level_7, Level_8, Level_9, Level_10,
};
enum class CallBackCode : int { IntersOnClose = 0 };

// The Zep SDK's own configuration kinds (its GameSetting component).
enum class ChannelType : int { Android = 0, Ios = 1, WeiXin = 2, TiKTok = 3, NoAd = 4 };
enum class AnalyticsType : int { NoAnalytics = 0, GravityEngine = 1 };

// Analytics parameters: a JSON object, key to value, in insertion order.
using KVItems = nlohmann::ordered_json;

struct AreaData {
  std::string country;
  std::string short_name;
  std::string province;
  std::string city;
  std::string area;
  std::string isp;
  std::string net;
  std::string ip;
  int code = 0;
  std::string desc;
};

struct DeviceInfo {
  std::string GAID;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// One product of a store's catalogue.
struct ProductInfo {
  std::string productId;
  std::string price;
  ProductInfoType type = ProductInfoType::InApp;
};

// The WeChat game-club button. Where the platform has none this is an inert
// stand-alone button: pressing it does nothing.
class GameClubButton {
 public:
  virtual ~GameClubButton() = default;
  virtual void Show() {}
  virtual void Hide() {}
  virtual void Destroy() {}
  virtual void OnTap(Action) {}
};

}  // namespace Tavix
