/*
 * Tests coroutine routines that wait on game time, real time, frames, conditions or one another.
 * Runner's routines write the current frame number into steps, so a test starts one, runs a set
 * number of frames and compares the text exactly. Other tests watch flags or handles to see when a
 * routine ends, whether by finishing, failing, being stopped or losing its active object.
 */
#include "platform/routines/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/debug_log.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

class Runner : public ComponentOf<Runner> {
 public:
  std::vector<std::string> steps;

  Routine Waits() {
    steps.push_back("begin " + Now());
    co_await wait_seconds(0.5f);
    steps.push_back("half " + Now());
    co_await next_frame();
    steps.push_back("frame " + Now());
    co_await Child();
    steps.push_back("after child " + Now());
  }

  Routine Child() {
    co_await wait_seconds(0.1f);
    steps.push_back("child " + Now());
  }

  Routine Forever() {
    // Lives in the coroutine's frame. The loop below never finishes, so the message can appear
    // only when that frame is destroyed.
    struct Guard {
      std::vector<std::string>* steps;
      ~Guard() { steps->push_back("cleaned up"); }
    } guard{&steps};
    for (;;) co_await next_frame();
  }

  Routine Throws() {
    co_await next_frame();
    throw std::runtime_error("broken step");
  }

  std::string Now() const { return std::to_string(scene().time().frameCount()); }
};

struct RoutineTest : ::testing::Test {
  Scene scene;
  // Declared after scene, which has to exist before it can create the object.
  Runner& runner = scene.CreateObject("runner").AddComponent<Runner>();
  void SetUp() override { scene.Start(); }
};

TEST_F(RoutineTest, WaitsResumeOnTheExactFrame) {
  // Frames are 1/60 s: 0.5 s after frame 0 is frame 30, exactly, with no drift.
  runner.StartRoutine(runner.Waits());
  scene.RunFrames(40);
  // The child starts in frame 31 and waits 0.1 s, six frames, to 37; its parent goes on in that
  // same frame.
  EXPECT_EQ(runner.steps, (std::vector<std::string>{"begin 0", "half 30", "frame 31", "child 37",
                                                    "after child 37"}));
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
  scene.time().SetTimeScale(0.5f);
  bool game = false;
  bool real = false;
  // State is passed as arguments because those are copied into the coroutine's frame, whereas
  // captures would stay in the lambda object.
  auto waiter = [](bool* flag, bool realtime) -> Routine {
    co_await (realtime ? wait_seconds_realtime(1.0f) : wait_seconds(1.0f));
    *flag = true;
  };
  runner.StartRoutine(waiter(&game, false));
  runner.StartRoutine(waiter(&real, true));
  // At half speed, one second of game time takes 120 frames and one real second 60.
  scene.RunFrames(60);
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  scene.RunFrames(60);
  EXPECT_TRUE(game);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndCleansUpTheirFrames) {
  const RoutineHandle handle = runner.StartRoutine(runner.Forever());
  scene.RunFrames(3);
  EXPECT_TRUE(scene.routines().IsRunning(handle));
  runner.gameObject().SetActive(false);
  // Checked before another frame runs: deactivation itself ends the routine.
  EXPECT_FALSE(scene.routines().IsRunning(handle));
  EXPECT_EQ(runner.steps, std::vector<std::string>{"cleaned up"});
  runner.gameObject().SetActive(true);
  scene.RunFrames(3);
  EXPECT_EQ(scene.routines().RunningCount(), 0) << "a reactivated object does not resume them";
  EXPECT_FALSE(runner.StartRoutine(runner.Forever()) == RoutineHandle{});
}

TEST_F(RoutineTest, StopAllAndWaitingForAnotherRoutine) {
  const RoutineHandle forever = runner.StartRoutine(runner.Forever());
  bool released = false;
  Scene& s = scene;
  auto watcher = [](RoutineHandle other, bool* flag) -> Routine {
    co_await wait_routine(other);
    *flag = true;
  };
  // On a second object, since StopAllRoutines on the runner would end the watcher as well. A
  // stopped routine counts as finished for whoever waits on it.
  auto& other = s.CreateObject("watcher").AddComponent<Runner>();
  other.StartRoutine(watcher(forever, &released));
  scene.RunFrames(5);
  EXPECT_FALSE(released);
  runner.StopAllRoutines();
  scene.RunFrames(1);
  EXPECT_TRUE(released);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndTheGameGoesOn) {
  // Has to exist before the routine runs, to catch the line it logs.
  LogCapture log;
  runner.StartRoutine(runner.Throws());
  scene.RunFrames(3);
  EXPECT_TRUE(log.Contains("A timed routine failed: broken step"));
  EXPECT_EQ(scene.routines().RunningCount(), 0);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
  int checks = 0;
  bool open = false;
  bool done = false;
  auto gate = [](int* n, bool* is_open, bool* finished) -> Routine {
    co_await wait_until([n, is_open] {
      ++*n;
      return *is_open;
    });
    *finished = true;
  };
  runner.StartRoutine(gate(&checks, &open, &done));
  scene.RunFrames(4);
  // Four frames give four checks, with no extra one for the start.
  EXPECT_EQ(checks, 4);
  open = true;
  scene.RunFrames(1);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace unpark
