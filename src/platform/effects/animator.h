#pragma once

// An animator driven by named triggers. It keeps a record of every trigger it was given,
// in order, and plays what its controller (named by `controller`, found in the scene's
// AnimationLibrary) says each trigger plays, moving the parts of its own object. The pose
// lives in the scene's transforms, so a headless run and the window see the same prop.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/effects/animation_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/time/game_time.h"

namespace unpark {

struct AnimatorController;
class Transform;

class Animator final : public ComponentOf<Animator> {
 public:
  Animator() = default;
  // A copy names the same controller and starts at rest; the parts it moves are its own.
  Animator(const Animator& other);

  static const ComponentFields& Fields();

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  const std::vector<std::string>& triggers() const { return triggers_; }
  int TriggerCount(std::string_view name) const;
  // The clips playing now, by trigger name, oldest first; the idle loop is not among them.
  std::vector<std::string> playing() const;

  std::string controller;  // scene data; empty plays nothing

  void Update() override;

 private:
  // One animated value of one part, with the pose it rests in.
  struct Slot {
    std::string target;
    AnimatedProperty property = AnimatedProperty::Euler;
    Transform* transform = nullptr;
    Vec3 rest{0.0f};
    Vec3 held{0.0f};  // the offset left by the last clip that ended here
    Vec3 now{0.0f};
    Vec3 shown{0.0f};  // what the transform was last given
  };
  struct Playing {
    std::string trigger;
    const AnimationClip* clip = nullptr;
    Ticks elapsed = 0;
  };

  const AnimatorController* Controller();
  Slot* SlotFor(const AnimationTrack& track);
  bool Touches(const AnimationClip& clip, const AnimationClip& other) const;
  void Hold(const AnimationClip& clip);
  void Apply(const AnimationClip& clip, float time);
  void Write(Slot& slot);

  std::vector<std::string> triggers_;
  const AnimatorController* controller_ = nullptr;
  bool looked_up_ = false;
  std::vector<Slot> slots_;
  std::vector<Playing> playing_;
  Ticks idle_elapsed_ = 0;
};

}  // namespace unpark
