// Triggers: shape tests, the enter/exit rules, fixed sub-steps, event order,
// switching colliders off, ballistic bodies and the pointer query.

#include "engine/core/triggers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_io.hpp"
#include "engine/data/data_reader.hpp"

using engine::Collider;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::WorldShape;

namespace {

using Journal = std::vector<std::string>;

constexpr double kStep = 0.02;

// "o1", "o2", ...: appended rather than concatenated, which g++ 12 at -O3 warns
// about wrongly (-Wrestrict).
std::string numbered(int i) {
  std::string name = "o";
  name += std::to_string(i);
  return name;
}

// Writes every trigger call it gets as "object:enter:other" to a journal, then runs
// the test's hook, if any.
class TriggerLog final : public engine::Component {
  BRIM_COMPONENT(TriggerLog)
 public:
  Journal* journal = nullptr;
  // How the other side is named; its object's name unless a test says otherwise.
  std::function<std::string(Collider&)> name_of;
  std::function<void(Collider&)> after_enter;

  void on_trigger_enter(Collider& other) override {
    write("enter", other);
    if (after_enter) after_enter(other);
  }
  void on_trigger_exit(Collider& other) override { write("exit", other); }

 private:
  void write(const char* what, Collider& other) {
    if (!journal) return;
    const std::string who = name_of ? name_of(other) : other.object().name();
    journal->push_back(object().name() + ":" + what + ":" + who);
  }
};

// Counts the trigger calls it gets; for checking that every component is called.
class TriggerCount final : public engine::Component {
  BRIM_COMPONENT(TriggerCount)
 public:
  int enters = 0;
  int exits = 0;
  void on_trigger_enter(Collider&) override { ++enters; }
  void on_trigger_exit(Collider&) override { ++exits; }
};

class TriggerTest : public ::testing::Test {
 protected:
  // A shown object with a journal and a circle collider.
  Object& circle(const std::string& name, Vec3 at, float radius, Object* parent = nullptr) {
    Object& o = world.create_object(name, parent);
    o.transform().position = at;
    o.add_component<TriggerLog>().journal = &journal;
    o.add_component<Collider>().set_circle(radius);
    return o;
  }
  Object& box(const std::string& name, Vec3 at, Vec2 size, float rotation,
              Object* parent = nullptr) {
    Object& o = world.create_object(name, parent);
    o.transform().position = at;
    o.transform().rotation = rotation;
    o.add_component<TriggerLog>().journal = &journal;
    o.add_component<Collider>().set_box(size);
    return o;
  }
  static Collider& collider(Object& o) { return *o.get<Collider>(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(kStep);
  }

  Journal journal;
  engine::World world;
  engine::TriggerWorld triggers{world};
};

// ---- shapes ------------------------------------------------------------------------

TEST(TriggerShapeTest, OverlapTestsAgreeWithTheGeometry) {
  const auto c = [](float x, float y, float r) { return WorldShape::circle({x, y}, r); };
  const auto b = [](float x, float y, float w, float h, float rot) {
    return WorldShape::box({x, y}, {w, h}, rot);
  };
  const struct {
    const char* what;
    WorldShape a, b;
    bool overlap;
  } cases[] = {
      {"circles apart", c(0, 0, 1), c(2.01f, 0, 1), false},
      {"circles touching", c(0, 0, 1), c(0, 2, 1), true},
      {"circle inside circle", c(0, 0, 2), c(0.5f, 0, 0.1f), true},
      {"circle on a box edge", c(1.5f, 0, 0.5f), b(0, 0, 2, 2, 0), true},
      {"circle off a box corner, inside its bounds", c(1.3f, 1.3f, 0.4f), b(0, 0, 2, 2, 0), false},
      {"circle reaching a box corner", c(1.2f, 1.2f, 0.3f), b(0, 0, 2, 2, 0), true},
      {"circle centre inside a box", c(0.2f, -0.3f, 0.01f), b(0, 0, 2, 2, 0), true},
      {"circle on the diagonal of a turned bar", c(1, 1, 0.2f), b(0, 0, 4, 0.5f, 45), true},
      {"circle across a turned bar", c(1, -1, 0.2f), b(0, 0, 4, 0.5f, 45), false},
      {"boxes overlapping", b(0, 0, 2, 2, 0), b(1.9f, 1.9f, 2, 2, 0), true},
      {"boxes apart", b(0, 0, 2, 2, 0), b(2.1f, 0, 2, 2, 0), false},
      {"parallel turned bars, bounds overlapping", b(0, 0, 2, 0.2f, 45),
       b(0.35f, -0.35f, 2, 0.2f, 45), false},
      {"crossed turned bars", b(0, 0, 2, 0.2f, 45), b(0, 0, 2, 0.2f, -45), true},
      {"turned square's corner reaching a square", b(0, 0, 2, 2, 0), b(1.6f, 0, 1, 1, 45), true},
      {"turned square's corner short of a square", b(0, 0, 2, 2, 0), b(1.75f, 0, 1, 1, 45), false},
      {"unturned square at that place", b(0, 0, 2, 2, 0), b(1.4f, 0, 1, 1, 0), true},
      {"turned square off a corner, bounds overlapping", b(0, 0, 2, 2, 0), b(1.6f, 1.6f, 1, 1, 45),
       false},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(engine::overlaps(t.a, t.b), t.overlap) << t.what;
    EXPECT_EQ(engine::overlaps(t.b, t.a), t.overlap) << t.what << " (swapped)";
    if (t.overlap) {
      EXPECT_TRUE(engine::overlaps(engine::bounds(t.a), engine::bounds(t.b)))
          << t.what << " (bounds)";
    }
  }
}

TEST(TriggerShapeTest, ContainmentIncludesTheOutline) {
  const WorldShape circle = WorldShape::circle({1, 1}, 0.5f);
  const WorldShape bar = WorldShape::box({0, 0}, {4, 1}, 90);  // standing up: 1 wide, 4 tall
  const struct {
    const WorldShape* shape;
    Vec2 point;
    bool inside;
  } cases[] = {
      {&circle, {1, 1.5f}, true}, {&circle, {1.36f, 1.36f}, false}, {&circle, {1.3f, 1.3f}, true},
      {&bar, {0, 1.9f}, true},    {&bar, {0.5f, 0}, true},          {&bar, {1.9f, 0}, false},
      {&bar, {0.6f, 0}, false},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(engine::contains(*t.shape, t.point), t.inside) << t.point.x << ", " << t.point.y;
  }
}

// ---- settings ----------------------------------------------------------------------

TEST_F(TriggerTest, SettingsAreReadByTheirNames) {
  Object& o = world.create_object("o");
  auto& c = o.add_component<Collider>();
  auto& body = o.add_component<engine::Body2D>();
  const engine::DataContext file("test.json");
  engine::read_settings(
      c,
      engine::parse_data(R"({"shape": "box", "radius": 0.25, "size": [2, 0.5], "offset": [1, -1],
                             "layer": "shot", "meets": ["enemy", "edge"]})",
                         "t"),
      file, {});
  engine::read_settings(
      body,
      engine::parse_data(R"({"mass": 2, "gravity_scale": 0.5, "drag": 0.1, "velocity": [3, 4]})",
                         "t"),
      file, {});
  EXPECT_EQ(c.shape(), engine::ColliderShape::Box);
  EXPECT_FLOAT_EQ(c.radius(), 0.25f);
  EXPECT_FLOAT_EQ(c.size().x, 2);
  EXPECT_FLOAT_EQ(c.size().y, 0.5f);
  EXPECT_FLOAT_EQ(c.offset().x, 1);
  EXPECT_FLOAT_EQ(c.offset().y, -1);
  EXPECT_EQ(c.layer(), "shot");
  EXPECT_EQ(c.meets(), (std::vector<std::string>{"enemy", "edge"}));
  EXPECT_FLOAT_EQ(body.mass(), 2);
  EXPECT_FLOAT_EQ(body.gravity_scale(), 0.5f);
  EXPECT_FLOAT_EQ(body.drag(), 0.1f);
  EXPECT_FLOAT_EQ(body.velocity().x, 3);
  EXPECT_FLOAT_EQ(body.velocity().y, 4);
  EXPECT_EQ(engine::setting_text(c, "shape"), std::optional<std::string>("\"box\""));
}

