#pragma once
// Music and sound switches.
//
// BGM_MANAGER holds the app-wide music source and applies the music rule from
// "bgm" (the scene's music mode) and "bgmoff" (the player's switch):
//   bgm 0, bgmoff 0      play from the start, unmuted
//   bgm 0, bgmoff != 0   mute; playback goes on silently, it is not restarted
//   bgm 1                play from the start, muted
//   anything else        nothing
// BGM_SET marks a scene as bringing its own music (TOGAME) or using the app-wide
// one (TOLOBBY). InGameBgm is the battle scene's own music; SFX_GAME mutes the
// effect source of its object when the player switched effects off.

#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"

namespace shell {

class BGM_MANAGER final : public engine::Component {
  BRIM_COMPONENT(BGM_MANAGER)
 public:
  static engine::Ref<BGM_MANAGER> instance;
  void on_create() override;
  void on_first_frame() override;
  void SetBgm();

 private:
  bool m_kept = false;
};

class BGM_SET final : public engine::Component {
  BRIM_COMPONENT(BGM_SET)
 public:
  enum State { TOGAME = 0, TOLOBBY = 1 };
  void settings(engine::Settings& s) override { s.field("STATE_BGM_", STATE_BGM_); }
  void on_first_frame() override;
  int STATE_BGM_ = TOLOBBY;
};

class InGameBgm final : public engine::Component {
  BRIM_COMPONENT(InGameBgm)
 public:
  static engine::Ref<InGameBgm> instance;
  static void declare(engine::TypeBuilder<InGameBgm>& t) {
    t.on("PlayAuido_Bgm", &InGameBgm::PlayAuido_Bgm);
    t.on("OFFBGM", &InGameBgm::OFFBGM);
    t.on("ONBGM", &InGameBgm::ONBGM);
    t.on("SetBgm", &InGameBgm::SetBgm);
  }
  void settings(engine::Settings& s) override { s.clip("BGM_SET", BGM_SET); }
  void on_create() override;

  void PlayAuido_Bgm(int numb);
  void OFFBGM();
  void ONBGM();
  void SetBgm();

  std::vector<std::string> BGM_SET;

 private:
  int m_current = -1;
};

class SFX_GAME final : public engine::Component {
  BRIM_COMPONENT(SFX_GAME)
 public:
  void on_create() override;
};

}  // namespace shell
