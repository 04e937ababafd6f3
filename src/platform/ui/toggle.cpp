/*
 * Flips an on-off state on a click or from code, and runs the bindings after the new state is
 * stored.
 */
#include "platform/ui/toggle.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"

namespace unpark {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // A copy, so a binding that adds or removes bindings doesn't upset the loop.
  const std::vector<std::function<void()>> bindings = onValueChanged;
  for (const auto& binding : bindings) {
    if (binding) binding();
  }
}

bool Toggle::OnPointerClick() {
  if (!interactable || !isActiveAndEnabled() || !CanvasGroup::InteractableAt(gameObject())) {
    return false;
  }
  SetIsOn(!isOn_);
  return true;
}

// ---- Scene data ----

const ComponentFields& Toggle::Fields() {
  // `isOn` is written directly, so setting it from scene data runs no bindings.
  static const ComponentFields fields{
      field::Flag<Toggle>("isOn", [](Toggle& toggle, const bool& on) { toggle.isOn_ = on; }),
      field::Flag("interactable", &Toggle::interactable),
      field::Actions("onValueChanged", &Toggle::onValueChanged),
  };
  return fields;
}

}  // namespace unpark
