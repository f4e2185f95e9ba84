/*
 * Keeps an enemy's hit points and conditions and decides when it dies. Direct hits enter through
 * GetDamage, while extra hits and damage over time go through condition_damage; both paths end in
 * die(), which the derived class supplies. Condition_Hit switches a condition on and starts the
 * routine that switches it off, and run_conditions reads that state for visuals and ticks. Alive
 * and Death_Bool are shared by these paths and stop an enemy from being hurt or removed twice. The
 * derived class is expected to call run_conditions and draw_bar from its own frame step.
 */
#include "battle/enemy_base.hpp"

#include <algorithm>
#include <cmath>

#include "battle/enemy_normal_items.hpp"
#include "battle/spawn_pool.hpp"
#include "engine/core/object.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/pref_store.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "save/pref_keys.hpp"

namespace battle {

namespace {

constexpr float kFlashSeconds = 0.1f;
const engine::Color kHitTint = engine::Color::rgb(0xff0000);
const engine::Color kWhite = engine::Color::rgb(0xffffff);

}  // namespace

void EnemyBase::settings(engine::Settings& s) {
  s.field("Immune", Immune);
  s.field("WaitMove_Time", WaitMove_Time);
  s.ref("ThisCollider", ThisCollider);
  s.ref("Sprite_This", Sprite_This);
  s.ref("Hp_Bar", Hp_Bar);
  s.ref("HPBAR_ACTIVE", HPBAR_ACTIVE);
  s.ref("EF_CONDITION", EF_CONDITION);
  s.template_name("FX_DIE", FX_DIE);
  s.template_name("FX_BYE", FX_BYE);
  s.template_name("FX_Ground_WAVE", FX_Ground_WAVE);
}

void EnemyBase::on_first_frame() {
  if (ThisCollider) ThisCollider->set_enabled(false);
  if (HPBAR_ACTIVE) HPBAR_ACTIVE->set_active(false);
}

engine::Vec3 EnemyBase::move_towards(engine::Vec3 from, engine::Vec3 to, float step) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  // The target is returned exactly when the step would reach it. The zero test still matters for a
  // negative step, which passes the first test and would divide by zero. From (0, 0) to (3, 4)
  // with step 2, the distance is 5, k is 0.4 and the result is (1.2, 1.6).
  if (distance <= step || distance == 0) return {to.x, to.y, 0};
  const float k = step / distance;
  return {from.x + dx * k, from.y + dy * k, 0};
}

bool EnemyBase::pref_hides(const char* key) const {
  return engine::prefs_of(world()).get_int(key) != 0;
}

// Numbers beyond the end of Immune count as not immune, so a short list needs no padding.
bool EnemyBase::immune_to(int number) const {
  return number >= 0 && number < static_cast<int>(Immune.size()) && number < kImmuneSlots &&
         Immune[static_cast<std::size_t>(number)] != 0;
}

void EnemyBase::start_walking_delay(float seconds) {
  // Nothing hits an enemy before it is on its way, not even in the physics pass of
  // the frame it was spawned in, which comes before its first frame.
  if (ThisCollider) ThisCollider->set_enabled(false);
  Bool_Move = false;
  // A second start (the drone's, on its first frame) begins the wait again.
  if (m_walk.valid()) stop_routine(m_walk);
  m_walk = start_routine(Walk_Delay(seconds));
}

// Bool_Move is set before the hook runs, so walking_starts already sees a moving enemy. The
// collider stays off here; switching it on is left to the hook.
engine::Routine EnemyBase::Walk_Delay(float seconds) {
  co_await engine::seconds(seconds);
  Bool_Move = true;
  walking_starts();
}

void EnemyBase::show_condition_visuals() {
  const std::size_t n = std::min<std::size_t>(EF_CONDITION.size(), kConditionSlots);
  for (std::size_t i = 0; i < n; ++i) {
    const bool on = conditions.BOOL_CONDITION[i];
    // Only changes reach the visuals, so set_active is not called on every frame. An empty slot is
    // still marked as shown and then skipped.
    if (m_shown[i] == on) continue;
    m_shown[i] = on;
    if (engine::Object* visual = EF_CONDITION[i].get()) visual->set_active(on);
  }
}

bool EnemyBase::run_conditions(float dt) {
  show_condition_visuals();
  conditions.tick(dt, MAX_HP,
                  [this](int number, int amount) { return condition_damage(number, amount); });
  return !Death_Bool;
}

void EnemyBase::show_bar() {
  if (HPBAR_ACTIVE && !HPBAR_ACTIVE->active_self()) HPBAR_ACTIVE->set_active(true);
}

