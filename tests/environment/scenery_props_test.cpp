/*
 * Taps the city's props or lets them run, then compares the animator triggers, transforms or
 * active flags they leave behind. The first tests put props into a bare scene, start it and step
 * to chosen moments of game time. The last two build the shipped game and bring it into play, one
 * sending a tap through the screen and the other calling the prop itself. Trigger lists grow over
 * a test, so comparing a whole list also proves that the ignored taps fired nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "environment/arrow_sign.h"
#include "environment/boy_controller.h"
#include "environment/building_sign.h"
#include "environment/camera_controller.h"
#include "environment/delayed_object_disabler.h"
#include "environment/prop_movement_script.h"
#include "environment/route_sign.h"
#include "environment/traffic_light.h"
#include "game/game_scene.h"
#include "game/game_scene_play.h"
#include "platform/effects/animator.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace unpark {
namespace {

// A bare scene with props made at time 0; taps land at given game times.
class SceneryTest : public ::testing::Test {
 protected:
  // A fixed seed makes whatever the props draw at random come out the same in each run.
  void SetUp() override { Random::SetSeed(7); }

  // Each call points animator_ at the newest prop's animator, so a test with two props must save
  // the first pointer before making the second. The animator is added first and is already on the
  // object when the prop arrives.
  template <class Prop>
  Prop& Make(const std::string& name) {
    GameObject& object = scene_.CreateObject(name);
    animator_ = &object.AddComponent<Animator>();
    return object.AddComponent<Prop>();
  }

  // Takes a moment on the scene's clock, not a duration, so a moment already past runs no frame.
  // The margin of 0.0001 s keeps float rounding from costing an extra frame.
  void RunTo(double seconds) {
    while (scene_.time().time() < static_cast<float>(seconds) - 1e-4f) scene_.Frame();
  }

  Scene scene_;
  // Not owned, and null until the first Make.
  Animator* animator_ = nullptr;
};

// The tap at 0.5 s comes too soon after the start. Those at 4.2 and 5.4 s follow the last one by
// 1.2 s and count, but the one at 8.5 s does not, though it comes 1 s after the fourth: the sign
// is back in state 0, where the wait is two seconds.
TEST_F(SceneryTest, TheArrowSignsTopArrowsWaitTwoSecondsOrOneByState) {
  ArrowSign& sign = Make<ArrowSign>("ArrowSign");
  scene_.Start();
  const struct {
    double at;
    const char* fires;  // null: ignored
  } taps[] = {
      {0.5, nullptr},
      {3.0, "Top Arrow First Trigger"},
      {4.2, "Top Arrow Second Trigger"},
      {5.4, "Top Arrow Third Trigger"},
      {7.5, "Top Arrow Fourth Trigger"},
      {8.5, nullptr},
  };
  std::vector<std::string> expected;
  for (const auto& tap : taps) {
    RunTo(tap.at);
    sign.Tap();
    // An ignored tap leaves the expected list as it was, so the comparison fails if it fired
    // anything.
    if (tap.fires) expected.push_back(tap.fires);
    EXPECT_EQ(animator_->triggers(), expected) << "tap at " << tap.at << " s";
  }
  EXPECT_EQ(sign.arrowState(), 0);
}

TEST_F(SceneryTest, ATrafficLightTakesOneTapInTwoSecondsAndHoldsItsSwayOff) {
  TrafficLight& light = Make<TrafficLight>("TrafficLight");
  scene_.Start();
  RunTo(2.5);
  light.Tap();
  RunTo(4.0);
  // Only 1.5 s after the first tap, so it must not add a trigger.
  light.Tap();
  EXPECT_EQ(animator_->TriggerCount("Tap Rotation Trigger"), 1);

  RunTo(9.5);
  light.Tap();
  RunTo(11.45);
  EXPECT_EQ(animator_->TriggerCount("Tap Rotation Trigger"), 2);
  // Covers the whole run, not just the 1.95 s since the last tap: no sway may have started by
  // 11.45 s.
  EXPECT_EQ(animator_->TriggerCount("Slight Rotation Trigger"), 0);
}

TEST_F(SceneryTest, ATrafficLampGoesOutForASecondAndComesBack) {
  TrafficLight& light = Make<TrafficLight>("TrafficLight");
  std::vector<GameObject*> lit;
  std::vector<GameObject*> unlit;
  for (const char* lamp : {"Top", "Middle", "Bottom"}) {
    lit.push_back(&scene_.CreateObject(std::string(lamp) + "Lit", &light.gameObject()));
    unlit.push_back(&scene_.CreateObject(std::string(lamp) + "Gray", &light.gameObject()));
    // Each lamp starts with its coloured look on and its gray one off, the state that the check in
    // the loop expects to find swapped or kept as a pair.
    unlit.back()->SetActive(false);
  }
  light.topColoredLight = lit[0];
  light.middleColoredLight = lit[1];
  light.bottomColoredLight = lit[2];
  light.topGrayLight = unlit[0];
  light.middleGrayLight = unlit[1];
  light.bottomGrayLight = unlit[2];
  scene_.Start();
  int outages = 0;
  for (int frame = 0; frame < 60 * 120; ++frame) {
    scene_.Frame();
    int out = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_NE(lit[i]->activeSelf(), unlit[i]->activeSelf()) << "one look of a lamp at a time";
      if (unlit[i]->activeSelf()) ++out;
    }
    ASSERT_LE(out, 1);
    // Looks at every 60th frame only, so this counts samples that found a lamp out, not separate
    // outages. The test needs just one.
    if (out == 1 && frame % 60 == 0) ++outages;
  }
  EXPECT_GT(outages, 0);
}

TEST_F(SceneryTest, TheRouteSignFlipsAndTheBuildingSignFallsOnce) {
  RouteSign& route = Make<RouteSign>("RouteSign");
  // Saved now, because making the building sign redirects animator_.
  Animator* routeAnimator = animator_;
  BuildingSign& building = Make<BuildingSign>("BuildingSign");
  scene_.Start();
  // Both signs get the same four taps. The route sign answers two of them, going to 69 and back to
  // 66, while the building sign answers one and stays down.
  for (double at : {1.0, 2.5, 3.0, 5.0}) {
    RunTo(at);
    route.Tap();
    building.Tap();
  }
  EXPECT_EQ(routeAnimator->triggers(), (std::vector<std::string>{"69 Trigger", "66 Trigger"}));
  EXPECT_TRUE(route.is66());
  EXPECT_EQ(animator_->triggers(), std::vector<std::string>{"Has Fallen Trigger"});
  EXPECT_TRUE(building.hasFallen());
}

TEST_F(SceneryTest, ATurningPropReachesANegativeTargetAndStartsOver) {
  GameObject& object = scene_.CreateObject("Windmill");
  auto& prop = object.AddComponent<PropMovementScript>();
  prop.TrahsHold = 0.05f;
  prop.isRotating = true;
  prop.targetRotation = {10.0f, -5.0f, 0.0f};
  prop.speedRotation = 1.0f;
  object.transform().SetLocalEulerAngles({10.0f, 0.0f, 0.0f});
  scene_.Start();
  // The threshold of 0.05 set above is too small and has been raised to the least allowed value by
  // the time the scene has started.
  EXPECT_EQ(prop.TrahsHold, PropMovementScript::kLeastThreshold);
  bool turned = false;
  bool startedOver = false;
  for (int frame = 0; frame < 600 && !startedOver; ++frame) {
    scene_.Frame();
    const float yaw = object.transform().localEulerAngles().y;
    // Angles read back from 0 to 360, so a yaw above 300 can only come from turning the negative
    // way.
    if (yaw > 300.0f) turned = true;  // -4 reads back as 356
    // The yaw is 0 at the start too, so a return counts only after the turn has been seen.
    if (turned && yaw < 1e-3f) startedOver = true;
  }
  EXPECT_TRUE(startedOver);
}

TEST_F(SceneryTest, ADriftingPropJumpsBackFromItsTarget) {
  GameObject& object = scene_.CreateObject("Drifter");
  auto& prop = object.AddComponent<PropMovementScript>();
  prop.isMoving = true;
  prop.targetPosition = {2.0f, 0.0f, 0.0f};
  prop.speed = 1.0f;
  scene_.Start();
  RunTo(1.0);
  // At speed 1 the distance equals the time, give or take a frame.
  EXPECT_NEAR(object.transform().position().x, 1.0f, 0.05f);
  RunTo(1.9);  // within the threshold of the target: back to the start
  EXPECT_LT(object.transform().position().x, 0.1f);
}

TEST_F(SceneryTest, TheBoyWalksOnceToHisPlace) {
  GameObject& boy = scene_.CreateObject("Boy");
  boy.AddComponent<Animator>();
  GameObject& figure = scene_.CreateObject("Figure", &boy);
  boy.AddComponent<Boy_Controller>().Boy_Movement = &figure.transform();
  scene_.Start();
  scene_.RunSeconds(0.5);
  // One tween is running halfway through; none being left at 1.1 s shows that the walk does not
  // repeat.
  EXPECT_EQ(scene_.tweens().ActiveCount(), 1);
  scene_.RunSeconds(0.6);
  EXPECT_EQ(figure.transform().localPosition(), Vec3(0.0f, 0.0f, 3.0f));
  EXPECT_EQ(scene_.tweens().ActiveCount(), 0);
}

TEST_F(SceneryTest, ADisablerSwitchesItsObjectOffEachTimeAfterItsDelay) {
  GameObject& puff = scene_.CreateObject("Puff");
  puff.AddComponent<DelayedObjectDisabler>().delay = 2.0f;
  scene_.Start();
  scene_.RunSeconds(1.9);
  EXPECT_TRUE(puff.activeSelf());
  scene_.RunSeconds(0.2);
  EXPECT_FALSE(puff.activeSelf());
  // Switching the object on again starts a full new delay, so it must last another 1.9 s and be
  // off by 2.1 s.
  puff.SetActive(true);
  scene_.RunSeconds(1.9);
  EXPECT_TRUE(puff.activeSelf());
  scene_.RunSeconds(0.2);
  EXPECT_FALSE(puff.activeSelf());
}

// On the start screen every touch is the play button's; in play a tap reaches the props.
TEST(ShippedSceneryTest, TheCitysPropsAnswerATapInPlay) {
  // Declared before the build, so it is destroyed after the scene that uses it.
  MemoryPreferenceStore store;
  GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
  ASSERT_TRUE(build.ok());
  GameScene& game = *build.scene;
  RunSceneSeconds(game, 3.0);
  ASSERT_TRUE(game.PressButton("play"));
  RunSceneSeconds(game, 2.0);
  GameObject* sign = nullptr;
  for (RouteSign* candidate : game.scene().FindObjectsOfType<RouteSign>()) {
    // There is no break, so the last active sign found is the one tapped.
    if (candidate->gameObject().activeInHierarchy()) sign = &candidate->gameObject();
  }
  ASSERT_NE(sign, nullptr);
  // Aims one unit above the sign's origin and turns that point into screen coordinates, so the tap
  // takes the same way in as a player's.
  const Vec3 screen = CameraController::MainCamera()->WorldToScreenPoint(
      sign->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
  game.PointerDown({screen.x, screen.y});
  game.PointerUp({screen.x, screen.y});
  game.RunFrame();
  // A single trigger also shows that the earlier press of the play button did not reach the sign.
  EXPECT_EQ(sign->GetComponent<Animator>()->triggers(), std::vector<std::string>{"69 Trigger"});
  // The flip shows the sign's other face and stays.
  const Transform& face = sign->transform().GetChild(0);
  RunSceneSeconds(game, 1.0);
  EXPECT_NEAR(face.localEulerAngles().y, 180.0f, 0.5f);
}

// Everyone the shipped animators move is where their controllers say.
TEST(ShippedSceneryTest, TheFigureWalksInAndTheBuildingSignFallsFlat) {
  MemoryPreferenceStore store;
  GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
  ASSERT_TRUE(build.ok());
  GameScene& game = *build.scene;
  Transform* leg = nullptr;
  for (Boy_Controller* boy : game.scene().FindObjectsOfType<Boy_Controller>()) {
    // The leg is the second child of the moved figure; a boy without a figure is passed over.
    if (boy->Boy_Movement) leg = &boy->Boy_Movement->GetChild(1);
  }
  ASSERT_NE(leg, nullptr);
  // The moment matters, since the leg is swinging: 0.3 s into the run it should be close to 25
  // degrees.
  RunSceneSeconds(game, 0.3);
  EXPECT_NEAR(leg->localEulerAngles().x, 25.0f, 2.0f) << "a step is taken";
  RunSceneSeconds(game, 3.0);
  ASSERT_TRUE(game.PressButton("play"));
  RunSceneSeconds(game, 2.0);
  for (BuildingSign* sign : game.scene().FindObjectsOfType<BuildingSign>()) {
    if (!sign->gameObject().activeInHierarchy()) continue;
    // Tapped directly, so the sign need not be in view of the camera.
    sign->Tap();
    RunSceneSeconds(game, 1.5);
    EXPECT_NEAR(sign->transform().GetChild(0).localEulerAngles().x, 90.0f, 0.5f);
  }
}

}  // namespace
}  // namespace unpark
