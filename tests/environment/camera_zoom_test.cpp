#include "environment/camera_zoom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "environment/camera_controller.h"
#include "level/level.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"

namespace unpark {
namespace {

Level MakeLevel(int width, int height) {
  Level level;
  level.size = {width, height};
  return level;
}

// The game's portrait camera with the player's zoom on it, and the top-down button.
struct ZoomRig {
  ZoomRig() {
    button = &scene.CreateObject("TopDownButton");
    image = &button->AddComponent<Image>();
    image->sprite = "tilted";
    GameObject& object = scene.CreateObject("Main Camera");
    object.transform().SetEulerAngles({60.0f, 0.0f, 0.0f});
    camera = &object.AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->SetPixelSize(1080, 1920);
    object.AddComponent<CameraController>();
    zoom = &object.AddComponent<CameraZoom>();
    zoom->topDownButton = button;
    zoom->topDownOffSprite = "tilted";
    zoom->topDownOnSprite = "looking_down";
    zoom->topDownInsetBottom = 0.3f;  // the interface's bands
    zoom->topDownInsetTop = 0.2f;
    scene.Start();
  }
  void Play(int width, int height) {
    const Level level = MakeLevel(width, height);
    CameraController::Init(level);
    CameraController::ChangeAngleToGamePosition(level);
    scene.RunSeconds(0.6);
  }
  Vec2 Middle() const { return {540.0f, 960.0f}; }
  // The ground at the middle of the view.
  Vec3 Aim() const {
    const Ray ray = camera->ScreenPointToRay(Middle());
    return ray.GetPoint(-ray.origin.y / ray.direction.y);
  }
  Scene scene;
  Camera* camera = nullptr;
  CameraZoom* zoom = nullptr;
  GameObject* button = nullptr;
  Image* image = nullptr;
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Unzoomed, the camera stands exactly where the framing puts it; zooming in and all the
// way out again brings it back there.
TEST(CameraZoomTest, LeavesTheFramingAloneUntilZoomedAndReturnsToIt) {
  ZoomRig rig;
  rig.Play(6, 10);
  ExpectNear(CameraController::Position(), {5.5227f, 16.8825f, -4.4150f}, 1e-4f, "framed");
  const Vec3 framed = CameraController::Position();

  rig.zoom->ZoomBy(2.0f, rig.Middle());
  rig.scene.RunFrames(1);
  EXPECT_NEAR(glm::length(CameraController::Position() - rig.Aim()),
              0.5f * glm::length(framed - Vec3{3.0f, 0.0f, 5.0f}), 1e-3f);
  ExpectNear(CameraController::Euler(), {60.0f, 345.0f, 0.0f}, 1e-3f, "same angles zoomed");

  rig.zoom->ZoomBy(0.25f, rig.Middle());
  rig.scene.RunFrames(1);
  ExpectNear(CameraController::Position(), framed, 1e-4f, "back out");

  // The framing's own moves go on under a zoom: the menu framing drops it.
  rig.zoom->ZoomBy(3.0f, rig.Middle());
  rig.scene.RunFrames(1);
  CameraController::ChangeAngleToMenuPosition(MakeLevel(6, 10));
  rig.scene.RunSeconds(0.6);
  ExpectNear(CameraController::Position(), {3.0f, 14.6667f, -3.4678f}, 1e-3f, "menu");
}

TEST(CameraZoomTest, ZoomAndPanStayWithinTheLot) {
  ZoomRig rig;
  rig.Play(15, 15);
  rig.zoom->ZoomBy(100.0f, rig.Middle());
  EXPECT_EQ(rig.zoom->zoom(), rig.zoom->maxZoom);
  rig.zoom->ZoomBy(0.001f, rig.Middle());
  EXPECT_EQ(rig.zoom->zoom(), 1.0f);
  for (const float bad : {0.0f, -2.0f, NAN, INFINITY}) rig.zoom->ZoomBy(bad, rig.Middle());
  EXPECT_EQ(rig.zoom->zoom(), 1.0f);

  // Unzoomed, a pan does nothing.
  const Vec3 framed = CameraController::Position();
  rig.zoom->PanBy({400.0f, 300.0f});
  rig.scene.RunFrames(1);
  ExpectNear(CameraController::Position(), framed, 1e-4f, "pan unzoomed");

  // Zoomed, however far the fingers drag, the middle of the view stays over the lot.
  rig.zoom->ZoomBy(2.0f, {100.0f, 100.0f});
  for (const Vec2 drag : {Vec2{5000.0f, 0.0f}, Vec2{0.0f, -5000.0f}, Vec2{-9000.0f, 9000.0f}}) {
    for (int step = 0; step < 20; ++step) {
      rig.zoom->PanBy(drag / 20.0f);
      rig.scene.RunFrames(1);
    }
    const Vec3 aim = rig.Aim();
    EXPECT_GE(aim.x, 0.0f);
    EXPECT_LE(aim.x, 15.0f);
    EXPECT_GE(aim.z, 0.0f);
    EXPECT_LE(aim.z, 15.0f);
  }
}

// Offered from 10 x 10 cells on, and looking down on such a lot shows all of it, clear of
// the interface's bands.
TEST(CameraZoomTest, TopDownIsOfferedOnlyOnBigLotsAndShowsAllOfIt) {
  struct Case {
    Vec2Int size;
    bool offered;
  };
  for (const Case c : {Case{{6, 10}, false}, Case{{9, 9}, false}, Case{{10, 9}, false},
                       Case{{10, 10}, true}, Case{{15, 15}, true}, Case{{30, 30}, true}}) {
    SCOPED_TRACE(std::to_string(c.size.x) + " x " + std::to_string(c.size.y));
    ZoomRig rig;
    EXPECT_FALSE(rig.zoom->TopDownOffered()) << "before play";
    rig.Play(c.size.x, c.size.y);
    EXPECT_EQ(rig.zoom->TopDownOffered(), c.offered);
    EXPECT_EQ(rig.button->activeSelf(), c.offered);
    const Vec3 framed = CameraController::Position();
    rig.zoom->ToggleTopDown();
    rig.scene.RunFrames(1);
    EXPECT_EQ(rig.zoom->topDown(), c.offered);
    EXPECT_EQ(rig.image->sprite, c.offered ? "looking_down" : "tilted") << "the button's state";
    if (!c.offered) {
      ExpectNear(CameraController::Position(), framed, 1e-4f, "no top-down");
      continue;
    }
    ExpectNear(rig.camera->transform().forward(), {0.0f, -1.0f, 0.0f}, 1e-4f, "down");
    for (const Vec3 corner :
         {Vec3{0, 0, 0}, Vec3{static_cast<float>(c.size.x), 0, 0},
          Vec3{0, 0, static_cast<float>(c.size.y)},
          Vec3{static_cast<float>(c.size.x), 0, static_cast<float>(c.size.y)}}) {
      const Vec3 at = rig.camera->WorldToScreenPoint(corner);
      EXPECT_GE(at.x, 0.0f);
      EXPECT_LE(at.x, 1080.0f);
      EXPECT_GE(at.y, 1920.0f * 0.3f - 0.5f);
      EXPECT_LE(at.y, 1920.0f * 0.8f + 0.5f);
    }
    // Switched off again, the camera is back at the framing.
    rig.zoom->ToggleTopDown();
    rig.scene.RunFrames(1);
    ExpectNear(CameraController::Position(), framed, 1e-4f, "top-down off");
    EXPECT_EQ(rig.image->sprite, "tilted");
  }
}

}  // namespace
}  // namespace unpark
