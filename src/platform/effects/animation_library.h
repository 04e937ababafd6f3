#pragma once

// The animators' state machines, held as a scene service: each controller, by name, says
// which clip every trigger plays, which clip, if any, plays once when the animator first
// runs, and which loops under them all. An Animator names its controller; triggers a controller
// does not know only leave their record.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/effects/animation_clip.h"

namespace unpark {

class Scene;

struct AnimatorController {
  std::map<std::string, AnimationClip, std::less<>> triggers;
  std::optional<AnimationClip> start;  // plays once, as if triggered, when the animator starts
  std::optional<AnimationClip> idle;   // plays from the start, looping
};

class AnimationLibrary {
 public:
  using Controllers = std::map<std::string, AnimatorController, std::less<>>;

  explicit AnimationLibrary(Controllers controllers) : controllers_(std::move(controllers)) {}

  static const AnimationLibrary* Of(const Scene& scene);
  static AnimationLibrary& AddTo(Scene& scene, AnimationLibrary library);

  const AnimatorController* Find(std::string_view name) const;
  const Controllers& controllers() const { return controllers_; }

 private:
  Controllers controllers_;
};

}  // namespace unpark
