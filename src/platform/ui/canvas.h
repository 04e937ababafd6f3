#pragma once

// The root of a tree of interface elements (RectTransforms below its object).
//
// A screen-space canvas covers the whole screen, drawn over the world in `sortingOrder`
// (higher on top; equal orders in scene order); its rectangle is the screen in canvas
// units, the screen's pixels divided by the scale factor of its CanvasScaler (1 without
// one). A world-space canvas is a flat rectangle in the world: its own RectTransform's
// size, in canvas units, placed by its object's transform (a scale of 0.01 makes 100
// canvas units one world unit). A disabled canvas draws nothing and takes no touches.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Canvas final : public ComponentOf<Canvas> {
 public:
  static const ComponentFields& Fields();

  enum class RenderMode { kScreenSpace, kWorldSpace };
  RenderMode renderMode = RenderMode::kScreenSpace;
  int sortingOrder = 0;

  // Screen pixels per canvas unit (1 for a world-space canvas).
  float ScaleFactor() const;
  // The canvas's size in canvas units.
  Vec2 Size() const;
  // The screen-space canvas's size in pixels.
  Vec2 ScreenSize() const;

 protected:
  // Kept in the scene's list of its kind, which the interface drawing walks every frame.
  void OnAttach() override;
};

}  // namespace unpark
