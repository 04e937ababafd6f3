#pragma once

// The alpha of an element and everything under it, and whether that part of the tree
// takes touches. A fade tween drives the alpha through `AlphaTarget`:
// `scene().tweens().Fade(group, 0.0f, duration)`. Groups multiply down the tree.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class CanvasGroup final : public ComponentOf<CanvasGroup>, public AlphaTarget {
 public:
  static const ComponentFields& Fields();
  // Buttons and toggles below a group that is not interactable ignore clicks.
  bool interactable = true;
  // Below a group that does not block, touches fall through to what lies beneath.
  bool blocksRaycasts = true;

  GameObject& targetObject() override { return gameObject(); }
  float alpha() const override { return alpha_; }
  // Kept within 0..1, so an overshooting easing never makes a panel more than opaque.
  void SetAlpha(float alpha) override;

  // The product of the alphas of the groups on `object` and above it.
  static float AlphaOf(const GameObject& object);
  static bool InteractableAt(const GameObject& object);
  static bool BlocksRaycastsAt(const GameObject& object);

 private:
  float alpha_ = 1.0f;
};

}  // namespace unpark
