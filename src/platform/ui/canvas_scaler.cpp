/*
 * Finds the screen pixels per canvas unit by comparing the screen with the reference resolution in
 * log2 space, where halving and doubling lie equally far from 1.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace unpark {

float CanvasScaler::ScaleFactor(Vec2 screen) const {
  // A zero side would give log2 minus infinity; factor 1 keeps the division in Canvas::Size
  // finite.
  if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  if (expand) return std::exp2(std::min(byWidth, byHeight));
  // For a 2160 x 1920 screen and the default reference, byWidth is 1 and byHeight 0: match 0.5
  // gives about 1.41, expand gives 1.
  return std::exp2(byWidth + (byHeight - byWidth) * matchWidthOrHeight);
}

// ---- Scene data ----

const ComponentFields& CanvasScaler::Fields() {
  static const ComponentFields fields{
      field::Point("referenceResolution", &CanvasScaler::referenceResolution)
          .Must([](Vec2 size) { return size.x > 0.0f && size.y > 0.0f; },
                "a reference resolution is above 0 both ways"),
      field::Number("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
          .Must([](float match) { return match >= 0.0f && match <= 1.0f; },
                "the match is 0 (width) to 1 (height)"),
      field::Flag("expand", &CanvasScaler::expand),
  };
  return fields;
}

}  // namespace unpark
