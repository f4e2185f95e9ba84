#pragma once
// The game's rewarded-video placements. Each asks the facade for a video and, on
// success only, grants its placement's reward by sending the owning screen its
// reward message; every failure action is empty.
//
//   placement                  screen (setting)   reward message                 video counter
//   ViewViedeo_1 .. _4         Shop               videoads_1_end .. _4_end       +1 before
//   ViewViedeo_reward          Battle             reward2x_end                   +1 before
//   ViewViedeo_Quest (q)       Quest              Quest_End_VideoView (q)        unchanged
//   ViewViedeo_Quest_Repeat(q) Quest              Quest_End_VideoView_Repeat (q) unchanged
//
// The video counter is Infor_ViewVideo of the player record. The screen is held
// by a checked handle taken when the video is asked for: a result that arrives
// after that screen (or this scene's placements) went away is logged and dropped,
// and grants nothing, the counter included. A reward whose screen is hidden when the
// video ends (the player left the page while it played) waits and is sent as soon as
// that screen shows again, so it is never lost; the placements' object should stay
// shown. The placements also answer by-name messages of their own names (the quest
// ones with the quest number).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/name.hpp"

namespace Tavix {

class RewardVideoAds final : public engine::Component {
  BRIM_COMPONENT(RewardVideoAds)
 public:
  static void declare(engine::TypeBuilder<RewardVideoAds>& t) {
    t.on("ViewViedeo_1", &RewardVideoAds::ViewViedeo_1);
    t.on("ViewViedeo_2", &RewardVideoAds::ViewViedeo_2);
    t.on("ViewViedeo_3", &RewardVideoAds::ViewViedeo_3);
    t.on("ViewViedeo_4", &RewardVideoAds::ViewViedeo_4);
    t.on("ViewViedeo_reward", &RewardVideoAds::ViewViedeo_reward);
    t.on("ViewViedeo_Quest", &RewardVideoAds::ViewViedeo_Quest);
    t.on("ViewViedeo_Quest_Repeat", &RewardVideoAds::ViewViedeo_Quest_Repeat);
  }
  static engine::Ref<RewardVideoAds> instance;

  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;

  void ViewViedeo_1();
  void ViewViedeo_2();
  void ViewViedeo_3();
  void ViewViedeo_4();
  void ViewViedeo_reward();
  void ViewViedeo_Quest(int q_nuber);
  void ViewViedeo_Quest_Repeat(int q_nuber);

  std::string AD_ID;
  std::string AD_ID_IOS;
  // The screens that take the rewards: the objects of Shop_Script, GameScript_Battle
  // and Quest_Script in this scene.
  engine::Ref<engine::Object> Shop;
  engine::Ref<engine::Object> Battle;
  engine::Ref<engine::Object> Quest;

 private:
  void Play(const engine::Ref<engine::Object>& screen, const char* placement, engine::Name message,
            std::optional<int> argument, bool counts);

  // A reward for a screen that was hidden when its video ended, sent when it shows.
  struct Pending {
    engine::Ref<engine::Object> target;
    engine::Name message;
    std::optional<int> argument;
  };
  std::vector<Pending> m_pending;
};

}  // namespace Tavix
