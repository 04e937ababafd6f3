/*
 * Steps a ParticleField by hand against scenes holding ParticleSystem components and counts the
 * particles that result. An effect gets its look by the name of its object, and a Play shows in
 * particles() after the next Step, so the tests play, step and then look. Particles age by the
 * time passed to Step, apart from the scene's own frames, which is why one call can skip 0.3 or 10
 * seconds. The last test plays a shipped level by script to check a strike's real bursts.
 */
#include "platform/gl/particle_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "game/game_scene.h"
#include "game/script.h"
#include "game/script_runner.h"
#include "platform/effects/particle_system.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "scene_data/particle_looks.h"

namespace unpark {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ParticleFieldTest : public ::testing::Test {
 protected:
  // Spark works by burst, Trail by rate. Speed 0 keeps sparks where they are born, and a life of
  // 10 s lets trail particles outlast the two seconds their test covers.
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
    // The field meets both effects while they are idle, before a test plays them.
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
  // The effect has no offset of its own, so it stands at its parent car's place.
  EXPECT_EQ(field_.particles()[0].position, Vec3(2, 0, 3));
  EXPECT_FLOAT_EQ(field_.particles()[0].Tint().a, 1.0f);
  field_.Step(scene_, 0.3f);
  EXPECT_EQ(Count(), 5) << "one burst a play, however long the effect runs";
  EXPECT_LT(field_.particles()[0].Tint().a, 1.0f);
  // This takes the age to about 0.6 s, past the life of 0.5 s; after the previous step it was
  // about 0.3 s.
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
  // 60 steps of 1/60 s at 30 per second give 30; rounding in the summed time may shift one across
  // the edge.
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
  // Long enough for the puff to die, so the zero counts below speak for the hidden and the
  // destroyed effect.
  field_.Step(scene_, 10.0f);

  // Hides the parent car, so the spark is inactive through its ancestor and not by its own flag.
  spark_->gameObject().transform().parent()->gameObject().SetActive(false);
  spark_->Play();
  field_.Step(scene_, kFrame);
  EXPECT_EQ(Count(), 0);
  scene_.Destroy(other);
  scene_.RunFrames(1);
  field_.Step(scene_, kFrame);
  EXPECT_EQ(Count(), 0);
}

TEST(ParticleFieldGather, SpreadParticlesAreBornAroundTheEffectAndPulledBackToIt) {
  ParticleLook coins;
  coins.burst = 40;
  coins.speed = 0.0f;
  coins.spread = 3.0f;
  coins.pull = 2.0f;
  coins.life = 2.0f;
  ParticleField field;
  field.SetLooks({{"Coins", coins}});
  Scene scene;
  auto& effect = scene.CreateObject("Coins").AddComponent<ParticleSystem>();
  const Vec3 icon{5, 0.1f, 5};
  effect.transform().SetPosition(icon);
  scene.Start();
  field.Step(scene, kFrame);
  effect.Play();
  field.Step(scene, kFrame);
  ASSERT_EQ(field.particles().size(), 40u);
  float farthest = 0.0f;
  for (const Particle& coin : field.particles()) {
    EXPECT_EQ(coin.home, icon);
    EXPECT_NEAR(coin.position.y, icon.y, 1e-4f) << "spread over the ground plane";
    farthest = std::max(farthest, glm::distance(coin.position, icon));
  }
  EXPECT_LE(farthest, 3.0f + 1e-3f);
  // At least one of the 40 must be born past half the spread, which rules out a bunch at the
  // centre.
  EXPECT_GT(farthest, 1.5f);
  // A quarter swing of the pull brings each one in: 1.11 s at 2 per second squared.
  for (int i = 0; i < 66; ++i) field.Step(scene, kFrame);
  // 66 frames are 1.1 s, well short of the 2 s life, so the coins are still there to be measured.
  for (const Particle& coin : field.particles())
    EXPECT_LT(glm::distance(coin.position, icon), 0.25f);
}

// The hammer's strike in the shipped game: debris, smoke and sparks, each its own burst.
TEST(ShippedParticlesTest, AHammeredCarGoesUpInDebrisSmokeAndSparks) {
  MemoryPreferenceStore prefs;
  for (const char* key : {"settings_current_level_id", "settings_actual_level_id"})
    prefs.SetString(key, "4");  // past the tutorials, which hide the hammer
  GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, prefs);
  ASSERT_TRUE(build.ok());
  GameScene& game = *build.scene;
  std::vector<AssetProblem> errors;
  const ParticleLooks::Looks looks = ParticleLooks::Load(UNPARK_DEFAULT_ASSETS, errors);
  ASSERT_TRUE(errors.empty());
  ParticleField field;
  field.SetLooks(looks);
  LogCapture log;
  std::ostringstream out;
  ScriptRunner runner(game, log, out);
  const auto run = [&](const std::string& text) {
    const ScriptOutcome outcome = runner.Run(ParseScript(text).commands);
    ASSERT_EQ(outcome.status, ScriptStatus::kFinished) << outcome.message;
  };
  run("wait 3\npress play\nwait 2\npress hammer\nwait 0.3\n");
  // Nothing may be in the air before the tap, so what is counted later comes from the strike.
  field.Step(game.scene(), kFrame);
  ASSERT_TRUE(field.particles().empty());
  const Vec2 car = game.CarScreenPoint(0).value_or(Vec2(0.0f));
  run("tap " + std::to_string(car.x) + " " + std::to_string(car.y) + "\n");
  std::map<std::string, int> bursts;
  // Ends on the first frame by which all three looks have shown, or after 60. Counts are
  // overwritten each frame, so the comparison sees the latest nonzero count of each look, not a
  // sum over frames.
  for (int frame = 0; frame < 60 && bursts.size() < 3; ++frame) {
    runner.RunFrames(1);
    field.Step(game.scene(), kFrame);
    // A particle knows its look, not its effect's name: the three looks differ in colour.
    for (const auto& [name, look] : looks) {
      // rfind from position 0 can match only at the start, which makes this a prefix test.
      if (name.rfind("Destroy", 0) != 0) continue;
      const auto count = std::count_if(
          field.particles().begin(), field.particles().end(),
          [&look = look](const Particle& particle) { return particle.look->color == look.color; });
      if (count > 0) bursts[name] = static_cast<int>(count);
    }
  }
  EXPECT_EQ(bursts, (std::map<std::string, int>{
                        {"DestroyParticle", 28}, {"DestroySmoke", 16}, {"DestroySparks", 22}}));
}

}  // namespace
}  // namespace unpark
