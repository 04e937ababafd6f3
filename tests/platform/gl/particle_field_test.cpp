#include "platform/gl/particle_field.h"

#include <gtest/gtest.h>

#include "platform/effects/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ParticleFieldTest : public ::testing::Test {
 protected:
  ParticleFieldTest() {
    ParticleLook spark;
    spark.burst = 5;
    spark.life = 0.5f;
    spark.speed = 0.0f;
    ParticleLook trail;
    trail.rate = 30.0f;
    trail.life = 10.0f;
    field_.SetLooks({{"Spark", spark}, {"Trail", trail}});
    GameObject& car = scene_.CreateObject("Car");
    car.transform().SetPosition({2, 0, 3});
    spark_ = &scene_.CreateObject("Spark", &car).AddComponent<ParticleSystem>();
    spark_->duration = 0.2f;
    trail_ = &scene_.CreateObject("Trail", &car).AddComponent<ParticleSystem>();
    trail_->duration = 0.0f;
    scene_.Start();
    field_.Step(scene_, kFrame);
  }

  int Count() const { return static_cast<int>(field_.particles().size()); }

  Scene scene_;
  ParticleField field_;
  ParticleSystem* spark_ = nullptr;
  ParticleSystem* trail_ = nullptr;
};

TEST_F(ParticleFieldTest, APlaySendsOutItsBurstWhereTheEffectIsAndTheyDieAtTheEndOfTheirLife) {
  EXPECT_EQ(Count(), 0);
  spark_->Play();
  field_.Step(scene_, kFrame);
  ASSERT_EQ(Count(), 5);
  EXPECT_EQ(field_.particles()[0].position, Vec3(2, 0, 3));
  EXPECT_FLOAT_EQ(field_.particles()[0].Tint().a, 1.0f);
  field_.Step(scene_, 0.3f);
  EXPECT_EQ(Count(), 5) << "one burst a play, however long the effect runs";
  EXPECT_LT(field_.particles()[0].Tint().a, 1.0f);
  field_.Step(scene_, 0.3f);
  EXPECT_EQ(Count(), 0);
  spark_->Play();
  spark_->Play();
  field_.Step(scene_, kFrame);
  EXPECT_EQ(Count(), 5) << "two plays in one frame are one burst";
}

TEST_F(ParticleFieldTest, APlayingTrailEmitsAtItsRateAndStopsWithTheEffect) {
  trail_->Play();
  for (int i = 0; i < 60; ++i) field_.Step(scene_, kFrame);
  EXPECT_NEAR(Count(), 30, 1);
  trail_->Stop();
  for (int i = 0; i < 60; ++i) field_.Step(scene_, kFrame);
  EXPECT_NEAR(Count(), 30, 1) << "what was emitted lives on";
}

TEST_F(ParticleFieldTest, EffectsWithoutALookPuffAndEffectsOnHiddenOrGoneObjectsDoNothing) {
  GameObject& other = scene_.CreateObject("Unnamed");
  auto& unknown = other.AddComponent<ParticleSystem>();
  field_.Step(scene_, kFrame);
  unknown.Play();
  field_.Step(scene_, kFrame);
  EXPECT_GT(Count(), 0) << "a small puff, so a missing look still shows";
  field_.Step(scene_, 10.0f);

  spark_->gameObject().transform().parent()->gameObject().SetActive(false);
  spark_->Play();
  field_.Step(scene_, kFrame);
  EXPECT_EQ(Count(), 0);
  scene_.Destroy(other);
  scene_.RunFrames(1);
  field_.Step(scene_, kFrame);
  EXPECT_EQ(Count(), 0);
}

}  // namespace
}  // namespace unpark
