#pragma once
// The SDK's own web requests: one GET or POST with request headers and a time-out,
// answered with the response text, headers and status, or an error text.
//
// HttpClient is the interface the channel base class and the core run their
// requests on. The network backend registers itself with set_http_backend; until
// one is registered a client answers every request with the failure
// kNoHttpBackend on the next frame, so callers see an ordinary network failure.
// ScriptedHttpClient answers from a table, for tests.
//
// Contracts:
// - success and fail are called at most once per request, on the main thread,
//   never from inside the Get or Post call;
// - a request's headers and body are the caller's: no client writes them to a log.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "sdk/tavix_types.hpp"

namespace engine {
class World;
}

namespace Tavix {

using HttpHeaders = std::map<std::string, std::string>;

struct HttpResult {
  std::string Data;
  HttpHeaders Header;
  std::int64_t StatusCode = 0;
};

struct HttpRequest {
  std::string method;  // "GET" or "POST"
  std::string url;
  std::string data;
  HttpHeaders header;
  int timeOut = 0;  // whole seconds; 0 or less: none
};

inline constexpr const char* kNoHttpBackend = "no network client in this build";

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void Get(const std::string& url, Action_<const HttpResult&> success,
                   Action_<const std::string&> fail, const HttpHeaders& header, int timeOut) = 0;
  virtual void Post(const std::string& url, const std::string& postData,
                    Action_<const HttpResult&> success, Action_<const std::string&> fail,
                    const HttpHeaders& header, int timeOut) = 0;
};

// Makes the client of a world; the network backend installs one.
using HttpBackend = std::function<std::unique_ptr<HttpClient>(engine::World&)>;
void set_http_backend(HttpBackend backend);
// A client from the installed backend, or one that fails every request.
std::unique_ptr<HttpClient> make_http_client(engine::World& world);

// Answers queued on the world's frame: the component that delivers them (one per
// client object, persistent).
class HttpDelivery final : public engine::Component {
  BRIM_COMPONENT(HttpDelivery)
 public:
  void on_frame() override;
  void post(Action answer) { m_due.push_back(std::move(answer)); }
  bool idle() const { return m_due.empty(); }

 private:
  std::deque<Action> m_due;
};

// Answers from a table, by URL prefix, in the frame after the request. A request
// that matches no rule fails with "no scripted answer". Every request is recorded.
class ScriptedHttpClient final : public HttpClient {
 public:
  explicit ScriptedHttpClient(engine::World& world);

  struct Answer {
    bool ok = true;
    HttpResult result;
    std::string error;
  };
  void on(std::string url_prefix, Answer answer) { m_rules.emplace_back(std::move(url_prefix), std::move(answer)); }
  const std::vector<HttpRequest>& requests() const { return m_requests; }

  void Get(const std::string& url, Action_<const HttpResult&> success,
           Action_<const std::string&> fail, const HttpHeaders& header, int timeOut) override;
  void Post(const std::string& url, const std::string& postData,
            Action_<const HttpResult&> success, Action_<const std::string&> fail,
            const HttpHeaders& header, int timeOut) override;

 private:
  void answer(HttpRequest request, Action_<const HttpResult&> success,
              Action_<const std::string&> fail);
  engine::Ref<HttpDelivery> m_delivery;
  std::vector<std::pair<std::string, Answer>> m_rules;
  std::vector<HttpRequest> m_requests;
};

// The object that carries a client's deliveries across scene changes.
HttpDelivery& http_delivery(engine::World& world);

}  // namespace Tavix
