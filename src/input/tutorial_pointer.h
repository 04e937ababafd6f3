#pragma once

// The tutorial's animated pointer on its overlay: a position in canvas units measured from
// the overlay's lower-left corner, and an alpha. It is drawn over the field but never
// takes a press: a finger on it reaches the car beneath.
//
// When its object carries a rectangle and an image (the drawn hand), the position moves
// the rectangle and the alpha fades the image, so what the player sees follows the tween.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class Image;
class RectTransform;

class TutorialPointer final : public ComponentOf<TutorialPointer>,
                              public AnchoredPositionTarget,
                              public AlphaTarget {
 public:
  GameObject& targetObject() override { return gameObject(); }
  Vec2 anchoredPosition() const override { return position_; }
  void SetAnchoredPosition(Vec2 position) override;
  float alpha() const override { return alpha_; }
  void SetAlpha(float alpha) override;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  Vec2 position_{0.0f};
  float alpha_ = 0.0f;
  RectTransform* rect_ = nullptr;
  Image* image_ = nullptr;
};

}  // namespace unpark
