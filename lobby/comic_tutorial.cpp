/*
 * Shows comic pages one after another on a timer, then an end object, and then loads the next
 * scene. on_frame steps State through OB_TUTO; after the last page it starts Wait_End, and from
 * the following frame a pointer press can leave sooner. The timer, the press and the shortcut for
 * an already set TUTOEND preference all meet in go_on.
 */
#include "lobby/comic_tutorial.hpp"

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "save/pref_keys.hpp"

namespace lobby {

namespace {

constexpr float kEndWait = 2.0f;

}  // namespace

void UI_Comic_Tuto::settings(engine::Settings& s) {
  s.scene("NextScene", NextScene);
  s.ref("OB_TUTO", OB_TUTO);
  s.ref("OB_END", OB_END);
  s.ref("BGM_SOURCE", BGM_SOURCE);
  s.field("Wait_Time", Wait_Time);
}

float UI_Comic_Tuto::page_time(int page) const {
  // A page without its own time keeps the last one given.
  if (Wait_Time.empty()) return kEndWait;
  const auto i = static_cast<std::size_t>(page);
  // With times {3, 5} and four pages, page 0 lasts 3 seconds and pages 1 to 3 last 5 each.
  return i < Wait_Time.size() ? Wait_Time[i] : Wait_Time.back();
}

void UI_Comic_Tuto::on_first_frame() {
  MAX_State = static_cast<int>(OB_TUTO.size());
  if (engine::prefs_of(world()).get_int(save::keys::TUTOEND) != 0) {
    Already_Viewed = true;
    go_on();
    return;
  }
  if (BGM_SOURCE) BGM_SOURCE->set_mute(false);
}

void UI_Comic_Tuto::on_frame() {
  if (Already_Viewed || m_gone) return;
  // With no pages this block is skipped and the end object shows at once.
  if (Tutoing && MAX_State > 0) {
    for (int i = 0; i < MAX_State; ++i) {
      if (auto& page = OB_TUTO[static_cast<std::size_t>(i)]) page->set_active(i == State);
    }
    if (OB_END) OB_END->set_active(false);
    Stream_Time += world().time().delta();
    if (Stream_Time >= page_time(State)) {
      Stream_Time = 0;
      // With three pages State runs 0, 1, 2, and the end begins once page 2 has had its time.
      if (State >= MAX_State - 1) {
        Tutoing = false;
        start_routine(Wait_End());
      } else {
        ++State;
      }
    }
    return;
  }
  Tutoing = false;
  for (auto& page : OB_TUTO) {
    if (page) page->set_active(false);
  }
  if (OB_END) OB_END->set_active(true);
  if (world().input().pointer_down_this_frame()) go_on();
}

engine::Routine UI_Comic_Tuto::Wait_End() {
  co_await engine::seconds(kEndWait);
  go_on();
}

void UI_Comic_Tuto::go_on() {
  // A press and the Wait_End timer can both get here; the flag keeps the scene from being loaded
  // twice.
  if (m_gone) return;
  m_gone = true;
  engine::prefs_of(world()).set_int(save::keys::TUTOEND, 1);
  world().load_scene(NextScene);
}

}  // namespace lobby
