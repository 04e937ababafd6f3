// The tappable props of the scenery stand where the camera shows them during play, on
// every level of their theme and on a 16:9 and a 19.5:9 phone alike: a prop off the screen
// can never be tapped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/arrow_sign.h"
#include "environment/building_sign.h"
#include "environment/camera_controller.h"
#include "environment/route_sign.h"
#include "environment/traffic_light.h"
#include "flow/game_controller.h"
#include "game/game_scene.h"
#include "game/game_scene_play.h"
#include "level/level_assets.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/screen.h"

namespace unpark {
namespace {

// The collider is a borrowed pointer into the scene, so a Prop must not outlive the GameSceneBuild
// that owns that scene. It may be null, which the test checks before using it.
struct Prop {
  std::string name;
  const BoxCollider* collider;
};

// Searches inactive objects too, then keeps those that are active together with all their parents,
// so a prop under a switched-off parent is left out.
template <class T>
void AddShown(const Scene& scene, const char* name, std::vector<Prop>& props) {
  for (T* prop : scene.FindObjectsOfType<T>(true)) {
    if (!prop->gameObject().activeInHierarchy()) continue;
    props.push_back({name, prop->gameObject().template GetComponent<BoxCollider>()});
  }
}

std::vector<Prop> ShownProps(const Scene& scene) {
  std::vector<Prop> props;
  AddShown<TrafficLight>(scene, "traffic light", props);
  AddShown<RouteSign>(scene, "route sign", props);
  AddShown<ArrowSign>(scene, "arrow sign", props);
  AddShown<BuildingSign>(scene, "building sign", props);
  return props;
}

class SceneryInViewTest : public ::testing::TestWithParam<int> {};

// Plays into the level first and then projects each prop's collider centre through the main
// camera, once per window size. Only the centre is checked, so a prop partly cut by the screen
// edge still passes.
TEST_P(SceneryInViewTest, EveryTappablePropOfTheThemeIsOnTheScreenDuringPlay) {
  const int level = GetParam();
  MemoryPreferenceStore store;
  SaveAtLevel(store, level);
  GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
  ASSERT_TRUE(build.ok());
  GameScene& game = *build.scene;
  PlayFromStartScreen(game);
  RunSceneSeconds(game, 1.0);  // the turn to the game framing
  const std::vector<Prop> props = ShownProps(game.scene());
  ASSERT_EQ(props.size(), 4u) << "one theme's four props are shown";
  // 960/540 is 16:9 and 2340/1080 is 19.5:9. The framing is redone for each size before
  // projecting, since the screen point depends on it.
  for (const Vec2Int size : {Vec2Int{540, 960}, Vec2Int{1080, 2340}}) {
    FrameForWindow(game, size);
    for (const Prop& prop : props) {
      ASSERT_NE(prop.collider, nullptr) << prop.name;
      const Transform& at = prop.collider->gameObject().transform();
      const Vec3 centre = at.TransformPoint(prop.collider->center());
      const Vec3 point = CameraController::MainCamera()->WorldToScreenPoint(centre);
      // The depth test is needed because a point behind the camera can still project to x and y
      // inside the window.
      EXPECT_TRUE(point.z > 0.0f && point.x > 0.0f && point.x < static_cast<float>(size.x) &&
                  point.y > 0.0f && point.y < static_cast<float>(size.y))
          << "level " << level << " at " << size.x << "x" << size.y << ": the " << prop.name
          << " is at (" << point.x << ", " << point.y << ")";
    }
  }
}

// Range leaves out its end, so the levels run from 0 to 32.
INSTANTIATE_TEST_SUITE_P(Levels, SceneryInViewTest, ::testing::Range(0, 33));

}  // namespace
}  // namespace unpark
