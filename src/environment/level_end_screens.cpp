#include "environment/level_end_screens.h"

#include "environment/environment_controller.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "input/ui_touch_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"

namespace unpark {

namespace {
void SetShown(GameObject* panel, bool shown) {
  if (panel) panel->SetActive(shown);
}
}  // namespace

LevelEndScreens* LevelEndScreens::Of(const EnvironmentController* field) {
  return field ? field->gameObject().GetComponent<LevelEndScreens>() : nullptr;
}

void LevelEndScreens::Awake() {
  field_ = gameObject().GetComponent<EnvironmentController>();
}

void LevelEndScreens::RemapReferences(const CloneMap& map) {
  map.Remap(Complete_Panel);
  map.Remap(BackToMainMenu);
  map.Remap(More_MovesPanel);
  map.Remap(Complete_Sound);
  map.Remap(field_);
}

void LevelEndScreens::ShowWinPanel(const Level& level, int amountOfCoins) {
  ++show_win_count_;
  last_win_level_ = &level;
  // The win panel's button opens input again once it has appeared.
  UITouchHandler::SetEnabled(false);
  if (field_) {
    if (EnvironmentWinPanel* panel = field_->EnvironmentWinPanel()) panel->Show(level);
  }
  Level_Reward_Text = std::to_string(amountOfCoins);
}

void LevelEndScreens::CollectCoins(int amountOfCoins) {
  ++collect_count_;
  SetShown(Complete_Panel, false);
  if (!field_) return;
  field_->StartRoutine(field_->Active_RoadCollider());
  field_->Cube_Pos();
  GameController::CollectCoins(amountOfCoins);
}

void LevelEndScreens::BackToMainMenu_Panel() {
  ++main_menu_count_;
  if (field_) {
    field_->Deactive_RoadCollider();
    SetShown(field_->Fail_Panel, false);
  }
  SetShown(BackToMainMenu, true);
}

// ---- Scene data ----

const ComponentFields& LevelEndScreens::Fields() {
  static const ComponentFields fields{
      field::Reference("Complete_Panel", &LevelEndScreens::Complete_Panel),
      field::Reference("BackToMainMenu", &LevelEndScreens::BackToMainMenu),
      field::Reference("Complete_Sound", &LevelEndScreens::Complete_Sound),
  };
  return fields;
}

}  // namespace unpark
