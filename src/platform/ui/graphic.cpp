/*
 * Keeps the alpha within 0 to 1 when set through SetAlpha.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

namespace unpark {

void Graphic::SetAlpha(float alpha) {
  color.a = std::clamp(alpha, 0.0f, 1.0f);
}

}  // namespace unpark
