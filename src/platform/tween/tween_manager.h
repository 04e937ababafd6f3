#pragma once

// Tweens and delayed calls.
//
// A tween moves a value from where it is when the tween starts (after its delay) to a
// target over a duration, shaped by an easing of the easing list. The default easing is
// `QuadOut`. When a tween ends it writes the exact target value, then runs its
// completion actions in the order they were added. Tweens on game time advance in the
// tween phase of the frame by the scaled frame delta; real-time tweens by the unscaled
// delta; physics-step tweens at each physics step by the fixed step. A tween with
// duration 0 ends on the first update after it starts. A tween made during an update
// first advances on the next one.
//
// A tween bound to a scene object dies silently with that object.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/easing.h"
#include "core/types.h"
#include "platform/time/game_time.h"

namespace unpark {

class GameObject;
class Transform;
class TweenManager;

enum class TweenClock { kGame, kReal, kPhysics };

// Something with an anchored position on screen (a rectangle of the UI toolkit).
class AnchoredPositionTarget {
 public:
  virtual ~AnchoredPositionTarget() = default;
  virtual GameObject& targetObject() = 0;
  virtual Vec2 anchoredPosition() const = 0;
  virtual void SetAnchoredPosition(Vec2 position) = 0;
};

// Something with an alpha (a canvas group or an image).
class AlphaTarget {
 public:
  virtual ~AlphaTarget() = default;
  virtual GameObject& targetObject() = 0;
  virtual float alpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

// A handle to a tween; harmless to use after the tween has ended.
class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* manager, std::uint64_t id) : manager_(manager), id_(id) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  Tween& SetClock(TweenClock clock);
  Tween& OnComplete(std::function<void()> action);
  // Ends the tween now; with `complete` it first jumps to the end and runs its actions.
  void Kill(bool complete = false);
  bool IsActive() const;
  std::uint64_t id() const { return id_; }

 private:
  TweenManager* manager_ = nullptr;
  std::uint64_t id_ = 0;
};

class TweenManager {
 public:
  static constexpr Ease kDefaultEase = Ease::QuadOut;

  explicit TweenManager(const GameTime& time);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  Tween Move(Transform& transform, Vec3 to, float duration);
  Tween LocalMove(Transform& transform, Vec3 to, float duration);
  // Rotations take the short way from the start rotation to the Euler target.
  Tween Rotate(Transform& transform, Vec3 euler_to, float duration);
  Tween LocalRotate(Transform& transform, Vec3 euler_to, float duration);
  Tween Scale(Transform& transform, Vec3 to, float duration);
  Tween AnchorPos(AnchoredPositionTarget& target, Vec2 to, float duration);
  Tween Fade(AlphaTarget& target, float to, float duration);
  // A plain float from `from` to `to`; `target` (optional) bounds its life.
  Tween Float(float from, float to, float duration, std::function<void(float)> setter,
              GameObject* target = nullptr);

  Tween DelayedCall(float seconds, std::function<void()> action, bool real_time = false,
                    GameObject* target = nullptr);
  Tween NextFrame(std::function<void()> action, GameObject* target = nullptr);
  Tween NextPhysicsStep(std::function<void()> action, GameObject* target = nullptr);

  // Kills every tween bound to `target`; returns how many.
  int Kill(const GameObject& target, bool complete = false);
  void KillAll();
  int ActiveCount() const;

  // Driven by the frame loop.
  void UpdateFrame();
  void UpdatePhysicsStep();

  // Used by Tween handles.
  struct Entry;
  Entry* FindEntry(std::uint64_t id);
  void KillEntry(Entry& entry, bool complete);

 private:
  Entry& NewEntry();
  Tween AddValueTween(GameObject* target, float duration, std::function<void(float)> apply);
  void Advance(TweenClock clock, Ticks delta);
  void Complete(Entry& entry);
  void RemoveEnded();

  const GameTime& time_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> spare_;  // ended entries, kept for reuse
  std::uint64_t next_id_ = 1;
  int update_depth_ = 0;
};

}  // namespace unpark
