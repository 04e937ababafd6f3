/*
 * Checks the state that drawing relies on, without drawing anything: material overrides, world
 * bounds, visibility, particle timing, animator triggers and the render settings. Each test builds
 * a small scene, changes components through their setters and reads the result back; the particle
 * tests also run frames, because playback ends by game time. Several cases guard against state
 * leaking between objects that share a material, a parent or a scene.
 */
#include <gtest/gtest.h>

#include "platform/effects/animator.h"
#include "platform/effects/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TEST(MeshRendererTest, PropertyBlocksStayWithTheirOwnRenderer) {
  Scene scene;
  auto paint = std::make_shared<Material>("car", "car");
  paint->SetColor("_SwappableColor", kBlue);
  paint->SetFloat("_GrayscaleIntensity", 0.0f);
  MeshRenderer& a = scene.CreateObject("a").AddComponent<MeshRenderer>();
  MeshRenderer& b = scene.CreateObject("b").AddComponent<MeshRenderer>();
  // One Material object for both renderers, so a colour written to the material instead of the
  // block would show up on b.
  a.sharedMaterial = b.sharedMaterial = paint;

  MaterialPropertyBlock block;
  // Read, change, write back: the block is a separate copy, and a takes it over only in
  // SetPropertyBlock.
  a.GetPropertyBlock(block);
  block.SetColor("_SwappableColor", kRed);
  block.SetFloat("_GrayscaleIntensity", 1.0f);
  a.SetPropertyBlock(block);

  EXPECT_EQ(a.EffectiveColor("_SwappableColor"), kRed);
  EXPECT_EQ(a.EffectiveFloat("_GrayscaleIntensity"), 1.0f);
  EXPECT_EQ(b.EffectiveColor("_SwappableColor"), kBlue) << "the other car keeps the material's";
  EXPECT_TRUE(b.propertyBlock().empty());
  EXPECT_EQ(paint->values().GetColor("_SwappableColor"), kBlue) << "the material is untouched";
  // A name found neither in the block nor in the material yields no value rather than a default.
  EXPECT_EQ(a.EffectiveFloat("_Albedo"), std::nullopt);

  block.SetColor("_Albedo", kRed);
  EXPECT_FALSE(a.propertyBlock().GetColor("_Albedo")) << "only SetPropertyBlock writes";
  b.GetPropertyBlock(block);
  EXPECT_TRUE(block.empty()) << "reading replaces what the block held";

  GameObject& copy = scene.Instantiate(a.gameObject());
  MeshRenderer& c = *copy.GetComponent<MeshRenderer>();
  // An empty block drops the overrides, so c falls back to the shared material while a keeps its
  // own.
  c.SetPropertyBlock({});
  EXPECT_EQ(a.EffectiveColor("_SwappableColor"), kRed) << "a copy has its own values";
  EXPECT_EQ(c.EffectiveColor("_SwappableColor"), kBlue);
}

TEST(MeshRendererTest, WorldBoundsFollowPositionRotationAndScale) {
  Scene scene;
  GameObject& parent = scene.CreateObject("car");
  parent.transform().SetPosition({2, 0, 3});
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& body = scene.CreateObject("body", &parent);
  body.transform().SetLocalEulerAngles({0, 90, 0});
  MeshRenderer& renderer = body.AddComponent<MeshRenderer>();
  renderer.boundsCenter = {0, 0.5f, 1};
  renderer.boundsSize = {1, 1, 3};

  // Turned a quarter to face +X: the long side now runs along x.
  EXPECT_EQ(renderer.worldCenter(), Vec3(4, 1, 3));
  EXPECT_EQ(renderer.worldHalfExtents(), Vec3(3, 1, 1));

  body.transform().SetLocalEulerAngles({0, 45, 0});
  // The bounds stay aligned with the world axes, so at 45 degrees the width and the length both
  // add to the reach along x and z.
  const float reach = (1.0f + 3.0f) * std::sqrt(0.5f);  // (0.5 + 1.5) · 2 · cos 45
  const Vec3 half = renderer.worldHalfExtents();
  EXPECT_NEAR(half.x, reach, 1e-5f);
  EXPECT_NEAR(half.y, 1.0f, 1e-5f);
  EXPECT_NEAR(half.z, reach, 1e-5f);
}

TEST(MeshRendererTest, VisibleOnlyWhenDrawnInsideTheMainCamera) {
  Scene scene;
  MeshRenderer& car = scene.CreateObject("car").AddComponent<MeshRenderer>();
  car.transform().SetPosition({0, 0, 10});
  EXPECT_FALSE(car.isVisible()) << "no camera";

  GameObject& eye = scene.CreateObject("camera");
  // The renderer looks for the camera by this tag. It stands at the origin facing +z.
  eye.SetTag("MainCamera");
  eye.AddComponent<Camera>();
  EXPECT_TRUE(car.isVisible());

  car.transform().SetPosition({0, 0, -10});
  EXPECT_FALSE(car.isVisible()) << "behind the camera";
  car.transform().SetPosition({60, 0, 10});
  EXPECT_FALSE(car.isVisible()) << "driven off the side";
  // Back to the visible spot, so that the next failure can come only from being disabled.
  car.transform().SetPosition({0, 0, 10});

  car.SetEnabled(false);
  EXPECT_FALSE(car.isVisible()) << "disabled";
  car.SetEnabled(true);
  car.gameObject().SetActive(false);
  EXPECT_FALSE(car.isVisible()) << "inactive";
  car.gameObject().SetActive(true);
  car.transform().SetLocalScale(axis::kZero);
  EXPECT_FALSE(car.isVisible()) << "scaled to nothing";
}

