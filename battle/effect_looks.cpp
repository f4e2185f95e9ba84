/*
 * Lays temporary looks over sprite renderers: a timed hit flash and a cut that eats the sprite
 * away by noise. The flash is a single routine that switches the gathered renderers on and off
 * again. The three dissolve components share DissolveState: begin() sets the look, the dissolve
 * flag lets on_frame() run, and advance() lowers the slice until the component's own power limit
 * is passed.
 */
#include "battle/effect_looks.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"

namespace battle {

void DamageEffectScript::settings(engine::Settings& s) {
  s.field("damageMaterial", damageMaterial);
}

// Until this has run the list is empty, and Blink() does nothing.
void DamageEffectScript::on_first_frame() {
  rendereres.clear();
  for (auto* r : object().get_in_subtree<engine::SpriteRenderer>()) rendereres.emplace_back(r);
}

void DamageEffectScript::on_hidden() {
  // Hiding stops the routine; the renderers must not keep the hit look.
  show_hit(false);
}

void DamageEffectScript::Blink(float wait, float blink) {
  if (rendereres.empty() || !engine::color_from_list(damageMaterial)) return;
  if (m_blink.valid()) stop_routine(m_blink);
  // The stopped routine may have been between on and off, so the flash is cleared before the new
  // wait begins.
  show_hit(false);
  m_blink = start_routine(blink_routine(wait, blink));
}

void DamageEffectScript::Blink_Message(std::vector<float> wait_blink) {
  if (wait_blink.size() != 2) {
    engine::log().error(object().path() + ": Blink takes [wait, blink]");
    return;
  }
  Blink(wait_blink[0], wait_blink[1]);
}

// Blink(0.1, 0.2) flashes from 0.1 s to 0.3 s after the call. The handle is emptied at the end so
// that a later Blink() has no finished routine to stop.
engine::Routine DamageEffectScript::blink_routine(float wait, float blink) {
  co_await engine::seconds(wait);
  show_hit(true);
  co_await engine::seconds(blink);
  show_hit(false);
  m_blink = {};
}

void DamageEffectScript::show_hit(bool on) {
  m_showing_hit = on;
  const auto tint = engine::color_from_list(damageMaterial);
  for (const auto& r : rendereres) {
    if (!r) continue;
    if (on && tint)
      r->set_flash(*tint);
    else
      r->clear_flash();
  }
}

void DissolveState::declare(engine::Settings& s) {
  s.field("dissolveShader", dissolveShader);
  s.sprite("dissolvePattern", dissolvePattern);
  s.field("dissolveEmissionColor", dissolveEmissionColor);
  s.field("dissolveSpeed", dissolveSpeed);
  s.field("sliceAmount", sliceAmount);
  s.field("dissolve", dissolve);
}

// At the default slice of 1 the power is about 1.43, so the cut clamps to 0 and the sprite looks
// whole. At the default speed the cut starts to show after about 5.5 s, when the power drops below
// 1.
void DissolveState::begin(engine::SpriteRenderer& renderer, float noise_offset) const {
  engine::Dissolve look;
  look.power = std::clamp(1.0f - power(), 0.0f, 1.0f);
  look.edge_color = engine::color_from_list(dissolveEmissionColor).value_or(engine::Color::white());
  look.edge_thickness = 0.05f;  // the shader's -0.05, as a width
  look.noise_offset = noise_offset;
  renderer.set_dissolve(look);
}

// The slice falls even without a renderer, so the owner still reaches its limit and finishes. An
// existing look keeps its edge and noise offset; only the power changes.
void DissolveState::advance(engine::SpriteRenderer* renderer, float dt) {
  sliceAmount -= dissolveSpeed * dt;
  if (!renderer) return;
  engine::Dissolve look = renderer->dissolve().value_or(engine::Dissolve{});
  look.power = std::clamp(1.0f - power(), 0.0f, 1.0f);
  renderer->set_dissolve(look);
}

void DissolveOnClick::settings(engine::Settings& s) {
  d.declare(s);
  s.ref("renob", renob);
  s.field("StartDis", StartDis);
}

void DissolveOnClick::on_first_frame() {
  if (StartDis) start_routine(start_later());
}

engine::Routine DissolveOnClick::start_later() {
  co_await engine::seconds(1.5);
  // Tested after the wait, as the renderer may have gone in the meantime.
  if (!renob) co_return;
  d.begin(*renob, 0);
  // Must follow begin(), which writes a whole new look with offset 0.
  renob->pick_dissolve_offset();
  d.dissolve = true;
}

void DissolveOnClick::on_frame() {
  if (!d.dissolve) return;
  d.advance(renob.get(), static_cast<float>(world().time().delta()));
  if (d.power() < 0.001f) d.dissolve = false;
}

void DissolveOnContact::settings(engine::Settings& s) {
  d.declare(s);
  s.field("checkForTag", checkForTag);
  s.field("objectTag", objectTag);
}

// Only the first accepted contact counts. One with the wrong tag returns before `collided` is set,
// so a later object can still match.
void DissolveOnContact::on_trigger_enter(engine::Collider& other) {
  if (collided) return;
  engine::Object& them = other.object();
  if (checkForTag) {
    if (them.tag() != objectTag) return;
    // With its tag cleared, the object no longer matches another component looking for the same
    // tag.
    them.set_tag("");
    if (auto* own = object().get<engine::SpriteRenderer>()) own->set_enabled(false);
    if (auto* own = object().get<engine::Collider>()) own->set_enabled(false);
  }
  collided = true;
  collidedObject = &them;
  if (auto* r = them.get<engine::SpriteRenderer>()) d.begin(*r, 0);
  d.dissolve = true;
}

// If the other object is gone, the slice keeps falling and this object is still destroyed at the
// limit.
void DissolveOnContact::on_frame() {
  if (!d.dissolve) return;
  engine::Object* them = collidedObject.get();
  d.advance(them ? them->get<engine::SpriteRenderer>() : nullptr,
            static_cast<float>(world().time().delta()));
  if (d.power() < -0.1f) {
    d.dissolve = false;
    if (them) {
      if (auto* c = them->get<engine::Collider>()) c->set_enabled(false);
    }
    world().destroy(object());
  }
}

void DissolveOnSceneLoad::settings(engine::Settings& s) {
  d.declare(s);
}

void DissolveOnSceneLoad::on_first_frame() {
  if (auto* r = object().get<engine::SpriteRenderer>()) d.begin(*r, 0);
  d.dissolve = true;
}

void DissolveOnSceneLoad::on_frame() {
  if (!d.dissolve) return;
  d.advance(object().get<engine::SpriteRenderer>(), static_cast<float>(world().time().delta()));
  // The cut is already complete at power 0, so the stretch down to -0.5 changes nothing visible.
  if (d.power() < -0.5f) d.dissolve = false;
}

}  // namespace battle
