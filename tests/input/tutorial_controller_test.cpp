/*
 * Checks how the tutorial restricts swipes on the first level, how its pointing hand moves, and
 * how its data is read. The controller tests play the whole game: they press and drag at a car's
 * screen point, let scene time run, then look at the cars, the step id and the booster buttons.
 * The controller and the car list are reached through static state, so each test starts from a
 * newly built scene. Time matters here, because a right swipe advances the step id at once, while
 * the next car opens only after a fade.
 */
#include "input/tutorial_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "environment/camera_controller.h"
#include "game/game_scene.h"
#include "game/game_scene_play.h"
#include "input/tutorial_database.h"
#include "input/tutorial_pointer.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

// The delta points against the finger's travel: {80, 10} comes from a finger that went left, {-30,
// 60} from one that went down.
struct ApproveCase {
  Vec2 inputDelta;
  SwipeDirection direction;
};

class ApproveTest : public ::testing::TestWithParam<ApproveCase> {};

// A tie goes to the vertical: {60, 60} is Down and {-80, -80} is Top, while {80, 10} is across
// because 80 exceeds 10.
TEST_P(ApproveTest, AcrossOnlyWhenTheHorizontalPartIsStrictlyLarger) {
  EXPECT_EQ(TutorialController::DirectionOf(GetParam().inputDelta), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Swipes, ApproveTest,
                         ::testing::Values(ApproveCase{{-80, -80}, SwipeDirection::Top},
                                           ApproveCase{{80, 10}, SwipeDirection::Left},
                                           ApproveCase{{-30, 60}, SwipeDirection::Down},
                                           ApproveCase{{-90, 20}, SwipeDirection::Right},
                                           ApproveCase{{60, 60}, SwipeDirection::Down}));

// The shipped game on level 0, whose tutorial asks for car 0 to the right, then car 1 to
// the right.
class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    ASSERT_TRUE(build_.ok());
    PlayFromStartScreen(game());
    tutorial_ = TutorialController::instance;
    ASSERT_TRUE(TutorialController::Active());
    // Kept as pointers because a car's index can change once another car has left the lot.
    car0_ = LevelObjectsSpawner::GetCar(0);
    car1_ = LevelObjectsSpawner::GetCar(1);
    RunSceneSeconds(game(), 1.0);  // every car has bounced in to its full size
  }

  GameScene& game() { return *build_.scene; }

  Vec2 At(int car) {
    // A fatal assertion cannot be used in a function that returns a value, so a car without a
    // screen point is recorded as a failure and the origin is returned.
    const std::optional<Vec2> at = game().CarScreenPoint(car);
    EXPECT_TRUE(at.has_value());
    return at.value_or(Vec2(0.0f));
  }

  // A press on `car` dragged by each of `moves` in turn (screen pixels from the press).
  void Drag(int car, const std::vector<Vec2>& moves) {
    // Read once before the press, so the offsets keep counting from the same point even when the
    // car starts to move. The list must not be empty, since its last entry places the lift.
    const Vec2 at = At(car);
    game().PointerDown(at);
    for (Vec2 move : moves) game().PointerDrag(at + move);
    game().PointerUp(at + moves.back());
    game().RunFrame();
  }

  // Declared before the build, so it outlives the scene that uses it.
  MemoryPreferenceStore store_;
  GameSceneBuild build_;
  TutorialController* tutorial_ = nullptr;
  MovableController* car0_ = nullptr;
  MovableController* car1_ = nullptr;
};

TEST_F(TutorialTest, OnlyTheStepsCarCanBePressedAndTheBoostersAreAway) {
  EXPECT_EQ(TutorialController::CurrentStepId(), 0);
  EXPECT_TRUE(car0_->IsInteractable());
  EXPECT_FALSE(car1_->IsInteractable());
  EXPECT_TRUE(tutorial_->tutorialCanvas->activeSelf());
  LevelController& level = *LevelController::instance;
  EXPECT_FALSE(level.Hammer_Remove_Button->interactable);
  EXPECT_FALSE(level.Hurdle_Remove_Button->interactable);
  // Calling the handler directly goes past the button's own disabled state, so the level
  // controller has to refuse the hammer itself.
  level.OnClick_Hammer_Button();
  EXPECT_FALSE(level.isHammer_Flag);
}

TEST_F(TutorialTest, AWrongSwipeIsIgnoredAndTheSameTouchGoesOnTheRightWay) {
  const Vec2 at = At(0);
  const Vec3 start = car0_->Position();
  game().PointerDown(at);
  game().PointerDrag(at + Vec2(-150.0f, 0.0f));  // left: the step wants right
  RunSceneSeconds(game(), 0.2);
  EXPECT_EQ(car0_->Position(), start);
  EXPECT_TRUE(UITouchHandler::instance->isMouseDown());
  EXPECT_EQ(TutorialController::CurrentStepId(), 0);

  // No new press is made. The offset still counts from the first one, so the finger is now 150
  // pixels to its right, and the refused drag has used nothing up.
  game().PointerDrag(at + Vec2(150.0f, 0.0f));
  game().PointerUp(at + Vec2(150.0f, 0.0f));
  RunSceneSeconds(game(), 0.2);
  EXPECT_GT(car0_->Position().x, start.x);
  EXPECT_EQ(TutorialController::CurrentStepId(), 1);
}

