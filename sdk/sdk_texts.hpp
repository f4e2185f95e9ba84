#pragma once
// The player-visible texts of the SDK layer: language texts 1420 to 1439, looked
// up in the current language. Without loaded tables (a unit test, a start that
// failed) a lookup answers its fallback.

#include <string>

namespace engine {
class World;
}

namespace Tavix {

namespace text_ids {
inline constexpr int kVideoNotReady = 1420;  // the toast when no rewarded video is ready
inline constexpr int kVideoTitle = 1421;     // the desktop video overlay's title
inline constexpr int kVideoFinish = 1422;    // its button that completes the video
inline constexpr int kVideoClose = 1423;     // its button that closes it without reward
inline constexpr int kVideoWait = 1424;      // its line while the video still plays
}  // namespace text_ids

std::string sdk_text(engine::World& world, int id, const std::string& fallback);

}  // namespace Tavix
