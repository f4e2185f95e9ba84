/*
 * Drives SDK start-up and ads through the TavixSdk core. on_create claims Instance and starts
 * InitSdk; its success leads to Login, while a failure of either step goes through Retry and
 * DelayRetry back to InitSdk, so a failed login repeats initialization as well. The ad calls don't
 * consult IsLogin; they test only the core and, for interstitials and videos, whether one is
 * ready.
 */
#include "sdk/tavix_manager.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "sdk/sdk_texts.hpp"
#include "sdk/tavix_sdk.hpp"

namespace Tavix {

engine::Ref<TavixManager> TavixManager::Instance;
bool TavixManager::IsLogin = false;

namespace {

// Two handlers of which only the first call of either acts.
struct Once {
  bool used = false;
  bool take() {
    if (used) return false;
    used = true;
    return true;
  }
};

}  // namespace

void TavixManager::on_create() {
  if (Instance) return;  // a later copy does nothing at all
  Instance = this;
  world().make_persistent(object().root());
  InitSdk();
}

TavixSdk* TavixManager::Core() {
  // An existing core works without a manager. Otherwise the manager's world is needed to reach
  // one, and callers must handle null when there is neither.
  if (TavixSdk* core = TavixSdk::Existing()) return core;
  if (!Instance) return nullptr;
  return &TavixSdk::Instance(Instance->world());
}

void TavixManager::InitSdk() {
  TavixSdk* core = Core();
  if (!core) return;
  // Both handlers share one flag, so a channel that reports success and then failure cannot log in
  // and also schedule a retry. Each attempt makes a new flag, which lets a retry report again.
  auto once = std::make_shared<Once>();
  auto fail = [once] {
    if (!once->take()) return;
    engine::log().info("sdk初始化失败");
    Retry();
  };
  // A core without a channel implementation counts as a failed start and is retried after the
  // delay.
  if (!core->sdk()) {
    fail();
    return;
  }
  core->InitSdk(
      [once] {
        if (!once->take()) return;
        engine::log().info("sdk初始化成功");
        Login();
      },
      fail);
}

void TavixManager::Login() {
  TavixSdk* core = Core();
  if (!core || !core->sdk()) return;
  auto once = std::make_shared<Once>();
  core->Login(
      [once] {
        if (!once->take()) return;
        engine::log().info("登录成功");
        IsLogin = true;
      },
      [once] {
        if (!once->take()) return;
        engine::log().info("登录失败，尝试重新登录");
        Retry();
      });
}

void TavixManager::Retry() {
  // The routine runs on the manager, so without an Instance no retry is scheduled.
  if (Instance) Instance->start_routine(Instance->DelayRetry());
}

engine::Routine TavixManager::DelayRetry() {
  co_await engine::seconds(kLoginRetrySeconds);
  InitSdk();
}

void TavixManager::ShowBanner() {
  engine::log().info("显示banner");
  if (TavixSdk* core = Core()) core->ShowBanner(BannerType::Bottom);
}

void TavixManager::HideBanner() {
  engine::log().info("隐藏banner");
  if (TavixSdk* core = Core()) core->HideBanner();
}

void TavixManager::ShowInter() {
  TavixSdk* core = Core();
  // The order matters: each test guards the pointer used by the next.
  if (core && core->sdk() && core->sdk()->HasInters()) {
    engine::log().info("显示插屏");
    core->ShowInters("unknown", nullptr);
    return;
  }
  engine::log().info("插屏尚未准备");
}

void TavixManager::Showvideo(Action success, Action fail) {
  TavixSdk* core = Core();
  if (core && core->sdk() && core->sdk()->HasVideo()) {
    core->ShowVideo(
        "",
        [success = std::move(success)] {
          engine::log().info("播放激励视频成功");
          call(success);
        },
        [fail] {
          engine::log().info("播放激励视频失败");
          call(fail);
        });
    return;
  }
  engine::log().info("激励视频尚未准备");
  // The toast needs only the core, so it is also requested when the channel implementation is
  // missing.
  if (core) {
    core->ShowToast(sdk_text(core->world(), text_ids::kVideoNotReady, "激励视频获取失败"), false,
                    kVideoToastSeconds);
  }
  // With no video ready, fail runs before Showvideo returns, so callers must be prepared for an
  // immediate answer.
  call(fail);
}

}  // namespace Tavix
