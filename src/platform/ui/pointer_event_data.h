#pragma once

#include "core/types.h"

namespace unpark {

// One pointer event as the input surface sees it.
struct PointerEventData {
  // The pointer's current position in screen pixels, origin at the bottom-left corner (the
  // same frame as `Camera::ScreenPointToRay`).
  Vec2 position{0.0f};
};

}  // namespace unpark
