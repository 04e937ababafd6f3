/*
 * Each enable starts a routine of its own that waits out the delay and then deactivates the object
 * carrying this component.
 */
#include "environment/delayed_object_disabler.h"

#include "platform/scene/game_object.h"

namespace unpark {

void DelayedObjectDisabler::OnEnable() {
  StartRoutine(DisableLater());
}

Routine DelayedObjectDisabler::DisableLater() {
  co_await wait_seconds(delay);
  gameObject().SetActive(false);
}

const ComponentFields& DelayedObjectDisabler::Fields() {
  static const ComponentFields fields{
      field::Number("delay", &DelayedObjectDisabler::delay).NonNegative(),
  };
  return fields;
}

}  // namespace unpark
