/*
 * Lets animation tests spawn fixture objects, step time by frames and read back what the animation
 * did. AnimWorld fills the factory before handing it to the scene provider, so spawned objects can
 * hold the engine's animation components and the two probes. As run advances the world, Swatch
 * takes writes through the Visual setters, and EventLog takes messages and stamps each with the
 * current frame number.
 */
#pragma once
// What the animation tests share: a Visual that remembers what it was given, a
// component that logs the animation events it receives, and a world with an
// AnimationSystem reading tests/engine/anim/fixtures.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animation_system.hpp"
#include "engine/core/factory.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_files.hpp"
#include "engine/core/world.hpp"
#include "engine/render/visual.hpp"

namespace anim_test {

// A power of two, so that sums of steps are exact in binary: 16 frames make exactly 0.25 s, and
// clip times can be compared without a tolerance.
inline constexpr double kStep = 1.0 / 64;

inline std::string fixtures() {
  return std::string(BRIMHOLD_SOURCE_DIR) + "/tests/engine/anim/fixtures";
}

class Swatch final : public engine::Component, public engine::Visual {
  BRIM_COMPONENT(Swatch)
 public:
  engine::Color visual_color() const override { return color; }
  void set_visual_color(engine::Color c) override { color = c; }
  void set_visual_alpha(float a) override { color.a = a; }
  void set_visual_sprite(std::string_view name) override {
    sprite = std::string(name);
    // Counts calls, not changes, so setting the same sprite again in each frame would show up.
    ++sprite_sets;
  }

  engine::Color color;
  std::string sprite;
  int sprite_sets = 0;
};

struct Received {
  std::string message;
  int arg = 0;
  std::uint64_t frame = 0;
  bool operator==(const Received&) const = default;
  friend void PrintTo(const Received& r, std::ostream* os) {
    *os << r.message << "(" << r.arg << ") in frame " << r.frame;
  }
};

class EventLog final : public engine::Component {
  BRIM_COMPONENT(EventLog)
 public:
  static void declare(engine::TypeBuilder<EventLog>& t) {
    t.on("Half", &EventLog::half);
    t.on("Done", &EventLog::done);
    t.on("Tick", &EventLog::tick);
  }
  void half(int n) { note("Half", n); }
  void done() { note("Done", 0); }
  void tick() { note("Tick", 0); }
  int count(const std::string& message) const {
    int n = 0;
    for (const auto& r : received) n += r.message == message ? 1 : 0;
    return n;
  }

  std::vector<Received> received;

 private:
  void note(const char* message, int arg) {
    received.push_back({message, arg, world().time().frame()});
  }
};

class AnimWorld : public ::testing::Test {
 protected:
  AnimWorld() {
    engine::register_anim_components(factory);
    factory.add<Swatch>();
    factory.add<EventLog>();
    world.set_scene_provider(std::make_unique<engine::FileSceneProvider>(fixtures(), factory));
  }

  void run(int frames, double step = kStep) {
    for (int i = 0; i < frames; ++i) world.frame(step);
  }

  engine::ComponentFactory factory;
  engine::World world;
  // Declared after the world it is built on, so it is destroyed first.
  engine::AnimationSystem animation{world, fixtures() + "/anims"};
};

}  // namespace anim_test
