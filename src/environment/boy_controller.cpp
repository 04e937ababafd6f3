#include "environment/boy_controller.h"

#include "platform/effects/animator.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace unpark {

void Boy_Controller::Start() {
  Boy_Animator = gameObject().GetComponent<Animator>();
  Transform& walker = Boy_Movement ? *Boy_Movement : transform();
  // One walk: a new one every frame would pile up a tween a frame for the whole run.
  scene().tweens().LocalMove(walker, Vec3(0.0f, 0.0f, 3.0f), kWalkSeconds);
}

void Boy_Controller::RemapReferences(const CloneMap& map) {
  map.Remap(Boy_Movement);
}

const ComponentFields& Boy_Controller::Fields() {
  static const ComponentFields fields{
      field::Reference("Boy_Movement", &Boy_Controller::Boy_Movement),
  };
  return fields;
}

}  // namespace unpark
