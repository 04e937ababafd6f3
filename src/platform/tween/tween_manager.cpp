/*
 * Runs value tweens and delayed calls from one list of entries, advanced by `UpdateFrame` for the
 * game and real clocks and by `UpdatePhysicsStep` for the physics clock. The factories wrap the
 * writing of a value in a function of the eased fraction; `Advance` calls it until the duration
 * has run, then `Complete` writes the exact target and runs the actions. Actions may add or kill
 * tweens, so ended entries are only marked while `update_depth_` is above zero and are recycled
 * once it is back at zero. A `Tween` handle finds its entry by id on each call.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>

#include "core/euler.h"
#include "platform/scene/game_object.h"

namespace unpark {

// Held through a pointer, so a reference to an entry stays valid when a callback adds tweens and
// `entries_` grows.
struct TweenManager::Entry {
  std::uint64_t id = 0;
  TweenClock clock = TweenClock::kGame;
  Ticks delay = 0;
  Ticks duration = 0;
  Ticks elapsed = 0;
  Ease ease = kDefaultEase;
  // Writes the value for an eased fraction; 1 writes the exact target. Empty for calls.
  std::function<void(float eased)> apply;
  std::vector<std::function<void()>> on_complete;
  // Needed beside `target_life`: an empty weak pointer also reports expired, so without this flag
  // a tween with no target would end at its first update.
  bool has_target = false;
  std::weak_ptr<void> target_life;
  // Only compared by address in `Kill`; whether the object still lives is asked of `target_life`.
  const GameObject* target = nullptr;
  std::int64_t created_frame = 0;
  Ticks created_fixed = 0;
  bool started = false;
  bool ended = false;
};

TweenManager::TweenManager(const GameTime& time) : time_(time) {}
// Defined here because destroying the entries needs the complete `Entry` type.
TweenManager::~TweenManager() = default;

// Like the other setters, does nothing once the tween has ended, and still returns the handle so a
// chain goes on.
Tween& Tween::SetEase(Ease ease) {
  if (auto* entry = manager_ ? manager_->FindEntry(id_) : nullptr) entry->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* entry = manager_ ? manager_->FindEntry(id_) : nullptr) {
    entry->delay = std::max<Ticks>(0, GameTime::ToTicks(seconds));
  }
  return *this;
}

Tween& Tween::SetClock(TweenClock clock) {
  if (auto* entry = manager_ ? manager_->FindEntry(id_) : nullptr) entry->clock = clock;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
  if (auto* entry = manager_ ? manager_->FindEntry(id_) : nullptr) {
    // Actions run in the order they were added.
    entry->on_complete.push_back(std::move(action));
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (auto* entry = manager_ ? manager_->FindEntry(id_) : nullptr) {
    manager_->KillEntry(*entry, complete);
  }
}

bool Tween::IsActive() const {
  return manager_ && manager_->FindEntry(id_) != nullptr;
}

// Ended entries are passed over even before they are recycled, so a tween already counts as
// inactive inside its own completion actions.
TweenManager::Entry* TweenManager::FindEntry(std::uint64_t id) {
  for (auto& entry : entries_) {
    if (entry->id == id && !entry->ended) return entry.get();
  }
  return nullptr;
}

TweenManager::Entry& TweenManager::NewEntry() {
  if (spare_.empty()) {
    entries_.push_back(std::make_unique<Entry>());
  } else {
    entries_.push_back(std::move(spare_.back()));
    spare_.pop_back();
  }
  Entry& entry = *entries_.back();
  // A recycled entry gets a new id, so old handles to it find nothing.
  entry.id = next_id_++;
  // Both stamps are taken because `SetClock` may change the clock after the tween is made.
  entry.created_frame = time_.frameCount();
  entry.created_fixed = time_.fixedTimeTicks();
  return entry;
}

Tween TweenManager::AddValueTween(GameObject* target, float duration,
                                  std::function<void(float)> apply) {
  Entry& entry = NewEntry();
  entry.duration = std::max<Ticks>(0, GameTime::ToTicks(duration));
  if (target) {
    entry.has_target = true;
    entry.target = target;
    entry.target_life = target->lifetime();
  }
  entry.apply = std::move(apply);
  return Tween(this, entry.id);
}

namespace {

// Remembers where a value stood when its tween started, then blends toward the target.
template <class T, class Get, class Set>
std::function<void(float)> Blend(Get get, Set set, T to) {
  // The start is read on the first call, after any delay, so the blend begins where the value
  // stands by then. From 2 to 10, a fraction of 0.25 gives 2 + 8 * 0.25 = 4. At 1 the target
  // itself is written, free of rounding.
  return [get, set, to, from = T{}, started = false](float p) mutable {
    if (!started) {
      from = get();
      started = true;
    }
    set(p == 1.0f ? to : from + (to - from) * p);
  };
}

std::function<void(float)> BlendRotation(std::function<Quaternion()> get,
                                         std::function<void(Quaternion)> set, Quaternion to) {
  return [get = std::move(get), set = std::move(set), to, from = Quaternion{},
          started = false](float p) mutable {
    if (!started) {
      from = get();
      // A quaternion and its negative are the same rotation, so the final write still lands on the
      // requested one.
      if (glm::dot(from, to) < 0.0f) to = -to;  // the short way round
      started = true;
    }
    set(p == 1.0f ? to : glm::normalize(glm::slerp(from, to, p)));
  };
}

}  // namespace

Tween TweenManager::Move(Transform& transform, Vec3 to, float duration) {
  // The pointer itself is not tracked: the lifetime check on the game object, made before each
  // write, is what guards it.
  Transform* t = &transform;
  return AddValueTween(
      &transform.gameObject(), duration,
      Blend<Vec3>([t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, to));
}

Tween TweenManager::LocalMove(Transform& transform, Vec3 to, float duration) {
  Transform* t = &transform;
  return AddValueTween(
      &transform.gameObject(), duration,
      Blend<Vec3>([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, to));
}

Tween TweenManager::Rotate(Transform& transform, Vec3 euler_to, float duration) {
  Transform* t = &transform;
  return AddValueTween(
      &transform.gameObject(), duration,
      BlendRotation([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); },
                    QuaternionFromEuler(euler_to)));
}

Tween TweenManager::LocalRotate(Transform& transform, Vec3 euler_to, float duration) {
  Transform* t = &transform;
  return AddValueTween(
      &transform.gameObject(), duration,
      BlendRotation([t] { return t->localRotation(); },
                    [t](Quaternion q) { t->SetLocalRotation(q); }, QuaternionFromEuler(euler_to)));
}

Tween TweenManager::Scale(Transform& transform, Vec3 to, float duration) {
  Transform* t = &transform;
  return AddValueTween(
      &transform.gameObject(), duration,
      Blend<Vec3>([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, to));
}

Tween TweenManager::AnchorPos(AnchoredPositionTarget& target, Vec2 to, float duration) {
  // Only the lifetime of `targetObject()` is checked, so `target` must live as long as that
  // object.
  AnchoredPositionTarget* t = &target;
  return AddValueTween(&target.targetObject(), duration,
                       Blend<Vec2>([t] { return t->anchoredPosition(); },
                                   [t](Vec2 v) { t->SetAnchoredPosition(v); }, to));
}

Tween TweenManager::Fade(AlphaTarget& target, float to, float duration) {
  AlphaTarget* t = &target;
  return AddValueTween(
      &target.targetObject(), duration,
      Blend<float>([t] { return t->alpha(); }, [t](float v) { t->SetAlpha(v); }, to));
}

// The start is given rather than read, and `setter` is first called by an update, not here.
Tween TweenManager::Float(float from, float to, float duration, std::function<void(float)> setter,
                          GameObject* target) {
  return AddValueTween(target, duration, [from, to, setter = std::move(setter)](float p) {
    setter(p == 1.0f ? to : from + (to - from) * p);
  });
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> action, bool real_time,
                                GameObject* target) {
  // The wait is the duration, not the delay, so a later `SetDelay` adds to it: a 2 s call delayed
  // by 1 s runs after 3 s. The empty function means there is no value to write.
  Tween tween = AddValueTween(target, seconds, nullptr);
  tween.SetEase(Ease::Linear).SetClock(real_time ? TweenClock::kReal : TweenClock::kGame);
  return tween.OnComplete(std::move(action));
}

// With a duration of 0 the call completes on its first counted update, even when the time scale is
// 0 and the frame adds no ticks.
Tween TweenManager::NextFrame(std::function<void()> action, GameObject* target) {
  return DelayedCall(0.0f, std::move(action), false, target);
}

// Made during a physics step, the call waits for the following step, because `Advance` skips
// entries stamped with the current one.
Tween TweenManager::NextPhysicsStep(std::function<void()> action, GameObject* target) {
  Tween tween = DelayedCall(0.0f, std::move(action), false, target);
  return tween.SetClock(TweenClock::kPhysics);
}

int TweenManager::Kill(const GameObject& target, bool complete) {
  int killed = 0;
  // Holds off removal, which would shift the entries under the index while completion actions run.
  ++update_depth_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = *entries_[i];
    if (entry.ended || entry.target != &target) continue;
    KillEntry(entry, complete);
    ++killed;
  }
  --update_depth_;
  RemoveEnded();
  return killed;
}

void TweenManager::KillAll() {
  // Nothing is completed: values stay where they are and no actions run.
  for (auto& entry : entries_) entry->ended = true;
  RemoveEnded();
}

// Ended entries can linger in the list during an update, so they are left out of the count.
int TweenManager::ActiveCount() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->ended; }));
}

// Completing ignores any delay or time left and jumps to the end; otherwise the value stays where
// it is and the actions are dropped.
void TweenManager::KillEntry(Entry& entry, bool complete) {
  if (entry.ended) return;
  if (complete) {
    Complete(entry);
  } else {
    entry.ended = true;
  }
  // Outside an update this recycles `entry` at once, so the caller must not use it afterwards.
  RemoveEnded();
}

void TweenManager::UpdateFrame() {
  Advance(TweenClock::kGame, time_.deltaTicks());
  // Unscaled time keeps these tweens moving while the time scale is 0.
  Advance(TweenClock::kReal, time_.unscaledDeltaTicks());
}

void TweenManager::UpdatePhysicsStep() {
  Advance(TweenClock::kPhysics, GameTime::kFixedStepTicks);
}

void TweenManager::Advance(TweenClock clock, Ticks delta) {
  ++update_depth_;
  // Taken before the loop, so tweens added by callbacks are not visited in this pass.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    if (entry.ended || entry.clock != clock) continue;
    // A tween made in frame 10 is skipped for the rest of that frame and first counts the delta of
    // frame 11.
    const bool fresh = clock == TweenClock::kPhysics ? entry.created_fixed == time_.fixedTimeTicks()
                                                     : entry.created_frame == time_.frameCount();
    if (fresh) continue;  // counts from the update after it was made
    // Checked before anything is written, since the value function may point into the target.
    if (entry.has_target && entry.target_life.expired()) {
      entry.ended = true;
      continue;
    }
    entry.elapsed += delta;
    if (entry.elapsed < entry.delay) continue;
    const Ticks run = entry.elapsed - entry.delay;
    // A zero duration always ends here, so the division below never has a zero divisor.
    if (run >= entry.duration) {
      Complete(entry);
    } else {
      // With a delay of 300,000 ticks and a duration of 600,000, an elapsed 450,000 gives a run of
      // 150,000 and a fraction of 0.25.
      const float p = static_cast<float>(static_cast<double>(run) / entry.duration);
      if (entry.apply) entry.apply(Evaluate(entry.ease, p));
    }
  }
  --update_depth_;
  RemoveEnded();
}

void TweenManager::Complete(Entry& entry) {
  // Marked first, so an action that kills this same tween finds it ended and cannot complete it
  // twice.
  entry.ended = true;
  // A dead target means neither the final write nor the actions happen.
  if (entry.has_target && entry.target_life.expired()) return;
  if (entry.apply) entry.apply(1.0f);
  // Actions may add or kill tweens. The entry is not recycled while they run, and its
  // action storage goes back to it afterwards, so the next tween reuses it.
  ++update_depth_;
  std::vector<std::function<void()>> actions;
  actions.swap(entry.on_complete);
  for (const auto& action : actions) {
    if (action) action();
  }
  actions.clear();
  entry.on_complete.swap(actions);
  --update_depth_;
}

void TweenManager::RemoveEnded() {
  // Only the outermost caller removes; nested calls leave the ended entries to it.
  if (update_depth_ > 0) return;
  std::size_t kept = 0;
  // Compacts in place and keeps the order, so of two tweens on one value and clock the later made
  // still writes last. With A, B and C where B has ended, A and C fill the first two slots and B
  // goes to `spare_`.
  for (auto& entry : entries_) {
    if (!entry->ended) {
      entries_[kept++] = std::move(entry);
      continue;
    }
    // Taken out before the reset, which would otherwise free the vector's storage.
    std::vector<std::function<void()>> storage = std::move(entry->on_complete);
    storage.clear();
    *entry = Entry{};
    entry->on_complete = std::move(storage);  // keeps its capacity for the next tween
    spare_.push_back(std::move(entry));
  }
  entries_.resize(kept);
}

}  // namespace unpark