TEST_F(TriggerTest, BadSettingsLogAnErrorAndKeepTheComponentOutOfThePass) {
  const struct {
    bool body;
    const char* settings;
  } cases[] = {
      {false, R"({"shape": "triangle"})"},
      {false, R"({"radius": -1})"},
      {false, R"({"size": [1]})"},
      {false, R"({"offset": [1, 2, 3]})"},
      {false, R"({"layer": ""})"},
      {false, R"({"layer": "*"})"},
      {false, R"({"meets": ["enemy", ""]})"},
      {true, R"({"mass": 0})"},
      {true, R"({"drag": -0.5})"},
      {true, R"({"velocity": []})"},
  };
  engine::log().set_capture(true);
  for (const auto& t : cases) {
    engine::log().clear_captured();
    Object& o = world.create_object("o");
    engine::Component& c = t.body
                               ? static_cast<engine::Component&>(o.add_component<engine::Body2D>())
                               : o.add_component<Collider>();
    engine::read_settings(c, engine::parse_data(t.settings, "t"), engine::DataContext("t"), {});
    EXPECT_TRUE(engine::log().has_captured("on \"o\"")) << t.settings;
    EXPECT_EQ(triggers.live_colliders(), 0u) << t.settings;
    EXPECT_EQ(triggers.live_bodies(), 0u) << t.settings;
    world.destroy_now(o);
  }
  engine::log().set_capture(false);

  // Setting the value right brings the collider in.
  Object& o = world.create_object("fixed");
  auto& c = o.add_component<Collider>();
  engine::read_settings(c, engine::parse_data(R"({"shape": "hexagon"})", "t"),
                        engine::DataContext("t"), {});
  EXPECT_FALSE(c.live());
  c.set_circle(0.5f);
  EXPECT_TRUE(c.live());
}

// ---- enter and exit ------------------------------------------------------------------

TEST_F(TriggerTest, EnterAndExitFollowTheGeometry) {
  Object& a = circle("a", {0, 0, 0}, 0.5f);
  Object& b = circle("b", {3, 0, 0}, 0.5f);
  auto& second = a.add_component<TriggerCount>();
  auto& on_child = world.create_object("child", &a).add_component<TriggerCount>();
  steps(2);
  EXPECT_TRUE(journal.empty());

  b.transform().position = {0.9f, 0, 0};
  steps(3);
  EXPECT_EQ(journal, (Journal{"a:enter:b", "b:enter:a"}));
  EXPECT_EQ(triggers.contacts_of(collider(a)), std::vector<Collider*>{&collider(b)});

  b.transform().position = {1.1f, 0, 0};
  steps(2);
  EXPECT_EQ(journal, (Journal{"a:enter:b", "b:enter:a", "a:exit:b", "b:exit:a"}));
  EXPECT_TRUE(triggers.contacts_of(collider(a)).empty());
  // Every component of the object is called; other objects' components are not.
  EXPECT_EQ(second.enters, 1);
  EXPECT_EQ(second.exits, 1);
  EXPECT_EQ(on_child.enters, 0);
}

TEST_F(TriggerTest, CollidersOfOneObjectNeverPairButParentAndChildDo) {
  Object& a = circle("a", {0, 0, 0}, 0.5f);
  a.add_component<Collider>().set_circle(1);
  steps(2);
  EXPECT_TRUE(journal.empty());
  circle("kid", {0.2f, 0, 0}, 0.1f, &a);
  steps(1);
  // Each collider of a meets the child: two enters for each side.
  EXPECT_EQ(journal, (Journal{"a:enter:kid", "kid:enter:a", "a:enter:kid", "kid:enter:a"}));
  EXPECT_EQ(triggers.contact_count(), 2u);
}

