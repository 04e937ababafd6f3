/*
 * Checks the conversions between world points, screen pixels and clip space, the frustum test for
 * boxes, and the choice of a scene's main camera. Screen positions are in pixels from the bottom
 * left corner, with z holding the depth along the camera's forward axis. The geometry tests
 * compare one conversion with another or with values worked out by hand. The tests of the main
 * camera change tags, enabled flags, active flags and object lifetimes in one scene and ask again
 * after the changes.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/scene.h"

namespace unpark {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
 protected:
  // The default tag is the one Camera::main looks for first, so a test that wants an ordinary
  // camera has to pass another. The scene owns the object, and the returned reference lasts only
  // as long as that object.
  Camera& MakeCamera(Vec3 position, Vec3 euler, const char* tag = "MainCamera") {
    GameObject& object = scene.CreateObject("camera");
    object.SetTag(tag);
    object.transform().SetPosition(position);
    object.transform().SetEulerAngles(euler);
    return object.AddComponent<Camera>();
  }
  Scene scene;
};

TEST_F(CameraTest, ScreenRayAndWorldToScreenAreInversesForATurnedCamera) {
  // A camera looking down on the lot and turned, as the game framing is.
  Camera& camera = MakeCamera({5.5f, 16.9f, -4.4f}, {60.0f, -15.0f, 0.0f});
  camera.SetPixelSize(1080, 1920);
  for (Vec2 screen : {Vec2{540, 960}, Vec2{0, 0}, Vec2{1080, 1920}, Vec2{100, 1700}}) {
    const Ray ray = camera.ScreenPointToRay(screen);
    // Unit length makes the distances given to GetPoint below world units.
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Projecting on the forward axis measures depth, not distance: away from the screen centre the
    // origin is farther from the camera than nearClipPlane, yet its depth equals it.
    EXPECT_NEAR(glm::dot(ray.origin - camera.transform().position(), camera.transform().forward()),
                camera.nearClipPlane, 1e-4f)
        << "the ray starts on the near plane";
    // Distance 0 is the near plane itself; the result must not depend on how far along the ray the
    // point lies.
    for (float distance : {0.0f, 3.0f, 40.0f}) {
      const Vec3 back = camera.WorldToScreenPoint(ray.GetPoint(distance));
      EXPECT_NEAR(back.x, screen.x, 0.05f);
      EXPECT_NEAR(back.y, screen.y, 0.05f);
      EXPECT_GT(back.z, 0.0f);
    }
  }
  // And the other way: the ray through a point's screen position passes through it.
  for (Vec3 world : {Vec3{0, 0, 0}, Vec3{6, 0, 10}, Vec3{3, 1, 5}}) {
    const Vec3 screen = camera.WorldToScreenPoint(world);
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    const Vec3 to_point = world - ray.origin;
    // With a unit direction the dot product is the distance to the point of the ray closest to
    // world. That point equals world only if the ray passes through it.
    ExpectNear(ray.GetPoint(glm::dot(to_point, ray.direction)), world, 1e-3f);
  }
}

TEST_F(CameraTest, ScreenAxesFollowTheLeftHandedFrame) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  camera.SetPixelSize(1080, 1920);

  const Ray centre = camera.ScreenPointToRay({540, 960});
  ExpectNear(centre.direction, axis::kForward, 1e-6f);
  ExpectNear(centre.origin, {0, 0, camera.nearClipPlane}, 1e-6f);

  // A point straight ahead lands on the middle pixel, 1080 / 2 and 1920 / 2, and keeps its
  // distance of 5 as depth.
  ExpectNear(camera.WorldToScreenPoint({0, 0, 5}), {540, 960, 5}, 1e-3f);
  EXPECT_GT(camera.WorldToScreenPoint({1, 0, 5}).x, 540.0f) << "right of the camera";
  EXPECT_GT(camera.WorldToScreenPoint({0, 1, 5}).y, 960.0f) << "above the camera";
  EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "behind the camera";

  // At 90 degrees on a square screen the corner of the view is one unit out per unit deep.
  camera.fieldOfView = 90.0f;
  camera.SetPixelSize(100, 100);
  // At depth 5 the offset of 5 gives 5 / 5 = 1, and (1 + 1) * 50 = 100 pixels. In the next check
  // -2 / 2 = -1 gives pixel 0.
  ExpectNear(camera.WorldToScreenPoint({5, 5, 5}), {100, 100, 5}, 1e-3f);
  ExpectNear(camera.WorldToScreenPoint({-2, -2, 2}), {0, 0, 2}, 1e-3f);

  // Yaw 90 faces +X; the camera's right is then −Z.
  camera.transform().SetEulerAngles({0, 90, 0});
  ExpectNear(camera.ScreenPointToRay({50, 50}).direction, axis::kRight, 1e-6f);
  // The point is 5 deep and 1 to the right, so it falls at (1 / 5 + 1) * 50 = 60 pixels.
  EXPECT_GT(camera.WorldToScreenPoint({5, 0, -1}).x, 50.0f);
}

TEST_F(CameraTest, MatricesDrawWhereTheConversionsPoint) {
  Camera& camera = MakeCamera({3, 14.7f, -3.5f}, {60, 0, 0});
  camera.SetPixelSize(1080, 1920);
  EXPECT_FLOAT_EQ(camera.aspect(), 0.5625f);
  // What is drawn goes through these matrices, while picking goes through the conversions, so a
  // difference between them would put touches beside the things on screen.
  const glm::mat4 clip_from_world = camera.projectionMatrix() * camera.viewMatrix();
  for (Vec3 world : {Vec3{0, 0, 0}, Vec3{6, 0, 10}, Vec3{3, 0, 5}}) {
    const glm::vec4 clip = clip_from_world * glm::vec4(world, 1.0f);
    const Vec3 screen = camera.WorldToScreenPoint(world);
    // Dividing by w gives -1 to 1 across the view; adding 1 and multiplying by half the screen
    // size turns that into pixels.
    EXPECT_NEAR((clip.x / clip.w + 1.0f) * 540.0f, screen.x, 0.05f);
    EXPECT_NEAR((clip.y / clip.w + 1.0f) * 960.0f, screen.y, 0.05f);
    // In a perspective projection w carries the view depth, the same quantity as the screen
    // point's z.
    EXPECT_NEAR(clip.w, screen.z, 1e-3f);
  }
}

TEST_F(CameraTest, FrustumKeepsBoxesInViewAndDropsOthers) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  camera.SetPixelSize(1000, 1000);
  camera.fieldOfView = 90.0f;  // the view spans |x| <= z and |y| <= z
  struct Case {
    const char* name;
    Vec3 center;
    Vec3 half;
    bool visible;
  };
  // The straddling box spans x from 9.5 to 13.5 and z from 9 to 11. At z = 11 the view reaches x =
  // 11, so part of the box is inside although its centre, 11.5 at depth 10, is not. The box before
  // the near plane ends at z = 0.15, and the one beyond the far plane begins at z = 1099.
  const Case cases[] = {
      {"in front", {0, 0, 10}, {1, 1, 1}, true},
      {"behind", {0, 0, -10}, {1, 1, 1}, false},
      {"far to the right", {30, 0, 10}, {1, 1, 1}, false},
      {"far below", {0, -30, 10}, {1, 1, 1}, false},
      {"straddles the right edge", {11.5f, 0, 10}, {2, 1, 1}, true},
      {"straddles the camera", {0, 0, 0}, {1, 1, 1}, true},
      {"between camera and near plane", {0, 0, 0.1f}, {0.05f, 0.05f, 0.05f}, false},
      {"beyond the far plane", {0, 0, 1100}, {1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(camera.IntersectsFrustum(c.center, c.half), c.visible) << c.name;
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::main(scene), nullptr);
  Camera& plain = MakeCamera({}, {}, "Untagged");
  EXPECT_EQ(Camera::main(scene), &plain) << "no tagged camera: the first active one";
  Camera& tagged = MakeCamera({}, {});
  EXPECT_EQ(Camera::main(scene), &tagged);
  // Disabling the component and deactivating its object are separate ways to take a camera out of
  // play, and both must fall back to the untagged one.
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(scene), &plain);
  tagged.SetEnabled(true);
  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(scene), &plain);
  plain.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(scene), nullptr);
}

TEST_F(CameraTest, MainFollowsCamerasMadeFromTemplatesAndForgetsDestroyedOnes) {
  GameObject& rig = scene.CreateTemplate("rig");
  // The unusual field of view marks this camera, so the check on the copy also shows that its
  // settings came along.
  scene.CreateObject("lens", &rig).AddComponent<Camera>().fieldOfView = 40.0f;
  EXPECT_EQ(Camera::main(scene), nullptr) << "a template's camera is not in play";

  GameObject& copy = scene.Instantiate(rig);
  Camera* from_template = copy.GetComponentInChildren<Camera>();
  ASSERT_NE(from_template, nullptr);
  EXPECT_EQ(Camera::main(scene), from_template);
  EXPECT_EQ(Camera::main(scene)->fieldOfView, 40.0f);

  Camera& tagged = MakeCamera({}, {});
  EXPECT_EQ(Camera::main(scene), &tagged);
  // The destroyed camera must no longer be chosen at once, before a frame has run.
  scene.Destroy(tagged.gameObject());
  EXPECT_EQ(Camera::main(scene), from_template);
  scene.Destroy(copy);
  scene.RunFrames(1);
  EXPECT_EQ(Camera::main(scene), nullptr);
  // The registry still lists the template's camera, so Camera::main has to pass over it to answer
  // null.
  EXPECT_EQ(scene.Registered<Camera>().size(), 1u) << "only the template's camera is left";
}

}  // namespace
}  // namespace unpark
