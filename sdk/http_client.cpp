/*
 * Routes SDK web requests to an installed backend or, without one, to a client that refuses them.
 * The offline and scripted clients share one path: wrap the answer in a closure, post it to the
 * world's HttpDelivery, and let on_frame run it later, so a caller never gets its answer inside
 * Get or Post. Install the backend before calling make_http_client, because clients already made
 * are not exchanged.
 */
#include "sdk/http_client.hpp"

#include <utility>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "sdk/persistent_object.hpp"

namespace Tavix {

namespace {

constexpr const char* kDeliveryObject = "TavixHttpDelivery";

// A function-local static is built on first use, so a backend may be registered during another
// file's static initialization.
HttpBackend& backend() {
  static HttpBackend b;
  return b;
}

// Used while no network backend is installed: every request fails, a frame later.
class OfflineHttpClient final : public HttpClient {
 public:
  explicit OfflineHttpClient(engine::World& world) : m_delivery(&http_delivery(world)) {}
  void Get(const std::string&, Action_<const HttpResult&>, Action_<const std::string&> fail,
           const HttpHeaders&, int) override {
    refuse(std::move(fail));
  }
  void Post(const std::string&, const std::string&, Action_<const HttpResult&>,
            Action_<const std::string&> fail, const HttpHeaders&, int) override {
    refuse(std::move(fail));
  }

 private:
  void refuse(Action_<const std::string&> fail) {
    // If the delivery component is gone, the request ends without either callback.
    if (!m_delivery) return;
    m_delivery->post([fail = std::move(fail)] { call(fail, std::string(kNoHttpBackend)); });
  }
  engine::Ref<HttpDelivery> m_delivery;
};

}  // namespace

void set_http_backend(HttpBackend b) { backend() = std::move(b); }

std::unique_ptr<HttpClient> make_http_client(engine::World& world) {
  if (backend()) {
    // An installed backend may still return null for a world; the offline client then takes over,
    // so callers get a usable object in both cases.
    if (auto client = backend()(world)) return client;
  }
  return std::make_unique<OfflineHttpClient>(world);
}

HttpDelivery& http_delivery(engine::World& world) {
  return persistent_component<HttpDelivery>(world, kDeliveryObject);
}

void HttpDelivery::on_frame() {
  // Answers queued while delivering wait for the next frame.
  std::deque<Action> due;
  // The swap empties the member before a callback runs. A callback that makes a new request
  // appends to m_due, and appending to a deque while looping over it would invalidate the loop's
  // iterators.
  due.swap(m_due);
  for (auto& a : due) call(a);
}

ScriptedHttpClient::ScriptedHttpClient(engine::World& world) : m_delivery(&http_delivery(world)) {}

void ScriptedHttpClient::Get(const std::string& url, Action_<const HttpResult&> success,
                             Action_<const std::string&> fail, const HttpHeaders& header,
                             int timeOut) {
  answer({"GET", url, {}, header, timeOut}, std::move(success), std::move(fail));
}

void ScriptedHttpClient::Post(const std::string& url, const std::string& postData,
                              Action_<const HttpResult&> success,
                              Action_<const std::string&> fail, const HttpHeaders& header,
                              int timeOut) {
  answer({"POST", url, postData, header, timeOut}, std::move(success), std::move(fail));
}

void ScriptedHttpClient::answer(HttpRequest request, Action_<const HttpResult&> success,
                                Action_<const std::string&> fail) {
  const Answer* found = nullptr;
  for (const auto& [prefix, a] : m_rules) {
    // Rule order decides, not prefix length: with "/a/b" added first and "/a" second, "/a/b/c"
    // gets the answer of "/a". An empty prefix matches every URL.
    if (request.url.compare(0, prefix.size(), prefix) == 0) found = &a;  // the last rule wins
  }
  // Copied because found points into m_rules, which a later on() may reallocate before the closure
  // runs.
  Answer a = found ? *found : Answer{false, {}, "no scripted answer"};
  m_requests.push_back(std::move(request));
  if (!m_delivery) return;
  m_delivery->post([a = std::move(a), success = std::move(success), fail = std::move(fail)] {
    if (a.ok) {
      call(success, a.result);
    } else {
      call(fail, a.error);
    }
  });
}

}  // namespace Tavix
