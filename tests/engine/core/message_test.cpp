// By-name messages: who receives them, and what happens when nobody does.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/message.hpp"
#include "engine/core/world.hpp"
#include "probe.hpp"

using engine::Object;
using engine::Receiver;
using probe::Probe;

namespace {

// Answers "Ping" too, and takes an object handle and lists.
class Listener final : public engine::Component {
  BRIM_COMPONENT(Listener)
 public:
  // Ties each message name to a member function. The handler's parameter decides which argument it
  // accepts; ping() has none and so runs whatever the message carries.
  static void declare(engine::TypeBuilder<Listener>& t) {
    t.on("Ping", &Listener::ping);
    t.on("Target", &Listener::target);
    t.on("Hits", &Listener::hits);
    t.on("Name", &Listener::name);
  }
  int pings = 0;
  Object* last_target = nullptr;
  std::vector<float> last_hits;
  std::string last_name;
  void ping() { ++pings; }
  void target(Object* o) { last_target = o; }
  void hits(const std::vector<float>& h) { last_hits = h; }
  void name(const std::string& n) { last_name = n; }
};

class MessageTest : public ::testing::Test {
 protected:
  // The log is global, so its counts and captured lines are cleared for each test, which lets the
  // tests compare with absolute numbers. Without a sink, the errors they provoke are not printed.
  void SetUp() override {
    engine::log().set_capture(true);
    engine::log().clear_captured();
    engine::log().reset_counts();
    engine::log().set_sink(nullptr);
  }
  // Puts the shared log back to stderr so that later tests in the same process print as usual.
  void TearDown() override {
    engine::log().set_capture(false);
    engine::log().set_sink(&engine::Log::stderr_sink);
  }
  std::size_t errors() const { return engine::log().count(engine::LogLevel::Error); }
  engine::World world;
};

TEST_F(MessageTest, ReachesEveryAnsweringComponentOfTheTargetButNotItsChildren) {
  auto& o = world.create_object("o");
  auto& p = o.add_component<Probe>();
  auto& l = o.add_component<Listener>();
  auto& kid = world.create_object("kid", &o);
  auto& kp = kid.add_component<Probe>();
  EXPECT_TRUE(engine::send(o, "Ping"));
  EXPECT_EQ(p.pings, 1);
  EXPECT_EQ(l.pings, 1);
  // A plain send stops at the target's own components; the child hears "Ping" only through
  // send_subtree below.
  EXPECT_EQ(kp.pings, 0);
  EXPECT_TRUE(engine::send_subtree(o, "Ping"));
  EXPECT_EQ(kp.pings, 1);
  EXPECT_EQ(errors(), 0u);
}

TEST_F(MessageTest, ArgumentKindsAndNoArgumentHandlersAcceptingAny) {
  auto& o = world.create_object("o");
  auto& l = o.add_component<Listener>();
  auto& other = world.create_object("other");
  // The 42 is ignored because ping() takes no argument, and the message still counts as received.
  EXPECT_TRUE(engine::send(o, "Ping", 42));
  EXPECT_TRUE(engine::send(o, "Target", engine::Ref<Object>(other)));
  EXPECT_TRUE(engine::send(o, "Hits", std::vector<float>{3, 1.5f}));
  EXPECT_TRUE(engine::send(o, "Name", std::string("zed")));
  EXPECT_EQ(l.pings, 1);
  EXPECT_EQ(l.last_target, &other);
  EXPECT_EQ(l.last_hits, (std::vector<float>{3, 1.5f}));
  EXPECT_EQ(l.last_name, "zed");
  EXPECT_EQ(errors(), 0u);
  // A mismatch is an error, and the handler is not called.
  EXPECT_FALSE(engine::send(o, "Name", 3));
  // The count goes from 0 to 1 for the int sent to a text handler. The send also returns false, as
  // if nobody had answered.
  EXPECT_EQ(errors(), 1u);
  EXPECT_TRUE(engine::log().has_captured("carries int but its handler takes text"));
}

TEST_F(MessageTest, InactiveTargetsGetNothingAndRequiredReceiversLogWhenMissing) {
  auto& o = world.create_object("o");
  auto& p = o.add_component<Probe>();
  o.set_active(false);
  EXPECT_FALSE(engine::send(o, "Ping"));
  EXPECT_EQ(p.pings, 0);
  EXPECT_EQ(errors(), 0u) << "optional receivers are silent";
  // The same send to the same hidden object as above; only Receiver::Required turns the silent
  // miss into an error.
  EXPECT_FALSE(engine::send(o, "Ping", {}, Receiver::Required));
  EXPECT_EQ(errors(), 1u);
  o.set_active(true);
  EXPECT_FALSE(engine::send(o, "Nobody_Answers", {}, Receiver::Required));
  // Counts add up within a test: one error from the hidden object, one from the unanswered name.
  EXPECT_EQ(errors(), 2u);
  EXPECT_TRUE(engine::log().has_captured("\"Nobody_Answers\" has no receiver on \"o\""));
}

TEST_F(MessageTest, DisabledComponentsStillAnswerAndStaleHandlesAreNoOps) {
  auto& o = world.create_object("o");
  auto& p = o.add_component<Probe>();
  // Disabling a component does not cut it off from messages, whereas deactivating its object does.
  p.set_enabled(false);
  EXPECT_TRUE(engine::send(o, "Ping"));
  EXPECT_EQ(p.pings, 1);

  engine::Ref<Object> stale(o);
  world.destroy(o);
  // A frame runs after the destroy, so the handle is tested once the object is gone.
  world.frame(1.0 / 64);
  EXPECT_FALSE(engine::send(stale, "Ping"));
  EXPECT_EQ(errors(), 0u);
  // A handle that was never set behaves like a stale one: the send returns false without logging
  // an error.
  engine::Ref<Object> never;
  EXPECT_FALSE(engine::send(never, "Ping"));
}

TEST_F(MessageTest, HandlerThatHidesItsObjectStopsTheDelivery) {
  auto& o = world.create_object("o");
  o.add_component<Probe>();
  auto& l = o.add_component<Listener>();
  // Listener declares no "Hide_Self", so the true result comes from Probe. It stays true although
  // the object is inactive by the time send returns.
  EXPECT_TRUE(engine::send(o, "Hide_Self"));
  EXPECT_FALSE(o.active());
  EXPECT_FALSE(engine::send(o, "Ping"));
  // Listener would answer "Ping", but its object is hidden by now, so the second send never
  // reaches it.
  EXPECT_EQ(l.pings, 0);
}

}  // namespace
