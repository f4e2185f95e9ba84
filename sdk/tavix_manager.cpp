#include "sdk/tavix_manager.hpp"

#include <functional>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace Tavix {

engine::Ref<TavixManager> TavixManager::Instance;
bool TavixManager::IsLogin = false;

namespace {

// The fallback channel: both steps succeed at once.
void channel_init(const std::function<void()>& success, const std::function<void()>&) { success(); }
void channel_login(const std::function<void()>& success, const std::function<void()>&) { success(); }

}  // namespace

void TavixManager::on_create() {
  if (Instance) return;  // a later copy does nothing at all
  Instance = this;
  world().make_persistent(object().root());
  InitSdk();
}

void TavixManager::InitSdk() {
  channel_init(
      [] {
        engine::log().info("sdk初始化成功");
        Login();
      },
      [] {
        engine::log().info("sdk初始化失败");
        Retry();
      });
}

void TavixManager::Login() {
  channel_login(
      [] {
        engine::log().info("登录成功");
        IsLogin = true;
      },
      [] {
        engine::log().info("登录失败，尝试重新登录");
        Retry();
      });
}

void TavixManager::Retry() {
  if (Instance) Instance->start_routine(Instance->DelayRetry());
}

engine::Routine TavixManager::DelayRetry() {
  co_await engine::seconds(3);
  InitSdk();
}

}  // namespace Tavix
