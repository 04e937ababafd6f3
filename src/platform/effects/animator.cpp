#include "platform/effects/animator.h"

#include <algorithm>

namespace unpark {

void Animator::ResetTrigger(std::string_view name) {
  // Nothing consumes triggers yet, so every recorded one is still pending and is dropped.
  std::erase_if(triggers_, [name](const std::string& trigger) { return trigger == name; });
}

int Animator::TriggerCount(std::string_view name) const {
  return static_cast<int>(std::count(triggers_.begin(), triggers_.end(), name));
}

}  // namespace unpark
