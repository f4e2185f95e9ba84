#pragma once
// The bootstrap scenes: a tiny pair of scenes (tests/fixtures/bootstrap) that
// proves the engine loop end to end: scene files, creation and first-frame calls,
// messages, routines, spawning, triggers, delayed destruction, persistent roots and
// scene loads.
//
// "Bootstrap" spawns sparks that fly up into a goal; every spark that reaches it
// is counted by the persistent Bootstrap_Counter; after Wait_Time the driver
// loads Next_Scene, which loads the first one back.

#include "engine/core/component.hpp"
#include "engine/core/factory.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace shell {

void register_bootstrap_components(engine::ComponentFactory& factory);

class Bootstrap_Counter final : public engine::Component {
  BRIM_COMPONENT(Bootstrap_Counter)
 public:
  static engine::Ref<Bootstrap_Counter> instance;

  static void declare(engine::TypeBuilder<Bootstrap_Counter>& t) {
    t.on("Count_Hit", &Bootstrap_Counter::Count_Hit);
  }

  void on_create() override;
  void on_frame() override { ++Frames; }
  void on_app_quit() override;
  void Count_Hit() { ++Hits; }

  long long Frames = 0;
  int Hits = 0;
};

class Bootstrap_Driver final : public engine::Component {
  BRIM_COMPONENT(Bootstrap_Driver)
 public:
  void settings(engine::Settings& s) override {
    s.field("Next_Scene", Next_Scene);
    s.field("Wait_Time", Wait_Time);
    s.field("Spawn_Template", Spawn_Template);
    s.field("Spawn_Count", Spawn_Count);
    s.field("Spawn_Speed", Spawn_Speed);
  }
  void on_first_frame() override;

  std::string Next_Scene;
  float Wait_Time = 2;
  std::string Spawn_Template;
  int Spawn_Count = 0;
  float Spawn_Speed = 4;

 private:
  engine::Routine Run();
};

class Bootstrap_Spark final : public engine::Component {
  BRIM_COMPONENT(Bootstrap_Spark)
 public:
  static void declare(engine::TypeBuilder<Bootstrap_Spark>& t) {
    t.on("Set_Speed", &Bootstrap_Spark::Set_Speed);
  }
  void settings(engine::Settings& s) override { s.field("Life", Life); }
  void on_first_frame() override;
  void on_trigger_enter(engine::Collider& other) override;
  void Set_Speed(float speed) { Speed = speed; }

  float Life = 3;
  float Speed = 0;
};

}  // namespace shell
