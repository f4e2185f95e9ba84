#pragma once
// The network-time and public-IP lookups the SDK falls back on, and the area
// lookup built on them.
//
// The publisher's server-info chain answers GetNTP and GetIp; it registers itself
// with set_server_info. Until one is registered both lookups fail with
// kNoServerInfo on the next frame, like any network failure.

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/http_client.hpp"
#include "sdk/tavix_types.hpp"

namespace engine {
class World;
}

namespace Tavix {

inline constexpr const char* kNoServerInfo = "no server-info service in this build";
inline constexpr int kAreaTimeOut = 60;

class ServerInfoApi {
 public:
  virtual ~ServerInfoApi() = default;
  // Seconds since 1970-01-01 00:00 UTC by the server.
  virtual void GetNTP(engine::World& world, Action_<std::int64_t> success, Action_<const std::string&> fail) = 0;
  // The device's public address; may be empty (the caller turns that into "127.0.0.1").
  virtual void GetIp(engine::World& world, Action_<const std::string&> success, Action_<const std::string&> fail) = 0;
};

void set_server_info(std::unique_ptr<ServerInfoApi> api);
ServerInfoApi& server_info();

// The address of the IP-geolocation service (a setting of the build configuration,
// IP_AREA_SERVICE); empty: none.
// The area lookup: an overseas app answers at once with country "海外", ip
// "127.0.0.1", code 200 and desc "success". Otherwise the IP is asked for, then
// SERVICE/json?ip=IP is fetched (60 s) and parsed into an AreaData; a failed
// request, a text that is not a JSON object or a member of the wrong kind goes to
// `fail` with the error text.
using IpLookup = std::function<void(Action_<const std::string&>, Action_<const std::string&>)>;
using GetRequest = std::function<void(const std::string&, Action_<const HttpResult&>, Action_<const std::string&>)>;
void area_lookup(bool overseas, const IpLookup& get_ip, GetRequest http_get,
                 Action_<const AreaData&> success, Action_<const std::string&> fail);
// Parses a geolocation answer; throws std::runtime_error with the reason.
AreaData parse_area(const std::string& text);

}  // namespace Tavix
