/*
 * Decides when background music and effects are audible, from switches kept in the preferences.
 * BGM_SET writes the bgm key and then has BGM_MANAGER apply it, while InGameBgm plays numbered
 * clips on its own source.
 */
#include "shell/music.hpp"

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "shell/prefs.hpp"
#include "engine/core/single_instance.hpp"

namespace shell {

engine::Ref<BGM_MANAGER> BGM_MANAGER::instance;
engine::Ref<InGameBgm> InGameBgm::instance;

void BGM_MANAGER::on_create() {
  // The guard runs at creation so that a second copy never plays a note.
  m_kept = engine::take_instance(*this, instance);
}

void BGM_MANAGER::on_first_frame() {
  // A rejected copy must not go on, or it would reset the shared bgm key.
  if (!m_kept) return;
  prefs(world()).set_int(keys::bgm, 0);
  SetBgm();
}

void BGM_MANAGER::SetBgm() {
  auto* source = object().get<engine::AudioSource>();
  if (!source) return;
  auto& store = prefs(world());
  const int bgm = store.get_int(keys::bgm);
  if (bgm == 0) {
    if (store.get_int(keys::bgmoff) == 0) {
      source->set_mute(false);
      source->play();
    } else {
      source->set_mute(true);
    }
  } else if (bgm == 1) {
    // With bgm at 1 the source is muted whatever bgmoff says, yet it is still told to play.
    source->set_mute(true);
    source->play();
  }
}

void BGM_SET::on_first_frame() {
  auto& store = prefs(world());
  if (STATE_BGM_ == TOGAME) {
    store.set_int(keys::bgm, 1);
  } else if (STATE_BGM_ == TOLOBBY) {
    store.set_int(keys::bgm, 0);
  }
  // The key is stored before this call because SetBgm reads it back.
  if (BGM_MANAGER::instance) BGM_MANAGER::instance->SetBgm();
}

// Unlike BGM_MANAGER, the newest copy simply takes over as the instance.
void InGameBgm::on_create() { instance = this; }

void InGameBgm::PlayAuido_Bgm(int numb) {
  auto* source = object().get<engine::AudioSource>();
  if (!source || numb < 0 || numb >= static_cast<int>(BGM_SET.size())) return;
  // Set after the range check, so a bad number leaves the current track remembered for SetBgm.
  m_current = numb;
  source->set_clip(BGM_SET[static_cast<std::size_t>(numb)]);
  source->set_mute(prefs(world()).get_int(keys::bgmoff) != 0);
  source->play();
}

void InGameBgm::SetBgm() {
  if (m_current >= 0) PlayAuido_Bgm(m_current);
}

void InGameBgm::OFFBGM() {
  if (auto* source = object().get<engine::AudioSource>()) source->set_mute(true);
}

void InGameBgm::ONBGM() {
  if (auto* source = object().get<engine::AudioSource>()) source->set_mute(false);
}

void SFX_GAME::on_create() {
  auto* source = object().get<engine::AudioSource>();
  // The setting is read once, at creation; a later change does not reach this source from here.
  if (source && prefs(world()).get_int(keys::effectoff) != 0) source->set_mute(true);
}

}  // namespace shell
