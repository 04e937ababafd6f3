/*
 * Pins the order of phases within a frame and the pace of the physics clock. A service and a
 * component write each callback into one shared log, which a test compares with the expected
 * sequence. The log is reached through a global pointer, so it must be set before the scene runs
 * and must outlive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace unpark {
namespace {

// Records every phase of the frame, so the order is pinned down.
std::vector<std::string>* g_log = nullptr;

class PhaseRecorder : public SceneSystem {
 public:
  void ProcessInput(Scene&) override { g_log->push_back("input"); }
  void PhysicsStep(Scene&) override { g_log->push_back("physics+contacts"); }
  void EndOfFrame(Scene&) override { g_log->push_back("end of frame"); }
  void Draw(Scene&) override { g_log->push_back("draw"); }
};

class Behaviour : public ComponentOf<Behaviour> {
 public:
  void Start() override {
    g_log->push_back("start");
    // The loop waits before it logs, so its first entry comes from a later frame than the start.
    StartRoutine(Loop());
  }
  void FixedUpdate() override { g_log->push_back("fixed update"); }
  void Update() override { g_log->push_back("update"); }
  Routine Loop() {
    for (;;) {
      co_await next_frame();
      g_log->push_back("routine");
    }
  }
};

TEST(FrameOrderTest, PhasesRunInTheDocumentedOrder) {
  std::vector<std::string> log;
  g_log = &log;
  {
    Scene scene;
    scene.AddService<PhaseRecorder>(std::make_unique<PhaseRecorder>());
    scene.CreateObject("b").AddComponent<Behaviour>();
    scene.Start();
    scene.RunFrames(1);  // 1/60 s: no physics step is due yet
    // Drops the start and the first frame's entries; what follows holds exactly one frame.
    log.clear();
    scene.tweens().NextFrame([&] { log.push_back("tween"); });
    scene.tweens().NextPhysicsStep([&] { log.push_back("physics tween"); });
    scene.RunFrames(1);  // reaches 0.0333 s: one 0.02 s step is due
    EXPECT_EQ(
        log, (std::vector<std::string>{"input", "fixed update", "physics tween", "physics+contacts",
                                       "update", "routine", "tween", "end of frame", "draw"}));
  }
  // Cleared after the inner scope has destroyed the scene, whose objects write through this
  // pointer.
  g_log = nullptr;
}

TEST(FrameOrderTest, PhysicsStepsKeepPaceWithGameTime) {
  std::vector<std::string> log;
  g_log = &log;
  {
    Scene scene;
    scene.CreateObject("b").AddComponent<Behaviour>();
    scene.Start();
    scene.RunFrames(60);  // one second at 60 frames: exactly 50 steps of 0.02 s
    EXPECT_EQ(std::count(log.begin(), log.end(), "fixed update"), 50);
    // Ticks are compared for equality, so even a small drift between the two clocks shows.
    EXPECT_EQ(scene.time().fixedTimeTicks(), scene.time().timeTicks());
  }
  g_log = nullptr;
}

}  // namespace
}  // namespace unpark
