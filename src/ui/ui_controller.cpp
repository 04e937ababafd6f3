#include "ui/ui_controller.h"

#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"

namespace unpark {

UIController* UIController::instance = nullptr;

// Registered at creation, so the level text set at start-up reaches the HUD whichever
// component starts first.
void UIController::Awake() {
  instance = this;
  Show(replayButton, replayShown_, false);
  Show(skipButton, skipShown_, false);
}

void UIController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UIController::RemapReferences(const CloneMap& map) {
  map.Remap(replayButton);
  map.Remap(skipButton);
}

void UIController::Show(GameObject* button, bool& shownFlag, bool isShown) {
  shownFlag = isShown;
  if (button) button->SetActive(isShown);
}

void UIController::SetLevel(int level) {
  if (instance) instance->shownLevel_ = level;
}

void UIController::SetReplayButtonVisibility(bool isShown) {
  if (instance) Show(instance->replayButton, instance->replayShown_, isShown);
}

void UIController::SetSkipButtonVisibility(bool isShown) {
  if (instance) Show(instance->skipButton, instance->skipShown_, isShown);
}

// ---- Scene data ----

const ComponentFields& UIController::Fields() {
  static const ComponentFields fields{
      field::Reference("replayButton", &UIController::replayButton),
      field::Reference("skipButton", &UIController::skipButton),
  };
  return fields;
}

}  // namespace unpark
