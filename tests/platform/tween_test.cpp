/*
 * Runs a real scene frame by frame and reads back positions, scales and callback order to check
 * tweens and timed calls. Each test starts its work on the scene's own tween manager, advances the
 * clock, then compares. A frame is a sixtieth of a second, so 30 frames make half a second.
 */
#include "platform/tween/tween_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace unpark {
namespace {

struct TweenTest : ::testing::Test {
  // The scene must stay declared first: the two references below are initialised from it, and
  // members are built in declaration order.
  Scene scene;
  TweenManager& tweens = scene.tweens();
  GameObject& box = scene.CreateObject("box");
  void SetUp() override { scene.Start(); }
};

TEST_F(TweenTest, AMoveFollowsItsEasingAndLandsExactlyOnTarget) {
  box.transform().SetPosition({1, 0, 0});
  // The target is a position, not an offset: from x = 1 to 3 the halfway point is 2, where an
  // offset of 3 would give 2.5.
  tweens.Move(box.transform(), {3, 0, 0}, 0.5f).SetEase(Ease::Linear);
  scene.RunFrames(15);  // a quarter second: halfway
  EXPECT_NEAR(box.transform().position().x, 2.0f, 1e-5f);
  scene.RunFrames(15);
  EXPECT_EQ(box.transform().position(), Vec3(3, 0, 0));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, TheDefaultEasingIsQuadOut) {
  tweens.Float(0.0f, 1.0f, 1.0f, [this](float v) { box.transform().SetLocalScale(Vec3(v)); });
  scene.RunFrames(30);
  EXPECT_NEAR(box.transform().localScale().x, Evaluate(Ease::QuadOut, 0.5f), 1e-5f);
}

TEST_F(TweenTest, ChainedCompletionsRunInOrderAndStartFromWhereTheLastEnded) {
  std::vector<std::string> order;
  tweens.Scale(box.transform(), Vec3(0.5f), 0.15f)
      .SetEase(Ease::Linear)
      .OnComplete([&] {
        order.push_back("first " + std::to_string(box.transform().localScale().x));
        tweens.Scale(box.transform(), Vec3(1.0f), 0.35f).SetEase(Ease::BackOut).OnComplete([&] {
          order.push_back("second");
        });
      })
      .OnComplete([&] { order.push_back("also first"); });
  scene.RunSeconds(0.15);
  EXPECT_EQ(order, (std::vector<std::string>{"first 0.500000", "also first"}));
  // Ten frames are about 0.167 s of the 0.35 s, where BackOut is already past its target.
  scene.RunFrames(10);
  EXPECT_GT(box.transform().localScale().x, 1.0f) << "BackOut overshoots before it settles";
  scene.RunSeconds(0.35);
  EXPECT_EQ(order.back(), "second");
  EXPECT_EQ(box.transform().localScale(), Vec3(1.0f));
}

TEST_F(TweenTest, DelayedCallsOnGameAndRealTime) {
  scene.time().SetTimeScale(0.25f);
  int game = 0;
  int real = 0;
  tweens.DelayedCall(0.5f, [&] { game = scene.time().frameCount(); });
  // The last argument selects real time. At quarter speed 0.5 s of game time takes 2 s, or 120
  // frames; 0.5 s of real time takes 30.
  tweens.DelayedCall(
      0.5f, [&] { real = scene.time().frameCount(); }, true);
  scene.RunFrames(150);
  EXPECT_EQ(real, 30);
  EXPECT_EQ(game, 120);
}

TEST_F(TweenTest, NextPhysicsStepCallsRunInTheFollowingStep) {
  std::vector<Ticks> at;
  tweens.NextPhysicsStep([&] { at.push_back(scene.time().fixedTimeTicks()); });
  scene.RunFrames(1);
  EXPECT_TRUE(at.empty()) << "the first step is due only after 0.02 s";
  scene.RunFrames(1);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], GameTime::kFixedStepTicks);
}

TEST_F(TweenTest, KilledTweensAndTweensOfDestroyedObjectsStop) {
  bool completed = false;
  Tween tween = tweens.Move(box.transform(), {5, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
  scene.RunFrames(6);
  tween.Kill();
  EXPECT_FALSE(tween.IsActive());
  const Vec3 stopped_at = box.transform().position();
  scene.RunSeconds(1.0);
  EXPECT_EQ(box.transform().position(), stopped_at);
  EXPECT_FALSE(completed);

  tweens.Move(box.transform(), {5, 0, 0}, 1.0f).OnComplete([&] { completed = true; });
  tweens.Move(box.transform(), {5, 0, 0}, 1.0f).Kill(true);
  EXPECT_EQ(box.transform().position(), Vec3(5, 0, 0)) << "kill with complete jumps to the end";
  // The first of the two moves is still active here. The 1.5 s that follow outlast its 1 s, so its
  // callback would run if destroying the box did not end it.
  scene.Destroy(box);
  scene.RunSeconds(1.5);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
}  // namespace unpark
