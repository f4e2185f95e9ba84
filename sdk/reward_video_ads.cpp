/*
 * Turns a finished video into a message to the screen that owns the reward. Each placement calls
 * Play, which gives TavixManager::Showvideo a success closure; that closure counts the view where
 * asked, then sends the message or parks it in m_pending for on_frame to send once the screen is
 * active. Handles are tested again when the video ends and while a reward waits, because scenes
 * can change meanwhile.
 */
#include "sdk/reward_video_ads.hpp"

#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "save/data_manager.hpp"
#include "sdk/tavix_manager.hpp"

namespace Tavix {

engine::Ref<RewardVideoAds> RewardVideoAds::instance;

void RewardVideoAds::settings(engine::Settings& s) {
  s.field("AD_ID", AD_ID);
  s.field("AD_ID_IOS", AD_ID_IOS);
  s.ref("Shop", Shop);
  s.ref("Battle", Battle);
  s.ref("Quest", Quest);
}

// A later component overwrites the handle, so it refers to the one that most recently had its
// first frame.
void RewardVideoAds::on_first_frame() { instance = this; }

namespace {

void deliver(engine::Object& target, engine::Name message, const std::optional<int>& argument) {
  // This tests presence, not value: quest number 0 is still sent as an argument.
  if (argument) {
    engine::send(target, message, *argument);
  } else {
    engine::send(target, message);
  }
}

}  // namespace

void RewardVideoAds::on_frame() {
  if (m_pending.empty()) return;
  std::vector<Pending> due;
  // Due rewards leave m_pending before a message is sent, since a receiver may start another video
  // and so append to the vector. With one screen gone, one hidden and one shown, the first entry
  // is logged and erased, the second stays and the third moves to due.
  std::erase_if(m_pending, [&due](const Pending& p) {
    if (!p.target) {
      engine::log().info("[RewardVideoAds] " + p.message.str() + ": the screen is gone, the reward is dropped");
      return true;
    }
    if (!p.target->active()) return false;
    due.push_back(p);
    return true;
  });
  for (const Pending& p : due) deliver(*p.target, p.message, p.argument);
}

void RewardVideoAds::ViewViedeo_1() { Play(Shop, "ViewViedeo_1", engine::Name("videoads_1_end"), {}, true); }
void RewardVideoAds::ViewViedeo_2() { Play(Shop, "ViewViedeo_2", engine::Name("videoads_2_end"), {}, true); }
void RewardVideoAds::ViewViedeo_3() { Play(Shop, "ViewViedeo_3", engine::Name("videoads_3_end"), {}, true); }
void RewardVideoAds::ViewViedeo_4() { Play(Shop, "ViewViedeo_4", engine::Name("videoads_4_end"), {}, true); }
void RewardVideoAds::ViewViedeo_reward() {
  Play(Battle, "ViewViedeo_reward", engine::Name("reward2x_end"), {}, true);
}
void RewardVideoAds::ViewViedeo_Quest(int q_nuber) {
  Play(Quest, "ViewViedeo_Quest", engine::Name("Quest_End_VideoView"), q_nuber, false);
}
void RewardVideoAds::ViewViedeo_Quest_Repeat(int q_nuber) {
  Play(Quest, "ViewViedeo_Quest_Repeat", engine::Name("Quest_End_VideoView_Repeat"), q_nuber, false);
}

void RewardVideoAds::Play(const engine::Ref<engine::Object>& screen, const char* placement,
                          engine::Name message, std::optional<int> argument, bool counts) {
  if (!screen) {
    engine::log().warning(std::string("[RewardVideoAds] ") + placement + ": no screen takes its reward here");
    return;
  }
  // The closure can run long after Play returns, so it captures checked handles instead of raw
  // pointers.
  engine::Ref<RewardVideoAds> self(this);
  engine::Ref<engine::Object> target = screen;
  std::string name(placement);
  TavixManager::Showvideo(
      [self, target, name, message, argument, counts] {
        if (!self || !target) {
          engine::log().info("[RewardVideoAds] " + name + ": the screen is gone, the reward is dropped");
          return;
        }
        // Counted before the visibility test, so a parked reward is already counted and on_frame
        // must not count it again.
        if (counts) ++save::DataManager::Instance(self->world()).gameData.Infor_ViewVideo;
        if (!target->active()) {
          engine::log().info("[RewardVideoAds] " + name + ": its screen is hidden; the reward waits for it");
          self->m_pending.push_back({target, message, argument});
          return;
        }
        deliver(*target, message, argument);
      },
      nullptr);
}

}  // namespace Tavix
