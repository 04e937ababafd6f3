/*
 * Stores the animation controllers as a scene service and looks them up by name.
 */
#include "platform/effects/animation_library.h"

#include <memory>
#include <utility>

#include "platform/scene/scene.h"

namespace unpark {

const AnimationLibrary* AnimationLibrary::Of(const Scene& scene) {
  return scene.FindService<AnimationLibrary>();
}

AnimationLibrary& AnimationLibrary::AddTo(Scene& scene, AnimationLibrary library) {
  return scene.AddService<AnimationLibrary>(std::make_unique<AnimationLibrary>(std::move(library)));
}

// Returns null for an unknown name. The pointer leads into the library's own map, so it must not
// be used after the library is gone.
const AnimatorController* AnimationLibrary::Find(std::string_view name) const {
  const auto found = controllers_.find(name);
  return found == controllers_.end() ? nullptr : &found->second;
}

}  // namespace unpark