TEST_F(TriggerTest, SwitchingOffDropsContactsSilentlyAndSwitchingOnEntersAgain) {
  const struct {
    const char* what;
    std::function<void(Object& b, Object& holder)> off;
    std::function<void(Object& b, Object& holder)> on;  // empty: there is no way back
  } cases[] = {
      {"collider disabled", [](Object& b, Object&) { b.get<Collider>()->set_enabled(false); },
       [](Object& b, Object&) { b.get<Collider>()->set_enabled(true); }},
      {"object hidden", [](Object& b, Object&) { b.set_active(false); },
       [](Object& b, Object&) { b.set_active(true); }},
      {"parent hidden", [](Object&, Object& holder) { holder.set_active(false); },
       [](Object&, Object& holder) { holder.set_active(true); }},
      {"destroyed", [](Object& b, Object&) { b.world().destroy(b); }, {}},
      {"destroyed at once", [](Object& b, Object&) { b.world().destroy_now(b); }, {}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    journal.clear();
    Object& a = circle("a", {0, 0, 0}, 0.5f);
    Object& holder = world.create_object("holder");
    Object& b = circle("b", {0.5f, 0, 0}, 0.5f, &holder);
    steps(1);
    ASSERT_EQ(journal, (Journal{"a:enter:b", "b:enter:a"}));

    t.off(b, holder);
    steps(3);
    EXPECT_EQ(journal.size(), 2u) << "no exit on switch-off";
    EXPECT_TRUE(triggers.contacts_of(collider(a)).empty());
    EXPECT_EQ(triggers.contact_count(), 0u);
    EXPECT_EQ(triggers.live_colliders(), 1u);

    if (t.on) {
      t.on(b, holder);
      steps(1);
      EXPECT_EQ(journal, (Journal{"a:enter:b", "b:enter:a", "a:enter:b", "b:enter:a"}));
      // Geometric separation still sends its exit afterwards.
      b.transform().position = {5, 0, 0};
      steps(1);
      EXPECT_EQ(journal.size(), 6u);
      EXPECT_EQ(journal.back(), "b:exit:a");
    }
    world.destroy_now(a);
    world.destroy_now(holder);
    steps(1);
  }
}

TEST_F(TriggerTest, LayersPairOnlyCollidersThatMeetEachOther) {
  auto layered = [&](const char* name, float x, const char* layer,
                     std::vector<std::string> meets) -> Object& {
    Object& o = circle(name, {x, 0, 0}, 0.5f);
    collider(o).set_layer(layer);
    collider(o).set_meets(std::move(meets));
    return o;
  };
  // All four overlap. "detect" meets enemies only; "shot" meets enemies and
  // itself; "enemy" and "plain" (the default layer) meet every layer.
  Object& detect = layered("detect", 0, "detect", {"enemy"});
  Object& shot = layered("shot", 0.1f, "shot", {"enemy", "shot"});
  Object& enemy = layered("enemy", 0.2f, "enemy", {"*"});
  Object& plain = circle("plain", {0.3f, 0, 0}, 0.5f);
  steps(1);
  EXPECT_EQ(journal, (Journal{"detect:enter:enemy", "enemy:enter:detect", "shot:enter:enemy",
                              "enemy:enter:shot", "enemy:enter:plain", "plain:enter:enemy"}));
  EXPECT_EQ(triggers.contacts_of(collider(detect)), std::vector<Collider*>{&collider(enemy)});
  EXPECT_EQ(triggers.contacts_of(collider(plain)), std::vector<Collider*>{&collider(enemy)});
  EXPECT_EQ(triggers.contact_count(), 3u);

  // A new list is a switch off and on: the contact with the enemy ends silently
  // and enters again, the plain collider's enters for the first time.
  journal.clear();
  collider(detect).set_meets({"enemy", "default"});
  steps(1);
  EXPECT_EQ(journal, (Journal{"detect:enter:enemy", "enemy:enter:detect", "detect:enter:plain",
                              "plain:enter:detect"}));
  // Moving apart still exits only the pairs that meet.
  journal.clear();
  shot.transform().position = {9, 0, 0};
  steps(1);
  EXPECT_EQ(journal, (Journal{"shot:exit:enemy", "enemy:exit:shot"}));
  // The pointer finds a collider whatever it meets.
  EXPECT_NE(triggers.query_point({0, 0}), nullptr);

  // A pass has room for 32 layer names ("default", "detect", "shot" and "enemy"
  // among them); a collider naming one more stays out with an error line.
  engine::log().set_capture(true);
  std::vector<Object*> more;
  for (int i = 0; i < 28; ++i) {
    more.push_back(&layered("more", 20, ("layer " + std::to_string(i)).c_str(), {"*"}));
  }
  EXPECT_FALSE(engine::log().has_captured("room for 32"));
  Object& past = layered("past", 20, "one too many", {"*"});
  EXPECT_TRUE(engine::log().has_captured("room for 32"));
  EXPECT_FALSE(collider(past).live());
  engine::log().set_capture(false);
  EXPECT_TRUE(collider(*more.back()).live());
}

TEST_F(TriggerTest, SwitchingOffAndOnBetweenSubStepsStillEntersAgain) {
  Object& a = circle("a", {0, 0, 0}, 0.5f);
  Object& b = circle("b", {0.5f, 0, 0}, 0.5f);
  steps(1);
  b.set_active(false);
  b.set_active(true);
  steps(1);
  EXPECT_EQ(journal, (Journal{"a:enter:b", "b:enter:a", "a:enter:b", "b:enter:a"}));
  EXPECT_EQ(triggers.contacts_of(collider(a)), std::vector<Collider*>{&collider(b)});
}

TEST_F(TriggerTest, DestroyMarkedObjectStillGetsItsEnter) {
  Object& a = circle("a", {0, 0, 0}, 0.5f);
  Object& b = circle("b", {0.5f, 0, 0}, 0.5f);
  world.destroy(a);
  steps(1);  // physics runs before the destroy flush
  EXPECT_EQ(journal, (Journal{"a:enter:b", "b:enter:a"}));
  steps(2);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_TRUE(triggers.contacts_of(collider(b)).empty());
}

TEST_F(TriggerTest, ACallThatSwitchesAColliderOffStopsItsPendingEvents) {
  const struct {
    const char* what;
    // Acts on object 2 (the partner of the first pair) or 3 (a side of the second).
    int victim;
    std::function<void(Object&)> act;
    Journal expected;
  } cases[] = {
      {"destroyed at once",
       3,
       [](Object& o) { o.world().destroy_now(o); },
       {"o1:enter:o2", "o2:enter:o1"}},
      {"hidden", 3, [](Object& o) { o.set_active(false); }, {"o1:enter:o2", "o2:enter:o1"}},
      // o1's later components miss the enter too.
      {"partner hidden", 2, [](Object& o) { o.set_active(false); }, {"o3:enter:o4", "o4:enter:o3"}},
      {"marked for destruction",
       3,
       [](Object& o) { o.world().destroy(o); },
       {"o1:enter:o2", "o2:enter:o1", "o3:enter:o4", "o4:enter:o3"}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    engine::World w;
    engine::TriggerWorld tw(w);
    Journal j;
    std::vector<Object*> objects;
    for (int i = 1; i <= 4; ++i) {
      Object& o = w.create_object(numbered(i));
      o.transform().position = {i <= 2 ? 0.0f : 10.0f, static_cast<float>(i % 2), 0};
      // o1's first component acts; the journal is written by the next one.
      if (i == 1) {
        o.add_component<TriggerLog>().after_enter = [&](Collider&) {
          t.act(*objects[t.victim - 1]);
        };
      }
      o.add_component<TriggerLog>().journal = &j;
      o.add_component<Collider>().set_circle(0.6f);
      objects.push_back(&o);
    }
    w.frame(kStep);
    EXPECT_EQ(j, t.expected);
  }
}

// ---- order ---------------------------------------------------------------------------

TEST_F(TriggerTest, EventsOfASubStepAreDeliveredInObjectIdOrder) {
  // Objects first, colliders in reverse: the order must come from object ids, not
  // from when colliders joined.
  std::vector<Object*> o;
  for (int i = 1; i <= 4; ++i) {
    o.push_back(&world.create_object(numbered(i)));
    o.back()->add_component<TriggerLog>().journal = &journal;
  }
  for (int i = 3; i >= 0; --i) o[i]->add_component<Collider>().set_circle(0.55f);
  const auto place = [&](int i, float x, float y) { o[i]->transform().position = {x, y, 0}; };
  place(0, -20, 0);
  place(2, 20, 0);
  place(1, 10, 10);
  place(3, 10, 10);  // o2 and o4 start in contact
  steps(1);
  journal.clear();

  // A unit square: sides overlap, diagonals do not. o2 and o4 part.
  place(0, 0, 0);
  place(1, 1, 0);
  place(2, 1, 1);
  place(3, 0, 1);
  steps(1);
  EXPECT_EQ(journal,
            (Journal{"o1:enter:o2", "o2:enter:o1", "o1:enter:o4", "o4:enter:o1", "o2:enter:o3",
                     "o3:enter:o2", "o2:exit:o4", "o4:exit:o2", "o3:enter:o4", "o4:enter:o3"}));
}

TEST_F(TriggerTest, EnterComesBeforeExitForOnePairOfObjects) {
  Object& a = world.create_object("a");
  a.add_component<TriggerLog>().journal = &journal;
  auto& left = a.add_component<Collider>();
  left.set_circle(0.3f);
  left.set_offset({-1, 0});
  auto& right = a.add_component<Collider>();
  right.set_circle(0.3f);
  right.set_offset({1, 0});
  Object& b = circle("b", {-1, 0, 0}, 0.3f);
  b.get<TriggerLog>()->name_of = [&](Collider& c) {
    return &c == &left ? "left" : &c == &right ? "right" : "?";
  };
  steps(1);
  b.transform().position = {1, 0, 0};
  steps(1);
  EXPECT_EQ(journal, (Journal{"a:enter:b", "b:enter:left", "a:enter:b", "b:enter:right", "a:exit:b",
                              "b:exit:left"}));
}

// ---- scale and rotation -----------------------------------------------------------------

TEST_F(TriggerTest, CircleRadiusAndOffsetFollowTheHierarchysScale) {
  const struct {
    Vec2 parent_scale;
    Vec2 own_scale;
    float radius;
    float offset_x;
    float world_radius;
    float world_x;
  } cases[] = {
      {{1.25f, 1.25f}, {1, 1}, 0.4f / 1.25f, 0, 0.4f, 0},  // the table keeps its size
      {{2, 0.5f}, {1, 1}, 0.5f, 0, 1.0f, 0},               // the larger scale wins
      {{-2, 1}, {1, 1}, 0.5f, 0, 1.0f, 0},                 // mirrored still counts by size
      {{2, 2}, {0.25f, 0.25f}, 0.8f, 0, 0.4f, 0},          // scales multiply down the tree
      {{2, 2}, {1, 1}, 0.5f, 1, 1.0f, 2},                  // the offset scales too
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << t.radius << " under " << t.parent_scale.x);
    journal.clear();
    Object& parent = world.create_object("parent");
    parent.transform().scale = {t.parent_scale.x, t.parent_scale.y, 1};
    Object& c = circle("c", {0, 0, 0}, t.radius, &parent);
    c.transform().scale = {t.own_scale.x, t.own_scale.y, 1};
    collider(c).set_offset({t.offset_x, 0});
    const WorldShape s = collider(c).world_shape();
    EXPECT_NEAR(s.radius, t.world_radius, 1e-5f);
    EXPECT_NEAR(s.center.x, t.world_x, 1e-5f);

    // A probe just inside the reach meets it; one just outside does not.
    Object& near = circle("near", {t.world_x + t.world_radius + 0.09f, 0, 0}, 0.1f);
    Object& far = circle("far", {t.world_x, -(t.world_radius + 0.11f), 0}, 0.1f);
    steps(1);
    EXPECT_EQ(triggers.contacts_of(collider(c)), std::vector<Collider*>{&collider(near)});
    EXPECT_TRUE(triggers.contacts_of(collider(far)).empty());
    for (Object* o : {&parent, &near, &far}) world.destroy_now(*o);
  }
}

TEST_F(TriggerTest, BoxesTurnAndStretchWithTheHierarchy) {
  const struct {
    const char* what;
    float parent_rotation;
    Vec2 parent_scale;
    Vec2 probe;
    bool overlap;
  } cases[] = {
      // A 2 x 0.2 bar, lying along x in its own frame.
      {"along x, probe above", 0, {1, 1}, {0, 0.8f}, false},
      {"turned upright, probe above", 90, {1, 1}, {0, 0.8f}, true},
      {"turned upright, probe to the side", 90, {1, 1}, {0.8f, 0}, false},
      {"turned 45 degrees, probe on the diagonal", 45, {1, 1}, {0.6f, 0.6f}, true},
      {"turned -45 degrees, probe on the other diagonal", -45, {1, 1}, {0.6f, 0.6f}, false},
      {"stretched along x", 0, {2, 1}, {1.8f, 0}, true},
      {"stretched along y", 0, {1, 5}, {0, 0.45f}, true},
      {"not stretched, probe there", 0, {1, 1}, {0, 0.45f}, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    Object& parent = world.create_object("parent");
    parent.transform().rotation = t.parent_rotation;
    parent.transform().scale = {t.parent_scale.x, t.parent_scale.y, 1};
    Object& bar = box("bar", {0, 0, 0}, {2, 0.2f}, 0, &parent);
    Object& probe = circle("probe", {t.probe.x, t.probe.y, 0}, 0.05f);
    steps(1);
    EXPECT_EQ(triggers.contacts_of(collider(probe)).size(), t.overlap ? 1u : 0u);
    const std::vector<Collider*> under = triggers.query_all(t.probe);
    EXPECT_EQ(std::count(under.begin(), under.end(), &collider(bar)), t.overlap ? 1 : 0);
    world.destroy_now(parent);
    world.destroy_now(probe);
  }
}

// ---- time ------------------------------------------------------------------------------

TEST(TriggerTimeTest, SubStepsAreExactlyTwentyMillisecondsWhateverTheFrameRate) {
  const struct {
    float time_scale;
    double frame;
    int frames;
    std::uint64_t substeps;
  } cases[] = {
      {1, 0.1, 1, 5},     {1, 0.02, 1, 1},       {1, 0.02, 250, 250},  {1, 0.01, 1, 0},
      {1, 0.01, 2, 1},    {1, 1.0 / 60, 60, 50}, {1, 1.0 / 15, 3, 10}, {2, 0.05, 1, 5},
      {0.5f, 0.04, 1, 1}, {0, 0.1, 10, 0},
  };
  for (const auto& t : cases) {
    engine::World w;
    engine::TriggerWorld tw(w);
    w.time().set_time_scale(t.time_scale);
    for (int i = 0; i < t.frames; ++i) w.frame(t.frame);
    EXPECT_EQ(tw.substeps(), t.substeps)
        << t.frames << " frames of " << t.frame << " s at scale " << t.time_scale;
  }
}

TEST(TriggerTimeTest, TimeScaleZeroHoldsTheRemainderAndTheBodies) {
  engine::World w;
  engine::TriggerWorld tw(w);
  Object& o = w.create_object("o");
  o.add_component<engine::Body2D>().set_velocity({5, 5});
  w.frame(0.01);
  w.time().set_time_scale(0);
  for (int i = 0; i < 20; ++i) w.frame(0.1);
  EXPECT_EQ(tw.substeps(), 0u);
  EXPECT_EQ(o.transform().position, (Vec3{0, 0, 0}));
  w.time().set_time_scale(1);
  w.frame(0.01);  // with the 0.01 s kept from before the pause
  EXPECT_EQ(tw.substeps(), 1u);
  EXPECT_GT(o.transform().position.x, 0);
}

TEST_F(TriggerTest, FastBodyDoesNotTunnelAtFifteenFramesASecond) {
  // 20 units/s covers 1.33 units a frame but 0.4 a sub-step; the two shapes
  // overlap over 0.6 units of travel.
  Object& bullet = circle("bullet", {-2, 0, 0}, 0.05f);
  auto& body = bullet.add_component<engine::Body2D>();
  body.set_gravity_scale(0);
  body.set_velocity({20, 0});
  Object& target = circle("target", {0, 0, 0}, 0.25f);
  for (int frame = 0; frame < 4; ++frame) {
    world.frame(1.0 / 15);
    // Never in contact when a frame ends: a per-frame test would miss it.
    EXPECT_TRUE(triggers.contacts_of(collider(target)).empty()) << "frame " << frame;
  }
  EXPECT_GT(bullet.transform().position.x, 1);
  EXPECT_EQ(journal, (Journal{"bullet:enter:target", "target:enter:bullet", "bullet:exit:target",
                              "target:exit:bullet"}));
}

// ---- bodies --------------------------------------------------------------------------------

TEST_F(TriggerTest, BodiesFallDragAndTakeImpulses) {
  Object& falling = world.create_object("falling");
  auto& free_fall = falling.add_component<engine::Body2D>();
  Object& dragged = world.create_object("dragged");
  auto& drag = dragged.add_component<engine::Body2D>();
  drag.set_drag(2);
  drag.set_gravity_scale(0.5f);
  Object& pushed = world.create_object("pushed");
  auto& push = pushed.add_component<engine::Body2D>();
  push.set_mass(4);
  push.set_gravity_scale(0);
  push.add_impulse({2, -1});
  EXPECT_FLOAT_EQ(push.velocity().x, 0.5f);
  EXPECT_FLOAT_EQ(push.velocity().y, -0.25f);

  steps(50);  // one second
  EXPECT_NEAR(free_fall.velocity().y, -9.81f, 1e-3f);
  EXPECT_NEAR(falling.transform().position.y, -0.5f * 9.81f, 0.15f);
  EXPECT_FLOAT_EQ(falling.transform().position.x, 0);
  EXPECT_NEAR(pushed.transform().position.x, 0.5f, 1e-4f);
  EXPECT_NEAR(pushed.transform().position.y, -0.25f, 1e-4f);

  steps(450);
  // Drag and gravity balance at g * gravity_scale / drag.
  EXPECT_NEAR(drag.velocity().y, -9.81f * 0.5f / 2, 1e-3f);
}

TEST_F(TriggerTest, BodiesMoveInWorldSpaceAndOnlyWhileShown) {
  Object& parent = world.create_object("parent");
  parent.transform().rotation = 90;
  parent.transform().scale = {2, 2, 1};
  Object& child = world.create_object("child", &parent);
  auto& body = child.add_component<engine::Body2D>();
  body.set_gravity_scale(0);
  body.set_velocity({1, 0});
  Object& hidden = world.create_object("hidden");
  hidden.add_component<engine::Body2D>().set_velocity({1, 1});
  hidden.set_active(false);
  Object& off = world.create_object("off");
  auto& off_body = off.add_component<engine::Body2D>();
  off_body.set_velocity({1, 1});
  off_body.set_enabled(false);

  steps(10);
  const Vec3 p = child.world_position();
  EXPECT_NEAR(p.x, 0.2f, 1e-5f);
  EXPECT_NEAR(p.y, 0, 1e-5f);
  EXPECT_EQ(hidden.transform().position, (Vec3{0, 0, 0}));
  EXPECT_EQ(off.transform().position, (Vec3{0, 0, 0}));
  EXPECT_EQ(triggers.live_bodies(), 1u);
}

// ---- pointer query ---------------------------------------------------------------------------

TEST_F(TriggerTest, PointerQueryFindsTheTopmostLiveCollider) {
  Object& back = circle("back", {0, 0, 0}, 1);
  Object& middle = circle("middle", {0.2f, 0, -1}, 1);
  Object& later = circle("later", {-0.2f, 0, -1}, 1);  // same z, created later: on top
  Object& front = circle("front", {0, 0, -2}, 1);
  Object& elsewhere = circle("elsewhere", {5, 5, -3}, 1);
  collider(front).set_enabled(false);

  EXPECT_EQ(triggers.query_point({0, 0}), &collider(later));
  EXPECT_EQ(triggers.query_all({0, 0}),
            (std::vector<Collider*>{&collider(later), &collider(middle), &collider(back)}));
  EXPECT_EQ(triggers.query_point({1.1f, 0}), &collider(middle));
  EXPECT_EQ(triggers.query_point({5, 5}), &collider(elsewhere));
  EXPECT_EQ(triggers.query_point({3, 0}), nullptr);

  collider(front).set_enabled(true);
  EXPECT_EQ(triggers.query_point({0, 0}), &collider(front));
  front.set_active(false);
  later.set_active(false);
  EXPECT_EQ(triggers.query_point({0, 0}), &collider(middle));
  // The query reads positions as they are now, not as of the last sub-step.
  middle.transform().position = {9, 9, -1};
  EXPECT_EQ(triggers.query_point({0, 0}), &collider(back));
}

// ---- the broad phase
// -----------------------------------------------------------------------------

TEST(TriggerBroadPhaseTest, ContactsMatchATestOfEveryPairForAnyCellSize) {
  std::mt19937 rng(7);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  for (const float cell : {0.1f, 1.0f, 4.0f, 1000.0f}) {
    SCOPED_TRACE(testing::Message() << "cell size " << cell);
    engine::World w;
    engine::TriggerWorld tw(w, cell);
    std::vector<Collider*> all;
    for (int i = 0; i < 160; ++i) {
      Object& o = w.create_object("o");
      o.transform().position = {uniform(0, 10), uniform(0, 16), 0};
      o.transform().rotation = uniform(-180, 180);
      auto& c = o.add_component<Collider>();
      if (i % 3 == 0) {
        c.set_box({uniform(0.05f, i % 10 == 0 ? 8.0f : 1.0f), uniform(0.05f, 1.5f)});
      } else {
        c.set_circle(uniform(0.05f, i % 7 == 0 ? 3.0f : 0.6f));
      }
      if (i % 11 == 0) o.add_component<Collider>().set_circle(0.5f);  // two on one object
      for (auto& comp : o.components()) all.push_back(static_cast<Collider*>(comp.get()));
    }
    // A stray shape far away, shown in the second round, must not break the grid.
    Object& stray = w.create_object("stray");
    stray.transform().position = {3e6f, -2e6f, 0};
    all.push_back(&stray.add_component<Collider>());
    stray.set_active(false);

    // Round 0: everything is new. Round 1: every third object moves, the rest hold
    // still and keep their contacts untested. Round 2: the stray joins too.
    for (int round = 0; round < 3; ++round) {
      stray.set_active(round == 2);
      tw.run_substep();
      std::size_t pairs = 0;
      for (Collider* a : all) {
        std::vector<Collider*> expected;
        for (Collider* b : all) {
          if (a->live() && b->live() && &a->object() != &b->object() &&
              engine::overlaps(a->world_shape(), b->world_shape())) {
            expected.push_back(b);
          }
        }
        pairs += expected.size();
        EXPECT_EQ(tw.contacts_of(*a), expected);
      }
      EXPECT_EQ(tw.contact_count() * 2, pairs);
      EXPECT_GT(pairs, 100u);
      for (std::size_t k = 0; k < all.size(); k += 3) {
        Object& o = all[k]->object();
        o.transform().position = {o.transform().position.x + 0.3f, o.transform().position.y - 0.2f,
                                  0};
      }
    }
  }
}

// Shots no wider than the widest moving shape find the resting shapes they meet
// in one cell of the grid. Here resting circles have their low edges just past
// cell lines (from a hair to almost a shot's width), and shots reach them from
// the cells before: touching them exactly from the left and from below, and
// overlapping them across the corner, then slipping off a hair. Far from the
// origin, where bounds round, the shots hover about the same places at random.
TEST(TriggerBroadPhaseTest, SmallMoversMeetRestingShapesJustPastACellLine) {
  const float rest_radius = 0.25f, shot_radius = 0.125f;
  const float past_line[] = {0x1p-12f, 0.126f, 0.1875f, 0.25f - 0x1p-12f};
  for (const float cell : {1.0f, 0.5f}) {
    for (const float far : {0.0f, 3000.0f}) {
      SCOPED_TRACE(testing::Message() << "cell size " << cell << ", at " << far);
      std::mt19937 rng(11);
      auto jitter = [&]() { return std::uniform_real_distribution<float>(-0x1p-9f, 0x1p-9f)(rng); };
      engine::World w;
      engine::TriggerWorld tw(w, cell);
      std::vector<Collider*> all;
      struct Shot {
        Object* object;
        Vec2 touch, off;  // where it meets its target, and a hair away
      };
      std::vector<Shot> shots;
      // The lowest shape: the grid's frame, and so its cell lines, start from its
      // bounds, here on a cell line.
      Object& anchor = w.create_object("anchor");
      anchor.transform().position = {far - 2 * cell + rest_radius, -far - 2 * cell + rest_radius, 0};
      all.push_back(&anchor.add_component<Collider>());
      all.back()->set_circle(rest_radius);
      for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
          const float cx = far + 4 * i * cell + past_line[i % 4] + rest_radius;
          const float cy = -far + 4 * j * cell + past_line[j % 4] + rest_radius;
          Object& target = w.create_object("target");
          target.transform().position = {cx, cy, 0};
          all.push_back(&target.add_component<Collider>());
          all.back()->set_circle(rest_radius);
          const float reach = rest_radius + shot_radius;
          const Vec2 touches[] = {{cx - reach, cy}, {cx, cy - reach}, {cx - 0.25f, cy - 0.25f}};
          const Vec2 hair[] = {{-0x1p-8f, 0}, {0, -0x1p-8f}, {-0.04f, -0.04f}};
          for (int k = 0; k < 3; ++k) {
            Object& shot = w.create_object("shot");
            all.push_back(&shot.add_component<Collider>());
            all.back()->set_circle(shot_radius);
            shots.push_back({&shot, touches[k],
                             {touches[k].x + hair[k].x, touches[k].y + hair[k].y}});
          }
        }
      }
      for (int step = 0; step < 12; ++step) {
        for (const Shot& shot : shots) {
          Vec2 p = step % 2 == 0 ? shot.touch : shot.off;
          if (far != 0) p = {shot.touch.x + jitter(), shot.touch.y + jitter()};
          shot.object->transform().position = {p.x, p.y, 0};
        }
        tw.run_substep();
        std::size_t pairs = 0;
        for (Collider* a : all) {
          std::vector<Collider*> expected;
          for (Collider* b : all) {
            if (&a->object() != &b->object() &&
                engine::overlaps(a->world_shape(), b->world_shape())) {
              expected.push_back(b);
            }
          }
          pairs += expected.size();
          ASSERT_EQ(tw.contacts_of(*a), expected) << "sub-step " << step;
        }
        if (far == 0) {
          EXPECT_EQ(pairs, step % 2 == 0 ? 2 * shots.size() : 0u);  // every shot on its target, or none
        }
      }
    }
  }
}

