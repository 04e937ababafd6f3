#pragma once

// The tutorial's animated pointer on its overlay: a position in canvas units measured from
// the overlay's lower-left corner, and an alpha. It is drawn over the field but never
// takes a press: a finger on it reaches the car beneath.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class TutorialPointer final : public ComponentOf<TutorialPointer>,
                              public AnchoredPositionTarget,
                              public AlphaTarget {
 public:
  GameObject& targetObject() override { return gameObject(); }
  Vec2 anchoredPosition() const override { return position_; }
  void SetAnchoredPosition(Vec2 position) override { position_ = position; }
  float alpha() const override { return alpha_; }
  void SetAlpha(float alpha) override { alpha_ = alpha; }

 private:
  Vec2 position_{0.0f};
  float alpha_ = 0.0f;
};

}  // namespace unpark
