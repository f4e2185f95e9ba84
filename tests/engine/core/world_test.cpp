// The object model's order rules: creation, first frames, per-frame calls,
// showing and hiding, deferred destruction and scene loads.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_files.hpp"
#include "engine/core/world.hpp"
#include "probe.hpp"

using engine::Object;
using engine::World;
using probe::Journal;
using probe::Probe;

namespace {

// A 64th of a second is exact in binary floating point, so adding steps up loses nothing: 32 of
// them make exactly 0.5. The delayed destroy test depends on that.
constexpr double kStep = 1.0 / 64;

// Spawns "child" probes on creation: nested creation must run inside the caller's.
class Spawner final : public engine::Component {
  BRIM_COMPONENT(Spawner)
 public:
  // Adds a probe to a child while this object's own creation call is still running, then stores
  // whether that probe is already alive. Had nested creation been queued until this call returned,
  // the flag would stay false.
  void on_create() override {
    auto& kid = world().create_object("made_in_create", &object());
    auto& p = kid.add_component<Probe>();
    created_inside = p.alive();
  }
  bool created_inside = false;
};

// Shows its target from a per-frame call.
class Shower final : public engine::Component {
  BRIM_COMPONENT(Shower)
 public:
  engine::Ref<Object> target;
  void on_frame() override {
    // The reference converts to false when it holds no live object, so the check must come before
    // the dereference.
    if (target) target->set_active(true);
  }
};

// Gives each test a fresh world, a component factory that knows the probe, and a journal in which
// probes record the calls they receive. Tests compare the whole journal, so both the order and the
// absence of calls count.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink is shared by all probes and points into this fixture, so TearDown has to reset it
    // before the journal goes away.
    Probe::sink = &journal;
    factory.add<Probe>();
    world.set_scene_provider(std::make_unique<engine::FileSceneProvider>(
        std::string(BRIMHOLD_SOURCE_DIR) + "/tests/engine/core/fixtures", factory));
  }
  void TearDown() override { Probe::sink = nullptr; }

  // The label is set only after add_component returns, by which time the creation and shown calls
  // have already been recorded under the default "probe" label. Tests using this helper clear the
  // journal before comparing labelled entries.
  Probe& probe_on(Object& o, const std::string& label) {
    auto& p = o.add_component<Probe>();
    p.label = label;
    return p;
  }

  Journal journal;
  engine::ComponentFactory factory;
  // Declared last, so it is destroyed first, while the factory handed to its scene provider still
  // exists.
  World world;
};

TEST_F(WorldTest, AddComponentRunsCreationAndShownAtOnceAndFirstFrameNextFrame) {
  auto& o = world.create_object("o");
  Probe& p = o.add_component<Probe>();
  EXPECT_EQ(journal, (Journal{"probe:create", "probe:shown"}));
  world.frame(kStep);
  world.frame(kStep);
  EXPECT_EQ(journal, (Journal{"probe:create", "probe:shown", "probe:first", "probe:frame", "probe:frame"}));
  EXPECT_TRUE(p.first_frame_done());
}

TEST_F(WorldTest, NestedCreationRunsInsideTheCallersCreation) {
  auto& o = world.create_object("o");
  auto& s = o.add_component<Spawner>();
  EXPECT_TRUE(s.created_inside);
  // Only the child's probe writes to the journal; the spawner itself records nothing.
  EXPECT_EQ(journal, (Journal{"probe:create", "probe:shown"}));
}

TEST_F(WorldTest, MessageSentRightAfterSpawnArrivesBeforeTheFirstFrame) {
  auto& root = world.spawn("pair");
  engine::send(root, "Ping");
  engine::send(root, "Set_Value", 5);
  EXPECT_EQ(root.get<Probe>()->value, 5);
  world.frame(kStep);
  // The spawned pair also holds a probe labelled "k", so its entries are filtered out here.
  const Journal p = probe::only(journal, "p:");
  EXPECT_EQ(p, (Journal{"p:create", "p:shown", "p:ping", "p:first", "p:frame"}));
}

TEST_F(WorldTest, SpawnCreatesParentsBeforeChildrenWithSettingsAndRefsApplied) {
  auto& root = world.spawn("pair");
  EXPECT_EQ(journal, (Journal{"p:create", "p:shown", "k:create", "k:shown"}));
  Probe* p = root.get<Probe>();
  ASSERT_TRUE(p->other);
  EXPECT_EQ(p->other->name(), "Kid");
  EXPECT_FLOAT_EQ(p->other->world_scale().x, 2.0f);
}