// Many sub-steps of a restless random world, each checked against a test of every
// pair: the contacts, and the events with their order. Colliders start and stop
// moving (the kept grid of resting colliders is made again), pause for one
// sub-step, jump far off, go non-finite, change size, switch off and on, and
// objects come and go (ranks shift). In one world everything keeps moving while
// objects come and go in the same sub-step. In two, colliders are on layers and
// meet only some, and now and then take a new layer or list.
TEST(TriggerBroadPhaseTest, EverySubStepOfARestlessWorldMatchesATestOfEveryPair) {
  struct Heard {
    std::uint64_t receiver, other, other_sequence;
    bool enter;
    bool operator==(const Heard&) const = default;
  };
  class Listener final : public engine::Component {
    BRIM_COMPONENT(Listener)
   public:
    std::vector<Heard>* heard = nullptr;
    void on_trigger_enter(Collider& other) override { note(other, true); }
    void on_trigger_exit(Collider& other) override { note(other, false); }

   private:
    void note(Collider& other, bool enter) {
      heard->push_back({object().id(), other.object().id(), other.sequence(), enter});
    }
  };
  using Id = std::pair<std::uint64_t, std::uint64_t>;  // (object id, sequence)
  const auto id_of = [](const Collider& c) { return Id{c.object().id(), c.sequence()}; };
  const auto usable = [](const WorldShape& s) {
    const engine::Aabb b = engine::bounds(s);
    return std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.max_x) &&
           std::isfinite(b.max_y);
  };

  const auto meets = [](const Collider& c, const std::string& layer) {
    const std::vector<std::string>& list = c.meets();
    return std::find(list.begin(), list.end(), "*") != list.end() ||
           std::find(list.begin(), list.end(), layer) != list.end();
  };

  const struct {
    unsigned seed;
    float cell;
    bool all_moving;
    bool layered;
  } worlds[] = {{1, 1.0f, false, false}, {2, 0.3f, false, false}, {3, 2.5f, false, false},
                {4, 1.0f, true, false},  {5, 1.0f, false, true},  {6, 0.5f, true, true}};
  for (const auto& world : worlds) {
    // Named copies: lambdas below capture them, which Clang 14 refuses for structured bindings.
    const unsigned seed = world.seed;
    const float cell = world.cell;
    const bool all_moving = world.all_moving;
    const bool layered = world.layered;
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", cell size " << cell);
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    // A layer and a list of what it meets, some of them every layer.
    auto relayer = [&](Collider& c) {
      static const char* const layers[] = {"default", "a", "b"};
      static const std::vector<std::string> lists[] = {{"*"}, {"a"}, {"default", "b"}, {"a", "b"}};
      c.set_layer(layers[rng() % 3]);
      c.set_meets(lists[rng() % 4]);
    };
    engine::World w;
    engine::TriggerWorld tw(w, cell);
    std::vector<Heard> heard;
    std::vector<engine::Ref<Object>> objects;
    std::vector<int> pace;  // by object: 0 still, 1 moving, 2 moving every other sub-step
    auto make = [&]() {
      Object* parent =
          !objects.empty() && chance(0.15) ? objects[rng() % objects.size()].get() : nullptr;
      Object& o = w.create_object("o", parent);
      o.transform().position = {uniform(0, 12), uniform(0, 12), 0};
      if (chance(0.3)) o.transform().rotation = uniform(-180, 180);
      if (chance(0.2)) o.transform().scale = {uniform(0.5f, 2), uniform(0.5f, 2), 1};
      o.add_component<Listener>().heard = &heard;
      for (int k = chance(0.15) ? 2 : 1; k > 0; --k) {
        auto& c = o.add_component<Collider>();
        if (chance(0.3)) {
          c.set_box({uniform(0.1f, 2), uniform(0.1f, 2)});
        } else {
          c.set_circle(uniform(0.05f, chance(0.1) ? 2.5f : 0.8f));
        }
        if (chance(0.2)) c.set_offset({uniform(-1, 1), uniform(-1, 1)});
        if (layered) relayer(c);
      }
      objects.emplace_back(o);
      pace.push_back(all_moving ? 1 : static_cast<int>(rng() % 3));
    };
    for (int i = 0; i < 70; ++i) make();

    std::set<std::pair<Id, Id>> before;  // contacts after the last sub-step
    for (int step = 0; step < 150; ++step) {
      std::set<Id> left;  // colliders that left the pass since the last sub-step
      auto leave = [&](Object& o) {
        for (Collider* c : o.get_in_subtree<Collider>(false)) {
          if (c->live()) left.insert(id_of(*c));
        }
      };
      for (std::size_t k = 0; k < objects.size(); ++k) {
        Object* o = objects[k].get();
        if (!o) continue;
        Vec3& p = o->transform().position;
        if (std::isnan(p.x)) p.x = uniform(0, 12);
        const bool moves = pace[k] == 1 || (pace[k] == 2 && step % 2 == 0);
        if (moves) p = {p.x + uniform(-0.3f, 0.3f), p.y + uniform(-0.3f, 0.3f), 0};
        if (!all_moving && chance(0.02)) pace[k] = static_cast<int>(rng() % 3);
        if (chance(0.004)) p = {uniform(1e4f, 1e5f), uniform(-1e5f, -1e4f), 0};  // far off
        if (chance(0.003)) p.x = std::numeric_limits<float>::quiet_NaN();
        if (chance(0.005)) o->get<Collider>()->set_circle(uniform(0.05f, 1.0f));
        if (chance(0.005)) o->transform().rotation += 30;
        if (chance(0.01)) {
          Collider& c = *o->get<Collider>();
          if (c.enabled()) left.insert(id_of(c));
          c.set_enabled(!c.enabled());
          if (chance(0.3)) c.set_enabled(!c.enabled());  // off and on again before the sub-step
        }
        if (chance(0.01)) {
          if (o->active_self()) leave(*o);
          o->set_active(!o->active_self());
        }
        if (layered && chance(0.02)) {
          Collider& c = *o->get<Collider>();
          if (c.live()) left.insert(id_of(c));
          relayer(c);
        }
      }
      if (chance(all_moving ? 0.6 : 0.3)) {
        Object* o = objects[rng() % objects.size()].get();
        if (o) {
          leave(*o);
          w.destroy_now(*o);
        }
        if (all_moving) make();
      }
      if (chance(0.3)) make();

      tw.run_substep();

      // What a test of every pair says now.
      std::vector<Collider*> live;
      for (const auto& ref : objects) {
        if (!ref) continue;
        for (const auto& comp : ref->components()) {
          auto* c = dynamic_cast<Collider*>(comp.get());
          if (c && c->live()) live.push_back(c);
        }
      }
      std::sort(live.begin(), live.end(),
                [&](const Collider* a, const Collider* b) { return id_of(*a) < id_of(*b); });
      std::vector<WorldShape> shapes;
      for (const Collider* c : live) shapes.push_back(c->world_shape());
      std::set<std::pair<Id, Id>> now;
      for (std::size_t a = 0; a < live.size(); ++a) {
        std::vector<Collider*> partners;
        for (std::size_t b = 0; b < live.size(); ++b) {
          if (&live[a]->object() == &live[b]->object() || !usable(shapes[a]) ||
              !usable(shapes[b]) || !meets(*live[a], live[b]->layer()) ||
              !meets(*live[b], live[a]->layer()) || !engine::overlaps(shapes[a], shapes[b])) {
            continue;
          }
          partners.push_back(live[b]);
          if (a < b) now.insert({id_of(*live[a]), id_of(*live[b])});
        }
        ASSERT_EQ(tw.contacts_of(*live[a]), partners) << "sub-step " << step;
      }
      ASSERT_EQ(tw.contact_count(), now.size()) << "sub-step " << step;

      // The events: pairs that began and ended, less those of colliders that left
      // the pass (dropped silently), in delivery order.
      struct Expected {
        Id lo, hi;
        bool enter;
      };
      std::vector<Expected> events;
      for (const auto& pair : now) {
        if (!before.count(pair) || left.count(pair.first) || left.count(pair.second)) {
          events.push_back({pair.first, pair.second, true});
        }
      }
      for (const auto& pair : before) {
        if (!now.count(pair) && !left.count(pair.first) && !left.count(pair.second)) {
          events.push_back({pair.first, pair.second, false});
        }
      }
      std::sort(events.begin(), events.end(), [](const Expected& x, const Expected& y) {
        return std::tuple(x.lo.first, x.hi.first, !x.enter, x.lo.second, x.hi.second) <
               std::tuple(y.lo.first, y.hi.first, !y.enter, y.lo.second, y.hi.second);
      });
      std::vector<Heard> expected;
      for (const Expected& e : events) {
        expected.push_back({e.lo.first, e.hi.first, e.hi.second, e.enter});
        expected.push_back({e.hi.first, e.lo.first, e.lo.second, e.enter});
      }
      ASSERT_EQ(heard, expected) << "sub-step " << step;
      heard.clear();
      before = std::move(now);
    }
  }
}

