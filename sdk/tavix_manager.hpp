#pragma once
// The game-side SDK facade. The game's screens never call an ad network, a store or
// an account service: they call these class-wide operations, which forward to the
// SDK core (TavixSdk) and its channel.
//
// At launch the facade initialises the SDK and logs the player in, retrying from
// the initialisation every 3 seconds after any failure, without limit; IsLogin
// turns true on the first successful login and never back. A channel that answers
// at once (the desktop channel) makes IsLogin true while the facade is being
// created. A build without a channel implementation logs each attempt as a failed
// initialisation and keeps retrying, so the logo waits.
//
// Every handler given to the channel acts once: a channel that reports twice for
// one attempt starts no second login or retry.

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "sdk/tavix_types.hpp"

namespace Tavix {

class TavixSdk;

inline constexpr double kLoginRetrySeconds = 3;
inline constexpr float kVideoToastSeconds = 1.5f;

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

  // The banner at the bottom of the screen.
  static void ShowBanner();
  static void HideBanner();
  // An interstitial when one is ready; the game never waits for it.
  static void ShowInter();
  // A rewarded video: `success` runs only when the channel reports the video
  // watched; with no video ready the player sees a toast and `fail` runs at once.
  static void Showvideo(Action success, Action fail);

  // The core the facade talks to: the existing one, else the one of the live
  // facade's world; null without either.
  static TavixSdk* Core();
};

}  // namespace Tavix
