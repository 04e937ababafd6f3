/*
 * Awake clears a flag that the first tap sets before firing the trigger, so later taps return
 * early.
 */
#include "environment/building_sign.h"

#include "platform/effects/animator.h"
#include "platform/scene/game_object.h"

namespace unpark {

void BuildingSign::Awake() {
  animator_ = gameObject().GetComponent<Animator>();
  hasFallen_ = false;
}

void BuildingSign::Tap() {
  if (hasFallen_) return;
  hasFallen_ = true;
  if (animator_) animator_->SetTrigger("Has Fallen Trigger");
}

}  // namespace unpark