// ---- the pass's own lifetime
// ---------------------------------------------------------------------

TEST(TriggerWorldLifetimeTest, TakesInShownCollidersAndLeavesTheWorldCleanly) {
  engine::World w;
  Object& a = w.create_object("a");
  auto& ca = a.add_component<Collider>();
  a.add_component<engine::Body2D>();
  Object& hidden = w.create_object("hidden");
  hidden.add_component<Collider>();
  hidden.set_active(false);
  Object& b = w.create_object("b");
  auto& cb = b.add_component<Collider>();
  {
    engine::TriggerWorld tw(w);
    EXPECT_EQ(w.service<engine::TriggerWorld>(), &tw);
    EXPECT_THROW(engine::TriggerWorld second(w), std::logic_error);
    EXPECT_EQ(tw.live_colliders(), 2u);
    EXPECT_EQ(tw.live_bodies(), 1u);
    w.frame(kStep);
    EXPECT_EQ(tw.contacts_of(ca), std::vector<Collider*>{&cb});
  }
  EXPECT_EQ(w.service<engine::TriggerWorld>(), nullptr);
  EXPECT_FALSE(ca.live());
  w.frame(kStep);  // no pass any more: nothing runs, nothing breaks
  w.destroy_now(a);
  engine::TriggerWorld again(w);
  EXPECT_EQ(again.live_colliders(), 1u);
}

}  // namespace
