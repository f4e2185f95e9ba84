// The UI frame and layout: root conversions, the current root, grid cells, scroll
// view dragging and limits, progress bar fills.

#include <gtest/gtest.h>

#include "engine/ui/grid.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/ui_root.hpp"
#include "ui_fixture.hpp"

using engine::Object;
using engine::Rect;
using engine::Vec2;
using uitest::Journal;

namespace {

using UiLayoutTest = uitest::UiTest;

// Allows a thousandth of a pixel, since the points pass through float scales such as 2 / 1280.
void expect_near(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST_F(UiLayoutTest, TheRootMakesTheCanvasTwoWorldUnitsTallAndConvertsBetweenSpaces) {
  auto& r = *root.get<engine::UIRoot>();
  EXPECT_FLOAT_EQ(root.world_scale().y, 2.0f / 1280);

  Object& parent = group("parent");
  parent.transform().position = {100, 200, 0};
  parent.transform().scale = {2, 2, 1};
  Object& child = group("child", &parent);
  child.transform().position = {10, -10, 0};
  // Canvas y runs downwards from the top left: 360 + 100 = 460 and 640 - 200 = 440. The child's
  // (10, -10) is doubled by its parent's scale to (20, -20), which gives (480, 460).
  expect_near(*engine::local_to_canvas(parent, {0, 0}), {460, 440});
  expect_near(*engine::local_to_canvas(child, {0, 0}), {480, 460});
  expect_near(*engine::canvas_to_local(child, {480, 460}), {0, 0});

  const engine::Vec3 top = r.canvas_to_world({360, 0});
  EXPECT_NEAR(top.x, 0, 1e-6f);
  EXPECT_NEAR(top.y, 1, 1e-6f);
  // World (-0.5625, -1) is the canvas's bottom left corner, as the world is 2 units tall with its
  // origin at the centre.
  expect_near(r.world_to_canvas({-360.0f * 2 / 1280, -1, 0}), {0, 1280});
  // The child's world position is the same point seen through the root.
  expect_near(r.world_to_canvas(child.world_position()), {480, 460});
}

TEST_F(UiLayoutTest, TheCurrentRootIsTheScenesNotAPersistentOne) {
  Object& kept = world.create_object("KeptUI");
  kept.add_component<engine::UIRoot>();
  // The persistent root is newer than the scene's, so picking the latest root would fail the next
  // check.
  world.make_persistent(kept);
  EXPECT_EQ(engine::UIRoot::current(world), root.get<engine::UIRoot>());
  // With the scene's root hidden the answer is null: the persistent root does not step in for it.
  root.set_active(false);
  EXPECT_EQ(engine::UIRoot::current(world), nullptr);
}

TEST_F(UiLayoutTest, AWidgetBelowNoRootDrawsNothingAndCannotBeTapped) {
  // Created without a parent, so there is no UIRoot above it to say where it lies on the canvas.
  Object& loose = world.create_object("loose");
  auto& s = loose.add_component<engine::SpriteWidget>();
  loose.add_component<engine::TouchArea>();
  EXPECT_FALSE(s.placement());
  EXPECT_EQ(draw().size(), 0u);
  // Aims at the canvas centre, where the object at the origin would be if it were placed through a
  // root.
  world.input().queue_tap({360, 640});
  frame();
  EXPECT_FALSE(ui.input().took_pointer_down());
}

struct GridCase {
  const char* name;
  engine::Grid::Arrangement arrangement;
  int max_per_line;
  Vec2 pivot;
  // Expected positions of the five shown children in child order; the hidden one has no entry.
  std::vector<Vec2> cells;
};

class GridTest : public UiLayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, LaysShownChildrenOutInCells) {
  const GridCase& c = GetParam();
  Object& g = group("grid");
  auto& grid = g.add_component<engine::Grid>();
  grid.set_arrangement(c.arrangement);
  grid.set_max_per_line(c.max_per_line);
  grid.set_cell_size(100, 50);
  grid.set_pivot(c.pivot);
  std::vector<Object*> kids;
  for (int i = 0; i < 6; ++i) kids.push_back(&group("cell", &g));
  kids[2]->set_active(false);  // a hidden child takes no cell
  grid.reposition();
  // Counts shown children only, so the child at index 3 is compared with cells[2], the place the
  // hidden one would have had.
  std::size_t cell = 0;
  for (int i = 0; i < 6; ++i) {
    if (i == 2) continue;
    SCOPED_TRACE(i);
    const engine::Vec3 p = kids[static_cast<std::size_t>(i)]->transform().position;
    expect_near({p.x, p.y}, c.cells[cell++]);
  }
}

// The pivot shifts the whole block by the distance between its first and last cells. Centred, two
// columns and three rows span 100 by 100, so the first cell moves to (-50, 50). BottomRight spans
// 200 by 50, so its first cell is at (-200, 50) and the last column sits at x = 0.
INSTANTIATE_TEST_SUITE_P(
    Cells, GridTest,
    ::testing::Values(GridCase{"OneRow",
                               engine::Grid::Arrangement::Horizontal,
                               0,
                               {0, 1},
                               {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}},
                      GridCase{"RowsOfTwo",
                               engine::Grid::Arrangement::Horizontal,
                               2,
                               {0, 1},
                               {{0, 0}, {100, 0}, {0, -50}, {100, -50}, {0, -100}}},
                      GridCase{"ColumnsOfTwo",
                               engine::Grid::Arrangement::Vertical,
                               2,
                               {0, 1},
                               {{0, 0}, {0, -50}, {100, 0}, {100, -50}, {200, 0}}},
                      GridCase{"Centred",
                               engine::Grid::Arrangement::Horizontal,
                               2,
                               {0.5f, 0.5f},
                               {{-50, 50}, {50, 50}, {-50, 0}, {50, 0}, {-50, -50}}},
                      GridCase{"BottomRight",
                               engine::Grid::Arrangement::Horizontal,
                               3,
                               {1, 0},
                               {{-200, 50}, {-100, 50}, {0, 50}, {-200, 0}, {-100, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiLayoutTest, AGridRepositionsWhenShown) {
  Object& g = group("grid");
  g.set_active(false);
  // Added while the object is hidden, and nothing here calls reposition, so the layout has to come
  // from showing the object.
  auto& grid = g.add_component<engine::Grid>();
  grid.set_cell_size(100, 50);
  Object& a = group("a", &g);
  Object& b = group("b", &g);
  // A stray position, so that a grid which never ran could not pass by leaving b where it was
  // created.
  b.transform().position = {7, 7, 0};
  g.set_active(true);
  EXPECT_EQ(a.transform().position.x, 0);
  EXPECT_EQ(b.transform().position.x, 100);
  EXPECT_EQ(b.transform().position.y, 0);
}

// A 400 x 400 view with rows of 400 x 100 buttons from its top edge down.
class ScrollTest : public UiLayoutTest {
 protected:
  ScrollTest() {
    auto& panel = view.add_component<engine::Panel>();
    panel.set_clipping(true);
    panel.set_clip({400, 400});
    view.add_component<engine::TouchArea>().set_box({400, 400});
    scroll = &view.add_component<engine::ScrollView>();
  }
  void rows(int n) {
    for (int i = 0; i < n; ++i) {
      std::string name = "row";
      name += std::to_string(i);
      // Row 0 is centred at y = 150 and spans 100 to 200, its top on the view's top edge. Row 1
      // spans 0 to 100, and so on downwards.
      button(name, {0, 150.0f - 100.0f * static_cast<float>(i)}, {400, 100}, 0, &content);
    }
  }
  // Down, moves through `path`, up at its end (centred canvas points).
  void drag(std::initializer_list<Vec2> path) {
    // Null until the first point has been sent, which makes that one the Down. The path needs at
    // least one point, because the Up below reads the last.
    const Vec2* last = nullptr;
    for (const Vec2& p : path) {
      const auto kind = !last ? engine::PointerEvent::Kind::Down : engine::PointerEvent::Kind::Move;
      world.input().queue_pointer(kind, engine::centred_to_canvas(p));
      last = &p;
    }
    world.input().queue_pointer(engine::PointerEvent::Kind::Up, engine::centred_to_canvas(*last));
    frame();
  }
  float content_y() const { return content.transform().position.y; }

  Object& view = group("View");
  Object& content = group("Content", &view);
  engine::ScrollView* scroll = nullptr;
};

TEST_F(ScrollTest, TheContentFollowsADragPastTheThresholdAndThePressGivesNoClick) {
  rows(10);
  // Starts on row 1, which spans y from 0 to 100.
  drag({{0, 50}, {0, 55}});  // 5 px: still a tap
  EXPECT_EQ(content_y(), 0);
  EXPECT_EQ(journal.back(), "row1:click");
  journal.clear();
  drag({{0, 50}, {0, 55}, {0, 150}});
  // The content moves by the full distance from the press, 150 - 50 = 100. The first pixels, spent
  // on reaching the threshold, are not lost.
  EXPECT_FLOAT_EQ(content_y(), 100);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "row1:click"), 0);
  // The row still hears its release, once, so it can undo a pressed look even though the drag took
  // the click away.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "row1:release"), 1);
}

TEST_F(ScrollTest, TheContentStopsAtItsEndsAndContentThatFitsStaysPut) {
  rows(10);  // spans y from -800 to 200 against a view from -200 to 200
  // Much further than the content can go. Ten rows are 1000 px tall in a view of 400, so it stops
  // at 1000 - 400 = 600.
  drag({{0, 0}, {0, 2000}});
  EXPECT_FLOAT_EQ(content_y(), 600);
  const auto bounds = scroll->content_bounds();
  ASSERT_TRUE(bounds);
  // The lower edge, -800 before the drag, now lies on the view's bottom: -800 + 600 = -200.
  EXPECT_FLOAT_EQ(bounds->y, -200);
  drag({{0, 0}, {0, -3000}});
  EXPECT_FLOAT_EQ(content_y(), 0);
  drag({{0, 0}, {300, 0}});  // vertical only
  EXPECT_EQ(content.transform().position.x, 0);

  // Leaves two rows shown, 200 px in a 400 px view. Hidden rows must not count towards the
  // content's height, or the drag below would move it.
  for (int i = 0; i < 10; ++i) content.children()[static_cast<std::size_t>(i)]->set_active(i < 2);
  drag({{0, 0}, {0, 300}});
  EXPECT_FLOAT_EQ(content_y(), 0);
}

TEST_F(ScrollTest, ResetPositionPutsTheContentsTopOnTheViewsTop) {
  rows(10);
  content.transform().position.y = 333;
  scroll->reset_position();
  // Zero is the right offset here only because the rows were built with their top at the view's
  // top, y = 200.
  EXPECT_FLOAT_EQ(content_y(), 0);
}

struct FillCase {
  float value;
  engine::ProgressBar::Direction direction;
  // x and y are the lower left corner with y up, so the whole bar is {-100, -10, 200, 20}.
  Rect fill;  // of a 200 x 20 bar centred on its object
};

class ProgressBarTest : public UiLayoutTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ProgressBarTest, FillsTheClampedFractionFromTheStartEdge) {
  const FillCase& c = GetParam();
  auto& bar = group("bar").add_component<engine::ProgressBar>();
  bar.set_size(200, 20);
  bar.set_direction(c.direction);
  bar.set_fill_sprite("bar_fill");
  bar.set_value(c.value);
  // The value is not clamped when stored: -0.5 and 1.7 read back unchanged, and only the shown
  // fill is limited to the bar.
  EXPECT_EQ(bar.value(), c.value);  // kept as set
  EXPECT_EQ(bar.fill_rect(), c.fill);

  const auto& quads = draw().quads();
  // An empty bar must add no quad at all, not one of zero width, and there is then nothing left to
  // compare.
  if (c.fill.empty()) {
    EXPECT_TRUE(quads.empty());
    return;
  }
  ASSERT_EQ(quads.size(), 1u);
  const auto& q = quads[0];
  // Canvas corners of the fill, and the same fraction of the 16 x 8 sprite.
  expect_near(q.corners[0], engine::centred_to_canvas({c.fill.x, c.fill.y + c.fill.h}));
  // Corner 2 is the lower right and corner 0 above the upper left. The fill rectangle has y up, so
  // its top is y + h, while the canvas counts downwards.
  expect_near(q.corners[2], engine::centred_to_canvas({c.fill.x + c.fill.w, c.fill.y}));
  // Comparing areas works for horizontal and vertical bars alike: a quarter fill must use 128 *
  // 0.25 = 32 square pixels of the sprite.
  EXPECT_NEAR(q.source.w * q.source.h, 16 * 8 * bar.shown_fraction(), 1e-3f);
}

using Dir = engine::ProgressBar::Direction;
// A quarter of 200 is 50, starting at x = -100 from the left or at 100 - 50 = 50 from the right.
// Half of the height from the top is y from 0 to 10.
INSTANTIATE_TEST_SUITE_P(Values, ProgressBarTest,
                         ::testing::Values(FillCase{-0.5f, Dir::LeftToRight, {-100, -10, 0, 20}},
                                           FillCase{0.25f, Dir::LeftToRight, {-100, -10, 50, 20}},
                                           FillCase{1.7f, Dir::LeftToRight, {-100, -10, 200, 20}},
                                           FillCase{0.25f, Dir::RightToLeft, {50, -10, 50, 20}},
                                           FillCase{0.5f, Dir::TopToBottom, {-100, 0, 200, 10}}));

}  // namespace
