/*
 * Registers the SDK's component types with the factory, one add call per type; a new component
 * class needs its own line here to be registered by this function.
 */
#include "sdk/register.hpp"

#include "sdk/consent.hpp"
#include "sdk/desktop_sdk.hpp"
#include "sdk/http_client.hpp"
#include "sdk/reward_video_ads.hpp"
#include "sdk/tavix_manager.hpp"
#include "sdk/tavix_sdk.hpp"
#include "sdk/toast_gui.hpp"

namespace Tavix {

void register_sdk_components(engine::ComponentFactory& factory) {
  factory.add<TavixManager>();
  factory.add<GDPR_Script>();
  factory.add<RewardVideoAds>();
  factory.add<TavixSdk>();
  factory.add<ToastGUI>();
  factory.add<DesktopVideoPanel>();
  factory.add<HttpDelivery>();
}

}  // namespace Tavix
