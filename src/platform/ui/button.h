#pragma once

// A button of the interface. Its click bindings are scene data: whoever builds the scene
// appends the actions the button runs, in order.

#include <functional>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/ui/pointer_click_handler.h"

namespace unpark {

class Button final : public ComponentOf<Button>, public PointerClickHandler {
 public:
  static const ComponentFields& Fields();
  // A button that is not interactable (or below a canvas group that is not) ignores
  // clicks and submits.
  bool interactable = true;
  // A way back (a panel's close button): the one Back presses while it is the topmost
  // that can be pressed (see EventSystem::Cancel).
  bool cancel = false;
  // Run in list order on every click; an empty binding is skipped. A copy of the button
  // keeps the same bindings.
  std::vector<std::function<void()>> onClick;

  // The button is activated (a click, or a submit without a pointer). Runs the bindings
  // when the button is interactable and on an active object; returns whether they ran.
  bool Submit();
  bool OnPointerClick() override { return Submit(); }
  // Whether a click would run the bindings now.
  bool IsInteractable() const;
};

}  // namespace unpark
