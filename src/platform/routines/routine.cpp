/*
 * Runs chains of nested coroutines and recycles their frames. A started routine and the children
 * it awaits share one RoutineEntry, whose leaf is the coroutine to resume next. Awaiting a child
 * moves the leaf down and runs the child at once; the child's end moves it back up. A timed or
 * conditional wait instead passes the entry to the scheduler. The entry pointer must be in the
 * promise before a routine first awaits anything.
 */
#include "platform/routines/routine.h"

#include "platform/routines/routine_scheduler.h"

#include <array>
#include <new>

namespace unpark {
namespace {

// Free lists of routine frames by size class. A freed frame holds the link to the next.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are recycled

  void* Take(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index >= kClasses) return ::operator new(size);
    if (Link* head = heads_[index]) {
      heads_[index] = head->next;
      return head;
    }
    // Allocates the full size of the class, so the block fits any later frame of that class.
    return ::operator new((index + 1) * kGranule);
  }

  // The size must be the one given to Take, since it picks the list.
  void Give(void* frame, std::size_t size) noexcept {
    const std::size_t index = ClassOf(size);
    if (index >= kClasses) {
      ::operator delete(frame);
      return;
    }
    auto* link = static_cast<Link*>(frame);
    link->next = heads_[index];
    heads_[index] = link;
  }

  ~FramePool() {
    for (Link* head : heads_) {
      while (head) {
        Link* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }

 private:
  struct Link {
    Link* next;
  };
  // Rounds up to whole granules: 100 bytes fall in class 1 (128 bytes), 2048 in class 31, and 2049
  // in class 32, which bypasses the pool.
  static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
  std::array<Link*, kClasses> heads_{};
};

FramePool& Frames() {
  // One pool per thread, so the lists need no lock.
  thread_local FramePool pool;
  return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  return Frames().Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  Frames().Give(frame, size);
}

void Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  promise_type& promise = finished.promise();
  // A routine without a parent stays suspended here, so done() reads true until its owner destroys
  // the frame.
  if (!promise.continuation) return;
  promise.entry->leaf = promise.continuation;
  // Ended inside the parent's own await: the parent goes on when that await returns.
  if (promise.starting) return;
  // The parent may destroy this frame as it goes on; nothing here touches it after.
  promise.continuation.resume();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.entry = parent.promise().entry;
  child.continuation = parent;
  child.entry->leaf = handle_;
  // Tells FinalAwaiter not to resume the parent during this first run; the parent could otherwise
  // go on and destroy the child while it is still read below.
  child.starting = true;
  handle_.resume();
  child.starting = false;
  // False lets the parent continue without suspending; true leaves it suspended until FinalAwaiter
  // resumes it.
  return !handle_.done();
}

void Routine::await_resume() const {
  // Rethrows the child's exception at the parent's co_await, where the parent can catch it.
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void RoutineWaitAwaiter::await_suspend(Routine::Handle waiting) {
  RoutineEntry* entry = waiting.promise().entry;
  entry->leaf = waiting;
  // The wait is moved out, so an awaiter serves for one co_await.
  entry->scheduler->Suspend(*entry, std::move(wait_));
}

RoutineWaitAwaiter wait_seconds(float seconds) {
  return RoutineWaitAwaiter(
      {RoutineWait::Kind::kGameTime, GameTime::ToTicks(seconds), RoutineHandle{}, {}});
}

RoutineWaitAwaiter wait_seconds_realtime(float seconds) {
  return RoutineWaitAwaiter(
      {RoutineWait::Kind::kRealTime, GameTime::ToTicks(seconds), RoutineHandle{}, {}});
}

RoutineWaitAwaiter next_frame() {
  return RoutineWaitAwaiter({RoutineWait::Kind::kFrame, 0, RoutineHandle{}, {}});
}

// The predicate is kept and called later, so anything it captures by reference must outlive the
// wait.
RoutineWaitAwaiter wait_until(std::function<bool()> predicate) {
  return RoutineWaitAwaiter(
      {RoutineWait::Kind::kPredicate, 0, RoutineHandle{}, std::move(predicate)});
}

RoutineWaitAwaiter wait_routine(RoutineHandle other) {
  return RoutineWaitAwaiter({RoutineWait::Kind::kRoutine, 0, other, {}});
}

}  // namespace unpark
