#pragma once

// An obstacle kind: what a level can place that cars cannot drive through.

#include <string>

#include "core/types.h"

namespace unpark {

struct Obstacle {
  std::string name;        // how level data refers to the kind
  Vec2Int size{1, 1};      // footprint in cells: x across, y along the forward axis
  std::string prefabName;  // the scene template instantiated for this kind

  Vec2Int Size() const { return size; }
  const std::string& ObstaclePrefab() const { return prefabName; }
};

}  // namespace unpark
