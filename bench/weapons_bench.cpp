// The fight at full load, on the shipped data: 25 turrets of every type firing at
// 100 real enemies with status conditions on them, the shots in flight, their hits
// and the damage numbers rising (three loads: enemies walking their rounds, tuned
// to 1,000 numbers or to 400 shots; enemies held around the board, tuned to 400
// shots; see Load).
//
//   BM_FightFrame          one whole frame of the main scene (every phase)
//   BM_FightSubStep        the frame's trigger pass alone, on the fight's own
//                          colliders and tags, hits delivered to the game
//   BM_FightHitsOurs /     the colliders of the 400-shot scene (a snapshot, shots
//   BM_FightHitsBox2D      flying on at their speeds) through our trigger pass and
//                          through Box2D's sensor contacts, side by side
//   BM_BareEngineFrame     a whole engine frame of a world as large as the 400-shot
//                          scene (as many objects, shown and hidden, the same
//                          colliders flying on) with no game component at all: what
//                          the engine alone costs at that size
//
// Counters report what the scene held while it was timed, so a change that thins
// the fight out shows in the figures.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/instructions.hpp"
#include "battle/attack_trigger.hpp"
#include "battle/enemy_normal.hpp"
#include "battle/item_manager.hpp"
#include "battle/spawn_pool.hpp"
#include "battle/turret_script.hpp"
#include "engine/core/message.hpp"
#include "engine/core/triggers.hpp"
#include "engine/runtime/game.hpp"
#include "lobby/main_scene_world.hpp"
#include "rules/data_base_script.hpp"
#include "tables/data_table_manager.hpp"

namespace {

constexpr int kTurrets = 25;
constexpr int kEnemies = 100;
constexpr std::size_t kProjectiles = 400;
constexpr std::size_t kNumbers = 1000;

// What the fire rate is tuned to. When the enemies walk their round among the
// turrets, shots land within a few hundredths of a second, the blasts and rails of a
// crowd hit many at once, and the two figures of the full load (400 shots in flight,
// 1,000 numbers rising) do not come together: loads 0 and 1 meet one each, the other
// falling where it will, and their scenes change as the run goes on (the crowd
// gathers; load 1's numbers keep growing). Load 2 is the steady full load: the
// enemies are held (halted by a condition) spread over the field above and below
// the board, and the fire rate is tuned to the 400 shots. Its counts stay put over
// any run (about 400 shots and 3,500 numbers): with every target within a turret's
// range a shot flies a fifth of a second at most, and the blasts and rails still
// hit two or three each, so this field holds no 400 shots with only 1,000 numbers.
// Benchmark argument "load": 0 tunes to the numbers, 1 to the shots in flight, 2
// to the shots with the enemies held.
enum class Load { Numbers, Projectiles, Full };
// A mid-game board of every type, 1 to 3 barrels each: mostly single-hit machine
// guns (22) and tesla coils (26, poison), and three each of the cannon (23, a blast
// area that halts), the railgun (24, through every enemy in its path, bleeding) and
// the rocket pod (27, splits into four, burning).
constexpr int kTurretKeys[] = {22, 26, 22, 23, 22, 26, 24, 22, 26, 27, 22, 26, 23,
                               22, 26, 24, 22, 26, 27, 22, 23, 26, 24, 22, 27};
static_assert(std::size(kTurretKeys) == 25);

// Shots in flight: bullets, and the pellets still flying of a pellet holder.
std::size_t shots_of(const engine::Object& o) {
  if (o.get<battle::Attack_Trigger>()) return 1;
  std::size_t n = 0;
  if (o.get<battle::Bim_Shotgun>()) {
    for (const auto& pellet : o.children()) n += pellet->active() && !pellet->destroy_marked();
  }
  return n;
}

struct Census {
  std::size_t projectiles = 0, numbers = 0, hit_numbers = 0, enemies = 0, conditioned = 0;
};

class Fight {
 public:
  explicit Fight(Load load) {
    // The bench places its own enemies; no waves come.
    if (engine::Object* s = world().find_path("Field/Wave_Manager_Lobby")) world().destroy_now(*s);
    place_turrets();
    place_enemies();
    // Warm up: every enemy walks in and the shots reach their steady flow, then the
    // fire rate is set so that the load's figure is met.
    run(3.0);
    if (load == Load::Full) hold_enemies();
    for (int round = 0; round < 6; ++round) {
      const Census c = census();
      const std::size_t now = load == Load::Numbers ? c.numbers : c.projectiles;
      const std::size_t want = load == Load::Numbers ? kNumbers : kProjectiles;
      if (now == 0) break;
      m_rate *= static_cast<float>(want) / static_cast<float>(now);
      for (battle::Turret_Script* t : m_turrets) t->At_Speed_Plus = m_rate;
      run(1.5);
    }
  }

