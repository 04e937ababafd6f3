#pragma once

// Timed routines on C++20 coroutines.
//
// A routine is a member function returning `Routine` that reads like the steps it runs:
//
//   Routine MovableController::CollisionMovement() {
//     Debug::Log("enter");
//     co_await wait_seconds(0.075f);
//     ...
//   }
//
// Start one with `Component::StartRoutine(CollisionMovement())`; it runs at once up to its
// first wait, then resumes in the routine phase of later frames. Inside a routine:
//   co_await wait_seconds(s);           // s seconds of game time (at least one frame)
//   co_await wait_seconds_realtime(s);  // s seconds of unscaled time
//   co_await next_frame();              // the next frame
//   co_await wait_until(predicate);     // the first frame on which predicate() holds
//   co_await OtherRoutine();            // run another routine to its end, then go on
//   co_await wait_routine(handle);      // wait for a routine started elsewhere to end
//
// Routines end when their component's object is deactivated or destroyed, or when
// `StopAllRoutines` is called; a stopped routine's frame is destroyed, so its locals are
// cleaned up. Take parameters by value: a reference parameter dangles once the caller
// returns. An exception that leaves a routine ends it and is written to the error log.

#if __has_include(<coroutine>)
#include <coroutine>
#define UNPARK_COROUTINE_NAMESPACE std
#else
// Older libc++ (the web toolchain's) keeps the coroutine types under std::experimental.
#include <experimental/coroutine>
#define UNPARK_COROUTINE_NAMESPACE std::experimental
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/time/game_time.h"

namespace unpark {

namespace coro = UNPARK_COROUTINE_NAMESPACE;

class RoutineScheduler;
struct RoutineEntry;

// Identifies a started routine; stays valid (and reads as finished) after it ends.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  // The awaiters return void or bool, never a handle to run next: a handle there needs
  // tail calls, which not every target compiles soundly.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineEntry* entry = nullptr;
    coro::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool starting = false;  // the awaiting routine is running it for the first time

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Routine frames come from a recycling pool: a bounce or a flash started mid-game
    // reuses the frame of an earlier one instead of asking the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

  // Awaiting a routine from another routine runs it as a child, starting now.
  bool await_ready() const noexcept { return done(); }
  // A child that ends before its first wait lets the parent go straight on.
  bool await_suspend(Handle parent) noexcept;
  void await_resume() const;

 private:
  Handle handle_;
};

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { kNone, kFrame, kGameTime, kRealTime, kRoutine, kPredicate };
  Kind kind = Kind::kNone;
  Ticks duration = 0;
  RoutineHandle other;
  std::function<bool()> predicate;
};

// The awaitable behind every wait: records what to wait for in the running routine.
class RoutineWaitAwaiter {
 public:
  explicit RoutineWaitAwaiter(RoutineWait wait) : wait_(std::move(wait)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle waiting);
  void await_resume() const noexcept {}

 private:
  RoutineWait wait_;
};

RoutineWaitAwaiter wait_seconds(float seconds);
RoutineWaitAwaiter wait_seconds_realtime(float seconds);
RoutineWaitAwaiter next_frame();
RoutineWaitAwaiter wait_until(std::function<bool()> predicate);
RoutineWaitAwaiter wait_routine(RoutineHandle other);

}  // namespace unpark
