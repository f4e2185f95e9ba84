/*
 * Runs three timed loading scenes. Each arms its LoadTimer on the first frame, feeds it the frame
 * time in on_frame and asks for NextScene when the timer reports the limit reached.
 */
#include "shell/loading.hpp"

#include "engine/core/world.hpp"
#include "rules/number_text.hpp"
#include "shell/prefs.hpp"

namespace shell {

void loading::settings(engine::Settings& s) {
  s.field("Time_Next", Time_Next);
  s.scene("NextScene", NextScene);
}

void loading::on_first_frame() {
  world().time().set_time_scale(1);
  // This only stores the value; the music changes when BGM_MANAGER::SetBgm next reads it.
  prefs(world()).set_int(keys::bgm, 0);
  m_timer.arm();
}

void loading::on_frame() {
  if (m_timer.due(world().time().delta(), static_cast<float>(Time_Next))) world().load_scene(NextScene);
}

void loading_togame::settings(engine::Settings& s) {
  s.field("Time_Next", Time_Next);
  s.scene("NextScene", NextScene);
  s.ref("persent_bar", persent_bar);
}

void loading_togame::on_first_frame() {
  world().time().set_time_scale(1);
  m_timer.arm();
}

void loading_togame::on_frame() {
  // The timer adds this frame before the bar reads elapsed, so the bar includes it: 0.5 of 2
  // seconds shows 0.25.
  if (m_timer.due(world().time().delta(), Time_Next)) world().load_scene(NextScene);
  // A Time_Next of 0 shows a full bar instead of dividing by zero.
  if (persent_bar) persent_bar->set_value(Time_Next > 0 ? m_timer.elapsed / Time_Next : 1.0f);
}

void loading_return::settings(engine::Settings& s) {
  s.field("Time_Next", Time_Next);
  s.scene("NextScene", NextScene);
  s.ref("Label_Get_Coin", Label_Get_Coin);
  s.ref("Label_Get_Gold", Label_Get_Gold);
}

// The two reward amounts are read from the preferences for display only; nothing is credited or
// cleared here.
void loading_return::on_first_frame() {
  world().time().set_time_scale(1);
  m_timer.arm();
  auto& store = prefs(world());
  if (Label_Get_Coin) Label_Get_Coin->set_text("+" + rules::Get_String_Number_Gold(store.get_int(keys::GETPUPPLE)));
  if (Label_Get_Gold) {
    Label_Get_Gold->set_text("+" + rules::Get_String_Number_Gold(store.get_int(keys::GETGOLD_RETURN)));
  }
}

void loading_return::on_frame() {
  if (m_timer.due(world().time().delta(), Time_Next)) world().load_scene(NextScene);
}

void loading_return::SetSceneName() { go_on(); }

void loading_return::DesThis() { go_on(); }

void loading_return::go_on() {
  // Disarming first keeps on_frame from asking for the same load again if the limit passes before
  // the scene is replaced.
  m_timer.armed = false;
  world().load_scene(NextScene);
}

}  // namespace shell
