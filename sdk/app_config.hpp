#pragma once
// The SDK's build configuration: GAME_DATA/config/TavixKelmTool_AppConfig.json,
// read through AppConfig, whose every property reads the file again (so every
// access sees the shipped values), and the per-channel platform ids of
// GAME_DATA/config/TavixKelmTool_TVPChannels.json, read once.
//
// Every member of the configuration file is optional; a missing one keeps the
// default of a new configuration (below). A member of the wrong kind, an unknown
// member or a file that cannot be read throws engine::DataError naming the file
// and line. The access tokens and the key are settings like any other, and are
// never written to a log line or an error text.

#include <filesystem>
#include <optional>
#include <string>

#include "sdk/tavix_types.hpp"

namespace Tavix {

inline constexpr const char* kAppConfigName = "TavixKelmTool_AppConfig";
inline constexpr const char* kTVPChannelsName = "TavixKelmTool_TVPChannels";

struct AppConfigAsset {
  AppChannel CHANNEL = AppChannel::Zep;
  std::string BYTE_DANCE_VIDEO_AD_ID;
  std::string BYTE_DANCE_INTERS_AD_ID;
  std::string VERSION = "1.0.0";
  BuildType BUILD_TYPE = BuildType::Release;
  std::string BUILD_DATE_TIME = "230830";
  int BYTE_DANCE_ANDROID_CHANNEL_ID = -1;
  int DOUYIN_TVSDK_CHANNEL_ID = -1;
  int KUAISHOU_TVSDK_CHANNEL_ID = -1;
  bool KUAISHOU_GE_IS_ON = true;
  std::string KUAISHOU_GE_ACCESS_TOKEN;
  int KUAISHOU_GE_VERSION = 1;
  bool BYTE_DANCE_GE_IS_ON = true;
  std::string BYTE_DANCE_GE_ACCESS_TOKEN;
  std::string BYTE_DANCE_GE_AES_KEY;
  int BYTE_DANCE_GE_VERSION = 0;
  // The IP-geolocation service of the area lookup ("https://host"); empty: none.
  std::string IP_AREA_SERVICE;
};

// Reads one configuration file (see above).
AppConfigAsset load_app_config(const std::filesystem::path& file);

class AppConfig final {
 public:
  // The data folder the configuration is read from (GAME_DATA/config/...). Until
  // one is set the properties answer the defaults of a new configuration.
  static void SetGameData(std::filesystem::path game_data);
  static std::filesystem::path GameData();
  static std::filesystem::path File();
  static AppConfigAsset Load();

  static AppChannel CHANNEL() { return Load().CHANNEL; }
  static std::string BYTE_DANCE_VIDEO_AD_ID() { return Load().BYTE_DANCE_VIDEO_AD_ID; }
  static std::string BYTE_DANCE_INTERS_AD_ID() { return Load().BYTE_DANCE_INTERS_AD_ID; }
  static std::string VERSION() { return Load().VERSION; }
  static BuildType BUILD_TYPE() { return Load().BUILD_TYPE; }
  static std::string BUILD_DATE_TIME() { return Load().BUILD_DATE_TIME; }
  static int BYTE_DANCE_ANDROID_CHANNEL_ID() { return Load().BYTE_DANCE_ANDROID_CHANNEL_ID; }
  static int DOUYIN_TVSDK_CHANNEL_ID() { return Load().DOUYIN_TVSDK_CHANNEL_ID; }
  static int KUAISHOU_TVSDK_CHANNEL_ID() { return Load().KUAISHOU_TVSDK_CHANNEL_ID; }
  static bool KUAISHOU_GE_IS_ON() { return Load().KUAISHOU_GE_IS_ON; }
  static std::string KUAISHOU_GE_ACCESS_TOKEN() { return Load().KUAISHOU_GE_ACCESS_TOKEN; }
  static int KUAISHOU_GE_VERSION() { return Load().KUAISHOU_GE_VERSION; }
  static bool BYTE_DANCE_GE_IS_ON() { return Load().BYTE_DANCE_GE_IS_ON; }
  static std::string BYTE_DANCE_GE_ACCESS_TOKEN() { return Load().BYTE_DANCE_GE_ACCESS_TOKEN; }
  static std::string BYTE_DANCE_GE_AES_KEY() { return Load().BYTE_DANCE_GE_AES_KEY; }
  static int BYTE_DANCE_GE_VERSION() { return Load().BYTE_DANCE_GE_VERSION; }
  static std::string IP_AREA_SERVICE() { return Load().IP_AREA_SERVICE; }
};

// The platform channel ids of the mini-game and channel SDKs, -1 where unset.
struct TVPChannels {
  int ByteDanceChannelID = -1;
  int DouyinTVSDKChannelID = -1;
  int WechatChannelID = -1;
  int WechatTVSDKChannelID = -1;
  int WechatQELChannelID = -1;
  int OppoChannelID = -1;
  int OppoQELChannelID = -1;
  int OppoTVSDKChannelID = -1;
  int VivoChannelID = -1;
  int VivoQELChannelID = -1;
  int VivoTVSDKChannelID = -1;

  // Read once per data folder; none when the file is missing or cannot be read.
  static std::optional<TVPChannels> Load();
  // The id for the configured channel; -1 without the file or for a channel that
  // has no platform id.
  static int GetChannelID();
  int ChannelID(AppChannel channel) const;
};

}  // namespace Tavix
