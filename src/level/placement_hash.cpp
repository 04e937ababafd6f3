/*
 * Gives both placement records one hash, built from the same three fields their equality compares,
 * so equal records hash alike as unordered containers require.
 */
#include "level/placement_hash.h"

#include <functional>

#include "level/movable_object_data.h"
#include "level/obstacle_data.h"

namespace unpark {
namespace {

// Shifting the running seed makes order count, so cells (1, 2) and (2, 1) normally hash apart.
void Mix(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

// The kind counts by address, so hash values mean nothing beyond the current run.
std::size_t HashPlacement(const void* kind, Vec2Int position, int angle) noexcept {
  std::size_t seed = std::hash<const void*>{}(kind);
  Mix(seed, std::hash<int>{}(position.x));
  Mix(seed, std::hash<int>{}(position.y));
  Mix(seed, std::hash<int>{}(angle));
  return seed;
}

}  // namespace unpark

std::size_t std::hash<unpark::ObstacleData>::operator()(
    const unpark::ObstacleData& data) const noexcept {
  return unpark::HashPlacement(data.obstacle, data.position, data.angle);
}

std::size_t std::hash<unpark::MovableObjectData>::operator()(
    const unpark::MovableObjectData& data) const noexcept {
  return unpark::HashPlacement(data.movableObject, data.position, data.angle);
}
