#pragma once

// The alpha of a canvas and everything under it. A fade tween drives it through
// `AlphaTarget`: `scene().tweens().Fade(group, 0.0f, duration)`.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class CanvasGroup final : public ComponentOf<CanvasGroup>, public AlphaTarget {
 public:
  static const ComponentFields& Fields();
  GameObject& targetObject() override { return gameObject(); }
  float alpha() const override { return alpha_; }
  // Kept within 0..1, so an overshooting easing never makes a panel more than opaque.
  void SetAlpha(float alpha) override;

 private:
  float alpha_ = 1.0f;
};

}  // namespace unpark
