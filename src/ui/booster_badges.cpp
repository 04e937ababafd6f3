/*
 * Copies booster counts and gauge state from the level controller into the scene's widgets,
 * keeping no state of its own besides the pointers to them. Fields binds those pointers by name,
 * and RemapReferences passes the same ones through a clone map, so a new widget needs an entry in
 * both.
 */
#include "ui/booster_badges.h"

#include "level/level_controller.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace unpark {

void BoosterBadges::Update() {
  const LevelController* level = LevelController::instance;
  // With no level controller the widgets keep what they last showed.
  if (!level) return;
  if (Hurdle_Count_Text) Hurdle_Count_Text->text = level->Hurdle_Romover_Counter;
  if (Hammer_Count_Text) Hammer_Count_Text->text = level->Hammer_Romover_Counter;
  if (Hurdle_Gauge) Hurdle_Gauge->SetActive(level->isFilling);
  // The fill is written even while the gauge is hidden.
  if (Hurdle_Gauge_Fill) Hurdle_Gauge_Fill->SetFillAmount(level->fillAmount);
}

void BoosterBadges::RemapReferences(const CloneMap& map) {
  map.Remap(Hurdle_Count_Text);
  map.Remap(Hammer_Count_Text);
  map.Remap(Hurdle_Gauge);
  map.Remap(Hurdle_Gauge_Fill);
}

// ---- Scene data ----

const ComponentFields& BoosterBadges::Fields() {
  using B = BoosterBadges;
  static const ComponentFields fields{
      field::Reference("Hurdle_Count_Text", &B::Hurdle_Count_Text),
      field::Reference("Hammer_Count_Text", &B::Hammer_Count_Text),
      field::Reference("Hurdle_Gauge", &B::Hurdle_Gauge),
      field::Reference("Hurdle_Gauge_Fill", &B::Hurdle_Gauge_Fill),
  };
  return fields;
}

}  // namespace unpark
