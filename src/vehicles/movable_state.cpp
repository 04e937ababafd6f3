/*
 * Sets the stage and its starting pose together, so they describe one moment.
 */
#include "vehicles/movable_state.h"

namespace unpark {

void FinishSnap::Save(FinishStage stageStarted, Vec3 positionAtStart, Vec3 eulerAtStart) {
  stage = stageStarted;
  position = positionAtStart;
  euler = eulerAtStart;
}

}  // namespace unpark