  engine::World& world() { return m_main.game().world(); }
  engine::Game& game() { return m_main.game(); }
  // Turrets that have a target now.
  int firing() const {
    int n = 0;
    for (const battle::Turret_Script* t : m_turrets) n += t->Live_Target() != nullptr;
    return n;
  }

  void run(double seconds) { m_main.game().run_seconds(seconds); }

  Census census() {
    Census c;
    for (const auto& root : world().scene_roots()) {
      const engine::Object& o = *root;
      if (!o.active() || o.destroy_marked()) continue;
      if (const std::size_t shots = shots_of(o)) {
        c.projectiles += shots;
      } else if (const auto* mark = o.get<battle::Pooled>();
                 mark && mark->template_name().rfind("number_", 0) == 0) {
        ++c.numbers;
        if (mark->template_name() == "number_damage" || mark->template_name() == "number_critical") {
          ++c.hit_numbers;
        }
      } else if (const auto* e = o.get<battle::Enemy_Normal>()) {
        ++c.enemies;
        const auto& on = e->conditions.BOOL_CONDITION;
        if (std::find(on.begin(), on.end(), true) != on.end()) ++c.conditioned;
      }
    }
    return c;
  }

 private:
  void place_turrets() {
    const auto& table = tables::DataTableManager::Instance->refTurret;
    for (int i = 0; i < kTurrets; ++i) {
      const int key = kTurretKeys[i];
      const auto& row = table.at(key);
      // The board: five rows of five around the car, 0.45 apart.
      const engine::Vec3 at{-0.9f + 0.45f * static_cast<float>(i % 5),
                            -0.4f + 0.45f * static_cast<float>(i / 5), 0};
      engine::Object& t = world().spawn("turret_" + std::to_string(key), at, 0);
      engine::send(t, "Set_Index", key);
      engine::send(t, "Set_Range", row.TR_RANGE);
      engine::send(t, "Set_As", row.TR_FIRERATE);
      engine::send(t, "Set_Cri_Per", row.TR_CRI_PER);
      engine::send(t, "Set_Cri_Dam", row.TR_CRI_DAM);
      engine::send(t, "Set_Dam", row.TR_DAMAGE);
      m_turrets.push_back(t.get<battle::Turret_Script>());
    }
  }

  void place_enemies() {
    engine::Random& rng = world().random();
    for (int i = 0; i < kEnemies; ++i) {
      const int key = 1 + i % 12;
      const float x = rng.range_float(-1.1f, 1.1f);
      engine::Object& e = world().spawn("enemy_" + std::to_string(key), {x, 2.6f, 0}, 0);
      engine::send(e, "setnumb_Index", key);
      engine::send(e, "Set_Lv", 1);
      engine::send(e, "Crate_This");
      engine::send(e, "Set_Start_X_pos", x);
      auto* enemy = e.get<battle::Enemy_Normal>();
      // They take every hit and never fall, so the load stays the same.
      enemy->MAX_HP = enemy->HP = 1e15;
      // Slowed twice over for the whole run (conditions that add no numbers of their own).
      for (float number : {10.0f, 12.0f}) {
        world().random().force({100});
        engine::send(e, "Condition_Hit", std::vector<float>{number, 1e6f});
      }
    }
  }

  // The enemies spread over the field above and below the board (a grid of 8 across
  // and 26 from the bottom edge to the top, less the board and 0.2 around it: 112
  // places, 100 of them taken evenly), held there by condition 1 (halts, adds no
  // numbers) for the whole run. The nearest rows are within every turret's range.
  void hold_enemies() {
    constexpr int kAcross = 8, kDown = 26;
    std::vector<engine::Vec3> places;
    for (int row = 0; row < kDown; ++row) {
      for (int column = 0; column < kAcross; ++column) {
        const float x = -1.25f + 2.5f * (static_cast<float>(column) + 0.5f) / kAcross;
        const float y = -1.4f + 4.6f * (static_cast<float>(row) + 0.5f) / kDown;
        if (y > -0.6f && y < 1.6f) continue;  // the board, and 0.2 around it
        places.push_back({x, y, 0});
      }
    }
    std::size_t i = 0;
    for (const auto& root : world().scene_roots()) {
      if (!root->get<battle::Enemy_Normal>()) continue;
      root->transform().position = places[i++ * places.size() / kEnemies];
      world().random().force({100});
      engine::send(*root, "Condition_Hit", std::vector<float>{1, 1e6f});
    }
  }

