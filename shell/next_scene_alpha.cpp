/*
 * Runs the fade as a small state machine: on_first_frame takes colour and starting alpha, on_frame
 * moves the alpha and writes it to the visual through apply, and a finished fade loads the scene
 * directly or through the Wait_Load routine.
 */
#include "shell/next_scene_alpha.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/visual.hpp"

namespace shell {

namespace {

engine::Visual* visual_of(engine::Object& o) {
  for (const auto& c : o.components()) {
    if (auto* v = dynamic_cast<engine::Visual*>(c.get())) return v;
  }
  return nullptr;
}

}  // namespace

void NextScene_Alpha::settings(engine::Settings& s) {
  s.field("ThisType", ThisType);
  s.field("TransTime", TransTime);
  s.field("WaitTime", WaitTime);
  s.scene("NextScne", NextScne);
}

void NextScene_Alpha::on_first_frame() {
  engine::Visual* v = visual_of(object());
  m_color = v ? v->visual_color() : engine::Color::black();
  if (ThisType == FadeIn) {
    m_alpha = 0;
  } else if (ThisType == FadeOut) {
    m_alpha = 1;
  } else {
    m_alpha = m_color.a;
  }
}

void NextScene_Alpha::on_frame() {
  // The share of the fade this frame covers: with TransTime 2 and a frame of 0.5 seconds the alpha
  // moves by 0.25.
  const float step = TransTime > 0 ? world().time().delta() / TransTime : 1.0f;
  if (ThisType == FadeIn && !m_done) {
    m_alpha += step;
    if (m_alpha >= 1) {
      m_alpha = 1;
      m_done = true;
      engine::log().debug("fade in ended");
      world().load_scene(NextScne);
    }
  } else if (ThisType == FadeOut && !m_done) {
    m_alpha -= step;
    if (m_alpha <= 0) {
      m_alpha = 0;
      m_done = true;
      start_routine(Wait_Load());
    }
  }
  apply();
}

engine::Routine NextScene_Alpha::Wait_Load() {
  // From here on neither fade branch matches; on_frame only keeps applying the alpha of 0 during
  // the wait.
  ThisType = R3;
  co_await engine::seconds(WaitTime);
  world().load_scene(NextScne);
}

void NextScene_Alpha::apply() {
  if (engine::Visual* v = visual_of(object())) v->set_visual_color(m_color.with_alpha(m_alpha));
}

}  // namespace shell
