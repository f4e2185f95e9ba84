// The sound players: clip n of a list, nothing while effects are off or for a
// number outside the list; system messages with no template or UI show nothing.

#include "battle/effect_manager.hpp"

#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "lobby/main_scene_world.hpp"
#include "save/pref_keys.hpp"

namespace {

using battle::EffectManager;
using lobbytest::MainSceneWorld;

TEST(EffectSounds, EachListPlaysItsClipUnlessEffectsAreOff) {
  MainSceneWorld w;
  EffectManager& fx = *EffectManager::instance;
  const std::size_t before = w.sounds().size();
  fx.AudioPlay(2);
  fx.AudioPlay_Click(0);
  fx.AudioPlay_Success(1);
  fx.AudioPlay_Break(0);
  fx.AudioPlay(3);         // outside the list
  fx.AudioPlay_Click(-1);  // outside the list
  battle::EffectManager_Gunfire::instance->AudioPlay(0);
  const std::vector<std::string> all = w.sounds();
  const std::vector<std::string> clips(all.begin() + static_cast<std::ptrdiff_t>(before),
                                       all.end());
  EXPECT_EQ(clips, (std::vector<std::string>{"sfx_error", "sfx_click", "sfx_success_quest",
                                             "sfx_break", "sfx_gun_1"}));

  w.game().prefs().set_int(save::keys::effectoff, 1);
  const std::size_t muted = w.sounds().size();
  fx.AudioPlay(0);
  battle::EffectManager_Hit::instance->AudioPlay(0);
  EXPECT_EQ(w.sounds().size(), muted);
}

TEST(EffectMessages, AMessageWithoutItsTemplateShowsNothing) {
  MainSceneWorld w;
  EffectManager& fx = *EffectManager::instance;
  const auto templates = fx.SystemMessageOb;
  fx.SystemMessageOb.resize(2);
  fx.System_Lvup.clear();
  EXPECT_EQ(fx.SystemMessage("full", 2), nullptr);
  EXPECT_EQ(fx.SystemMessage_LVUP(3), nullptr);
  EXPECT_EQ(fx.SystemMessage_GET_Runes(9, 1), nullptr);
  EXPECT_EQ(fx.SystemMessage_GET_Runes(0, 1), nullptr) << "no template of family 0";
  fx.SystemMessageOb = templates;
}

TEST(EffectServices, TheFirstSceneEnteredAgainKeepsOneEffectManager) {
  MainSceneWorld w;
  EffectManager* first = EffectManager::instance.get();
  w.game().world().load_scene_now("0_Logo");
  w.game().step();
  EXPECT_EQ(EffectManager::instance.get(), first);
  // The new scene's copy removed its own object: the one left is the first's.
  EXPECT_EQ(w.game().world().find("EffectManager"), &first->object());
}

}  // namespace
