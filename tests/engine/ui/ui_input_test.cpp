// Pointer dispatch: which touch area takes a tap, the six event kinds, hover
// across frames, several taps in one frame, and the overlay in front of it all.

#include "engine/ui/ui_input.hpp"

#include <gtest/gtest.h>

#include "engine/ui/overlay.hpp"
#include "engine/ui/ui_query.hpp"
#include "engine/ui/ui_root.hpp"
#include "ui_fixture.hpp"

using engine::centred_to_canvas;
using engine::Object;
using engine::TouchArea;
using engine::Vec2;
using uitest::Journal;

namespace {

constexpr Vec2 kCentre{360, 640};

class UiInputTest : public uitest::UiTest {
 protected:
  // Only clicks, which is what most buttons listen for.
  Journal clicks() const {
    // Keeps the order of the journal, so tests can compare click order without the enter, press
    // and release entries.
    Journal out;
    for (const auto& line : journal) {
      if (line.ends_with(":click")) out.push_back(line);
    }
    return out;
  }
};

struct TopmostCase {
  const char* name;
  int depth_a;
  int depth_b;
  int panel_b;  // depth of a Panel above B
  const char* expected;
};

class TopmostTest : public UiInputTest, public ::testing::WithParamInterface<TopmostCase> {};

TEST_P(TopmostTest, TheAreaDrawnOnTopTakesTheTap) {
  const TopmostCase& c = GetParam();
  // A covers x from -100 to 100 and B from -50 to 150, so the tap at x = 25 lies inside both and
  // only the drawing order can decide.
  button("A", {0, 0}, {200, 100}, c.depth_a);
  Object& holder = group("holder");
  holder.add_component<engine::Panel>().set_depth(c.panel_b);
  button("B", {50, 0}, {200, 100}, c.depth_b, &holder);
  tap(centred_to_canvas({25, 0}));
  EXPECT_EQ(clicks(), (Journal{std::string(c.expected) + ":click"}));
}

// The panel's depth counts as a base for B: 10 - 5 = 5 beats A's 4, and -4 + 3 = -1 loses to A's
// 0. With equal depths the object created later is on top.
INSTANTIATE_TEST_SUITE_P(Order, TopmostTest,
                         ::testing::Values(TopmostCase{"TieLaterObject", 0, 0, 0, "B"},
                                           TopmostCase{"HigherDepth", 5, 0, 0, "A"},
                                           TopmostCase{"PanelDepthBase", 4, -5, 10, "B"},
                                           TopmostCase{"NegativePanel", 0, 3, -4, "A"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiInputTest, ACoveringPopupBlocksTheButtonBelowUntilItsAreaIsOff) {
  TouchArea& below = button("Below", {0, 0}, {200, 100});
  // A popup: a full-screen blocker without listener or widget, and a panel above.
  Object& popup = group("Popup");
  popup.add_component<engine::Panel>().set_depth(50);
  auto& blocker = popup.add_component<TouchArea>();
  // The box is the whole canvas, so a tap on the button's own point has to pass the blocker first.
  // Having no TouchLog, the blocker leaves no trace in the journal.
  blocker.set_box({720, 1280});

  tap(below.object());
  EXPECT_TRUE(clicks().empty());

  blocker.set_enabled(false);  // a disabled area blocks nothing
  tap(below.object());
  EXPECT_EQ(clicks(), (Journal{"Below:click"}));

  // Switched back on first, so that hiding the popup is the only reason left for the tap to get
  // through.
  blocker.set_enabled(true);
  popup.set_active(false);  // nor does a hidden one
  tap(below.object());
  EXPECT_EQ(clicks(), (Journal{"Below:click", "Below:click"}));
}

TEST_F(UiInputTest, ADisabledOrHiddenAreaTakesNothingAndTheOneBelowGetsTheTap) {
  button("Below", {0, 0}, {200, 100});
  TouchArea& top = button("Top", {0, 0}, {200, 100}, 5);
  top.set_enabled(false);
  tap(kCentre);
  // Enabled again before it is hidden, so each of the two taps meets exactly one reason for being
  // passed over.
  top.set_enabled(true);
  top.object().set_active(false);
  tap(kCentre);
  EXPECT_EQ(clicks(), (Journal{"Below:click", "Below:click"}));
  // Checks for entries of any kind, since an area that takes nothing must not be entered or
  // pressed either.
  EXPECT_TRUE(std::none_of(journal.begin(), journal.end(),
                           [](const std::string& l) { return l.starts_with("Top:"); }));
}

TEST_F(UiInputTest, AnAreaOutsideItsPanelsClipTakesNothing) {
  Object& view = group("View");
  auto& panel = view.add_component<engine::Panel>();
  panel.set_clipping(true);
  // The clip reaches 100 px from the centre each way. "Outside" spans y from 250 to 350 and so
  // lies wholly beyond it, although its own area is live.
  panel.set_clip({200, 200});
  button("Inside", {0, 0}, {100, 100}, 0, &view);
  button("Outside", {0, 300}, {100, 100}, 0, &view);
  tap(centred_to_canvas({0, 0}));
  tap(centred_to_canvas({0, 300}));
  EXPECT_EQ(clicks(), (Journal{"Inside:click"}));
}

TEST_F(UiInputTest, ATapPressesReleasesAndClicksAfterThePointerEnters) {
  button("A", {0, 0}, {200, 100});
  tap(kCentre);
  EXPECT_EQ(journal, (Journal{"A:enter", "A:press", "A:release", "A:click"}));
}

TEST_F(UiInputTest, ReleasingOverAnotherAreaReleasesWithoutAClick) {
  button("A", {-200, 0}, {100, 100});
  button("B", {200, 0}, {100, 100});
  world.input().queue_pointer(engine::PointerEvent::Kind::Down, centred_to_canvas({-200, 0}));
  // The Up event also carries the pointer to B, which gives the leave and enter first. The release
  // then goes to A, where the press began, and there is no click because the pointer is no longer
  // over A.
  world.input().queue_pointer(engine::PointerEvent::Kind::Up, centred_to_canvas({200, 0}));
  frame();
  EXPECT_EQ(journal, (Journal{"A:enter", "A:press", "A:leave", "B:enter", "A:release"}));
}

struct DoubleCase {
  const char* name;
  int frames_between;  // -1: both taps in one frame
  bool doubled;
};

class DoubleClickTest : public UiInputTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleClickTest, TwoClicksWithinTheThresholdOfRealTimeMakeADoubleClick) {
  const DoubleCase& c = GetParam();
  button("A", {0, 0}, {200, 100});
  // With the time scale at 0 game time stands still, so measuring by it would make even the
  // 20-frame case a double click.
  world.time().set_time_scale(0);  // real time decides, not game time
  if (c.frames_between < 0) {
    world.input().queue_tap(kCentre);
    world.input().queue_tap(kCentre);
    frame();
  } else {
    tap(kCentre);
    // The second tap runs a frame of its own, hence one fewer here: 19 frames between the taps are
    // 18 idle ones plus that one.
    frames(c.frames_between - 1);
    tap(kCentre);
  }
  // There is only one enter, because the pointer rests on A from the first tap to the second.
  Journal expected{"A:enter", "A:press", "A:release", "A:click", "A:press", "A:release", "A:click"};
  if (c.doubled) expected.push_back("A:double");
  EXPECT_EQ(journal, expected);
}

// At 1/64 s a frame: 19 frames are 0.297 s, 20 are 0.3125 s.
INSTANTIATE_TEST_SUITE_P(Threshold, DoubleClickTest,
                         ::testing::Values(DoubleCase{"SameFrame", -1, true},
                                           DoubleCase{"NextFrame", 1, true},
                                           DoubleCase{"JustInside", 19, true},
                                           DoubleCase{"JustOutside", 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiInputTest, ADoubleClickUsesUpItsPairAndTheThresholdIsASetting) {
  TouchArea& a = button("A", {0, 0}, {200, 100});
  // The second click completes a pair with the first. The third comes one frame later, well inside
  // the threshold, yet starts a new pair, so the count stays at 1.
  for (int i = 0; i < 3; ++i) tap(kCentre);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:double"), 1);

  frames(128);  // the third click is long past
  journal.clear();
  a.set_double_click_seconds(1.0f);
  tap(kCentre);
  // With the frame of the next tap the gap is 41 / 64 = 0.64 s. That is beyond the threshold the
  // previous test finds but within the 1 s set here.
  frames(40);  // 0.64 s
  tap(kCentre);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "A:double"), 1);
}

TEST_F(UiInputTest, EnterAndLeaveFollowThePointerAcrossFrames) {
  TouchArea& a = button("A", {-200, 0}, {100, 100});
  button("B", {200, 0}, {100, 100});
  move(centred_to_canvas({-200, 0}));
  frame();
  frame();  // resting on A: nothing more
  move(centred_to_canvas({200, 0}));
  frame();
  // This point lies above both buttons, so B is left and nothing is entered.
  move(centred_to_canvas({0, 400}));
  frame();
  EXPECT_EQ(journal, (Journal{"A:enter", "A:leave", "B:enter", "B:leave"}));

  // A widget that moves under a still pointer is entered and left as well.
  journal.clear();
  // The pointer still rests at (0, 400) from the last move. No new pointer event is queued, so the
  // hover has to be worked out afresh in each frame.
  a.object().transform().position = {0, 400, 0};
  frame();
  a.object().transform().position = {-200, 0, 0};
  frame();
  EXPECT_EQ(journal, (Journal{"A:enter", "A:leave"}));
}

TEST_F(UiInputTest, AnAreaThatStopsBeingLiveIsDroppedSilently) {
  TouchArea& a = button("A", {0, 0}, {200, 100});
  world.input().queue_pointer(engine::PointerEvent::Kind::Down, kCentre);
  frame();
  // Disabled between press and release. The area hears neither a leave nor the release, and the
  // press is forgotten, not finished later.
  a.set_enabled(false);
  world.input().queue_pointer(engine::PointerEvent::Kind::Up, kCentre);
  frame();
  // The pointer has not moved, so the area is entered anew as soon as it is live again, which is
  // the second "A:enter".
  a.set_enabled(true);
  frame();
  EXPECT_EQ(journal, (Journal{"A:enter", "A:press", "A:enter"}));
}

TEST_F(UiInputTest, SeveralTapsOfOneFrameArriveInOrderBeforeThePerFrameCalls) {
  world.create_object("ticker").add_component<uitest::FrameLog>().journal = &journal;
  button("A", {-200, 0}, {100, 100});
  button("B", {200, 0}, {100, 100});
  for (Vec2 p : {Vec2{-200, 0}, Vec2{200, 0}, Vec2{-200, 0}})
    world.input().queue_tap(centred_to_canvas(p));
  frame();
  // Leaves only the clicks and the per-frame mark, since their order relative to each other is
  // what is tested.
  journal.erase(
      std::remove_if(journal.begin(), journal.end(),
                     [](const std::string& l) { return !l.ends_with(":click") && l != "frame"; }),
      journal.end());
  // A single "frame" at the end shows that all three taps were handled before the per-frame calls,
  // within one frame.
  EXPECT_EQ(journal, (Journal{"A:click", "B:click", "A:click", "frame"}));
}

TEST_F(UiInputTest, APopupOpenedByATapCoversTheNextTapOfTheSameFrame) {
  TouchArea& opener = button("Opener", {0, 0}, {200, 100});
  Object& popup = group("Popup");
  popup.add_component<engine::Panel>().set_depth(50);
  popup.add_component<TouchArea>().set_box({720, 1280});
  popup.set_active(false);
  // Runs while the first tap is being dispatched. The second tap is already queued by then, so its
  // target must be looked up only when its turn comes, or Opener would be clicked twice.
  opener.object().get<uitest::TouchLog>()->hook = [&](const engine::TouchEvent& e) {
    if (e.kind == engine::TouchKind::Click) popup.set_active(true);
  };
  world.input().queue_tap(kCentre);
  world.input().queue_tap(kCentre);
  frame();
  EXPECT_EQ(clicks(), (Journal{"Opener:click"}));
}

TEST_F(UiInputTest, TellsWhetherTheUiTookThePointerDown) {
  button("A", {0, 0}, {200, 100});
  tap(kCentre);
  EXPECT_TRUE(ui.input().took_pointer_down());
  EXPECT_TRUE(ui.input().took(0));
  // A ends 50 px above the centre, so this tap hits nothing, and the answers for the earlier tap
  // must not linger.
  tap(centred_to_canvas({0, 500}));
  EXPECT_FALSE(ui.input().took_pointer_down());
  EXPECT_FALSE(ui.input().took(0));
}

TEST_F(UiInputTest, RemembersTheLastPointerOnTheCanvasAndInTheUiWorld) {
  move({540, 320});
  frame();
  EXPECT_EQ(ui.input().last_pointer().x, 540);
  const auto w = ui.input().last_pointer_world();
  ASSERT_TRUE(w);
  // 180 px right of and 320 px above the centre, at 2/1280 units a pixel.
  EXPECT_FLOAT_EQ(w->x, 180.0f * 2 / 1280);
  EXPECT_FLOAT_EQ(w->y, 0.5f);
}

TEST_F(UiInputTest, TheOverlayTakesEventsOnItsButtonsAndBlocksBeforeTheWidgets) {
  // Covers the whole canvas, so a tap that the overlay lets through would show up as a click on A.
  button("A", {0, 0}, {720, 1280});
  const engine::Rect save{0, 0, 100, 100};
  auto& overlay = ui.overlay();
  int clicked_on = -1;
  // The overlay keeps no widgets: each frame asks for its rectangles again after the world has
  // run. The tap of frame 1 is therefore met by the rectangles asked for after frame 0, and the
  // button call that follows reports the click in that same pass.
  for (int f = 0; f < 4; ++f) {
    if (f == 1) world.input().queue_tap({50, 50});     // on "Save"
    // Lies in the strip from y = 1200 to 1280, which has no button, so it is swallowed without
    // setting clicked_on.
    if (f == 2) world.input().queue_tap({360, 1250});  // on the blocking strip
    frame();
    if (overlay.button(save, "Save")) clicked_on = f;
    overlay.block_input({0, 1200, 720, 80});
  }
  EXPECT_EQ(clicked_on, 1);
  EXPECT_TRUE(clicks().empty());

  // Rectangles not asked for again are gone: the widget gets the next tap.
  frame();
  tap({50, 50});
  EXPECT_EQ(clicks(), (Journal{"A:click"}));
}

}  // namespace
