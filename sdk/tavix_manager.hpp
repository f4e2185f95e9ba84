#pragma once
// The game-side SDK facade. It starts the SDK and logs the player in at launch,
// retrying every 3 seconds until both succeed; IsLogin turns true on the first
// successful login and never back.
//
// The channel behind it here is the fallback channel, which initialises and logs
// in at once, so IsLogin is already true while the facade is being created.

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace Tavix {

class TavixManager final : public engine::Component {
  BRIM_COMPONENT(TavixManager)
 public:
  static engine::Ref<TavixManager> Instance;
  static bool IsLogin;

  void on_create() override;

  static void InitSdk();
  static void Login();
  // Starts DelayRetry on the live facade; nothing without one.
  static void Retry();
  engine::Routine DelayRetry();
};

}  // namespace Tavix
