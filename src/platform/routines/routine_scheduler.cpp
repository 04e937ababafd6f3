/*
 * Drives started routines from a list of entries, each owning a root routine and its current wait.
 * Start runs the first step; a wait reached there calls back into Suspend, and later Tick calls
 * test that wait and resume the leaf. An ended or stopped entry stays listed until RemoveEnded
 * runs with no routine on the stack. The entry object is then reset and can be reused under a new
 * id.
 */
#include "platform/routines/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "platform/log/debug_log.h"

namespace unpark {

RoutineScheduler::~RoutineScheduler() {
  // Frames are destroyed with their entries; nothing is resumed during teardown.
  entries_.clear();
}

RoutineHandle RoutineScheduler::Start(const Component* owner, Routine routine) {
  if (!routine.valid() || routine.done()) return {};
  std::unique_ptr<RoutineEntry> entry;
  if (spare_.empty()) {
    entry = std::make_unique<RoutineEntry>();
  } else {
    entry = std::move(spare_.back());
    spare_.pop_back();
  }
  entry->scheduler = this;
  entry->id = next_id_++;
  entry->owner = owner;
  // Read before the move below, which leaves `routine` empty. The promise also needs its entry
  // before the first step, because waits look it up there.
  entry->leaf = routine.handle();
  routine.handle().promise().entry = entry.get();
  entry->root = std::move(routine);
  RoutineEntry& started = *entry;
  entries_.push_back(std::move(entry));
  Resume(started);
  return RoutineHandle{started.id};
}

// Ids start at 1 and a reused entry gets a new one, so an empty handle or an old one matches
// nothing and reads as finished.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
    return entry->id == handle.id && !entry->stopped && !entry->root.done();
  });
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& entry : entries_) {
    if (entry->id == handle.id) entry->stopped = true;
  }
  RemoveEnded();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& entry : entries_) {
    if (entry->owner == owner) entry->stopped = true;
  }
  RemoveEnded();
}

int RoutineScheduler::RunningCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) {
    return !entry->stopped && !entry->root.done();
  }));
}

void RoutineScheduler::Suspend(RoutineEntry& entry, RoutineWait wait) {
  entry.wait = std::move(wait);
  entry.frame_suspended = time_.frameCount();
  entry.wait_started = entry.wait.kind == RoutineWait::Kind::kRealTime ? time_.unscaledTimeTicks()
                                                                       : time_.timeTicks();
}

// A zero-second wait begun on frame 10 fails the frame test on 10 and passes on 11.
bool RoutineScheduler::WaitIsOver(const RoutineEntry& entry) const {
  // Every wait lasts at least until the next frame.
  if (time_.frameCount() <= entry.frame_suspended) return false;
  switch (entry.wait.kind) {
    case RoutineWait::Kind::kNone:
    case RoutineWait::Kind::kFrame:
      return true;
    case RoutineWait::Kind::kGameTime:
      return time_.timeTicks() >= entry.wait_started + entry.wait.duration;
    case RoutineWait::Kind::kRealTime:
      return time_.unscaledTimeTicks() >= entry.wait_started + entry.wait.duration;
    case RoutineWait::Kind::kRoutine:
      // Depends on list order: if the other routine sits earlier and ends in this pass, the waiter
      // resumes in the same pass; if it sits later, on the next one.
      return !IsRunning(entry.wait.other);
    case RoutineWait::Kind::kPredicate:
      return !entry.wait.predicate || entry.wait.predicate();
  }
  return true;
}

void RoutineScheduler::Resume(RoutineEntry& entry) {
  // Cleared before resuming, because the resumed code stores its next wait here through Suspend.
  entry.wait = {};
  entry.running = true;
  ++resume_depth_;
  entry.leaf.resume();
  --resume_depth_;
  entry.running = false;
  if (entry.root.done()) Finish(entry);
}

void RoutineScheduler::Finish(RoutineEntry& entry) {
  std::exception_ptr error = entry.root.handle().promise().error;
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("A timed routine failed: ") + e.what());
  } catch (...) {
    Debug::LogError("A timed routine failed with an unknown error");
  }
}

void RoutineScheduler::Tick() {
  // Routines started during this pass have already run their first step.
  const std::size_t count = entries_.size();
  ++resume_depth_;
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    // Refers to the entry, not its slot: a routine started inside Resume can make the vector
    // reallocate.
    RoutineEntry& entry = *entries_[i];
    if (entry.stopped || entry.root.done() || entry.running) continue;
    if (WaitIsOver(entry)) Resume(entry);
  }
  --resume_depth_;
  RemoveEnded();
}

void RoutineScheduler::RemoveEnded() {
  // A routine that stops itself is still on the stack: its frame goes once it suspends.
  if (resume_depth_ > 0) return;
  std::size_t kept = 0;
  for (auto& entry : entries_) {
    if (entry->running || !(entry->stopped || entry->root.done())) {
      // Survivors slide forward in start order, which is also the order Tick resumes them in.
      entries_[kept++] = std::move(entry);
      continue;
    }
    *entry = RoutineEntry{};  // destroys the routine's frame
    spare_.push_back(std::move(entry));
  }
  entries_.resize(kept);
}

}  // namespace unpark