TEST_F(TutorialTest, EachStepIsDoneOnceAndTheLastOneFreesEveryCar) {
  Drag(0, {{150.0f, 0.0f}});
  ASSERT_EQ(TutorialController::CurrentStepId(), 1);
  // During the fade no car can be pressed: the next step's swipe on the old car is nothing.
  EXPECT_FALSE(car0_->IsInteractable());
  EXPECT_FALSE(car1_->IsInteractable());
  // A delta of -150 in x is a swipe to the right, just what the second step asks for, so it is the
  // fade alone that refuses it.
  EXPECT_FALSE(TutorialController::Approve(*car1_, {-150.0f, 0.0f}));
  // Long enough for the fade to end and the second step's car to open.
  RunSceneSeconds(game(), 0.55);
  EXPECT_TRUE(car1_->IsInteractable());
  EXPECT_EQ(TutorialController::CurrentStepId(), 1);
  // The first car's swipe does not count for the second step.
  EXPECT_FALSE(TutorialController::Approve(*car0_, {-150.0f, 0.0f}));

  // The first car may already have left the list, which would move the second one from index 1 to
  // 0.
  const int index1 = LevelObjectsSpawner::GetCar(0) == car1_ ? 0 : 1;
  Drag(index1, {{150.0f, 0.0f}});
  EXPECT_FALSE(TutorialController::Active());
  // With no step left the id is -1, already before the canvas has faded out.
  EXPECT_EQ(TutorialController::CurrentStepId(), -1);
  RunSceneSeconds(game(), 0.55);
  EXPECT_FALSE(tutorial_->tutorialCanvas->activeSelf());
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    EXPECT_TRUE(LevelObjectsSpawner::GetCar(i)->IsInteractable());
  }
  EXPECT_TRUE(LevelController::instance->Hammer_Remove_Button->interactable);
}

TEST_F(TutorialTest, WhenTheNextStepsCarIsGoneTheTutorialEnds) {
  // Reports the second car as gone while the first step is still waiting for its swipe, so there
  // is no car left for step 1 when its turn comes.
  LevelController::MovableFinished(car1_);
  Drag(0, {{150.0f, 0.0f}});
  RunSceneSeconds(game(), 0.55);
  EXPECT_FALSE(TutorialController::Active());
  EXPECT_TRUE(car0_->IsInteractable());
}

TEST_F(TutorialTest, WhenTheCurrentStepsCarLeavesTheTutorialMovesOn) {
  // No swipe is made here; the car's leaving is enough to complete its step.
  LevelController::MovableFinished(car0_);
  RunSceneSeconds(game(), 0.55);
  EXPECT_EQ(TutorialController::CurrentStepId(), 1);
  EXPECT_TRUE(car1_->IsInteractable());
  // The last step's car gone too: the tutorial is over, nothing waits for it.
  LevelController::MovableFinished(car1_);
  EXPECT_FALSE(TutorialController::Active());
}

TEST_F(TutorialTest, ThePointerFadesInRunsTheStepsWayAndFadesOutEveryFourSeconds) {
  // Set up afresh so the cycle starts now, with the cars at rest.
  TutorialController::Init(LevelController::CurrentLevel());
  TutorialPointer& pointer = *tutorial_->pointerImage;
  const Vec2 from = pointer.anchoredPosition();
  // The cycle in seconds: faded in at 0.5, at the far end by 2.0, faded out at 2.5, and starting
  // over at 4.0. The last wait ends at 0.5 + 1.5 + 0.5 + 1.55 = 4.05, just inside the next
  // fade-in.
  RunSceneSeconds(game(), 0.5);
  EXPECT_NEAR(pointer.alpha(), 1.0f, 1e-4f);
  EXPECT_EQ(pointer.anchoredPosition(), from);
  RunSceneSeconds(game(), 1.5);
  const Vec2 to = pointer.anchoredPosition();
  EXPECT_GT(to.x, from.x) << "the step asks for a swipe to the right";
  RunSceneSeconds(game(), 0.5);
  EXPECT_NEAR(pointer.alpha(), 0.0f, 1e-4f);
  RunSceneSeconds(game(), 1.55);
  // An exact match is right here, since the hand stays at its start point until the fade-in is
  // over.
  EXPECT_EQ(pointer.anchoredPosition(), from);
  EXPECT_GT(pointer.alpha(), 0.0f);
}

