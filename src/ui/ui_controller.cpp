#include "ui/ui_controller.h"

namespace unpark {

UIController* UIController::instance = nullptr;

void UIController::SetLevel(int level) {
  calls_.push_back({"SetLevel", level});
}

void UIController::SetReplayButtonVisibility(bool isShown) {
  calls_.push_back({"SetReplayButtonVisibility", isShown ? 1 : 0});
}

void UIController::SetSkipButtonVisibility(bool isShown) {
  calls_.push_back({"SetSkipButtonVisibility", isShown ? 1 : 0});
}

int UIController::LastValue(const std::string& name) {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
    if (it->name == name) return it->value;
  }
  return -1;
}

void UIController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace unpark