class ParticleTest : public ::testing::Test {
 protected:
  // A null parent makes a root object. A duration of 0 means the effect does not end by itself, as
  // the trail below shows.
  ParticleSystem& Effect(const char* name, GameObject* parent, float duration) {
    auto& effect = scene.CreateObject(name, parent).AddComponent<ParticleSystem>();
    effect.duration = duration;
    return effect;
  }
  Scene scene;
};

TEST_F(ParticleTest, PlayWithChildrenPlaysEveryActiveEffectBelow) {
  ParticleSystem& root = Effect("jet", nullptr, 1.0f);
  ParticleSystem& flame = Effect("flame", &root.gameObject(), 1.0f);
  ParticleSystem& spark = Effect("spark", &flame.gameObject(), 1.0f);
  ParticleSystem& hidden = Effect("hidden", &root.gameObject(), 1.0f);
  ParticleSystem& under_hidden = Effect("under hidden", &hidden.gameObject(), 1.0f);
  hidden.gameObject().SetActive(false);
  scene.Start();

  root.Play(false);
  EXPECT_TRUE(root.isPlaying());
  EXPECT_FALSE(flame.isPlaying());

  root.Play();
  // One from Play(false) above and one from this call.
  EXPECT_EQ(root.playCount(), 2) << "every play counts";
  EXPECT_EQ(flame.playCount(), 1);
  EXPECT_EQ(spark.playCount(), 1);
  EXPECT_EQ(hidden.playCount(), 0);
  // Its own object is still switched on; the inactive parent is what keeps it from playing.
  EXPECT_EQ(under_hidden.playCount(), 0);

  hidden.Play();
  EXPECT_EQ(hidden.playCount(), 0) << "an inactive effect does not play";

  root.Stop();
  EXPECT_FALSE(root.isPlaying());
  EXPECT_FALSE(spark.isPlaying());
}

TEST_F(ParticleTest, TimedEffectStopsAfterItsDurationAndTrailsKeepGoing) {
  ParticleSystem& hit = Effect("hit", nullptr, 0.5f);
  ParticleSystem& trail = Effect("trail", nullptr, 0.0f);
  scene.Start();
  hit.Play();
  trail.Play();
  // The duration is 30 frames: 29 leave it playing and one more ends it.
  scene.RunFrames(29);
  EXPECT_TRUE(hit.isPlaying());
  scene.RunFrames(1);
  EXPECT_FALSE(hit.isPlaying()) << "0.5 s at 60 frames a second";

  hit.Play();
  scene.RunFrames(20);
  hit.Play();  // a replay restarts the clock
  // 49 frames after the first of these two plays, well past 30, so it can still be playing only
  // because the second one restarted the clock.
  scene.RunFrames(29);
  EXPECT_TRUE(hit.isPlaying());

  scene.time().SetTimeScale(0.0f);
  scene.RunFrames(100);
  EXPECT_TRUE(hit.isPlaying()) << "game time stands still";

  scene.RunSeconds(10);
  EXPECT_TRUE(trail.isPlaying());
  trail.gameObject().SetActive(false);
  EXPECT_FALSE(trail.isPlaying()) << "deactivation stops it";
}

TEST(AnimatorTest, RecordsTriggersAndResetDropsPendingOnes) {
  Scene scene;
  Animator& animator = scene.CreateObject("cone").AddComponent<Animator>();
  animator.SetTrigger("Collided Trigger");
  animator.SetTrigger("Collided 90 Degrees Trigger");
  animator.SetTrigger("Collided Trigger");
  EXPECT_EQ(animator.TriggerCount("Collided Trigger"), 2);
  animator.ResetTrigger("Collided Trigger");
  // Reset removes both pending entries of that name and leaves the other trigger alone.
  EXPECT_EQ(animator.triggers(), std::vector<std::string>{"Collided 90 Degrees Trigger"});
}

TEST(RenderSettingsTest, OneSharedServicePerSceneWithVSyncInRange) {
  Scene scene;
  RenderSettings& settings = RenderSettings::Of(scene);
  // Compares addresses: a second request returns the same object, so a setting made in one place
  // is seen everywhere in the scene.
  EXPECT_EQ(&RenderSettings::Of(scene), &settings);
  settings.SetVSyncCount(1);
  EXPECT_EQ(RenderSettings::Of(scene).vSyncCount(), 1);
  settings.SetVSyncCount(-3);
  EXPECT_EQ(settings.vSyncCount(), 0);
  settings.SetShadowsEnabled(false);
  EXPECT_FALSE(settings.shadowsEnabled());
}

}  // namespace
}  // namespace unpark
