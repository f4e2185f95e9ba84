/*
 * Turns two JSON files in the data folder into settings, and treats their errors in opposite ways.
 * The build configuration is strict: File builds its path, Load parses it afresh, and each member
 * passes through a name-to-reader table that checks its kind before storing it. The channel ids
 * are lenient: a missing or malformed file gives no value, and a member that is not an integer
 * stays at -1. Both share one mutex-guarded Source, so SetGameData has to run before either file
 * is looked for.
 */
#include "sdk/app_config.hpp"

#include <functional>
#include <map>
#include <mutex>

#include "engine/data/data_node.hpp"
#include "engine/data/data_reader.hpp"

namespace Tavix {

namespace {

// lock guards the other fields. tvp_read is kept apart from tvp because an empty tvp is a result
// too: a missing or bad file is remembered and not tried again for the same folder.
struct Source {
  std::mutex lock;
  std::filesystem::path game_data;
  std::filesystem::path tvp_read_from;
  bool tvp_read = false;
  std::optional<TVPChannels> tvp;
};

// A function-local static, so the state exists from the first use, even when that comes from
// another static initialiser.
Source& source() {
  static Source s;
  return s;
}

using Reader = std::function<void(AppConfigAsset&, const engine::DataContext&, const engine::DataNode&)>;

template <class T>
Reader text(std::string T::*member) {
  return [member](T& a, const engine::DataContext& ctx, const engine::DataNode& v) {
    a.*member = ctx.expect(v, engine::DataKind::String, "").as_string();
  };
}

Reader number(int AppConfigAsset::*member) {
  return [member](AppConfigAsset& a, const engine::DataContext& ctx, const engine::DataNode& v) {
    const std::int64_t n = ctx.expect(v, engine::DataKind::Int, "").as_int();
    // Checked before the cast: 3000000000 is refused with an error instead of wrapping to
    // -1294967296.
    if (n < INT32_MIN || n > INT32_MAX) ctx.fail(v, "the number does not fit");
    a.*member = static_cast<int>(n);
  };
}

Reader flag(bool AppConfigAsset::*member) {
  return [member](AppConfigAsset& a, const engine::DataContext& ctx, const engine::DataNode& v) {
    a.*member = ctx.expect(v, engine::DataKind::Bool, "").as_bool();
  };
}

// Built on the first call. A new setting needs a field in AppConfigAsset and an entry here;
// without the entry load_app_config rejects a file that uses it.
const std::map<std::string, Reader, std::less<>>& readers() {
  static const std::map<std::string, Reader, std::less<>> r{
      {"CHANNEL",
       [](AppConfigAsset& a, const engine::DataContext& ctx, const engine::DataNode& v) {
         a.CHANNEL = static_cast<AppChannel>(ctx.expect(v, engine::DataKind::Int, "").as_int());
       }},
      {"BYTE_DANCE_VIDEO_AD_ID", text(&AppConfigAsset::BYTE_DANCE_VIDEO_AD_ID)},
      {"BYTE_DANCE_INTERS_AD_ID", text(&AppConfigAsset::BYTE_DANCE_INTERS_AD_ID)},
      {"VERSION", text(&AppConfigAsset::VERSION)},
      {"BUILD_TYPE",
       [](AppConfigAsset& a, const engine::DataContext& ctx, const engine::DataNode& v) {
         const std::int64_t n = ctx.expect(v, engine::DataKind::Int, "").as_int();
         if (n < 0 || n > 4) ctx.fail(v, "a build type is 0 to 4");
         a.BUILD_TYPE = static_cast<BuildType>(n);
       }},
      {"BUILD_DATE_TIME", text(&AppConfigAsset::BUILD_DATE_TIME)},
      {"BYTE_DANCE_ANDROID_CHANNEL_ID", number(&AppConfigAsset::BYTE_DANCE_ANDROID_CHANNEL_ID)},
      {"DOUYIN_TVSDK_CHANNEL_ID", number(&AppConfigAsset::DOUYIN_TVSDK_CHANNEL_ID)},
      {"KUAISHOU_TVSDK_CHANNEL_ID", number(&AppConfigAsset::KUAISHOU_TVSDK_CHANNEL_ID)},
      {"KUAISHOU_GE_IS_ON", flag(&AppConfigAsset::KUAISHOU_GE_IS_ON)},
      {"KUAISHOU_GE_ACCESS_TOKEN", text(&AppConfigAsset::KUAISHOU_GE_ACCESS_TOKEN)},
      {"KUAISHOU_GE_VERSION", number(&AppConfigAsset::KUAISHOU_GE_VERSION)},
      {"BYTE_DANCE_GE_IS_ON", flag(&AppConfigAsset::BYTE_DANCE_GE_IS_ON)},
      {"BYTE_DANCE_GE_ACCESS_TOKEN", text(&AppConfigAsset::BYTE_DANCE_GE_ACCESS_TOKEN)},
      {"BYTE_DANCE_GE_AES_KEY", text(&AppConfigAsset::BYTE_DANCE_GE_AES_KEY)},
      {"BYTE_DANCE_GE_VERSION", number(&AppConfigAsset::BYTE_DANCE_GE_VERSION)},
      {"IP_AREA_SERVICE", text(&AppConfigAsset::IP_AREA_SERVICE)},
  };
  return r;
}

// Walked by read_tvp. An id missing from this table would stay -1 whatever the file says.
constexpr std::pair<const char*, int TVPChannels::*> kTvpFields[] = {
    {"ByteDanceChannelID", &TVPChannels::ByteDanceChannelID},
    {"DouyinTVSDKChannelID", &TVPChannels::DouyinTVSDKChannelID},
    {"WechatChannelID", &TVPChannels::WechatChannelID},
    {"WechatTVSDKChannelID", &TVPChannels::WechatTVSDKChannelID},
    {"WechatQELChannelID", &TVPChannels::WechatQELChannelID},
    {"OppoChannelID", &TVPChannels::OppoChannelID},
    {"OppoQELChannelID", &TVPChannels::OppoQELChannelID},
    {"OppoTVSDKChannelID", &TVPChannels::OppoTVSDKChannelID},
    {"VivoChannelID", &TVPChannels::VivoChannelID},
    {"VivoQELChannelID", &TVPChannels::VivoQELChannelID},
    {"VivoTVSDKChannelID", &TVPChannels::VivoTVSDKChannelID},
};

std::optional<TVPChannels> read_tvp(const std::filesystem::path& file) {
  // The error_code overload turns a file system error into "does not exist" instead of an
  // exception.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  try {
    const engine::DataNode root = engine::load_data_file(file);
    if (!root.is_object()) return std::nullopt;
    TVPChannels out;
    for (const auto& [name, member] : kTvpFields) {
      const engine::DataNode* v = root.find(name);
      // A member of another kind is skipped: "OppoChannelID": "12" is a string, so that id stays
      // -1 while the others still load.
      if (v && v->is_int()) out.*member = static_cast<int>(v->as_int());
    }
    return out;
  } catch (const engine::DataError&) {
    return std::nullopt;
  }
}

}  // namespace