TEST_F(WorldTest, SceneLoadRunsEveryCreationBeforeAnyFirstFrameAndHiddenObjectsAreCreated) {
  world.load_scene_now("first");
  EXPECT_EQ(world.scene_name(), "first");
  // File order, hidden objects included; only shown ones get their shown call.
  EXPECT_EQ(journal, (Journal{"a:create", "a:shown", "b:create", "c:create", "p:create", "p:shown",
                              "k:create", "k:shown"}));
  journal.clear();
  world.frame(kStep);
  // Every first-frame call comes before any per-frame call, rather than the two alternating object
  // by object. Neither b nor c appears, as they are still hidden.
  EXPECT_EQ(journal, (Journal{"a:first", "p:first", "k:first", "a:frame", "p:frame", "k:frame"}));
  Object* b = world.find_path("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->get<Probe>()->value, 7);
  EXPECT_EQ(world.find("A")->get<Probe>()->other.get(), b);
  EXPECT_EQ(world.find("B"), nullptr) << "plain find skips hidden objects";
  EXPECT_EQ(world.find("B", true), b);
  EXPECT_FLOAT_EQ(world.find("Made")->transform().position.y, 2.0f);
}

TEST_F(WorldTest, HiddenObjectGetsItsFirstFrameWhenFirstShown) {
  world.load_scene_now("first");
  world.frame(kStep);
  journal.clear();
  world.find_path("B")->set_active(true);
  // Showing B also shows c, which was hidden along with it. The first-frame calls wait for the
  // next frame.
  EXPECT_EQ(journal, (Journal{"b:shown", "c:shown"}));
  world.frame(kStep);
  EXPECT_EQ(probe::only(journal, "b:"), (Journal{"b:shown", "b:first", "b:frame"}));
}

TEST_F(WorldTest, OffAndOnInOneCallRunsTheHiddenAndShownCallsAgain) {
  auto& root = world.create_object("root");
  probe_on(root, "r");
  auto& kid = world.create_object("kid", &root);
  probe_on(kid, "k");
  journal.clear();
  root.set_active(false);
  root.set_active(true);
  // The two switches do not cancel out even though no frame ran between them, and the parent comes
  // before the child in both directions.
  EXPECT_EQ(journal, (Journal{"r:hidden", "k:hidden", "r:shown", "k:shown"}));
}

TEST_F(WorldTest, PerFrameCallsRunInIdOrderOnlyForShownEnabledComponents) {
  auto& a = world.create_object("a");
  auto& b = world.create_object("b");
  auto& c = world.create_object("c");
  // Probes are added in the order c, a, b, yet the frames below run a, b, c, so the order follows
  // the objects' creation and not that of their components.
  probe_on(c, "c");
  probe_on(a, "a");
  Probe& pb = probe_on(b, "b");
  world.frame(kStep);
  journal.clear();
  pb.set_enabled(false);
  c.set_active(false);
  // Disabling a component produces the same hidden call as deactivating its object.
  EXPECT_EQ(journal, (Journal{"b:hidden", "c:hidden"}));
  journal.clear();
  world.frame(kStep);
  EXPECT_EQ(journal, (Journal{"a:frame"}));
  journal.clear();
  pb.set_enabled(true);
  c.set_active(true);
  // Drops the shown entries so that only the next frame's calls are compared.
  journal.clear();
  world.frame(kStep);
  EXPECT_EQ(journal, (Journal{"a:frame", "b:frame", "c:frame"}));
}

TEST_F(WorldTest, AComponentCanLeaveThePerFrameCallsAndComeBackInIdOrder) {
  auto& a = world.create_object("a");
  auto& b = world.create_object("b");
  Probe& pa = probe_on(a, "a");
  probe_on(b, "b");
  world.frame(kStep);
  pa.frame_calls(false);
  journal.clear();
  world.frame(kStep);
  EXPECT_EQ(journal, (Journal{"b:frame"}));
  a.set_active(false);
  a.set_active(true);
  world.frame(kStep);
  // The leading "b:frame" is from the frame before the toggle. Leaving the per-frame calls does
  // not stop the hidden and shown calls.
  EXPECT_EQ(journal, (Journal{"b:frame", "a:hidden", "a:shown", "b:frame"})) << "showing keeps it out";
  journal.clear();
  a.set_active(false);
  pa.frame_calls(true);
  world.frame(kStep);
  EXPECT_EQ(journal, (Journal{"a:hidden", "b:frame"})) << "hidden, still no calls";
  journal.clear();
  a.set_active(true);
  world.frame(kStep);
  // a runs ahead of b again, so it returns to its old place and not to the end of the list.
  EXPECT_EQ(journal, (Journal{"a:shown", "a:frame", "b:frame"}));
}

TEST_F(WorldTest, ObjectShownDuringPerFrameCallsStartsItsCallsNextFrame) {
  auto& a = world.create_object("a");
  auto& late = world.create_object("late");
  Probe& p = probe_on(late, "l");
  // Uses up the late probe's first-frame call, so it cannot turn up in the journals below.
  world.frame(kStep);
  late.set_active(false);
  // a was created before late, so its call runs first and late's turn would still be ahead in the
  // same frame. The journal must show that late is nevertheless left out until the next one.
  a.add_component<Shower>().target = late;
  journal.clear();
  world.frame(kStep);
  EXPECT_EQ(journal, (Journal{"l:shown"}));
  world.frame(kStep);
  // The target is set active again in this frame, but it already is, so no second "l:shown"
  // appears.
  EXPECT_EQ(journal, (Journal{"l:shown", "l:frame"}));
  EXPECT_TRUE(p.active());
}

TEST_F(WorldTest, DestructionIsDeferredToTheEndOfTheFrameAndRunsHiddenThenDestroyed) {
  auto& root = world.create_object("root");
  Probe& p = probe_on(root, "r");
  auto& kid = world.create_object("kid", &root);
  probe_on(kid, "k");
  engine::Ref<Object> handle(root);
  engine::Ref<Probe> ph(p);
  world.frame(kStep);
  journal.clear();

  // Marks the whole subtree at once, but both objects still get their calls in the next frame. At
  // its end the hidden calls run for parent and child before either destroyed call.
  world.destroy(root);
  EXPECT_TRUE(root.destroy_marked());
  EXPECT_TRUE(kid.destroy_marked());
  // Still receives messages this frame.
  EXPECT_TRUE(engine::send(handle, "Ping"));
  EXPECT_TRUE(handle.alive());
  world.frame(kStep);
  EXPECT_FALSE(handle.alive());
  EXPECT_FALSE(ph.alive());
  EXPECT_EQ(world.find("kid", true), nullptr);
  EXPECT_EQ(journal, (Journal{"r:ping", "r:frame", "k:frame", "r:hidden", "k:hidden", "r:destroyed",
                              "k:destroyed"}));
  // A send through the stale handle is a no-op.
  EXPECT_FALSE(engine::send(handle, "Ping"));
}

TEST_F(WorldTest, DelayedDestroyCountsScaledTime) {
  auto& o = world.create_object("o");
  engine::Ref<Object> h(o);
  world.destroy(o, 0.5);
  // 31 steps make 31/64 = 0.484375, just short of the 0.5 delay. The hundred frames at scale 0 add
  // nothing, and one more step reaches exactly 32/64 = 0.5, which is enough to destroy the object.
  for (int i = 0; i < 31; ++i) world.frame(kStep);
  EXPECT_TRUE(h.alive());
  world.time().set_time_scale(0);
  for (int i = 0; i < 100; ++i) world.frame(kStep);
  EXPECT_TRUE(h.alive()) << "no scaled time passes at scale 0";
  world.time().set_time_scale(1);
  world.frame(kStep);
  EXPECT_FALSE(h.alive());
}

TEST_F(WorldTest, DestroyNowKillsHandlesAtOnce) {
  auto& o = world.create_object("o");
  probe_on(o, "o");
  engine::Ref<Object> h(o);
  journal.clear();
  world.destroy_now(o);
  EXPECT_FALSE(h.alive());
  EXPECT_EQ(journal, (Journal{"o:hidden", "o:destroyed"}));
  world.frame(kStep);
  // The later frame must not run the hidden or destroyed calls a second time.
  EXPECT_EQ(journal.size(), 2u);
}

TEST_F(WorldTest, SceneLoadAppliesAtTheEndOfTheFrameTheLastRequestWinsAndPersistentRootsStay) {
  world.load_scene_now("first");
  auto& keeper = world.create_object("Keeper");
  world.make_persistent(keeper);
  engine::Ref<Object> a(world.find("A"));
  world.load_scene("second");
  world.load_scene("first");
  world.load_scene("second");
  EXPECT_EQ(world.scene_name(), "first") << "a load waits for the end of the frame";
  EXPECT_TRUE(a.alive());
  world.frame(kStep);
  EXPECT_EQ(world.scene_name(), "second");
  // One immediate load plus one deferred load: the three requests above collapse into one, and the
  // replaced ones are not counted.
  EXPECT_EQ(world.scene_loads(), 2u);
  EXPECT_FALSE(a.alive());
  EXPECT_NE(world.find("D"), nullptr);
  EXPECT_NE(world.find("Keeper"), nullptr);
  // A scene can reload itself.
  world.load_scene("second");
  world.frame(kStep);
  EXPECT_EQ(world.scene_loads(), 3u);
}

TEST_F(WorldTest, MalformedSceneFilesNameTheFileAndLine) {
  engine::FileSceneProvider broken(std::string(BRIMHOLD_SOURCE_DIR) + "/tests/engine/core/fixtures/broken",
                                   factory);
  struct Case {
    const char* scene;
    const char* where;
    const char* problem;
  };
  const Case cases[] = {
      {"bad_type", "bad_type.json:5:", "unknown component type \"NoSuchThing\""},
      {"bad_setting", "bad_setting.json:4:", "expected an integer, found a string"},
      {"bad_syntax", "bad_syntax.json:3:", "trailing comma"},
      {"bad_ref", "bad_ref.json:3:", "no object has id 9"},
      {"missing", "missing.json", "cannot open file"},
  };
  for (const auto& c : cases) {
    // A new world for each case keeps objects left by a half-built scene out of the next one.
    World w;
    // The provider is called directly here, so the test opens and closes the build itself. The
    // closing call sits after the catch block so that it also runs when the build throws.
    w.begin_build();
    try {
      broken.build_scene(w, c.scene);
      // Records a failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.scene << " loaded";
    } catch (const engine::DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.where), std::string::npos) << what;
      EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
    w.end_build();
  }
  EXPECT_THROW(broken.check_all(), engine::DataError);
}

}  // namespace
