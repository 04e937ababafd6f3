#pragma once

// Fits a screen-space canvas to the screen: the canvas keeps the reference resolution's
// proportions, scaled to match the screen's width (0), its height (1) or a blend of the
// two in between (in log space, so 0.5 halves a doubling). An expanding scaler instead
// takes whichever of width and height is the tighter fit, so the whole reference
// rectangle stays on any screen shape, portrait or landscape.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class CanvasScaler final : public ComponentOf<CanvasScaler> {
 public:
  static const ComponentFields& Fields();

  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;
  bool expand = false;

  // Screen pixels per canvas unit on a screen of `screen` pixels.
  float ScaleFactor(Vec2 screen) const;
};

}  // namespace unpark
