#include "platform/routines/routine.h"

#include "platform/routines/routine_scheduler.h"

namespace unpark {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  promise_type& promise = finished.promise();
  if (promise.continuation) {
    promise.entry->leaf = promise.continuation;
    return promise.continuation;
  }
  return std::noop_coroutine();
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

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.entry = parent.promise().entry;
  child.continuation = parent;
  child.entry->leaf = handle_;
  return handle_;
}

void Routine::await_resume() const {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void RoutineWaitAwaiter::await_suspend(Routine::Handle waiting) {
  RoutineEntry* entry = waiting.promise().entry;
  entry->leaf = waiting;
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

RoutineWaitAwaiter wait_until(std::function<bool()> predicate) {
  return RoutineWaitAwaiter(
      {RoutineWait::Kind::kPredicate, 0, RoutineHandle{}, std::move(predicate)});
}

RoutineWaitAwaiter wait_routine(RoutineHandle other) {
  return RoutineWaitAwaiter({RoutineWait::Kind::kRoutine, 0, other, {}});
}

}  // namespace unpark
