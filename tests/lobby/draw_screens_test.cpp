// The draw result screens and their parts: the star row, the single and ten-turret
// screens, the ten-stone screen, the staged reveal, the draw button and the odds panel,
// and the draw offers as the shop's buttons reach them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/message.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "lobby/main_scene_world.hpp"
#include "lobby/star_grade.hpp"

namespace {

using lobby::Set_Star_Grade;
using lobbytest::MainSceneWorld;

std::vector<std::string> star_sprites(const Set_Star_Grade& row) {
  std::vector<std::string> names;
  for (const auto& star : row.Star_Sprites) names.push_back(star ? star->sprite() : "?");
  return names;
}

TEST(StarRow, LightsFullStarsThenSecondGradeStarsThenAllSecondGrade) {
  MainSceneWorld w;
  engine::Object& row = w.game().world().spawn("star_row");
  Set_Star_Grade* grade = row.get<Set_Star_Grade>();
  ASSERT_NE(grade, nullptr);
  ASSERT_EQ(grade->Star_Sprites.size(), 5u);
  const std::string F = "star_full", E = "star_empty", S = "star_full_2";
  const struct {
    int n;
    std::vector<std::string> shown;
  } cases[] = {
      {-1, {E, E, E, E, E}}, {0, {E, E, E, E, E}},  {1, {F, E, E, E, E}},
      {3, {F, F, F, E, E}},  {5, {F, F, F, F, F}},  {6, {S, F, F, F, F}},
      {8, {S, S, S, F, F}},  {10, {S, S, S, S, S}}, {11, {S, S, S, S, S}},
      {99, {S, S, S, S, S}},
  };
  for (const auto& c : cases) {
    engine::send(row, "SetStar", c.n);
    EXPECT_EQ(star_sprites(*grade), c.shown) << "SetStar " << c.n;
  }
}

}  // namespace
