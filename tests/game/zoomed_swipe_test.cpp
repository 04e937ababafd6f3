// Swipes on a lot seen from above or zoomed in, played on the shipped game.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/autoplay_planner.h"
#include "game/game_scene.h"
#include "game_scene_play.h"
#include "platform/memory/memory_preference_store.h"

namespace unpark {
namespace {

struct ZoomedSwipeTest : ::testing::Test {
  void BuildAndPlay(const std::string& level) {
    build = GameScene::Build(UNPARK_DEFAULT_ASSETS, prefs, level);
    ASSERT_TRUE(build.ok());
    PlayFromStartScreen(*build.scene);
  }
  GameScene& game() { return *build.scene; }
  // Declared before the build, so it is destroyed after the scene that was built on it.
  MemoryPreferenceStore prefs;
  GameSceneBuild build;
};

TEST_F(ZoomedSwipeTest, TheTopDownButtonIsOnlyThereOnBigLots) {
  BuildAndPlay("5");
  ASSERT_LT(game().LevelSize().x, 10);
  EXPECT_FALSE(game().PressButton("topdown"));
  // A second build takes the place of the first scene, while the store carries over.
  BuildAndPlay("31");
  EXPECT_TRUE(game().PressButton("topdown"));
}

// Looking down, or zoomed in about a car, a swipe on a car moves that car and no other.
TEST_F(ZoomedSwipeTest, ASwipeMovesTheCarItStartsOn) {
  for (const bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "zoomed");
    BuildAndPlay("31");
    if (topDown) {
      ASSERT_TRUE(game().PressButton("topdown"));
    }
    game().RunFrame();

    const std::vector<AutoplayMove> moves =
        AutoplayPlanner::FreeMoves(game().LevelSize(), game().PlannerCars(), game().BlockedCells());
    ASSERT_FALSE(moves.empty());
    // The planner's index is also the index into PlannerCars, so it serves for the screen point,
    // the swipe and the comparison below.
    const AutoplayMove move = moves.back();
    const std::optional<Vec2> at = game().CarScreenPoint(move.index);
    ASSERT_TRUE(at.has_value());
    // Zooming about the car's own screen point keeps the car in view for the swipe.
    game().Zoom(2.5f, *at);
    game().RunFrame();
    // The zoom must leave the tilt alone: 90 degrees looks straight down, 60 is the ordinary view.
    EXPECT_NEAR(CameraController::Euler().x, topDown ? 90.0f : 60.0f, 0.5f);

    const std::vector<PlannerCar> before = game().PlannerCars();
    SwipeCar(game(), move.index, move.worldDirection);
    RunSceneSeconds(game(), 0.3);
    const std::vector<PlannerCar> after = game().PlannerCars();
    // The loop pairs cars by index, which needs both lists to have the same length.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t car = 0; car < before.size(); ++car) {
      // A shift of up to half a unit does not count as a move.
      const bool moved = glm::length(after[car].position - before[car].position) > 0.5f;
      EXPECT_EQ(moved, static_cast<int>(car) == move.index) << "car " << car;
    }
  }
}

}  // namespace
}  // namespace unpark