// The hand, from its fade-in on, runs from one end of the step's car to the other on the
// screen as it stands now.
void ExpectTheHandRunsAlongTheStepsCar(GameScene& game, const TutorialController& tutorial) {
  MovableController* car = nullptr;
  // During a step its car alone can be pressed, which is how the car is found without asking the
  // tutorial.
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    if (LevelObjectsSpawner::GetCar(i)->IsInteractable()) car = LevelObjectsSpawner::GetCar(i);
  }
  ASSERT_NE(car, nullptr);
  const Camera& camera = *CameraController::MainCamera();
  const Vec3 up(0.0f, 1.0f, 0.0f);
  // Both ends are taken one unit above the car's own points, the height at which the hand is
  // expected to run.
  const Vec2 front(camera.WorldToScreenPoint(car->ForwardPosition() + up));
  const Vec2 back(camera.WorldToScreenPoint(car->BackPosition() + up));
  const GameObject& hand = tutorial.pointerImage->gameObject();
  // Measured from the drawn rectangle in screen pixels, so it compares directly with the camera's
  // projection. Being a lambda, it reads the place afresh at each call.
  const auto shown = [&] { return hand.GetComponent<RectTransform>()->ScreenRect().center(); };
  const Image& image = *hand.GetComponent<Image>();

  RunSceneSeconds(game, 0.5);
  EXPECT_NEAR(image.color.a, 1.0f, 1e-4f);
  const Vec2 start = shown();
  // Whether the hand starts at the front or the back depends on which way the car faces, so the
  // nearer end is taken as the start and the other one must be reached.
  const bool fromBack = glm::distance(start, back) < glm::distance(start, front);
  EXPECT_LT(glm::distance(start, fromBack ? back : front), 1.0f);
  RunSceneSeconds(game, 1.5);
  EXPECT_LT(glm::distance(shown(), fromBack ? front : back), 1.0f);
  RunSceneSeconds(game, 0.5);
  EXPECT_NEAR(image.color.a, 0.0f, 1e-4f);
}

TEST_F(TutorialTest, TheDrawnHandRunsAlongTheStepsCarOnTheScreen) {
  TutorialController::Init(LevelController::CurrentLevel());
  ExpectTheHandRunsAlongTheStepsCar(game(), *tutorial_);
}

TEST_F(TutorialTest, TurningTheScreenMidRunSendsTheHandAlongTheCarsNewPlace) {
  TutorialController::Init(LevelController::CurrentLevel());
  RunSceneSeconds(game(), 1.0);  // half way along the old path
  // What a window turned to landscape does.
  FrameForWindow(game(), {1920, 1080});
  game().RunFrame();
  // The helper expects the hand at one end with full alpha after 0.5 seconds, so the turn has to
  // begin a new cycle instead of going on from the middle of the old one.
  ExpectTheHandRunsAlongTheStepsCar(game(), *tutorial_);
}

TEST(TutorialDatabaseTest, BrokenEntriesAreReportedAndLeftOut) {
  LevelDatabase database;
  Level level;
  level.size = {4, 4};
  // Two cars make 0 and 1 the valid car ids, and the single level makes 0 the valid level.
  level.movableObjects.resize(2);
  database.AddLevel(level);
  std::vector<AssetProblem> errors;
  // The first entry is good and gives its directions both as a name and as a number, 2 being
  // Right. The others each have one fault: car 2 of two cars, a level 5 that does not exist, and
  // "Up", where the accepted name is "Top".
  const TutorialDatabase tutorials = TutorialDatabase::Read(
      R"({"format": 1, "tutorials": [
           {"level": 0, "steps": [{"carId": 1, "direction": "Top"}, {"carId": 0, "direction": 2}]},
           {"level": 0, "steps": [{"carId": 2, "direction": "Top"}]},
           {"level": 5, "steps": []},
           {"level": 0, "steps": [{"carId": 0, "direction": "Up"}]}
         ]})",
      database, errors);
  ASSERT_EQ(tutorials.tutorials.size(), 1u);
  const TutorialInfo& first = tutorials.tutorials[0];
  EXPECT_EQ(first.level, database.GetLevel(0));
  ASSERT_EQ(first.StepsCount(), 2);
  EXPECT_EQ(first.GetStep(1).direction, SwipeDirection::Right);
  // The lookup goes by the level's address in the database, not by its number.
  EXPECT_EQ(tutorials.GetTutorial(database.GetLevel(0)), &first);
  ASSERT_EQ(errors.size(), 3u);
  // Paths count entries as they stand in the input, so the numbers run from 1 to 3 although just
  // one tutorial was kept.
  EXPECT_EQ(errors[0].path, "/tutorials/1/steps/0/carId");
  EXPECT_EQ(errors[1].path, "/tutorials/2/level");
  EXPECT_EQ(errors[2].path, "/tutorials/3/steps/0/direction");
}

}  // namespace
}  // namespace unpark