void EnemyBase::draw_bar() {
  // An enemy without a maximum gets an empty bar instead of a division by zero; 30 of 120 gives
  // 0.25.
  X_SIZE = MAX_HP > 0 ? static_cast<float>(HP / MAX_HP) : 0.0f;
  if (Hp_Bar) Hp_Bar->transform().scale.x = X_SIZE;
}

engine::Color EnemyBase::rest_colour() const { return kWhite; }

void EnemyBase::GetDamage(int damage) {
  show_bar();
  // An enemy that died or left this frame is still there until the frame ends; it
  // takes nothing more.
  if (!Alive || Death_Bool) return;
  HP -= damage;
  if (HP <= 0) {
    die();
    return;
  }
  // The earlier flash is stopped first; otherwise its end would put the resting colour back in the
  // middle of the new one.
  if (m_flash.valid()) stop_routine(m_flash);
  m_flash = start_routine(Flash());
  for (int number : EnemyConditions::kExtraHits) {
    if (!conditions.active(number)) continue;
    // A share that kills ends the loop, so the remaining conditions add nothing to a dead enemy.
    if (!condition_damage(number, damage / EnemyConditions::extra_hit_divisor(number))) return;
  }
}

bool EnemyBase::condition_damage(int number, int amount) {
  // Without Alive the hit points stay as they are, though the number is still shown.
  if (Alive) HP -= amount;
  if (!pref_hides(save::keys::texton1)) {
    items::condition_number(world(), number, object().world_position() + UPPOS_2, amount);
  }
  if (HP <= 0) {
    // Cleared before die(), so any further share that arrives takes nothing off.
    Alive = false;
    die();
    return false;
  }
  return true;
}

engine::Routine EnemyBase::Flash() {
  for (auto& sprite : Sprite_This) {
    if (sprite) sprite->set_color(kHitTint);
  }
  co_await engine::seconds(kFlashSeconds);
  // Asked for after the wait, so a derived class whose resting colour changed during the flash
  // gets the current one.
  const engine::Color rest = rest_colour();
  for (auto& sprite : Sprite_This) {
    if (sprite) sprite->set_color(rest);
  }
}

void EnemyBase::Condition_Hit(std::vector<float> hit) {
  // The number arrives as a float: anything that is not a slot's number (kind 15,
  // a stray value, not a number at all) is refused before it indexes anything.
  if (hit.size() < 2 || !(hit[0] >= 1 && hit[0] < kConditionSlots)) return;
  // The cast drops the fraction, so 2.7 is applied as condition 2.
  Condition_Hit(static_cast<int>(hit[0]), hit[1]);
}

void EnemyBase::Condition_Hit(int number, float seconds) {
  if (!EnemyConditions::applicable(number) || Death_Bool) return;
  // Rolled before the immunity test, so an immune enemy uses up a random number too. Resist 30
  // turns away rolls 1 to 30; 0 turns away none and 100 all of them.
  const int roll = world().random().range_int(1, 100);
  if (immune_to(number)) {
    marker(true);
    return;
  }
  if (Resist >= roll) {
    marker(false);
    return;
  }
  // A repeat neither extends nor restarts the running time, so one number does not get two timers
  // through here. The markers come earlier and can show even while the condition is on.
  if (conditions.active(number)) return;
  conditions.set(number, true);
  start_routine(Condition_Time(number, seconds));
}

engine::Routine EnemyBase::Condition_Time(int number, float seconds) {
  co_await engine::seconds(seconds);
  conditions.set(number, false);
}

void EnemyBase::marker(bool immune) {
  if (pref_hides(save::keys::texton1)) return;
  items::marker(world(), immune, object().world_position() + UPPOS_);
}

bool EnemyBase::vanish(const std::string& fx) {
  if (Death_Bool) return false;
  // Set before the effect and the removal, so a second call returns at once. die() is not called
  // on this path.
  Death_Bool = true;
  if (!pref_hides(save::keys::effect_on)) spawn_effect(fx);
  world().destroy(object());
  return true;
}

void EnemyBase::Ground_Wave() {
  if (!FX_Ground_WAVE.empty()) spawn_pooled(world(), FX_Ground_WAVE, object().world_position());
}

engine::Object* EnemyBase::spawn_effect(const std::string& name) {
  if (name.empty()) return nullptr;
  // Effects end through Des_Second, so they can come from the scene's pool.
  engine::Object& fx =
      spawn_pooled(world(), name, object().world_position(), nullptr, object().world_rotation());
  // Set at each spawn, so an effect reused from the pool takes the size of this enemy.
  fx.transform().scale = object().transform().scale;
  return &fx;
}

}  // namespace battle
