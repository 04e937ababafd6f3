#pragma once

// Where a panel laid over the field stands for a lot of a given size: `anchor` is a share
// of the lot's width and height in x and z and a height in y, so (0.5, 0.1, 0.5) floats
// the panel just above the middle of any lot. Without an anchor the scene's placement holds.

#include <optional>

#include "core/types.h"
#include "platform/scene/transform.h"

namespace unpark {

inline void PlaceOverLot(Transform& canvas, const std::optional<Vec3>& anchor, Vec2Int size) {
  if (!anchor) return;
  canvas.SetLocalPosition(
      {anchor->x * static_cast<float>(size.x), anchor->y, anchor->z * static_cast<float>(size.y)});
}

}  // namespace unpark