  lobbytest::MainSceneWorld m_main;
  std::vector<battle::Turret_Script*> m_turrets;
  float m_rate = 1;
};

void report(benchmark::State& state, Fight& fight) {
  const Census c = fight.census();
  state.counters["projectiles"] = static_cast<double>(c.projectiles);
  state.counters["numbers"] = static_cast<double>(c.numbers);
  state.counters["hit_numbers"] = static_cast<double>(c.hit_numbers);
  state.counters["enemies"] = static_cast<double>(c.enemies);
  state.counters["conditioned"] = static_cast<double>(c.conditioned);
  state.counters["colliders"] =
      static_cast<double>(fight.game().triggers().live_colliders());
  state.counters["firing"] = fight.firing();
}

// One fight at a time: the fight's registries (ItemManager, the rule book, the
// tables) are class-wide, so a second world alive at once would take them over.
std::unique_ptr<Fight> g_fight;
Load g_load = Load::Numbers;

Fight& shared_fight(Load load) {
  if (!g_fight || g_load != load) {
    g_fight.reset();
    g_fight = std::make_unique<Fight>(load);
    g_load = load;
  }
  return *g_fight;
}

// Each benchmark starts from a fresh fight of its load.
void fresh_fight(const benchmark::State&) { g_fight.reset(); }

void BM_FightFrame(benchmark::State& state) {
  Fight& fight = shared_fight(static_cast<Load>(state.range(0)));
  // The numbers when the timing starts, beside those at its end: a scene that
  // drifts over the run shows here.
  state.counters["numbers_before"] = static_cast<double>(fight.census().numbers);
  {
    benchtools::MeasuredLoop measured("BM_FightFrame/load:" + std::to_string(state.range(0)));
    for (auto _ : state) fight.game().step();
    measured.count(state.iterations());
  }
  report(state, fight);
}
BENCHMARK(BM_FightFrame)
    ->Setup(fresh_fight)
    ->ArgName("load")
    ->Arg(static_cast<int>(Load::Numbers))
    ->Arg(static_cast<int>(Load::Projectiles))
    ->Arg(static_cast<int>(Load::Full))
    ->Unit(benchmark::kMicrosecond);

// The frame's physics phase alone: the trigger pass runs in its place in the frame,
// inside a wrapper that times it; every other phase runs untimed. The time per
// frame covers its sub-steps (about 0.8 of one at 64 frames a second); the
// counter "us_per_substep" divides it out.
class TimedPass final : public engine::System {
 public:
  explicit TimedPass(engine::TriggerWorld& pass) : m_pass(pass) {}
  void run(engine::World& world) override {
    const auto start = std::chrono::steady_clock::now();
    m_pass.run(world);
    last = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double last = 0;

 private:
  engine::TriggerWorld& m_pass;
};

void BM_FightSubStep(benchmark::State& state) {
  Fight& fight = shared_fight(Load::Numbers);
  engine::World& world = fight.world();
  engine::TriggerWorld& triggers = fight.game().triggers();
  TimedPass timed(triggers);
  world.remove_system(triggers);
  world.add_system(engine::FramePhase::Physics, timed);
  const std::uint64_t steps_before = triggers.substeps();
  double total = 0;
  for (auto _ : state) {
    fight.game().step();
    state.SetIterationTime(timed.last);
    total += timed.last;
  }
  const auto steps = static_cast<double>(triggers.substeps() - steps_before);
  world.remove_system(timed);
  world.add_system(engine::FramePhase::Physics, triggers);
  report(state, fight);
  state.counters["us_per_substep"] = steps > 0 ? total / steps * 1e6 : 0;
}
BENCHMARK(BM_FightSubStep)->Setup(fresh_fight)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- The same colliders through our pass and through Box2D --------------------------

struct Snapshot {
  struct Shape {
    engine::WorldShape shape;
    engine::Vec2 velocity;
    float rotation = 0;
    std::string tag;
    std::string layer;
    std::vector<std::string> meets;
  };
  std::vector<Shape> shapes;
  std::size_t objects = 0, shown = 0;  // the whole scene
};

Snapshot take_snapshot(Fight& fight) {
  Snapshot snap;
  std::vector<engine::Object*> stack;
  for (const auto& root : fight.world().scene_roots()) stack.push_back(root.get());
  while (!stack.empty()) {
    engine::Object* o = stack.back();
    stack.pop_back();
    for (const auto& child : o->children()) stack.push_back(child.get());
    ++snap.objects;
    if (!o->active() || o->destroy_marked()) continue;
    ++snap.shown;
    for (const auto& comp : o->components()) {
      auto* c = dynamic_cast<engine::Collider*>(comp.get());
      if (!c || !c->live()) continue;
      Snapshot::Shape s;
      s.shape = c->world_shape();
      s.rotation = o->world_rotation();
      s.tag = o->tag();
      s.layer = c->layer();
      s.meets = c->meets();
      if (auto* body = o->get<engine::Body2D>()) s.velocity = body->velocity();
      snap.shapes.push_back(s);
    }
  }
  return snap;
}

// The field the shots fly through; a shot that leaves it comes back on the other side.
constexpr float kMinX = -1.4f, kMaxX = 1.4f, kMinY = -1.6f, kMaxY = 3.4f;

float wrap(float v, float lo, float hi) {
  if (v < lo) return v + (hi - lo);
  if (v > hi) return v - (hi - lo);
  return v;
}

struct OursFromSnapshot {
  engine::World world;
  engine::TriggerWorld triggers{world};
  std::vector<engine::Object*> movers;

