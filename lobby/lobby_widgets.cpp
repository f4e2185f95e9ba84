/*
 * Gives the lobby's panels five independent behaviours: a periodic restart, two text displays and
 * two ways to change scene. They share no state with each other. An unset reference or an empty
 * scene name makes the behaviour that needs it do nothing.
 */
#include "lobby/lobby_widgets.hpp"

#include <cmath>

#include "battle/effect_manager.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "save/data_manager.hpp"
#include "save/pref_keys.hpp"

namespace lobby {

namespace {

void play_sound_0() {
  if (auto* fx = battle::EffectManager::instance.get()) fx->AudioPlay(0);
}

// Rounds down, so 1234.9 gives "1234". The bounds lie just inside the range of long long, which
// keeps the cast defined; NaN fails the comparison too and gives "0".
std::string whole_number(double amount) {
  const double whole = std::floor(amount);
  if (!(whole >= -9.0e18 && whole <= 9.0e18)) return "0";
  return std::to_string(static_cast<long long>(whole));
}

}  // namespace

void OnOff_Set::settings(engine::Settings& s) {
  s.ref("OnOff_Ob", OnOff_Ob);
  s.field("OnOff_Time", OnOff_Time);
}

void OnOff_Set::on_frame() {
  m_elapsed += world().time().delta();
  if (m_elapsed < OnOff_Time) return;
  // The overshoot is dropped: with an OnOff_Time of 1 and frames of 0.4 seconds, the switch comes
  // every 1.2 seconds.
  m_elapsed = 0;
  if (engine::Object* shown = OnOff_Ob.get()) {
    shown->set_active(false);
    shown->set_active(true);
  }
}

void UI_TOPFORM::settings(engine::Settings& s) {
  s.ref("LABEL_GOLD", LABEL_GOLD);
  s.ref("LABEL_GEM", LABEL_GEM);
}

void UI_TOPFORM::on_frame() {
  const save::GameData& data = save::DataManager::Instance(world()).gameData;
  if (LABEL_GOLD) LABEL_GOLD->set_text(whole_number(data.gold));
  if (LABEL_GEM) LABEL_GEM->set_text(std::to_string(data.gem));
}

void Lobby_Event::settings(engine::Settings& s) { s.ref("Label_Event", Label_Event); }

void Lobby_Event::on_first_frame() {
  if (Label_Event) Label_Event->set_text(engine::prefs_of(world()).get_string(save::keys::NOTICE1));
}

void ToBackBtn::settings(engine::Settings& s) { s.field("BackScene", BackScene); }

void ToBackBtn::on_frame() {
  if (!world().input().back_pressed() || BackScene.empty()) return;
  play_sound_0();
  world().load_scene(BackScene);
}

void Button_ToScene::settings(engine::Settings& s) { s.field("NEXTSCENE", NEXTSCENE); }

void Button_ToScene::on_touch(const engine::TouchEvent& event) {
  // A disabled component ignores the click, and touch kinds other than Click pass without effect.
  if (!enabled() || event.kind != engine::TouchKind::Click || NEXTSCENE.empty()) return;
  play_sound_0();
  world().load_scene(NEXTSCENE);
}

}  // namespace lobby
