/*
 * Holds the current server-info service and builds the area lookup on callbacks. For a domestic
 * app, area_lookup asks get_ip for an address, checks it, fetches the service's answer through
 * http_get and hands it to parse_area; a failure at one of these steps goes to fail and ends the
 * chain. The service slot starts with NoServerInfo, which refuses through HttpDelivery.
 */
#include "sdk/server_info.hpp"

#include <stdexcept>

#include "sdk/app_config.hpp"

namespace Tavix {

namespace {

// Used while no server-info chain is registered: both lookups fail a frame later.
class NoServerInfo final : public ServerInfoApi {
 public:
  void GetNTP(engine::World& world, Action_<std::int64_t>, Action_<const std::string&> fail) override {
    refuse(world, std::move(fail));
  }
  void GetIp(engine::World& world, Action_<const std::string&>, Action_<const std::string&> fail) override {
    refuse(world, std::move(fail));
  }

 private:
  static void refuse(engine::World& world, Action_<const std::string&> fail) {
    http_delivery(world).post([fail = std::move(fail)] { call(fail, std::string(kNoServerInfo)); });
  }
};

std::unique_ptr<ServerInfoApi>& slot() {
  static std::unique_ptr<ServerInfoApi> api = std::make_unique<NoServerInfo>();
  return api;
}

std::string text_member(const nlohmann::json& j, const char* name) {
  auto it = j.find(name);
  // A missing or null member reads as empty text; a value of another kind throws, which
  // area_lookup turns into a failure.
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string(name) + ": expected a string");
  return it->get<std::string>();
}

// An address as a lookup reports it: digits, hex letters, dots and colons only, so
// that it cannot change the request it is put into.
bool plain_address(const std::string& ip) {
  // This tests length and characters, not structure: "ab:12" passes, while "ab&c" stops at the
  // '&', which would otherwise start another query parameter.
  if (ip.empty() || ip.size() > 45) return false;
  for (char c : ip) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void set_server_info(std::unique_ptr<ServerInfoApi> api) {
  // Null puts the refusing service back, so server_info() can dereference the slot without a test.
  // Replacement destroys the old service, so don't keep a reference from server_info() across this
  // call.
  slot() = api ? std::move(api) : std::make_unique<NoServerInfo>();
}

ServerInfoApi& server_info() { return *slot(); }

AreaData parse_area(const std::string& text) {
  // With exceptions turned off, malformed text gives a discarded value, so bad JSON and a
  // non-object such as [1] end in the same error.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error("the answer is not a JSON object");
  AreaData a;
  a.country = text_member(j, "country");
  a.short_name = text_member(j, "short_name");
  a.province = text_member(j, "province");
  a.city = text_member(j, "city");
  a.area = text_member(j, "area");
  a.isp = text_member(j, "isp");
  a.net = text_member(j, "net");
  a.ip = text_member(j, "ip");
  a.desc = text_member(j, "desc");
  // A missing or null code keeps the default of AreaData. 200 is accepted, but 200.0 is a
  // floating-point number in this JSON library and throws.
  if (auto it = j.find("code"); it != j.end() && !it->is_null()) {
    if (!it->is_number_integer()) throw std::runtime_error("code: expected an integer");
    a.code = it->get<int>();
  }
  return a;
}

void area_lookup(bool overseas, const IpLookup& get_ip, GetRequest http_get,
                 Action_<const AreaData&> success, Action_<const std::string&> fail) {
  if (overseas) {
    AreaData a;
    a.country = "海外";
    a.ip = "127.0.0.1";
    a.code = 200;
    a.desc = "success";
    // Runs success before area_lookup returns, without using get_ip or http_get; the
    // missing-service failure below is immediate too.
    call(success, a);
    return;
  }
  const std::string service = AppConfig::IP_AREA_SERVICE();
  if (service.empty()) {
    call(fail, std::string("no area service is configured"));
    return;
  }
  get_ip(
      [service, http_get = std::move(http_get), success, fail](const std::string& ip) {
        // An empty address also fails here, before a request is made.
        if (!plain_address(ip)) {
          call(fail, std::string("the IP lookup answered no address"));
          return;
        }
        http_get(
            service + "/json?ip=" + ip,
            [success, fail](const HttpResult& r) {
              AreaData a;
              try {
                a = parse_area(r.Data);
              } catch (const std::exception& e) {
                call(fail, std::string(e.what()));
                return;
              }
              // Called outside the try block, so an exception thrown by the success handler is not
              // mistaken for a parse error and followed by fail.
              call(success, a);
            },
            fail);
      },
      fail);
}

}  // namespace Tavix
