#include "platform/ui/canvas_group.h"

#include <algorithm>

namespace unpark {

void CanvasGroup::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

}  // namespace unpark
