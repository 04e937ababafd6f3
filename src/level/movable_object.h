#pragma once

// A car kind. Its footprint's y is the car's length, which the car-spacing test of
// leaving cars reads.

#include <string>

#include "core/types.h"

namespace unpark {

struct MovableObject {
  std::string name;        // how level data refers to the kind
  Vec2Int size{1, 1};      // footprint in cells: x across, y along the car
  std::string prefabName;  // the scene template instantiated for this kind

  Vec2Int Size() const { return size; }
  const std::string& MovablePrefab() const { return prefabName; }
};

}  // namespace unpark
