// The world pose an object keeps between spans: after any change on the way up
// it must be, bit for bit, what a fresh walk of the hierarchy gives, and so must
// world_matrix, world_rotation and world_scale.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/world.hpp"

using engine::Affine;
using engine::Object;
using engine::Vec3;

namespace {

// The walk as written out: local matrices multiplied from the object up, local
// rotations summed from the object up, local scales multiplied.
Object::WorldPose walked(const Object& o) {
  // The pose starts from the object's own local values, so for an object without a parent the loop
  // below adds nothing and these are already the world values.
  Object::WorldPose p{o.transform().local_matrix(),
                      o.transform().rotation,
                      {o.transform().scale.x, o.transform().scale.y}};
  // Float products and sums depend on their order, so this order is part of what the test checks:
  // summing the same rotations from the root down could differ in the last bit.
  for (const Object* a = o.parent(); a; a = a->parent()) {
    p.matrix = a->transform().local_matrix() * p.matrix;
    p.rotation += a->transform().rotation;
    p.scale.x *= a->transform().scale.x;
    p.scale.y *= a->transform().scale.y;
  }
  return p;
}

// Compares bits rather than values. With ==, a NaN pose would never equal itself, and a rotation
// of -0 would pass for +0.
bool same_bits(const Object::WorldPose& a, const Object::WorldPose& b) {
  // Only the fields listed here are compared, so a field added to WorldPose must go into both
  // arrays at the same place.
  const float x[] = {a.matrix.a,  a.matrix.b,  a.matrix.c, a.matrix.d, a.matrix.tx,
                     a.matrix.ty, a.matrix.tz, a.rotation, a.scale.x,  a.scale.y};
  const float y[] = {b.matrix.a,  b.matrix.b,  b.matrix.c, b.matrix.d, b.matrix.tx,
                     b.matrix.ty, b.matrix.tz, b.rotation, b.scale.x,  b.scale.y};
  return std::memcmp(x, y, sizeof x) == 0;
}

TEST(ObjectPoseTest, KeptPoseFollowsEveryChangeOnTheWayUp) {
  engine::World world;
  Object& root = world.create_object("root");
  Object& mid = world.create_object("mid", &root);
  Object& leaf = world.create_object("leaf", &mid);
  Object& other = world.create_object("other");
  root.transform().position = {1.5f, -2.25f, 0.5f};
  mid.transform().scale = {1.25f, 0.8f, 1};
  leaf.transform().position = {0.36f, 0.72f, -1};
  // Held across reads, as frame code holds its own position.
  Vec3& held = leaf.transform().position;

  // The steps run in order on the same four objects and each builds on the state the earlier ones
  // left. The old parent's scale, for example, does not move the leaf only because an earlier step
  // has put the leaf under other.
  const struct {
    const char* change;
    std::function<void()> apply;
    bool moves_leaf;
  } steps[] = {
      {"nothing", [] {}, false},
      {"the same value written again",
       [&] {
         // A write that leaves the value as it was must not give a new version.
         mid.transform().scale = {1.25f, 0.8f, 1};
       },
       false},
      {"a held position", [&] { held.x += 0.1f; }, true},
      {"the held position again", [&] { held.y -= 0.3f; }, true},
      {"the parent's scale", [&] { mid.transform().scale.x = 2.5f; }, true},
      {"the root's rotation", [&] { root.transform().rotation = 30; }, true},
      {"the root's position", [&] { root.transform().position.y = 4; }, true},
      {"a turn back to -0", [&] { root.transform().rotation = -0.0f; }, true},
      {"a world position",
       [&] {
         leaf.set_world_position({3, 3, 0});
       },
       true},
      {"a new parent, keeping the world place", [&] { leaf.set_parent(&other, true); }, true},
      {"the new parent's scale",
       [&] {
         other.transform().scale = {3, 3, 1};
       },
       true},
      {"the old parent's scale", [&] { mid.transform().scale.y = 7; }, false},
      {"a new parent, keeping the local values", [&] { leaf.set_parent(&root, false); }, true},
      {"to the scene's roots", [&] { leaf.set_parent(nullptr, false); }, true},
      {"a NaN position", [&] { held.x = std::numeric_limits<float>::quiet_NaN(); }, true},
  };
  std::uint64_t span = 1;
  // Read before the first step, so that "nothing" has a version to be compared with.
  std::uint64_t version = leaf.pose_version(span);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    // Each change needs a new span, since an object already checked in a span is not checked again
    // in it.
    ++span;
    // The leaf is asked before any other object is read, so it has to find a change above it by
    // itself.
    const std::uint64_t now = leaf.pose_version(span);
    // Checks both ways: a missed change fails, and so does a new version when the leaf did not
    // move.
    EXPECT_EQ(now != version, step.moves_leaf);
    version = now;
    // All four are checked after each step, including those the step did not touch.
    for (const Object* o : {&root, &mid, &leaf, &other}) {
      const Object::WorldPose fresh = walked(*o);
      EXPECT_TRUE(same_bits(o->world_pose(span), fresh)) << o->name();
      EXPECT_TRUE(same_bits(o->world_pose(), fresh)) << o->name();
      const Affine m = o->world_matrix();
      const float rotation = o->world_rotation();
      const engine::Vec2 scale = o->world_scale();
      // Compared as bytes because the last step makes the leaf's position NaN, which no == would
      // accept.
      EXPECT_EQ(std::memcmp(&m, &fresh.matrix, sizeof m), 0) << o->name();
      EXPECT_EQ(std::memcmp(&rotation, &fresh.rotation, sizeof rotation), 0) << o->name();
      EXPECT_EQ(std::memcmp(&scale, &fresh.scale, sizeof scale), 0) << o->name();
    }
  }
}

TEST(ObjectPoseTest, ASpanChecksEachObjectOnceAndANewSpanSeesChanges) {
  engine::World world;
  Object& parent = world.create_object("parent");
  Object& a = world.create_object("a", &parent);
  Object& b = world.create_object("b", &parent);
  // One past the last span a was checked in, so the reads below really check.
  const std::uint64_t span = a.pose_span_after() + 1;
  const std::uint64_t va = a.pose_version(span), vb = b.pose_version(span);
  EXPECT_EQ(a.pose_span_after(), span);
  EXPECT_EQ(parent.pose_span_after(), span);  // checked on the way up
  parent.transform().position.x = 5;
  // Nothing may change inside a span; a new one sees what did.
  EXPECT_NE(a.pose_version(span + 1), va);
  // The read of a has already checked the parent in this span. The change must still reach b, so
  // it cannot be used up by the first child that asks.
  EXPECT_NE(b.pose_version(span + 1), vb);
  EXPECT_TRUE(same_bits(b.world_pose(span + 1), walked(b)));
}

}  // namespace
