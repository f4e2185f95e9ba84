/*
 * Lets a driver spawn sparks, send each one its speed and then load the next scene, while a
 * counter that outlives scene loads tallies frames and hits. A spark that enters a collider tagged
 * GOAL messages the counter through its static reference and is destroyed; one that misses goes
 * after Life seconds. The speed has to arrive before a spark's first frame, where it becomes
 * velocity.
 */
#include "bootstrap_components.hpp"

#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/triggers.hpp"
#include "engine/core/world.hpp"

namespace shell {

engine::Ref<Bootstrap_Counter> Bootstrap_Counter::instance;

void register_bootstrap_components(engine::ComponentFactory& factory) {
  factory.add<Bootstrap_Counter>();
  factory.add<Bootstrap_Driver>();
  factory.add<Bootstrap_Spark>();
}

void Bootstrap_Counter::on_create() {
  // The first scene comes back after each round; only the first counter lives on.
  if (instance && instance.get() != this) {
    // Returning right after this leaves instance on the first counter, so its totals carry on.
    world().destroy_now(object());
    return;
  }
  instance = this;
  world().make_persistent(object());
}

void Bootstrap_Counter::on_app_quit() {
  engine::log().info("bootstrap: " + std::to_string(Frames) + " frames counted, " +
                     std::to_string(Hits) + " sparks reached the goal");
}

void Bootstrap_Driver::on_first_frame() {
  engine::log().info("bootstrap: scene \"" + world().scene_name() + "\" running");
  start_routine(Run());
}

engine::Routine Bootstrap_Driver::Run() {
  for (int i = 0; i < Spawn_Count; ++i) {
    auto& spark = world().spawn(Spawn_Template, object().world_position(), 0);
    engine::send(spark, "Set_Speed", Spawn_Speed);
    co_await engine::seconds(0.25);
  }
  // The pause after the last spark counts too: 3 sparks and a Wait_Time of 2 load the next scene
  // after 3 * 0.25 + 2 = 2.75 seconds.
  co_await engine::seconds(Wait_Time);
  if (!Next_Scene.empty()) world().load_scene(Next_Scene);
}

void Bootstrap_Spark::on_first_frame() {
  if (auto* body = object().get<engine::Body2D>()) body->set_velocity({0, Speed});
  world().destroy(object(), Life);
}

void Bootstrap_Spark::on_trigger_enter(engine::Collider& other) {
  if (!other.object().has_tag("GOAL")) return;
  // Without a counter the hit goes uncounted, but the spark is still removed.
  if (Bootstrap_Counter::instance) engine::send(Bootstrap_Counter::instance->object(), "Count_Hit");
  world().destroy(object());
}

}  // namespace shell
