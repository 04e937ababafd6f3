/*
 * Takes one pool through its whole life: filled ahead of time, grown on demand, emptied all at
 * once, then reused. The pointers gathered on the way are compared later to tell a reused instance
 * from a new one.
 */
#include "platform/pool/object_pool_manager.h"

#include <gtest/gtest.h>

#include "platform/scene/scene.h"

namespace unpark {
namespace {

TEST(ObjectPoolTest, HandsOutActivatedInstancesGrowsAndTakesAllBack) {
  Scene scene;
  GameObject& original = scene.CreateTemplate("cone");
  scene.Start();
  ObjectPoolManager pools(scene);
  pools.CreatePool("Obstacle_0", original, 5);
  EXPECT_EQ(pools.InstanceCount("Obstacle_0"), 5);
  EXPECT_EQ(pools.ActiveCount("Obstacle_0"), 0);

  std::vector<GameObject*> taken;
  // Two more than the pool was made with, so the last two have to be created on the spot.
  for (int i = 0; i < 7; ++i) taken.push_back(pools.Get("Obstacle_0"));
  EXPECT_EQ(pools.InstanceCount("Obstacle_0"), 7) << "grows on demand";
  for (GameObject* instance : taken) EXPECT_TRUE(instance->activeInHierarchy());
  EXPECT_NE(taken[0], taken[1]);

  taken[0]->transform().SetPosition({4, 0, 2});
  pools.ReturnAll("Obstacle_0");
  EXPECT_EQ(pools.ActiveCount("Obstacle_0"), 0);
  EXPECT_EQ(taken[0]->transform().position(), Vec3(4, 0, 2)) << "keeps its transform";
  EXPECT_EQ(pools.Get("Obstacle_0"), taken[0]) << "reuses before it grows";
  // An unknown pool name yields null; no pool is made for it.
  EXPECT_EQ(pools.Get("Movable_9"), nullptr);

  // The first instance is already out again, so six more hand-outs put all seven in use and leave
  // the released one as the only one free.
  taken.assign(1, taken[0]);
  for (int i = 1; i < 7; ++i) taken.push_back(pools.Get("Obstacle_0"));
  pools.Release(*taken[1]);
  EXPECT_EQ(pools.Get("Obstacle_0"), taken[1]) << "a released instance is reused at once";
  // A car that leaves the lot switches itself off; the pool finds it within as many
  // hand-outs as it holds instances, without being told.
  taken[2]->SetActive(false);
  bool reused = false;
  for (int i = 0; i < 7 && !reused; ++i) reused = pools.Get("Obstacle_0") == taken[2];
  EXPECT_TRUE(reused);
}

}  // namespace
}  // namespace unpark
