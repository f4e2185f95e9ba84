/*
 * Flies reward tokens to their counter and credits the player on arrival. FlyingToken does the
 * whole flight in on_frame, while the derived classes supply only the counter's name, the message
 * and the amount that arrive() sends to Wallet. Tokens are reused, so on_shown puts the flight
 * back to its start; fly_to and the amount setters belong between that and the first frame.
 */
#include "battle/reward_tokens.hpp"

#include <cmath>
#include <cstdio>

#include "battle/spawn_pool.hpp"
#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace battle {

namespace {
constexpr float kArrival = 0.01f;

// The lobby's currency operations, interned once.
template <std::size_t N>
engine::Name named(const char (&text)[N]) {
  // N counts the closing zero of the literal, so it is cut off: "GetGold" has N = 8 and gives 7
  // characters.
  return engine::Name(std::string_view(text, N - 1));
}
}  // namespace

void FlyingToken::declare_flight(engine::Settings& s) {
  s.field("Speed", Speed);
}

// This clears Target and m_looked, so a fly_to made before the token is shown would be lost.
// Wallet, Speed and the amount stay as they were.
void FlyingToken::on_shown() {
  m_looked = false;
  m_started = false;
  m_done = false;
  Target.reset();
}

void FlyingToken::on_frame() {
  if (m_done) return;
  if (!m_started) {
    m_started = true;
    if (!m_looked) Target = world().find(target_name());
    m_looked = true;
    if (!Target) {
      arrive();
      return;
    }
  }
  engine::Object* target = Target.get();
  if (!target) return;  // the counter went away mid-flight: the token waits
  const engine::Vec3 to = target->world_position();
  const engine::Vec3 from = object().world_position();
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  const float step = Speed * world().time().delta();
  // Snapping to the target when the step reaches it prevents overshoot, and also keeps a distance
  // of 0 out of the division below.
  if (distance <= step) {
    object().set_world_position({to.x, to.y, 0});
  } else {
    const float k = step / distance;
    object().set_world_position({from.x + dx * k, from.y + dy * k, 0});
  }
  // `distance` is from before the move. At 0.025 with a step of 0.02, 0.005 is left, which is
  // under kArrival, so the token arrives this frame.
  if (distance - step < kArrival) arrive();
}

void FlyingToken::arrive() {
  // Set before sending, so a token that still gets a frame afterwards cannot credit twice.
  m_done = true;
  if (Wallet) engine::send(Wallet, credit_message(), credit_amount());
  recycle(object());
}

void Gold_Follow::settings(engine::Settings& s) {
  declare_flight(s);
  s.field("Gold_Get", Gold_Get);
}
engine::Name Gold_Follow::credit_message() const {
  static const engine::Name name = named("GetGold");
  return name;
}

void Gem_Follow::settings(engine::Settings& s) {
  declare_flight(s);
  s.field("Gem_Get", Gem_Get);
}
engine::Name Gem_Follow::credit_message() const {
  static const engine::Name name = named("GetGem");
  return name;
}

void Redgem_Follow::settings(engine::Settings& s) {
  declare_flight(s);
  s.field("Redgem_Get", Redgem_Get);
}
engine::Name Redgem_Follow::credit_message() const {
  static const engine::Name name = named("GetRedGem");
  return name;
}

void Mat_Follow::settings(engine::Settings& s) {
  declare_flight(s);
  s.field("Index_Mat", Index_Mat);
  s.ref("Sprite_Mat", Sprite_Mat);
}
engine::Name Mat_Follow::credit_message() const {
  static const engine::Name name = named("GetMaterial");
  return name;
}

void Mat_Follow::SET_MAT_INDEX(int n) {
  Index_Mat = n;
  if (!Sprite_Mat) return;
  // Enough for the longest 32-bit number: "m_-2147483648" takes 13 characters and the closing
  // zero.
  char sprite[16];
  const int length = std::snprintf(sprite, sizeof sprite, "m_%d", n);
  Sprite_Mat->set_sprite(std::string_view(sprite, static_cast<std::size_t>(length)));
}

}  // namespace battle