AppConfigAsset load_app_config(const std::filesystem::path& file) {
  const engine::DataNode root = engine::load_data_file(file);
  const engine::DataContext ctx(file.string());
  ctx.expect(root, engine::DataKind::Object, "the file");
  AppConfigAsset out;
  for (const auto& m : root.members()) {
    auto it = readers().find(m.name);
    // Strict on purpose of catching typing errors: a misspelt "VERSON" stops the load here, where
    // ignoring it would leave VERSION at its default unnoticed.
    if (it == readers().end()) ctx.fail(m.value, "unknown setting \"" + m.name + "\"");
    try {
      it->second(out, ctx, m.value);
    } catch (const engine::DataError& e) {
      // The message names the setting, never its value.
      throw engine::DataError(file.string(), m.value.line(), "\"" + m.name + "\": " + e.problem());
    }
  }
  return out;
}

void AppConfig::SetGameData(std::filesystem::path game_data) {
  std::lock_guard guard(source().lock);
  source().game_data = std::move(game_data);
}

std::filesystem::path AppConfig::GameData() {
  std::lock_guard guard(source().lock);
  return source().game_data;
}

std::filesystem::path AppConfig::File() {
  std::lock_guard guard(source().lock);
  if (source().game_data.empty()) return {};
  return source().game_data / "config" / (std::string(kAppConfigName) + ".json");
}

AppConfigAsset AppConfig::Load() {
  // File takes and releases the lock itself, so the parsing below runs without it.
  const std::filesystem::path file = File();
  if (file.empty()) return {};
  return load_app_config(file);
}

std::optional<TVPChannels> TVPChannels::Load() {
  Source& s = source();
  // Held across the read, so two threads cannot both fill the cache. The mutex is not recursive:
  // calling AppConfig::File or GameData from here would lock it twice, which is why the path is
  // built by hand.
  std::lock_guard guard(s.lock);
  if (s.game_data.empty()) return std::nullopt;
  // Comparing folders makes a later SetGameData with a different path trigger a new read.
  if (!s.tvp_read || s.tvp_read_from != s.game_data) {
    s.tvp = read_tvp(s.game_data / "config" / (std::string(kTVPChannelsName) + ".json"));
    s.tvp_read = true;
    s.tvp_read_from = s.game_data;
  }
  return s.tvp;
}

int TVPChannels::GetChannelID() {
  const std::optional<TVPChannels> t = Load();
  // The ids come from the cache but the channel is read from the configuration file on each call,
  // so an invalid configuration file throws from here.
  return t ? t->ChannelID(AppConfig::CHANNEL()) : -1;
}

int TVPChannels::ChannelID(AppChannel channel) const {
  switch (channel) {
    case AppChannel::ByteDanceMiniGame:
    case AppChannel::ByteDanceMiniGameIOS: return ByteDanceChannelID;
    case AppChannel::Douyin_TVSDK_Android:
    case AppChannel::Douyin_TVSDK_IOS: return DouyinTVSDKChannelID;
    case AppChannel::WeChat: return WechatChannelID;
    case AppChannel::WeChat_TVSDK: return WechatTVSDKChannelID;
    case AppChannel::WeChat_QEL: return WechatQELChannelID;
    case AppChannel::OppoMini: return OppoChannelID;
    case AppChannel::Oppo_QEL: return OppoQELChannelID;
    case AppChannel::Oppo_TVSDK: return OppoTVSDKChannelID;
    case AppChannel::VivoMini: return VivoChannelID;
    case AppChannel::Vivo_QEL: return VivoQELChannelID;
    case AppChannel::Vivo_TVSDK: return VivoTVSDKChannelID;
    default: return -1;
  }
}

}  // namespace Tavix
