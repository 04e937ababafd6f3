#include "platform/ui/button.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"

namespace unpark {

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

bool Button::Submit() {
  if (!IsInteractable()) return false;
  // A binding may rebind the button; the click runs the bindings it started with.
  const std::vector<std::function<void()>> bindings = onClick;
  for (const auto& binding : bindings) {
    if (binding) binding();
  }
  return true;
}

// ---- Scene data ----

const ComponentFields& Button::Fields() {
  // Its "name", under which the runner presses it, is registered by the scene builder.
  static const ComponentFields fields{
      field::Flag("interactable", &Button::interactable),
      field::Flag("cancel", &Button::cancel),
      field::Actions("onClick", &Button::onClick),
  };
  return fields;
}

}  // namespace unpark
