/*
 * Lays out an element by recursing up through its parents' rectangles until a canvas ends the
 * climb. ComputeLayout yields the pivot's position in canvas units, the accumulated scale and the
 * unscaled size; CanvasRect turns these into a rectangle and ScreenRect converts that to pixels.
 * Nothing is cached, so each query costs a walk up the tree.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"

namespace unpark {

RectTransform* RectTransform::ParentRect() const {
  const Transform* parent = transform().parent();
  // Only the direct parent is asked; an object without a RectTransform in between ends the chain.
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  for (const Transform* at = &transform(); at != nullptr; at = at->parent()) {
    if (Canvas* found = at->gameObject().GetComponent<Canvas>()) return found;
  }
  return nullptr;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
  if (const Canvas* own = gameObject().GetComponent<Canvas>()) {
    const Vec2 size = own->Size();
    // A canvas ignores its own anchors and position. Placing its pivot at pivot * size puts its
    // lower-left corner at 0, 0.
    return {pivot * size, Vec2(1.0f), size};
  }
  const RectTransform* parent = ParentRect();
  const Layout outer = parent ? parent->ComputeLayout() : Layout{};
  const Vec2 outerPivot = parent ? parent->pivot : Vec2(0.0f);
  // The parent's rectangle in its own frame, where its pivot is the origin.
  const Vec2 outerMin = -outerPivot * outer.size;
  const Vec2 lowAnchor = outerMin + outer.size * anchorMin;
  const Vec2 highAnchor = outerMin + outer.size * anchorMax;
  // In a parent 200 wide with pivot 0.5, anchors 0 and 1 lie at -100 and 100, so a sizeDelta of
  // -20 gives width 180. With equal anchors, sizeDelta is the whole size.
  const Vec2 size = (highAnchor - lowAnchor) + sizeDelta;
  const Vec2 at = lowAnchor + (highAnchor - lowAnchor) * pivot + anchoredPosition_;
  const Vec3 local = transform().localScale();
  // The element's own scale affects what hangs below it but not its own origin, so scaling happens
  // around the pivot.
  return {outer.origin + outer.scale * at, outer.scale * Vec2(local.x, local.y), size};
}

Vec2 RectTransform::size() const {
  return ComputeLayout().size;
}

UiRect RectTransform::CanvasRect() const {
  const Layout layout = ComputeLayout();
  const Vec2 min = layout.origin - layout.scale * pivot * layout.size;
  const Vec2 extent = layout.scale * layout.size;
  // A negative scale mirrors the element; its rectangle stays the same on the screen.
  return {glm::min(min, min + extent), glm::abs(extent)};
}

UiRect RectTransform::ScreenRect() const {
  const UiRect rect = CanvasRect();
  const Canvas* owner = canvas();
  // Without a screen-space canvas there is no pixel scale to apply, and the rectangle stays in
  // canvas units.
  if (!owner || owner->renderMode == Canvas::RenderMode::kWorldSpace) return rect;
  return rect.Scaled(owner->ScaleFactor());
}

// ---- Scene data ----

const ComponentFields& RectTransform::Fields() {
  static const ComponentFields fields{
      field::Point("anchorMin", &RectTransform::anchorMin),
      field::Point("anchorMax", &RectTransform::anchorMax),
      field::Point("pivot", &RectTransform::pivot),
      field::Point("sizeDelta", &RectTransform::sizeDelta),
      field::Point("anchoredPosition", &RectTransform::SetAnchoredPosition),
  };
  return fields;
}

}  // namespace unpark
