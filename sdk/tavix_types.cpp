/*
 * Turns the SDK's enumeration values into text. AppChannel and BuildType are each spelled out by a
 * switch, while the ChannelName names sit in one table that callers walk themselves. The three
 * functions keep no changing state and can be called in any order. They differ in what they hand
 * out: the AppChannel text is an owned string, the BuildType text is a view of a literal, and the
 * table is a reference to a single shared array.
 */
#include "sdk/tavix_types.hpp"

namespace Tavix {

// Returns an owned string rather than a view because the fallback text is put together at run
// time. The switch has no default label, so a compiler that checks enum switches can point out an
// enumerator that was added without a case here.
std::string to_string(AppChannel channel) {
  switch (channel) {
    case AppChannel::Zep: return "Zep";
    case AppChannel::Google: return "Google";
    case AppChannel::IOSInland: return "IOSInland";
    case AppChannel::IOSOverseas: return "IOSOverseas";
    case AppChannel::ByteDanceMiniGame: return "ByteDanceMiniGame";
    case AppChannel::Test: return "Test";
    case AppChannel::WeChat: return "WeChat";
    case AppChannel::ByteDanceMiniGameIOS: return "ByteDanceMiniGameIOS";
    case AppChannel::OppoMini: return "OppoMini";
    case AppChannel::VivoMini: return "VivoMini";
    case AppChannel::TVNGoogle: return "TVNGoogle";
    case AppChannel::WeChat_QEL: return "WeChat_QEL";
    case AppChannel::Vivo_QEL: return "Vivo_QEL";
    case AppChannel::Oppo_QEL: return "Oppo_QEL";
    case AppChannel::WeChat_TVSDK: return "WeChat_TVSDK";
    case AppChannel::Vivo_TVSDK: return "Vivo_TVSDK";
    case AppChannel::Oppo_TVSDK: return "Oppo_TVSDK";
    case AppChannel::Douyin_TVSDK_Android: return "Douyin_TVSDK_Android";
    case AppChannel::Douyin_TVSDK_IOS: return "Douyin_TVSDK_IOS";
    case AppChannel::IOS_TVUG_China: return "IOS_TVUG_China";
    case AppChannel::IOS_TVUG_Sea: return "IOS_TVUG_Sea";
    case AppChannel::Android_Light: return "Android_Light";
    case AppChannel::Kuaishou_TVSDK_Android: return "Kuaishou_TVSDK_Android";
    case AppChannel::Huawei_TVSDK: return "Huawei_TVSDK";
    case AppChannel::Desktop: return "Desktop";
  }
  // Reached when the value matches no case, which an enum with a fixed int type may legally hold,
  // for example after a cast from a stored number. A value of 0 gives "AppChannel(0)", since the
  // enumerators start at 1.
  return "AppChannel(" + std::to_string(static_cast<int>(channel)) + ")";
}

// An entry's position is not its channel number: UC is 1001 but sits at index 2, and _360 is 1003
// at index 3. To find a name, compare the value field of the entries instead of indexing with the
// number.
const std::array<ChannelNameEntry, 56>& channel_names() {
  // The size is written out here and in the header, so a new channel needs both raised. One entry
  // too many fails to compile, but one too few compiles and leaves a last entry with value 0 and
  // an empty name. Being static, the array outlives the call, which makes returning a reference to
  // it valid.
  static const std::array<ChannelNameEntry, 56> names{{
      {ChannelName::Unknown, "Unknown"},
      {ChannelName::Zepton, "Zepton"},
      {ChannelName::UC, "UC"},
      {ChannelName::_360, "_360"},
      {ChannelName::Baidu, "Baidu"},
      {ChannelName::XiaoMi, "XiaoMi"},
      {ChannelName::_4399, "_4399"},
      {ChannelName::Oppo, "Oppo"},
      {ChannelName::Vivo, "Vivo"},
      {ChannelName::Huawei, "Huawei"},
      {ChannelName::Meizu, "Meizu"},
      {ChannelName::YingYongBao, "YingYongBao"},
      {ChannelName::XiaoQi, "XiaoQi"},
      {ChannelName::Nubia, "Nubia"},
      {ChannelName::UCSingle, "UCSingle"},
      {ChannelName::KuaiShou, "KuaiShou"},
      {ChannelName::HuaWei_Sea, "HuaWei_Sea"},
      {ChannelName::YiJiaEPSDK, "YiJiaEPSDK"},
      {ChannelName::_233LeYuan, "_233LeYuan"},
      {ChannelName::GuangGaoQuDao, "GuangGaoQuDao"},
      {ChannelName::TapTap, "TapTap"},
      {ChannelName::BanHaoZhuanYong, "BanHaoZhuanYong"},
      {ChannelName::DouYinFaXingRen_AD, "DouYinFaXingRen_AD"},
      {ChannelName::HaoYouKuaiBao_AD, "HaoYouKuaiBao_AD"},
      {ChannelName::KuaiShou_AD, "KuaiShou_AD"},
      {ChannelName::JvLiang_AD, "JvLiang_AD"},
      {ChannelName::Sigmob_AD, "Sigmob_AD"},
      {ChannelName::Mintegral_AD, "Mintegral_AD"},
      {ChannelName::MoMoYu_AD, "MoMoYu_AD"},
      {ChannelName::KuKuPao_AD, "KuKuPao_AD"},
      {ChannelName::_233_AD, "_233_AD"},
      {ChannelName::KuaiShou_EPSDK, "KuaiShou_EPSDK"},
      {ChannelName::JinRiTouTiao_EPSDK, "JinRiTouTiao_EPSDK"},
      {ChannelName::Sigmob_EPSDK, "Sigmob_EPSDK"},
      {ChannelName::Mintegral_EPSDK, "Mintegral_EPSDK"},
      {ChannelName::Tencent_EPSDK, "Tencent_EPSDK"},
      {ChannelName::_7723_EPSDK, "_7723_EPSDK"},
      {ChannelName::_7723_AD, "_7723_AD"},
      {ChannelName::_4399_AD, "_4399_AD"},
      {ChannelName::TapTap_EPSDK, "TapTap_EPSDK"},
      {ChannelName::MoMoYu_EPSDK, "MoMoYu_EPSDK"},
      {ChannelName::HaoYouKuaiBao_EPSDK, "HaoYouKuaiBao_EPSDK"},
      {ChannelName::YingYongHui_EPSDK, "YingYongHui_EPSDK"},
      {ChannelName::KuKuPao_EPSDK, "KuKuPao_EPSDK"},
      {ChannelName::DouYinFaXingRen_EPSDK, "DouYinFaXingRen_EPSDK"},
      {ChannelName::_233_EPSDK, "_233_EPSDK"},
      {ChannelName::HuaWeiYingYong, "HuaWeiYingYong"},
      {ChannelName::TapTap_AD, "TapTap_AD"},
      {ChannelName::DouYinZhiBo_Unite, "DouYinZhiBo_Unite"},
      {ChannelName::BaiZeHuDong, "BaiZeHuDong"},
      {ChannelName::MiGu_EPSDK, "MiGu_EPSDK"},
      {ChannelName::Ohayoo_AD, "Ohayoo_AD"},
      {ChannelName::Honor_Sea, "Honor_Sea"},
      {ChannelName::BiliBili, "BiliBili"},
      {ChannelName::MoMoYu_Unite, "MoMoYu_Unite"},
      {ChannelName::WuFanYouXiTing, "WuFanYouXiTing"},
  }};
  return names;
}

std::string_view to_string(BuildType type) {
  switch (type) {
    case BuildType::Base: return "Base";
    case BuildType::Alpha: return "Alpha";
    case BuildType::Beta: return "Beta";
    case BuildType::RC: return "RC";
    case BuildType::Release: return "Release";
  }
  // An unmatched number gives a default view, whose data pointer is null as well as its length
  // zero. Test it with empty() and do not pass data() on as a C string.
  return {};
}

}  // namespace Tavix
