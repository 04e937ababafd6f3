/*
 * Swings the barrier to 90 degrees about its x axis when a collider tagged kPlayerTag enters the
 * trigger, then swings it back.
 */
#include "vehicles/barrier_open_close.h"

#include "core/game_layers.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

namespace unpark {
namespace {

constexpr Vec3 kLifted{90.0f, 0.0f, 0.0f};
constexpr Vec3 kDown{0.0f, 0.0f, 0.0f};
constexpr float kSwingSeconds = 0.35f;

}  // namespace

void Barrier_Open_Close::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(kPlayerTag)) return;
  // Both swings keep the tweening library's own easing.
  Transform& barrier = transform();
  scene().tweens().LocalRotate(barrier, kLifted, kSwingSeconds).OnComplete([&barrier] {
    // Started from the lift's completion, so the swings follow each other and take 0.7 s together.
    barrier.gameObject().scene().tweens().LocalRotate(barrier, kDown, kSwingSeconds);
  });
}

}  // namespace unpark
