#pragma once

// The rectangle of an interface element inside its parent's rectangle, in canvas units.
//
// The anchors are fractions of the parent's rectangle (0, 0 its bottom-left corner, 1, 1
// its top-right one). Anchors that meet make a point; apart, they stretch the element
// with the parent. The element's size is the anchors' span plus `sizeDelta`; its pivot
// (fractions of its own size) sits at the anchors' reference point plus
// `anchoredPosition`. The object's local scale (x and y) scales the element and its
// children about the pivot, so a pulsing text grows on the screen too.
//
// The rectangle of a canvas's own object is the canvas (see Canvas); an element whose
// parent has no rectangle lies in an empty one at the canvas origin.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_rect.h"

namespace unpark {

class Canvas;

class RectTransform final : public ComponentOf<RectTransform>, public AnchoredPositionTarget {
 public:
  static const ComponentFields& Fields();

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};

  GameObject& targetObject() override { return gameObject(); }
  Vec2 anchoredPosition() const override { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 position) override { anchoredPosition_ = position; }

  // The canvas the element belongs to: on its own object or the nearest above; null when
  // none.
  Canvas* canvas() const;
  // The element's own size in canvas units, before any scale.
  Vec2 size() const;
  // Where the element lies in its canvas, in canvas units from the canvas's bottom-left
  // corner, with every scale from the canvas down applied.
  UiRect CanvasRect() const;
  // Where it lies on the screen in pixels (screen-space canvases); for a world-space
  // canvas the same as `CanvasRect`, which the canvas's transform places in the world.
  UiRect ScreenRect() const;

 private:
  // The element's pivot in canvas units, the scale it is drawn at, and its own size.
  struct Layout {
    Vec2 origin{0.0f};
    Vec2 scale{1.0f};
    Vec2 size{0.0f};
  };
  Layout ComputeLayout() const;
  RectTransform* ParentRect() const;

  Vec2 anchoredPosition_{0.0f};
};

}  // namespace unpark
