// The widget gallery booted through the headless game: every widget kind loads
// from a scene file, and taps by object land through real hit-testing.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/runtime/game.hpp"
#include "engine/ui/grid.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/sprite_widget.hpp"
#include "engine/ui/texture_widget.hpp"
#include "engine/ui/tween.hpp"
#include "engine/ui/ui_query.hpp"
#include "engine/ui/ui_world.hpp"

namespace {

engine::GameConfig gallery_config() {
  engine::GameConfig config;
  config.game_data = BRIMHOLD_SOURCE_DIR;
  config.game_data /= "tests/fixtures/gallery";
  return config;
}

class GalleryTest : public ::testing::Test {
 protected:
  // Booting here gives each test a freshly loaded scene, so input state such as the hovered area
  // does not carry over between tests.
  void SetUp() override { game.boot(); }

  // Taps where tap_point says and runs the frame.
  void tap(const std::string& path) {
    const engine::Object* o = game.find(path);
    // A failed ASSERT returns from this helper only. The test body goes on, and its next
    // expectations then read the input state left by the frame before.
    ASSERT_NE(o, nullptr) << path;
    const auto at = engine::tap_point(*o);
    // A tap point is needed even for an object that cannot take the tap: the locked button and the
    // clipped row below both rely on getting one.
    ASSERT_TRUE(at) << path;
    game.tap(*at);
    game.step();
  }

  engine::Game game{gallery_config(), engine::register_ui_components};
};

TEST_F(GalleryTest, LoadsEveryWidgetKindWithoutAnError) {
  EXPECT_EQ(game.world().scene_name(), "Gallery");
  EXPECT_TRUE(game.errors().empty());
  engine::Object& root = *game.find("UI");
  EXPECT_FALSE(root.get_in_subtree<engine::Label>().empty());
  EXPECT_FALSE(root.get_in_subtree<engine::TextureWidget>().empty());
  EXPECT_FALSE(root.get_in_subtree<engine::ProgressBar>().empty());
  EXPECT_FALSE(root.get_in_subtree<engine::Panel>().empty());
  EXPECT_FALSE(root.get_in_subtree<engine::ScrollView>().empty());
  EXPECT_FALSE(root.get_in_subtree<engine::TweenAlpha>().empty());
  EXPECT_FALSE(root.get_in_subtree<engine::TweenScale>().empty());
  EXPECT_EQ(root.get_in_subtree<engine::Grid>().size(), 3u);

  std::set<std::string> sprites;
  // The set folds repeated sprites together, and the loop below asks only that the listed names be
  // present. Adding sprites to the scene does not break the test; removing or renaming a listed
  // one does.
  for (auto* s : root.get_in_subtree<engine::SpriteWidget>()) sprites.insert(s->sprite());
  for (const char* name : {"t_1", "t_30", "m_25", "bc_3", "z1", "ss2", "btn_bg_black_on",
                           "btn_bg_black_off", "list_on_b", "icon_gold", "icon_gem", "icon_redgem",
                           "MAP_1", "star_full", "star_empty", "Rune_1_2"}) {
    EXPECT_TRUE(sprites.count(name)) << name;
  }
}

TEST_F(GalleryTest, WidgetStatesAreReadableByPath) {
  const auto cjk = engine::widget_state(game.world(), "UI/Texts/CJK");
  // Stops here when the path finds nothing, because the optional is dereferenced on the next
  // lines.
  ASSERT_TRUE(cjk);
  EXPECT_EQ(cjk->text, "最大 : 12 秒");
  EXPECT_TRUE(cjk->visible);
  EXPECT_EQ(engine::widget_state(game.world(), "UI/Texts/Thai")->text, "สวัสดี");
  // plain_text is the text without its colour codes, so the expected string holds only what a
  // reader would see.
  EXPECT_EQ(engine::widget_state(game.world(), "UI/Texts/Codes")->plain_text,
            "Gold 12,345 and green again");

  const auto locked = engine::widget_state(game.world(), "UI/Buttons/Locked");
  EXPECT_FLOAT_EQ(locked->alpha, 0.5f);
  EXPECT_FALSE(locked->touchable);
  EXPECT_FLOAT_EQ(*engine::widget_state(game.world(), "UI/Bar")->value, 0.65f);
  // The child label of the half-transparent button inherits its alpha.
  EXPECT_FLOAT_EQ(engine::widget_state(game.world(), "UI/Buttons/Locked/Text")->alpha, 0.5f);
}

TEST_F(GalleryTest, GridsLaidTheirCellsOutWhenTheSceneWasShown) {
  const auto& cells = game.find("UI/Sprites")->children();
  // The count is asserted before cells[5] is read. With four cells to a row, index 5 is 1 * 4 + 1,
  // the second cell of the second row.
  ASSERT_EQ(cells.size(), 16u);
  EXPECT_EQ(cells[5]->transform().position.x, 150);  // row 2, column 2
  EXPECT_EQ(cells[5]->transform().position.y, -110);
  // No test code calls reposition, so these positions can only be right if showing the scene laid
  // the grids out. A change to cell sizes in the fixture scene has to be matched here.
  EXPECT_EQ(game.find("UI/Scroll/Content/Row8")->transform().position.y, -420);
}

TEST_F(GalleryTest, TapsByObjectGoThroughHitTesting) {
  tap("UI/Buttons/Start");
  // tap() has already run its frame, so the input state read here is the outcome of that one tap.
  EXPECT_TRUE(game.ui().input().took_pointer_down());
  EXPECT_EQ(game.ui().input().hovered(), game.find<engine::TouchArea>("UI/Buttons/Start"));

  // The locked button's touch area is off: the tap falls through to nothing.
  tap("UI/Buttons/Locked");
  EXPECT_FALSE(game.ui().input().took_pointer_down());

  // A row below the scroll view's clip is cut away: nothing takes the tap.
  tap("UI/Scroll/Content/Row5");
  // The Start tap earlier in this test left true here, so a false also shows that the answer is
  // renewed for each frame and not kept from an older tap.
  EXPECT_FALSE(game.ui().input().took_pointer_down());
  EXPECT_EQ(game.ui().input().hovered(), nullptr);
}

}  // namespace
