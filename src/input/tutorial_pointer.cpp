/*
 * Keeps the pointer's position and alpha and passes them on to its object's rectangle and image,
 * where it has them.
 */
#include "input/tutorial_pointer.h"

#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace unpark {

void TutorialPointer::Awake() {
  rect_ = gameObject().GetComponent<RectTransform>();
  image_ = gameObject().GetComponent<Image>();
  // Applies what was set before Awake; alpha starts at 0, so an untouched pointer is invisible.
  SetAnchoredPosition(position_);
  SetAlpha(alpha_);
}

void TutorialPointer::RemapReferences(const CloneMap& map) {
  map.Remap(rect_);
  map.Remap(image_);
}

void TutorialPointer::SetAnchoredPosition(Vec2 position) {
  position_ = position;
  if (rect_) rect_->SetAnchoredPosition(position);
}

void TutorialPointer::SetAlpha(float alpha) {
  alpha_ = alpha;
  if (image_) image_->color.a = alpha;
}

}  // namespace unpark
