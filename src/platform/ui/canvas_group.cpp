/*
 * Combines the canvas groups on an object and its ancestors into one alpha and two yes-or-no
 * answers. Alphas multiply, while a flag holds only when each group on the way up has it set. An
 * object with no group at all gets alpha 1 and true for both flags. The tree is walked afresh on
 * each call, so reparenting or a changed group needs no notification.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace unpark {
namespace {

template <class Visit>
void ForEachGroupAbove(const GameObject& object, Visit visit) {
  for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
    if (const auto* group = at->gameObject().GetComponent<CanvasGroup>()) visit(*group);
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::AlphaOf(const GameObject& object) {
  float alpha = 1.0f;
  // A group at 0.5 inside another at 0.5 gives 0.25.
  ForEachGroupAbove(object, [&](const CanvasGroup& group) { alpha *= group.alpha(); });
  return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
  bool interactable = true;
  ForEachGroupAbove(
      object, [&](const CanvasGroup& group) { interactable = interactable && group.interactable; });
  return interactable;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
  bool blocks = true;
  ForEachGroupAbove(object,
                    [&](const CanvasGroup& group) { blocks = blocks && group.blocksRaycasts; });
  return blocks;
}

// ---- Scene data ----

const ComponentFields& CanvasGroup::Fields() {
  static const ComponentFields fields{
      field::Number("alpha", &CanvasGroup::SetAlpha)
          .Must([](float alpha) { return alpha >= 0.0f && alpha <= 1.0f; }, "an alpha is 0 to 1"),
      field::Flag("interactable", &CanvasGroup::interactable),
      field::Flag("blocksRaycasts", &CanvasGroup::blocksRaycasts),
  };
  return fields;
}

}  // namespace unpark
