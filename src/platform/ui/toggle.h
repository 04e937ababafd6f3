#pragma once

// An on-off control. A click flips it (when interactable); setting `isOn` from code
// flips it too. Either way the bindings of `onValueChanged` run after the change, and
// `isOn` tells them the new state.

#include <functional>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/ui/pointer_click_handler.h"

namespace unpark {

class Toggle final : public ComponentOf<Toggle>, public PointerClickHandler {
 public:
  static const ComponentFields& Fields();

  bool interactable = true;
  std::vector<std::function<void()>> onValueChanged;

  bool isOn() const { return isOn_; }
  // Runs the bindings only when the state changes.
  void SetIsOn(bool on);
  bool OnPointerClick() override;

 private:
  bool isOn_ = true;
};

}  // namespace unpark
