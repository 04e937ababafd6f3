/*
 * Passes a component's requests to its owner object and to the scene reached through it, so the
 * component must be attached first. Routines are registered under the component's address, which
 * StopAllRoutines matches on.
 */
#include "platform/scene/component.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {

Transform& Component::transform() const {
  return owner_->transform();
}

Scene& Component::scene() const {
  return owner_->scene();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the scene is told, so code it runs reads the new state.
  enabled_ = enabled;
  owner_->scene().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // An inactive object runs no routines: the routine is dropped, as the engine does.
  if (!owner_->activeInHierarchy()) return {};
  return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  scene().routines().Stop(handle);
}

void Component::StopAllRoutines() {
  scene().routines().StopAll(this);
}

}  // namespace unpark