  explicit OursFromSnapshot(const Snapshot& snap) {
    for (const auto& s : snap.shapes) {
      engine::Object& o = world.create_object("shape");
      o.set_tag(s.tag);
      o.transform().position = {s.shape.center.x, s.shape.center.y, 0};
      o.transform().rotation = s.rotation;
      auto& c = o.add_component<engine::Collider>();
      if (s.shape.kind == engine::ColliderShape::Circle) {
        c.set_circle(s.shape.radius);
      } else {
        c.set_box({s.shape.half.x * 2, s.shape.half.y * 2});
      }
      c.set_layer(s.layer);
      c.set_meets(s.meets);
      if (s.velocity.x != 0 || s.velocity.y != 0) {
        auto& body = o.add_component<engine::Body2D>();
        body.set_gravity_scale(0);
        body.set_velocity(s.velocity);
        movers.push_back(&o);
      }
    }
    triggers.run_substep();
  }

  // The rest of the scene's objects, as plain ones: shown ones under one root,
  // hidden ones under another, as many as the scene had.
  void fill_up_to(std::size_t objects, std::size_t shown) {
    const std::size_t have = world.object_count();
    engine::Object& on = world.create_object("shown");
    engine::Object& off = world.create_object("hidden");
    off.set_active(false);
    for (std::size_t i = have + 2; i < objects; ++i) {
      world.create_object("plain", i < shown ? &on : &off);
    }
  }

  void step() {
    triggers.run_substep();
    for (engine::Object* o : movers) {
      engine::Vec3& p = o->transform().position;
      p.x = wrap(p.x, kMinX, kMaxX);
      p.y = wrap(p.y, kMinY, kMaxY);
    }
  }
};

class Counter final : public b2ContactListener {
 public:
  void BeginContact(b2Contact*) override { ++begins; }
  void EndContact(b2Contact*) override { ++ends; }
  std::uint64_t begins = 0, ends = 0;
};

// Box2D's filter bits for a layer and for the layers it meets, the same rule as
// ours: two fixtures pair when each one's mask holds the other's category.
struct Box2DLayers {
  std::vector<std::string> names;
  std::uint16_t bit(const std::string& name) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) it = names.insert(names.end(), name);
    return static_cast<std::uint16_t>(1u << (it - names.begin()));
  }
  std::uint16_t mask(const std::vector<std::string>& meets) {
    std::uint16_t m = 0;
    for (const std::string& name : meets) m |= name == "*" ? 0xFFFF : bit(name);
    return m;
  }
};

