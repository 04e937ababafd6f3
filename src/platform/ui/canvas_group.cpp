#include "platform/ui/canvas_group.h"

#include <algorithm>

namespace unpark {

void CanvasGroup::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

// ---- Scene data ----

const ComponentFields& CanvasGroup::Fields() {
  static const ComponentFields fields{
      field::Number("alpha", &CanvasGroup::SetAlpha)
          .Must([](float alpha) { return alpha >= 0.0f && alpha <= 1.0f; }, "an alpha is 0 to 1"),
  };
  return fields;
}

}  // namespace unpark
