/*
 * Keeps a map from full class name to maker function, filled with the built-in classes when first
 * touched. Adding, querying and making take the same mutex, so they may be called from different
 * threads.
 */
#include "sdk/sdk_classes.hpp"

#include <map>
#include <mutex>

#include "sdk/base_sdk.hpp"
#include "sdk/desktop_sdk.hpp"
#include "sdk/sdk_listener.hpp"
#include "sdk/tavix_sdk.hpp"

namespace Tavix {

namespace {

template <class T>
SdkClassMaker maker() {
  // The explicit conversion to the base pointer gives makers of different classes one signature.
  return [] { return std::unique_ptr<SdkObject>(std::make_unique<T>()); };
}

struct Registry {
  Registry() {
    makers.emplace("Tavix.DemoSdk", maker<DemoSdk>());
    makers.emplace("Tavix.TavixTestSdk", maker<TavixTestSdk>());
    makers.emplace("Tavix.DesktopSdk", maker<DesktopSdk>());
    makers.emplace("Tavix.TavixSdkPayResult", maker<TavixSdkPayResult>());
    makers.emplace("Tavix.TavixSdkGiftResult", maker<TavixSdkGiftResult>());
  }
  std::mutex lock;
  // The transparent comparator lets find take a string_view without building a std::string.
  std::map<std::string, SdkClassMaker, std::less<>> makers;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

SdkClassMaker add_sdk_class(const std::string& full_name, SdkClassMaker m) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  SdkClassMaker previous;
  auto it = r.makers.find(full_name);
  if (it != r.makers.end()) previous = std::move(it->second);
  // An empty maker removes the class. Passing back the returned value therefore undoes a call: it
  // restores the old maker, or erases the name if there was none.
  if (m) {
    r.makers[full_name] = std::move(m);
  } else if (it != r.makers.end()) {
    r.makers.erase(it);
  }
  return previous;
}

bool has_sdk_class(std::string_view full_name) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  return r.makers.find(full_name) != r.makers.end();
}

std::unique_ptr<SdkObject> make_sdk_object(std::string_view full_name) {
  SdkClassMaker m;
  {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.makers.find(full_name);
    if (it == r.makers.end()) return nullptr;
    // The maker is copied under the lock and called after its release, because a constructor that
    // uses the registry would otherwise lock a non-recursive mutex twice.
    m = it->second;
  }
  return m();
}

void TavixSdkPayResult::OnPayResult(bool success, const std::string& productId, const std::string&) {
  if (success) TavixSdk::Log("支付成功：" + productId);
}

}  // namespace Tavix
