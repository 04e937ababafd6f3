#pragma once

// Runs every started routine. The scene owns one and resumes the due routines once per
// frame, after the frame callbacks and before the tweens.

#include <memory>
#include <vector>

#include "platform/routines/routine.h"
#include "platform/time/game_time.h"

namespace unpark {

class Component;

struct RoutineEntry {
  RoutineScheduler* scheduler = nullptr;
  std::uint64_t id = 0;
  const Component* owner = nullptr;
  Routine root;
  coro::coroutine_handle<> leaf;  // the innermost routine of the chain, the one to resume
  RoutineWait wait;
  Ticks wait_started = 0;
  std::int64_t frame_suspended = 0;
  bool running = false;
  bool stopped = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const GameTime& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs `routine` at once up to its first wait. `owner` may be null for a free routine.
  RoutineHandle Start(const Component* owner, Routine routine);
  bool IsRunning(RoutineHandle handle) const;
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  int RunningCount() const;

  // The routine phase of a frame: resumes every routine whose wait is over.
  void Tick();

  // Called by the waits of a running routine.
  void Suspend(RoutineEntry& entry, RoutineWait wait);

 private:
  bool WaitIsOver(const RoutineEntry& entry) const;
  void Resume(RoutineEntry& entry);
  void Finish(RoutineEntry& entry);
  void RemoveEnded();

  const GameTime& time_;
  std::vector<std::unique_ptr<RoutineEntry>> entries_;
  std::vector<std::unique_ptr<RoutineEntry>> spare_;  // ended entries, kept for reuse
  std::uint64_t next_id_ = 1;
  int resume_depth_ = 0;  // entries are only erased when no routine is on the stack
};

}  // namespace unpark
