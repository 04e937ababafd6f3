/*
 * Plays single coins through the physics world and checks the counter on the level-end screens,
 * then samples the coin shower's spawn positions on their own. A coin goes from launch to first
 * contact, rests, is pulled towards the trigger zone and is then counted. The collided and
 * forceEnabled flags show how far it has got, and the tests step the scene by times that fall on
 * either side of a change. The shower checks call static functions and need no scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "environment/level_end_screens.h"
#include "platform/bullet/bullet_physics_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "vehicles/coin.h"
#include "vehicles/coins_rain.h"

namespace unpark {
namespace {

// A floor, a gather zone high above one end of it, the level-end screens that count, and
// coins on the real physics.
class CoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.AddService<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>());
    GameObject& floor = scene.CreateObject("Floor");
    floor.SetTag("Floor");
    auto& ground = floor.AddComponent<BoxCollider>();
    // One unit thick and centred half a unit down, so the floor's top is at y = 0 and start
    // heights read as heights above it.
    ground.SetSize({100.0f, 1.0f, 100.0f});
    ground.SetCenter({0.0f, -0.5f, 0.0f});
    GameObject& zone = scene.CreateObject("GatherZone");
    zone.SetTag("CoinsGatherPoint");
    zone.transform().SetPosition({0.0f, 3.0f, 0.0f});
    gather = &zone.AddComponent<BoxCollider>();
    gather->SetTrigger(true);
    gather->SetSize({1.0f, 1.0f, 1.0f});
    screens = &scene.CreateObject("Screens").AddComponent<LevelEndScreens>();
    scene.Start();
    screens->winAmountOfCoins = 100;
  }

  // The collider and body go on before the Coin component. The coin is not launched yet; the test
  // does that with Init.
  Coin& MakeCoin() {
    GameObject& object = scene.CreateObject("Coin");
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize({0.4f, 0.1f, 0.4f});
    object.AddComponent<Rigidbody>();
    return object.AddComponent<Coin>();
  }

  Scene scene;
  BoxCollider* gather = nullptr;
  LevelEndScreens* screens = nullptr;
};

TEST_F(CoinTest, ACoinLandsPausesIsPulledInAndIsCountedOnce) {
  Coin& coin = MakeCoin();
  coin.Init({0.0f, -5.0f, 0.0f}, {0.5f, 2.0f, 0.0f}, Quaternion(1, 0, 0, 0));
  scene.RunSeconds(0.6);
  ASSERT_TRUE(coin.collided) << "landed on the floor";
  EXPECT_FALSE(coin.forceEnabled) << "resting";
  // Landing came before 0.6 s, so a rest of 0.7 s is over by 1.3 s. The coin may already be
  // collected by then, hence either flag will do.
  scene.RunSeconds(0.7);
  EXPECT_TRUE(coin.forceEnabled || coin.IsCollected()) << "pulled after 0.7 s";
  scene.RunSeconds(3.0);
  EXPECT_TRUE(coin.IsCollected());
  EXPECT_FALSE(coin.gameObject().activeSelf()) << "back to its pool after the shrink";
  EXPECT_EQ(screens->collectedAmount, 1);
  // Its zone or its time running out afterwards counts nothing more.
  scene.RunSeconds(3.0);
  EXPECT_EQ(screens->collectedAmount, 1);
}

TEST_F(CoinTest, ACoinThatNeverLandsIsNeverCounted) {
  Coin& coin = MakeCoin();
  coin.Init({0.0f, 0.0f, 0.0f}, {30.0f, 200.0f, 30.0f}, Quaternion(1, 0, 0, 0));
  coin.gameObject().GetComponent<Rigidbody>()->SetUseGravity(false);
  scene.RunSeconds(5.0);
  EXPECT_FALSE(coin.collided);
  EXPECT_FALSE(coin.forceEnabled);
  EXPECT_EQ(screens->collectedAmount, 0);
}

TEST_F(CoinTest, ACoinPulledForTwoSecondsIsCollectedWhereItIs) {
  Coin& coin = MakeCoin();
  coin.Init({0.0f, -5.0f, 0.0f}, {20.0f, 1.0f, 20.0f}, Quaternion(1, 0, 0, 0));
  // Steps frame by frame to stop right at the landing, so the drag is in place before the pull
  // begins.
  for (int frame = 0; frame < 300 && !coin.collided; ++frame) scene.RunFrames(1);
  ASSERT_TRUE(coin.collided);
  coin.gameObject().GetComponent<Rigidbody>()->SetDrag(60.0f);  // too heavy going to get there
  for (int frame = 0; frame < 300 && !coin.forceEnabled; ++frame) scene.RunFrames(1);
  ASSERT_TRUE(coin.forceEnabled);
  // 1.95 s is just short of the two-second limit; 0.3 s more makes 2.25 s, just past it.
  scene.RunSeconds(1.95);
  EXPECT_EQ(screens->collectedAmount, 0);
  EXPECT_TRUE(coin.forceEnabled);
  scene.RunSeconds(0.3);
  EXPECT_TRUE(coin.IsCollected());
  EXPECT_FALSE(coin.forceEnabled);
  EXPECT_GT(glm::length(coin.transform().position() - Vec3(0, 3, 0)), 5.0f) << "where it was";
  EXPECT_EQ(screens->collectedAmount, 1);
}

TEST(CoinsRainTest, AShowerOfFiveUsesTheStripsInTurnAndStaysAboveThem) {
  Random::SetSeed(3);
  using Road = CoinsRain::Road;
  std::vector<Road> roads;
  for (int i = 0; i < 5; ++i) roads.push_back(CoinsRain::RoadOf(i));
  EXPECT_EQ(roads,
            (std::vector<Road>{Road::Left, Road::Top, Road::Right, Road::Bottom, Road::Left}));
  // The strips are 5 deep and begin 3 outside the lot: x runs from -3 to 6 + 3 = 9 and z from -3
  // to 10 + 3 = 13, so the right strip is 4 to 9 and the top one 8 to 13.
  const Vec2Int size{6, 10};
  for (int i = 0; i < 200; ++i) {
    const Vec3 left = CoinsRain::GetRandomRoadPosition(Road::Left, 5.0f, size);
    EXPECT_TRUE(left.x >= -3.0f && left.x <= 2.0f && left.z >= -3.0f && left.z <= 13.0f);
    EXPECT_TRUE(left.y >= 5.0f && left.y <= 25.0f);
    const Vec3 top = CoinsRain::GetRandomRoadPosition(Road::Top, 5.0f, size);
    EXPECT_TRUE(top.x >= -3.0f && top.x <= 9.0f && top.z >= 8.0f && top.z <= 13.0f);
    const Vec3 right = CoinsRain::GetRandomRoadPosition(Road::Right, 5.0f, size);
    EXPECT_TRUE(right.x >= 4.0f && right.x <= 9.0f);
    const Vec3 bottom = CoinsRain::GetRandomRoadPosition(Road::Bottom, 5.0f, size);
    EXPECT_TRUE(bottom.z >= -3.0f && bottom.z <= 2.0f);
  }
  // A value outside the four roads gives the zero vector.
  EXPECT_EQ(CoinsRain::GetRandomRoadPosition(static_cast<Road>(7), 5.0f, size), Vec3(0.0f));
}

}  // namespace
}  // namespace unpark
