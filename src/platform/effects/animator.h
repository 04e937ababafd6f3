#pragma once

// An animator driven by named triggers. Until animations are drawn it records every
// trigger it was given, in order, so tests can inspect them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace unpark {

class Animator final : public ComponentOf<Animator> {
 public:
  void SetTrigger(std::string_view name) { triggers_.emplace_back(name); }
  void ResetTrigger(std::string_view name);
  const std::vector<std::string>& triggers() const { return triggers_; }
  int TriggerCount(std::string_view name) const;

 private:
  std::vector<std::string> triggers_;
};

}  // namespace unpark
