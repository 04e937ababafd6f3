#pragma once

// A walking figure: when the scene starts it walks, in one second, to (0, 0, 3) below its
// parent, and stays there.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Animator;

class Boy_Controller final : public ComponentOf<Boy_Controller> {
 public:
  static const ComponentFields& Fields();
  static constexpr float kWalkSeconds = 1.0f;

  // Scene data: the part that walks (its own object when not given).
  Transform* Boy_Movement = nullptr;
  Animator* Boy_Animator = nullptr;

  void Start() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