struct Box2DFromSnapshot {
  b2World world{b2Vec2(0, 0)};
  Counter counter;
  std::vector<b2Body*> movers;
  Box2DLayers layers;

  explicit Box2DFromSnapshot(const Snapshot& snap) {
    world.SetContactListener(&counter);
    for (const auto& s : snap.shapes) {
      b2BodyDef def;
      // Sensor contacts need a dynamic body on one side; every shape may meet every
      // other, as in our pass, so all are dynamic (sensors never push).
      def.type = b2_dynamicBody;
      def.position.Set(s.shape.center.x, s.shape.center.y);
      def.angle = s.rotation * 3.14159265f / 180.0f;
      def.linearVelocity.Set(s.velocity.x, s.velocity.y);
      def.gravityScale = 0;
      b2Body* body = world.CreateBody(&def);
      b2FixtureDef fixture;
      fixture.isSensor = true;
      fixture.filter.categoryBits = layers.bit(s.layer);
      fixture.filter.maskBits = layers.mask(s.meets);
      b2CircleShape circle;
      b2PolygonShape box;
      if (s.shape.kind == engine::ColliderShape::Circle) {
        circle.m_radius = s.shape.radius;
        fixture.shape = &circle;
      } else {
        box.SetAsBox(s.shape.half.x, s.shape.half.y);
        fixture.shape = &box;
      }
      body->CreateFixture(&fixture);
      if (s.velocity.x != 0 || s.velocity.y != 0) movers.push_back(body);
    }
    world.Step(0.02f, 1, 1);
  }

  void step() {
    world.Step(0.02f, 1, 1);
    for (b2Body* b : movers) {
      const b2Vec2 p = b->GetPosition();
      const b2Vec2 q(wrap(p.x, kMinX, kMaxX), wrap(p.y, kMinY, kMaxY));
      if (q.x != p.x || q.y != p.y) b->SetTransform(q, b->GetAngle());
    }
  }
};

// Of a fresh 400-shot scene just after its warm-up, so that it does not depend on
// how long an earlier benchmark ran the shared fight.
const Snapshot& shared_snapshot() {
  static const Snapshot snap = [] {
    g_fight.reset();
    return take_snapshot(shared_fight(Load::Projectiles));
  }();
  return snap;
}

void BM_FightHitsOurs(benchmark::State& state) {
  OursFromSnapshot ours(shared_snapshot());
  for (auto _ : state) ours.step();
  state.counters["shapes"] = static_cast<double>(shared_snapshot().shapes.size());
  state.counters["movers"] = static_cast<double>(ours.movers.size());
  state.counters["contacts"] = static_cast<double>(ours.triggers.contact_count());
}
BENCHMARK(BM_FightHitsOurs)->Unit(benchmark::kMicrosecond);

// The engine's own frame (every phase, the trigger pass by its clock) on a world of
// the 400-shot scene's size and colliders, without the game.
void BM_BareEngineFrame(benchmark::State& state) {
  const Snapshot& snap = shared_snapshot();
  OursFromSnapshot bare(snap);
  bare.fill_up_to(snap.objects, snap.shown);
  for (auto _ : state) {
    bare.world.frame(1.0 / 64);
    for (engine::Object* o : bare.movers) {
      engine::Vec3& p = o->transform().position;
      p.x = wrap(p.x, kMinX, kMaxX);
      p.y = wrap(p.y, kMinY, kMaxY);
    }
  }
  state.counters["objects"] = static_cast<double>(bare.world.object_count());
  state.counters["colliders"] = static_cast<double>(bare.triggers.live_colliders());
  state.counters["scene_objects"] = static_cast<double>(snap.objects);
}
BENCHMARK(BM_BareEngineFrame)->Unit(benchmark::kMicrosecond);

void BM_FightHitsBox2D(benchmark::State& state) {
  Box2DFromSnapshot box2d(shared_snapshot());
  for (auto _ : state) box2d.step();
  std::size_t touching = 0;
  for (b2Contact* c = box2d.world.GetContactList(); c; c = c->GetNext()) {
    if (c->IsTouching()) ++touching;
  }
  state.counters["shapes"] = static_cast<double>(shared_snapshot().shapes.size());
  state.counters["movers"] = static_cast<double>(box2d.movers.size());
  state.counters["contacts"] = static_cast<double>(touching);
}
BENCHMARK(BM_FightHitsBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace
