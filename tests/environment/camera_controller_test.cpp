/*
 * Runs a camera controller in a small scene and checks where it puts the camera for the menu and
 * for play, how it turns between the two, its start-up zoom and its answer to a new screen shape.
 * CameraRig builds the scene and starts it; the tests then call static functions on
 * CameraController, which act on the camera of the running scene. Because that state is shared,
 * one rig must be gone before the next is built. Animations advance only through RunFrames and
 * RunSeconds, so each check belongs to a definite frame.
 */
#include "environment/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level/level.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

// The expected positions are written with four decimals, so a much tighter tolerance would fail on
// their rounding alone.
constexpr float kTolerance = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

Level MakeLevel(int width, int height) {
  Level level;
  level.size = {width, height};
  return level;
}

// A portrait phone camera looking down at 60 degrees, as the game scene sets it up.
struct CameraRig {
  explicit CameraRig(int pixel_width = 1080, int pixel_height = 1920) {
    GameObject& object = scene.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.transform().SetEulerAngles({60.0f, 0.0f, 0.0f});
    camera = &object.AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->SetPixelSize(pixel_width, pixel_height);
    object.AddComponent<CameraController>();
    // Start comes last, once the lens and pixel size are set: the hfov the tests expect follows
    // from the 60 degrees above, while the field of view itself is already 45 after Start.
    scene.Start();
  }
  // The scene owns the camera, so the pointer below is good only as long as the rig.
  Scene scene;
  Camera* camera = nullptr;
};

// Distance from the camera to the centre of the lot, which spans 0 to size on the ground; a 6 x 10
// lot has its centre at (3, 0, 5).
float MenuDistance(Level level) {
  CameraController::Init(level);
  return glm::length(CameraController::Position() -
                     Vec3{level.size.x * 0.5f, 0, level.size.y * 0.5f});
}

TEST(CameraControllerTest, FramesTheLevelForTheMenuAndForPlay) {
  CameraRig rig;
  ASSERT_EQ(CameraController::MainCamera(), rig.camera);
  // tan(30 degrees) * 1080 / 1920 is 0.32476, and twice its arctangent is 0.62803. It comes from
  // the 60 degree lens, not from the 45 the zoom starts at.
  EXPECT_NEAR(CameraController::hfov(), 0.62803f, kTolerance);
  EXPECT_EQ(rig.camera->fieldOfView, 45.0f);

  const Level level = MakeLevel(6, 10);
  const Vec3 center{3.0f, 0.0f, 5.0f};
  CameraController::Init(level);
  ExpectNear(CameraController::Position(), {3.0f, 14.6667f, -3.4678f}, "menu position");
  // 16.9356 * 0.32476 is 5.5: half the lot's width of 6 plus 2.5 to spare.
  EXPECT_NEAR(glm::length(CameraController::Position() - center), 16.9356f, kTolerance);
  ExpectNear(CameraController::Euler(), {60.0f, 0.0f, 0.0f}, "menu angles");

  // The start-up zoom runs meanwhile; the framing distance must not follow it.
  CameraController::ChangeAngleToGamePosition(level);
  rig.scene.RunSeconds(0.5);
  ExpectNear(CameraController::Position(), {5.5227f, 16.8825f, -4.4150f}, "game position");
  // 19.4943 * 0.32476 is 6.331: half the 6 x 10 diagonal, 5.831, plus 0.5. Play therefore stands
  // further back than the menu here.
  EXPECT_NEAR(glm::length(CameraController::Position() - center), 19.4943f, kTolerance);
  ExpectNear(CameraController::Euler(), {60.0f, 345.0f, 0.0f}, "game angles");
}

TEST(CameraControllerTest, TurnsTakeTheShortWayAndKeepPitchAndRoll) {
  CameraRig rig;
  const Level level = MakeLevel(6, 10);
  CameraController::Init(level);
  CameraController::SetEuler({60.0f, 0.0f, 4.0f});  // a rolled camera keeps its roll

  // Looks at each of the 30 frames, half a second, because the end angle alone can't tell a short
  // turn from a long one.
  const auto turn = [&](void (*change)(const Level&), float final_yaw) {
    change(level);
    for (int frame = 0; frame < 30; ++frame) {
      rig.scene.RunFrames(1);
      const Vec3 euler = CameraController::Euler();
      // Yaw is read back in 0 to 360, so the short way from 0 to 345 passes through 359 and 350.
      // The long way would show values such as 180, which neither side of this test accepts.
      EXPECT_TRUE(euler.y >= 345.0f - kTolerance || euler.y <= kTolerance) << "yaw " << euler.y;
      EXPECT_NEAR(euler.x, 60.0f, 1e-3f);
      EXPECT_NEAR(euler.z, 4.0f, 1e-3f);
    }
    EXPECT_NEAR(CameraController::Euler().y, final_yaw, kTolerance);
  };
  turn(&CameraController::ChangeAngleToGamePosition, 345.0f);
  turn(&CameraController::ChangeAngleToMenuPosition, 0.0f);

  const Vec3 menu_position = CameraController::Position();
  // Init places the camera without animation, so any drift left by the two turns above would show
  // as a difference.
  CameraController::Init(level);
  ExpectNear(CameraController::Position(), menu_position,
             "animated and instant menu framing agree");
}

TEST(CameraControllerTest, StartupZoomEndsAtFiftyThenCallsTheHookOnce) {
  // Declared before the rig, so the counter outlives the hook that captures it by reference.
  int calls = 0;
  CameraRig rig;
  CameraController::instance->onStartupZoomFinished = [&] { ++calls; };

  rig.scene.RunFrames(1);
  EXPECT_EQ(rig.camera->fieldOfView, 45.0f) << "the zoom begins one frame after the start";
  rig.scene.RunFrames(1);
  EXPECT_GT(rig.camera->fieldOfView, 45.0f);

  // 90 frames have now run: one of waiting and 89 of zooming. The zoom is one frame short of its
  // end, so the hook must still be silent.
  rig.scene.RunFrames(88);
  EXPECT_EQ(calls, 0);
  EXPECT_GT(rig.camera->fieldOfView, 50.0f) << "back easing overshoots before it settles";
  // Frame 91 is the 90th of the zoom, 1.5 seconds at 60 frames a second. The value must land on 50
  // exactly, not merely near it.
  rig.scene.RunFrames(1);
  EXPECT_EQ(rig.camera->fieldOfView, 50.0f);
  EXPECT_EQ(calls, 1);

  rig.scene.RunFrames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(CameraController::hfov(), 0.62803f, kTolerance) << "the zoom leaves hfov alone";
}

TEST(CameraControllerTest, DistanceFollowsScreenShapeAndLevelSize) {
  float portrait = 0.0f;
  float square_level_game = 0.0f;
  float long_level_game = 0.0f;
  {
    // The block ends this rig before the wide one is built; the distances needed later are kept in
    // the variables outside.
    CameraRig rig(1080, 1920);
    portrait = MenuDistance(MakeLevel(6, 10));
    EXPECT_NEAR(MenuDistance(MakeLevel(6, 6)), MenuDistance(MakeLevel(6, 11)), kTolerance)
        << "the menu framing fits the width only";
    // Waits out the half-second move before measuring, as the change to the game position is
    // animated and Init is not.
    const auto game_distance = [&](Level level) {
      CameraController::ChangeAngleToGamePosition(level);
      rig.scene.RunSeconds(0.5);
      return glm::length(CameraController::Position() -
                         Vec3{level.size.x * 0.5f, 0, level.size.y * 0.5f});
    };
    square_level_game = game_distance(MakeLevel(6, 6));
    long_level_game = game_distance(MakeLevel(6, 11));
  }
  EXPECT_LT(square_level_game, long_level_game) << "the game framing fits the diagonal";

  // The same width on a shorter screen: tan(30 degrees) * 1080 / 1440 is 0.433, which gives an
  // hfov of about 0.817.
  CameraRig wide(1080, 1440);
  EXPECT_GT(CameraController::hfov(), 0.62803f);
  EXPECT_LT(MenuDistance(MakeLevel(6, 10)), portrait) << "a wider screen brings the camera closer";
}

// Every corner of the lot, and so every car on it, inside the picture and short of the far
// clipping plane.
void ExpectLotOnScreen(const Camera& camera, Level level, const char* what) {
  for (const Vec2 corner : {Vec2(0, 0), Vec2(level.size.x, 0), Vec2(0, level.size.y),
                            Vec2(level.size.x, level.size.y)}) {
    const Vec3 at = camera.WorldToScreenPoint({corner.x, 0.0f, corner.y});
    // z is the depth in front of the camera. It is checked first because a point behind the camera
    // can still project to x and y inside the picture.
    EXPECT_GT(at.z, 0.0f) << what;
    EXPECT_LT(at.z, camera.farClipPlane)
        << what << ": corner (" << corner.x << ", " << corner.y << ") beyond the far plane";
    EXPECT_TRUE(at.x >= 0 && at.x <= camera.pixelWidth() && at.y >= 0 &&
                at.y <= camera.pixelHeight())
        << what << ": corner (" << corner.x << ", " << corner.y << ") at (" << at.x << ", " << at.y
        << ") on " << camera.pixelWidth() << " x " << camera.pixelHeight();
  }
}

TEST(CameraControllerTest, ANewScreenShapeReframesTheCurrentLevelAtOnce) {
  const Level level = MakeLevel(6, 10);
  // The portrait answer is taken with a rig of its own, which is destroyed when the lambda returns
  // and so before the next one is built.
  const Vec3 portrait_target = [&] {
    CameraRig portrait;
    CameraController::Init(level);
    CameraController::ChangeAngleToGamePosition(level);
    portrait.scene.RunSeconds(0.5);
    return CameraController::Position();
  }();
  CameraRig rig;
  CameraController::Init(level);
  CameraController::ChangeAngleToGamePosition(level);
  rig.scene.RunSeconds(0.2);  // half way through the turn

  rig.camera->SetPixelSize(960, 540);
  CameraController::ScreenChanged();
  // Still based on half of 60 degrees although the zoom is changing the field of view at this
  // moment: 0.57735 * 960 / 540 is 1.0264, an hfov of about 1.597.
  EXPECT_NEAR(CameraController::hfov(),
              2.0f * std::atan(std::tan(30.0f * 0.017453292f) * 960.0f / 540.0f), kTolerance);
  const Vec3 landscape = CameraController::Position();
  // Makes sure the two shapes really have different framings; otherwise the check that the old
  // move has stopped would prove nothing.
  EXPECT_GT(glm::length(landscape - portrait_target), 1.0f);
  // Long enough for the rest of the turn. The position has jumped to its goal already, but the yaw
  // has not, so the lot is checked on screen only afterwards.
  rig.scene.RunSeconds(0.5);
  ExpectNear(CameraController::Position(), landscape, "the old move no longer pulls it back");
  EXPECT_NEAR(CameraController::Euler().y, 345.0f, kTolerance) << "the turn still ends";
  ExpectLotOnScreen(*rig.camera, level, "play, landscape");

  // Back to the shape the scene was made for: the framing is the portrait one again.
  rig.camera->SetPixelSize(1080, 1920);
  CameraController::ScreenChanged();
  EXPECT_NEAR(CameraController::hfov(), 0.62803f, kTolerance);
  ExpectNear(CameraController::Position(), portrait_target, "portrait again");
}

TEST(CameraControllerTest, EveryShippedShapeOfLotFitsAScreenNoTallerThanWide) {
  // Deep, square and wide lots, down to 2 x 1, so that width and depth each get to be the tighter
  // limit.
  for (const Vec2Int size : {Vec2Int(4, 6), Vec2Int(6, 10), Vec2Int(10, 12), Vec2Int(15, 15),
                             Vec2Int(1, 3), Vec2Int(2, 1)}) {
    for (const Vec2Int screen :
         {Vec2Int(960, 540), Vec2Int(1000, 1000), Vec2Int(1200, 900), Vec2Int(2560, 1080)}) {
      CameraRig rig(screen.x, screen.y);
      const Level level = MakeLevel(size.x, size.y);
      CameraController::Init(level);
      rig.camera->fieldOfView = 50.0f;  // where the start-up zoom settles
      ExpectLotOnScreen(*rig.camera, level, "menu");
      CameraController::ChangeAngleToGamePosition(level);
      rig.scene.RunSeconds(0.5);
      // Set again because the start-up zoom has been writing the field of view during the half
      // second above.
      rig.camera->fieldOfView = 50.0f;
      ExpectLotOnScreen(*rig.camera, level, "play");
    }
  }
}

// Big lots stand closer to the camera at their near corners than at their centre, where
// the framing fits its width, and reach further than the scene's far plane.
TEST(CameraControllerTest, EveryLotTheGameLoadsFitsInPortraitAndLandscape) {
  // The 1 x 100 and 100 x 1 strips stretch a single direction, and 100 x 100 puts the far corners
  // deepest into the view.
  for (const Vec2Int size : {Vec2Int(15, 15), Vec2Int(30, 30), Vec2Int(64, 20), Vec2Int(1, 100),
                             Vec2Int(100, 1), Vec2Int(100, 100)}) {
    for (const Vec2Int screen : {Vec2Int(1080, 1920), Vec2Int(540, 1200), Vec2Int(960, 540)}) {
      CameraRig rig(screen.x, screen.y);
      rig.camera->farClipPlane = 300.0f;  // as the game scene sets it
      const Level level = MakeLevel(size.x, size.y);
      const std::string what = std::to_string(size.x) + " x " + std::to_string(size.y) + " on " +
                               std::to_string(screen.x) + " x " + std::to_string(screen.y);
      CameraController::Init(level);
      rig.camera->fieldOfView = 50.0f;  // where the start-up zoom settles
      ExpectLotOnScreen(*rig.camera, level, ("menu, " + what).c_str());
      CameraController::ChangeAngleToGamePosition(level);
      rig.scene.RunSeconds(0.5);
      rig.camera->fieldOfView = 50.0f;
      ExpectLotOnScreen(*rig.camera, level, ("play, " + what).c_str());
    }
  }
}

// On a screen wider than tall the lot's depth decides the menu framing: the road and kerb
// around a small lot stay in view above and below it, as they do at its sides.
TEST(CameraControllerTest, TheMenuKeepsItsMarginAboveAndBelowASmallLotInLandscape) {
  for (const Vec2Int size : {Vec2Int(3, 3), Vec2Int(4, 6), Vec2Int(2, 1)}) {
    CameraRig rig(960, 540);
    const Level level = MakeLevel(size.x, size.y);
    CameraController::Init(level);
    rig.camera->fieldOfView = 45.0f;  // the narrowest the start-up zoom goes
    const float middle = size.x * 0.5f;
    // Two cells beyond the near and far edges, on the lot's centre line, so only the height in the
    // picture is tested.
    for (const float z : {-2.0f, size.y + 2.0f}) {
      const Vec3 at = rig.camera->WorldToScreenPoint({middle, 0.0f, z});
      EXPECT_TRUE(at.y >= 0 && at.y <= rig.camera->pixelHeight())
          << size.x << " x " << size.y << ": the ground at z " << z << " is at " << at.y;
    }
  }
}

TEST(CameraControllerTest, FrontDoorsClearWithTheScene) {
  const Level level = MakeLevel(6, 10);
  {
    CameraRig rig;
    // Shows that the pointer was set, so that finding it null after the block means the scene's
    // end cleared it.
    ASSERT_NE(CameraController::instance, nullptr);
  }
  EXPECT_EQ(CameraController::instance, nullptr);
  EXPECT_EQ(CameraController::MainCamera(), nullptr);
  EXPECT_EQ(CameraController::hfov(), 0.0f);
  // With no camera in the scene the framing calls are ignored.
  CameraController::Init(level);
  CameraController::ChangeAngleToGamePosition(level);
  EXPECT_EQ(CameraController::Position(), axis::kZero);
}

}  // namespace
}  // namespace unpark
