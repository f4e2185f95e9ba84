/*
 * Works out where UI objects lie on the canvas by composing local transforms from just below the
 * UIRoot down to the object, collecting panel depth, alpha and clip on the way. ui_placement makes
 * the full walk and ui_geometry_below adds one step to a parent's result; both go through descend,
 * so they follow the same rules. The root's own transform stays out of a placement and matters
 * only to canvas_to_world and world_to_canvas.
 */
#include "engine/ui/ui_root.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/widget.hpp"

namespace engine {

namespace {

// Canvas pixels (y down) from the root's centred frame (y up).
constexpr Affine kCentredToCanvas{1, 0, 0, -1, kCanvasWidth / 2, kCanvasHeight / 2, 0};

// Rectangles that do not meet give size 0, not a negative one: spans 0 to 10 and 20 to 30 give x0
// = 20, x1 = 10 and width 0. Further intersections stay empty.
Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void UIRoot::on_create() {
  // World scale 2/1280 whatever the parent (normally none) is scaled by.
  Object* parent = object().parent();
  const Vec2 ps = parent ? parent->world_scale() : Vec2{1, 1};
  Vec3& scale = object().transform().scale;
  // Divides out the parent's scale: under a parent scaled by 2 the local scale is half of
  // kWorldScale. A parent scale of 0 cannot be divided out, so the plain value is used. This
  // happens once, at creation.
  scale.x = ps.x != 0 ? kWorldScale / ps.x : kWorldScale;
  scale.y = ps.y != 0 ? kWorldScale / ps.y : kWorldScale;
}

UIRoot* UIRoot::current(World& world) {
  // Breadth first: a scene's UI root sits at or near the top of the scene.
  std::vector<const Object*> level;
  for (const auto& r : world.scene_roots()) {
    if (r->active()) level.push_back(r.get());
  }
  std::vector<const Object*> next;
  while (!level.empty()) {
    for (const Object* o : level) {
      if (UIRoot* root = o->get<UIRoot>(); root && root->enabled()) return root;
    }
    next.clear();
    for (const Object* o : level) {
      for (const auto& c : o->children()) {
        // Leaving out an inactive object cuts off its whole subtree, so a root found above needs
        // no check of its ancestors.
        if (c->active()) next.push_back(c.get());
      }
    }
    level.swap(next);
  }
  return nullptr;
}

// Unlike current, this ignores whether the root is enabled or its object active.
UIRoot* UIRoot::of(const Object& object) {
  for (const Object* o = &object; o; o = o->parent()) {
    if (UIRoot* root = o->get<UIRoot>()) return root;
  }
  return nullptr;
}

Vec3 UIRoot::canvas_to_world(Vec2 canvas) const {
  const Vec2 c = canvas_to_centred(canvas);
  return object().world_matrix().apply({c.x, c.y, 0});
}

Vec2 UIRoot::world_to_canvas(Vec3 world) const {
  const Vec3 c = object().world_matrix().inverse().apply(world);
  return centred_to_canvas({c.x, c.y});
}

Affine ui_local_matrix(const Object& object) {
  // Most UI objects are not rotated.
  const Transform& t = object.transform();
  if (t.rotation == 0) {
    return {t.scale.x, 0, 0, t.scale.y, t.position.x, t.position.y, t.position.z};
  }
  return t.local_matrix();
}

Rect UiPlacement::quad_clip() const {
  if (!clipped) return {};
  if (clip.empty()) return {-100, -100, 1, 1};
  return clip;
}

Rect canvas_bounds(const Affine& to_canvas, const Rect& local) {
  // All four corners are mapped because the matrix flips y and may rotate. Without rotation, {-10,
  // -5, 20, 10} at the root's centre becomes {350, 635, 20, 10}; a rotated rectangle gets the
  // larger box around it.
  const Vec3 corners[4] = {to_canvas.apply({local.x, local.y, 0}),
                           to_canvas.apply({local.x + local.w, local.y, 0}),
                           to_canvas.apply({local.x + local.w, local.y + local.h, 0}),
                           to_canvas.apply({local.x, local.y + local.h, 0})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec3& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// One step down the hierarchy onto `o`: its transform, its Panels and, for an
// ancestor of the object placed, the alpha of its first widget.
void descend(UiPlacement& p, const Object& o, bool ancestor, bool with_alpha) {
  // The parent's matrix stands on the left, so points go from o's frame to its parent's and on to
  // the root's. This comes first because the panel clip below is given in o's frame.
  p.to_centred = p.to_centred * ui_local_matrix(o);
  bool widget_seen = false;
  for (const auto& c : o.components()) {
    // Disabled components are skipped here, so the widget counted below is the first enabled one.
    if (!c->alive() || !c->enabled()) continue;
    // Compares the exact type, which makes the static_cast valid; a type derived from Panel would
    // not match.
    if (&c->type() == &Panel::static_type()) {
      const auto& panel = static_cast<const Panel&>(*c);
      p.depth_base += panel.depth();
      p.inherited_alpha *= panel.alpha();
      if (panel.clipping()) {
        // Clips are brought to canvas pixels so that those of panels in different frames can be
        // intersected.
        const Rect r = canvas_bounds(kCentredToCanvas * p.to_centred, panel.clip_local());
        // p.clip holds no real area until clipped is set, so the first clip is taken as it is.
        p.clip = p.clipped ? intersect(p.clip, r) : r;
        p.clipped = true;
      }
    } else if (with_alpha && ancestor && !widget_seen) {
      if (const auto* w = dynamic_cast<const Widget*>(c.get())) {
        p.inherited_alpha *= w->alpha();
        widget_seen = true;
      }
    }
  }
}

}  // namespace

std::optional<UiPlacement> ui_placement(const Object& object, bool with_alpha) {
  // The path from the object up to (not including) its root's object, then a walk
  // back down composing transforms, depths, alphas and clips.
  const Object* chain[32];
  std::vector<const Object*> long_chain;
  std::size_t n = 0;
  UIRoot* root = nullptr;
  for (const Object* o = &object; o; o = o->parent()) {
    // Stops before storing the root's object, which keeps its transform and panels out. For an
    // object that carries the UIRoot itself, n stays 0 and no step is made.
    if ((root = o->get<UIRoot>())) break;
    if (n < std::size(chain)) {
      chain[n] = o;
    } else {
      // Runs once, at the 33rd object: the 32 entries gathered on the stack are copied, and later
      // ones are appended to the vector.
      if (long_chain.empty()) long_chain.assign(chain, chain + n);
      long_chain.push_back(o);
    }
    ++n;
  }
  if (!root) return std::nullopt;
  const Object* const* path = long_chain.empty() ? chain : long_chain.data();

  UiPlacement p;
  p.root = root;
  // The path was stored upwards, so index n - 1 is just below the root and index 0 is the object
  // itself. Testing before the decrement lets the unsigned index reach 0 and stop.
  for (std::size_t i = n; i-- > 0;) descend(p, *path[i], i > 0, with_alpha);
  p.to_canvas = kCentredToCanvas * p.to_centred;
  return p;
}

std::optional<UiPlacement> ui_geometry_below(const std::optional<UiPlacement>& parent,
                                             const Object& object) {
  // An object with its own UIRoot starts a new frame, so the parent's placement does not apply to
  // it.
  if (object.get<UIRoot>()) return ui_placement(object, false);
  if (!parent) return std::nullopt;
  // Works on a copy, which leaves the parent's placement unchanged for the next sibling.
  UiPlacement p = *parent;
  descend(p, object, false, false);
  p.to_canvas = kCentredToCanvas * p.to_centred;
  return p;
}

std::optional<Vec2> local_to_canvas(const Object& object, Vec2 local) {
  const auto place = ui_placement(object, false);
  if (!place) return std::nullopt;
  // The matrix also flips y: for an unscaled, unrotated object at the root's centre, local (10,
  // 20) lands on canvas (370, 620).
  const Vec3 c = place->to_canvas.apply({local.x, local.y, 0});
  return Vec2{c.x, c.y};
}

std::optional<Vec2> canvas_to_local(const Object& object, Vec2 canvas) {
  const auto place = ui_placement(object, false);
  if (!place) return std::nullopt;
  const Vec3 l = place->to_canvas.inverse().apply({canvas.x, canvas.y, 0});
  return Vec2{l.x, l.y};
}

}  // namespace engine
